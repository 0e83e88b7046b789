// Cell names of the row types outside section 1, universal and local, as the
// executable's vocabulary gives them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "sheet/cell_names.h"
#include "sheet/section_map.h"
#include "sheet/sheet_errors.h"

namespace {

class CellNames : public ::testing::Test {
protected:
    void SetUp() override { InitAppControlBlock(); }
};

TEST_F(CellNames, FindsCellsByUniversalAndLocalNames) {
    struct Case {
        WORD rowType;
        const char* name;
        BYTE cell;
    };
    const Case cases[] = {
        {137, "NoFill", 0},   {137, "noshow", 2},   {148, "Size", 7},     {148, "Font", 0},
        {149, "HorzAlign", 6}, {149, "SPBEFORE", 4}, {168, "Glue", 9},    {168, "Status", 3},
        {169, "Action", 3},   {169, "Disabled", 5}, {170, "Prompt", 8},   {170, "XDyn", 2},
        {162, "CanGlue", 6},  {180, "Prompt", 1},   {176, "Value", 0},    {182, "Verify", 7},
        {182, "SortKey", 4},  {161, "Value", 0},
    };
    for (const Case& c : cases) {
        BYTE cell = 0;
        EXPECT_EQ(FindRowCellName(c.rowType, c.name, &cell), 0) << c.name;
        EXPECT_EQ(cell, c.cell) << c.name;
    }
}

TEST_F(CellNames, WholeNamesOnly) {
    BYTE cell = 0;
    EXPECT_EQ(FindRowCellName(149, "Ind", &cell), kErrNoElement);  // a prefix is no name
    EXPECT_EQ(cell, 255);
    EXPECT_EQ(FindRowCellName(149, "IndFirstX", &cell), kErrNoElement);
    EXPECT_EQ(FindRowCellName(149, "", &cell), kErrNoElement);
    EXPECT_EQ(FindRowCellName(155, "PinX", &cell), kErrNoElement);  // section 1 names come from the name tables
    EXPECT_EQ(FindRowCellName(138, "X", &cell), kErrNoElement);     // geometry cells go by letters
    EXPECT_EQ(FindRowCellName(181, "Value", &cell), kErrUnknownRowType);
    EXPECT_EQ(FindRowCellName(200, "Value", &cell), kErrUnknownRowType);
}

TEST_F(CellNames, LookupsFollowTheResourceModule) {
    // The names are read once for each resource module: a lookup made with
    // another module in place reads that module's names, not the ones read before.
    HMODULE program = rsvd_appcb.ResourceModule;
    ASSERT_NE(program, rsvd_appcb.ProgramInstance);  // the test executable has no vocabulary
    BYTE cell = 0;
    ASSERT_EQ(FindRowCellName(148, "Size", &cell), 0);
    rsvd_appcb.ResourceModule = rsvd_appcb.ProgramInstance;
    EXPECT_EQ(FindRowCellName(148, "Size", &cell), kErrNoElement);
    rsvd_appcb.ResourceModule = program;
    EXPECT_EQ(FindRowCellName(148, "Size", &cell), 0);
    EXPECT_EQ(cell, 7);
}

TEST_F(CellNames, NamesOfCellsInBothForms) {
    char text[32];
    EXPECT_EQ(GetRowCellName(149, 0, false, text, sizeof text), 8);
    EXPECT_STREQ(text, "IndFirst");
    EXPECT_EQ(GetRowCellName(149, 0, true, text, sizeof text), 8);
    EXPECT_STREQ(text, "IndFirst");
    EXPECT_GT(GetRowCellName(168, 7, true, text, sizeof text), 0);
    EXPECT_STREQ(text, "Locked");
    EXPECT_EQ(GetRowCellName(149, 7, false, text, sizeof text), 0);  // past the cells
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetRowCellName(155, 0, false, text, sizeof text), 0);
    EXPECT_EQ(GetRowCellName(169, 2, false, text, 5), 4);  // cut to the buffer
    EXPECT_STREQ(text, "Help");
    // The resource of a section's rows in the form the flags ask for.
    WORD id = GetRowNameId(kSectionLayers, 2, 3);
    EXPECT_EQ(id, 319);
}

}  // namespace
