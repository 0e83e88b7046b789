/*
 * Pins the step tables down twice: byte for byte against a golden file, and as whole walks with
 * scripted results. A table is one flat array in which the byte at step * kStepResults + result
 * names the next step, until kStepEnd. Hex prints the array in that layout and Walk follows it, so
 * a changed byte shows up in the golden text even if no walk passes it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "setup/setupmain/step_tables.h"

namespace {

// The tables as rows of hexadecimal bytes, one row per step (0 to 27).
std::string Hex(const uint8_t* table) {
    std::string out;
    char b[4];
    for (int s = 0; s <= kSetupSteps; ++s) {
        for (int r = 0; r < kStepResults; ++r) {
            // The buffer of four just holds a space, two digits and the closing zero.
            std::snprintf(b, sizeof b, r ? " %02x" : "%02x", table[s * kStepResults + r]);
            out += b;
        }
        out += '\n';
    }
    return out;
}

TEST(StepTables, GoldenBytes) {
    std::ifstream in(std::string(PLEXA_SETUP_DIR) + "/setupmain/tests/data/step_tables.golden");
    ASSERT_TRUE(in) << "golden file";
    std::stringstream golden;
    golden << in.rdbuf();
    // The names stand in the order of the StepTable values 0 to 5, because the loop casts its
    // index to that type.
    const char* names[] = {"normal", "shapes", "admin", "add-ons", "workstation", "uninstall"};
    std::string all;
    for (int t = 0; t < 6; ++t) all += std::string("# ") + names[t] + "\n" + Hex(GetStepTable(static_cast<StepTable>(t)));
    EXPECT_EQ(all, golden.str());
}

// Walks a table from its start with scripted results (one per step run).
std::vector<int> Walk(StepTable table, int start, std::vector<int> results) {
    const uint8_t* t = GetStepTable(table);
    std::vector<int> steps;
    size_t next = 0;
    // The limit of 64 steps ends a walk that goes in circles, which then fails the comparison
    // instead of hanging.
    for (int step = start; step != kStepEnd && steps.size() < 64;) {
        steps.push_back(step);
        // Once the script is used up every further step counts as result 0, so {3} is enough for
        // the full install.
        const int r = next < results.size() ? results[next++] : 0;
        step = t[step * kStepResults + r];
    }
    return steps;
}

// In the custom row, result 7 leads from step 3 to 22 and result 4 back to 3, while in the
// directory row result 0 leads from 22 to 2. The way back thus depends on the result, not on the
// step before.
TEST(StepTables, Walks) {
    struct Case {
        const char* name;
        StepTable table;
        int start;
        std::vector<int> results, steps;
    } cases[] = {
        {"full", StepTable::Normal, 2, {3}, {2, 6, 14, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"defaults", StepTable::Normal, 2, {4}, {2, 7, 14, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"custom with item lists and directory",
         StepTable::Normal,
         2,
         {5, 3, 1, 10, 2, 7, 4, 0},
         {2, 3, 4, 3, 24, 3, 22, 3, 14, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"directory from the install type", StepTable::Normal, 2, {8, 0, 3}, {2, 22, 2, 6, 14, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"exit from custom", StepTable::Normal, 2, {5, 6}, {2, 3}},
        {"exit from the install type", StepTable::Normal, 2, {2}, {2, 10}},
        {"network starts with the welcome", StepTable::Normal, 1, {0, 3}, {1, 2, 6, 14, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"short of space", StepTable::Normal, 2, {3, 0, 0, 0, 6}, {2, 6, 14, 27, 8, 9}},
        {"shapes", StepTable::Shapes, 1, {0, 1}, {1, 13, 14, 8, 18, 11}},
        {"shapes from 10", StepTable::Shapes, 10, {}, {10}},
        {"admin", StepTable::Admin, 1, {}, {1, 15, 8, 11}},
        {"add-ons", StepTable::Addons, 1, {}, {1, 8, 18, 11}},
        {"workstation", StepTable::Workstation, 1, {}, {1, 16, 27, 8, 17, 21, 18, 19, 20, 11}},
        {"removal", StepTable::Uninstall, 1, {}, {1, 25, 26, 11}},
        {"removal cancelled", StepTable::Uninstall, 1, {0, 2}, {1, 25, 10}},
        {"failure ends every table", StepTable::Uninstall, 9, {}, {9}},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(c.table, c.start, c.results), c.steps) << c.name;
}

}  // namespace
