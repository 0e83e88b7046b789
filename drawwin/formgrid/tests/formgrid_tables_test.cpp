// The Formgrid's fixed tables: the sections in screen order with the kinds
// each sheet kind can show, every layout line starting where the layout
// table puts it, and box texts cut at 40 characters on a character boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "platform/kernel/codepage.h"

namespace {

TEST(FormgridTables, SectionOrderAndMasks) {
    int count = 0;
    const SectionKindEntry* table = SectionKindTable(&count);
    ASSERT_EQ(count, 27);  // every kind but Members and Tabs
    std::set<WORD> kinds;
    for (int i = 0; i < count; ++i) {
        kinds.insert(table[i].kind);
        EXPECT_EQ(table[i].singleRow, IsSingleRowKind(table[i].kind)) << table[i].kind;
        // Every layout starts with its title line, the title string of its kind.
        ASSERT_GT(table[i].layoutCount, 0);
        EXPECT_EQ(table[i].layout[0].line, 0);
        EXPECT_EQ(table[i].layout[0].kind, kEntryTitle);
        EXPECT_EQ(table[i].layout[0].stringId, kTitleStringBase + table[i].kind);
    }
    EXPECT_EQ(kinds.count(kKindMembers) + kinds.count(kKindTabs), 0u);
    // Screen order: Character and Paragraph after Fill Format, Ruler & Grid last.
    EXPECT_EQ(table[0].kind, kKindEndpoints);
    EXPECT_EQ(table[count - 1].kind, kKindRulerGrid);
    const struct {
        SheetKindForMask kind;
        std::set<int> shown;
    } masks[] = {
        {SheetKindForMask::Nothing, {4, 10, 22, 24, 25, 26, 27, 28}},
        {SheetKindForMask::Guide, {5, 10, 12, 19, 22, 23, 26, 27}},
        {SheetKindForMask::Group, {0, 1, 2, 4, 8, 9, 10, 12, 19, 20, 21, 22, 23, 26, 27}},
    };
    for (const auto& m : masks) {
        std::set<int> bits;
        for (int k = 0; k < 32; ++k)
            if ((ApplicableSectionMask(m.kind) >> k) & 1) bits.insert(k);
        EXPECT_EQ(bits, m.shown) << static_cast<int>(m.kind);
    }
}

// The widths of a row line: Geometry's value cells 14 with values and 20
// with formulas; Controls' behaviour cells 14 in both.
TEST(FormgridTables, WidthsByMode) {
    const SectionKindEntry* geometry = FindSectionKind(kKindGeometry);
    const SectionKindEntry* controls = FindSectionKind(kKindControls);
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(geometry->idCount, 245);
    EXPECT_EQ(geometry->sectionId, 10);
    for (int i = 0; i < geometry->layoutCount; ++i) {
        const FormgridLayoutEntry& e = geometry->layout[i];
        if (e.kind != kEntryValue) continue;
        EXPECT_EQ(e.widthValues, 14);
        EXPECT_EQ(e.widthFormulas, 20);
    }
    for (int i = 0; i < controls->layoutCount; ++i) {
        const FormgridLayoutEntry& e = controls->layout[i];
        if (e.kind == kEntryValue && (e.cell == 4 || e.cell == 5 || e.cell == 6)) EXPECT_EQ(e.widthFormulas, 14);
    }
}

TEST(FormgridTexts, BoxTextsAreCutOnACharacterBoundary) {
    char out[kBoxTextMax + 1];
    const std::string longText(60, 'x');
    CutBoxText(longText.c_str(), out);
    EXPECT_EQ(std::strlen(out), 40u);
    CutBoxText("short", out);
    EXPECT_STREQ(out, "short");
    // In a double-byte code page a character that would straddle the 40th
    // byte is left out whole.
    const UINT previous = SetActiveCodePageForTesting(932);
    ASSERT_NE(previous, 0u);
    std::string dbcs(39, 'a');
    dbcs += "\x82\xA0\x82\xA0";  // two double-byte characters
    CutBoxText(dbcs.c_str(), out);
    EXPECT_EQ(std::strlen(out), 39u);
    const std::string even = std::string(38, 'a') + "\x82\xA0\x82\xA0";
    CutBoxText(even.c_str(), out);
    EXPECT_EQ(std::strlen(out), 40u);
    SetActiveCodePageForTesting(previous);
}

}  // namespace
