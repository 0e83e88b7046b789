/*
 * Builds the six transition tables as flat byte arrays from short edge lists, and hands out a
 * pointer to the one asked for. A pair of step and result that no edge names ends the walk, so
 * each list holds just the moves that go on.
 */
#include "setup/setupmain/step_tables.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

struct Edge {
    uint8_t step, result, next;
};

using Bytes = std::array<uint8_t, kStepTableSize>;

// An edge lands at step * 11 + result: {2, 3, 6} writes 6 into byte 25. Nothing is range-checked,
// so a result above 10 would spill into the next step's row. If a pair is listed twice, the later
// edge wins.
Bytes Build(std::initializer_list<Edge> edges) {
    Bytes t;
    t.fill(kStepEnd);
    for (const Edge& e : edges) t[e.step * kStepResults + e.result] = e.next;
    return t;
}

// Full and network setups.
const Bytes kNormal = Build({
    {1, 0, 2}, {1, 2, 10},
    {2, 2, 10}, {2, 3, 6}, {2, 4, 7}, {2, 5, 3}, {2, 8, 22},
    {3, 0, 14}, {3, 2, 2}, {3, 3, 4}, {3, 4, 5}, {3, 5, 12}, {3, 6, 255}, {3, 7, 22}, {3, 8, 13}, {3, 9, 23}, {3, 10, 24},
    {4, 1, 3}, {4, 2, 3}, {5, 1, 3}, {5, 2, 3}, {12, 1, 3}, {12, 2, 3},
    {13, 1, 3}, {13, 2, 3}, {23, 1, 3}, {23, 2, 3}, {24, 1, 3}, {24, 2, 3},
    {6, 0, 14}, {7, 0, 14},
    {14, 0, 27}, {27, 0, 8},
    {8, 0, 17}, {8, 2, 10}, {8, 6, 9},
    {17, 0, 21}, {21, 0, 18}, {18, 0, 19}, {19, 0, 20}, {20, 0, 11},
    {22, 0, 2}, {22, 1, 2}, {22, 2, 10}, {22, 3, 3}, {22, 4, 3},
});

// Step 13 is wired differently here: its result 2 goes back to step 1, while in kNormal both its
// results return to step 3.
const Bytes kShapes = Build({
    {1, 0, 13}, {1, 2, 10}, {13, 1, 14}, {13, 2, 1}, {14, 0, 8}, {8, 0, 18}, {8, 2, 10}, {8, 6, 9}, {18, 0, 11},
});

const Bytes kAdmin = Build({
    {1, 0, 15}, {1, 2, 10}, {15, 0, 8}, {8, 0, 11}, {8, 2, 10}, {8, 6, 9},
});

const Bytes kAddons = Build({
    {1, 0, 8}, {1, 2, 10}, {8, 0, 18}, {8, 2, 10}, {8, 6, 9}, {18, 0, 11},
});

const Bytes kWorkstation = Build({
    {1, 0, 16}, {1, 2, 10}, {16, 0, 27}, {27, 0, 8}, {8, 0, 17}, {8, 2, 10}, {8, 6, 9},
    {17, 0, 21}, {21, 0, 18}, {18, 0, 19}, {19, 0, 20}, {20, 0, 11},
});

const Bytes kUninstall = Build({
    {1, 0, 25}, {1, 2, 10}, {25, 0, 26}, {25, 2, 10}, {26, 0, 11},
});

}  // namespace

const uint8_t* GetStepTable(StepTable table) {
    switch (table) {
        case StepTable::Normal: return kNormal.data();
        case StepTable::Shapes: return kShapes.data();
        case StepTable::Admin: return kAdmin.data();
        case StepTable::Addons: return kAddons.data();
        case StepTable::Workstation: return kWorkstation.data();
        case StepTable::Uninstall: return kUninstall.data();
    }
    // Reached just for a value outside the enumerators.
    return kNormal.data();
}
