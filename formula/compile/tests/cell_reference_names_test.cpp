// Cell reference names on real sheets: other sheets by their stored names and
// by Sheet.N, row-type cell names, the named rows of User and Prop, formula
// text round trips, and evaluation of such references through the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formula/eval/tests/sheet_links_fixture.h"

using formula_test::EngineTest;
using formula_test::Hex;
using formula_test::SheetLinksTest;

namespace {

class ReferenceNamesTest : public SheetLinksTest {
protected:
    // Sheet 3, the sheet in work: transform and line rows, a Char section of
    // two rows, Geometry1 with row 0 and two line rows, User rows Cost and
    // Flag, Prop row Price. Sheet 5 "Box": transform row, User row Size, Prop
    // row Price. Sheet 7: a transform row and no name.
    void SetUp() override {
        SheetLinksTest::SetUp();
        BlockRef* s3 = MakeSheet(3);
        BlockRef* single = AddSection(s3, kSectionSingleRows);
        AddRow(single, 155);
        AddRow(single, 133);
        BlockRef* chars = AddSection(s3, kSectionChar);
        AddRow(chars, 148);
        AddRow(chars, 148);
        BlockRef* geometry = AddSection(s3, 10);
        AddRow(geometry, 137);
        AddRow(geometry, 139);
        AddRow(geometry, 139);
        BlockRef* user = AddSection(s3, kSectionUser);
        cost = AddNamedRow(user, "Cost", 180);
        flag = AddNamedRow(user, "Flag", 176);
        BlockRef* prop = AddSection(s3, kSectionProp);
        price = AddNamedRow(prop, "Price", 182);

        BlockRef* s5 = MakeSheet(5);
        AddRow(AddSection(s5, kSectionSingleRows), 155);
        size = AddNamedRow(AddSection(s5, kSectionUser), "Size", 180);
        AddNamedRow(AddSection(s5, kSectionProp), "Price", 182);

        AddRow(AddSection(MakeSheet(7), kSectionSingleRows), 155);
        ReleaseHeld();
        NameSheet(5, "Box");
    }

    std::string Compile(const char* text, ErrorCode* error = nullptr) {
        BYTE out[kMaxFormulaLength + 8] = {};
        WORD at = 0, at2 = 0;
        ErrorCode e = CompileFormula(text, out, kMaxFormulaLength, store, 3, &at, &at2);
        if (error) *error = e;
        return e ? "" : Hex(out);
    }
    std::string Text(const char* text, WORD flags = kDefaultTextFlags) {
        BYTE out[kMaxFormulaLength + 8] = {};
        WORD at = 0, at2 = 0;
        if (CompileFormula(text, out, kMaxFormulaLength, store, 3, &at, &at2)) return "compile error";
        char back[256];
        if (FormulaToText(out, back, sizeof back, kDefaultNumberFormat, 64, flags, store, 3)) return "text error";
        return back;
    }

    NameId cost = kNoName, flag = kNoName, price = kNoName, size = kNoName;
};

TEST_F(ReferenceNamesTest, NamesResolveToTheCellsOfRealSheets) {
    struct Case {
        const char* text;
        CellRef ref;
    };
    const Case cases[] = {
        {"Width", {0xFFFF, 1, 1, 2}},
        {"Sheet.5!Width", {5, 1, 1, 2}},
        {"Box!Width", {5, 1, 1, 2}},
        {"box!PinX", {5, 1, 1, 0}},  // names compare without case
        {"Sheet.7!Height", {7, 1, 1, 3}},
        {"Sheet7!Height", {7, 1, 1, 3}},
        {"Char.Size", {0xFFFF, 0, 3, 7}},
        {"Char.Size[2]", {0xFFFF, 1, 3, 7}},
        {"Char.Font[1]", {0xFFFF, 0, 3, 0}},
        {"Geometry1.NoFill", {0xFFFF, 0, 10, 0}},
        {"Geometry1.NoShow", {0xFFFF, 0, 10, 2}},
        {"Geometry1.X1", {0xFFFF, 1, 10, 0}},
        {"Fields.Value[3]", {0xFFFF, 2, 8, 0}},
        {"Controls.XDyn", {0xFFFF, 0, 9, 2}},
        {"User.Cost", {0xFFFF, cost, kSectionUser, 0}},
        {"User.Cost.Prompt", {0xFFFF, cost, kSectionUser, 1}},
        {"User.Flag.Value", {0xFFFF, flag, kSectionUser, 0}},
        {"Prop.Price.Label", {0xFFFF, price, kSectionProp, 2}},
        {"Box!Prop.Price", {5, price, kSectionProp, 0}},
        {"Box!User.Size.Prompt", {5, size, kSectionUser, 1}},
        {"Sheet.5!User.Size", {5, size, kSectionUser, 0}},
    };
    for (const Case& c : cases) {
        CellRef r;
        ASSERT_EQ(ParseCellRef(store, c.text, 3, &r), 0) << c.text;
        EXPECT_EQ(r.sheet, c.ref.sheet) << c.text;
        EXPECT_EQ(r.row, c.ref.row) << c.text;
        EXPECT_EQ(r.section, c.ref.section) << c.text;
        EXPECT_EQ(r.cell, c.ref.cell) << c.text;
    }
    // Rows are named per sheet, sheets per store; a built-in style name does
    // not name a sheet of a drawing's store.
    for (const char* text : {"User.Nothing", "Box!User.Cost", "Sheet.7!Prop.Price", "Crate!Width", "Normal!Width",
                             "Char.Nothing"}) {
        CellRef r;
        EXPECT_EQ(ParseCellRef(store, text, 3, &r), 1) << text;
        EXPECT_TRUE(IsEmptyCellRef(r)) << text;
    }
}

TEST_F(ReferenceNamesTest, CompileErrorsOfUnknownSheetsAndRows) {
    ErrorCode e = 0;
    Compile("Crate!Width", &e);
    EXPECT_EQ(e, kErrBadSheetName);
    Compile("Normal!Width", &e);
    EXPECT_EQ(e, kErrBadSheetName);
    Compile("User.Nothing*2", &e);
    EXPECT_NE(e, 0);
    // The same texts compile once the sheet and the row exist.
    NameSheet(7, "Crate");
    Compile("Crate!Width", &e);
    EXPECT_EQ(e, 0);
}

TEST_F(ReferenceNamesTest, TextRoundTripsWithRealSheets) {
    struct Case {
        const char* text;
        const char* back;
    };
    const Case cases[] = {
        {"Width*0.5", "Width*0.5"},
        {"Sheet.5!Width", "Box!Width"},  // written by its stored name
        {"Box!Width+Sheet.7!Height", "Box!Width+Sheet.7!Height"},
        {"Char.Size[2]", "Char.Size[2]"},
        {"Char.Size", "Char.Size"},
        {"Geometry1.NoFill", "Geometry1.NoFill"},
        {"Geometry1.X2+Geometry1.Y1", "Geometry1.X2+Geometry1.Y1"},
        {"User.Cost", "User.Cost"},
        {"User.Cost.Prompt", "User.Cost.Prompt"},
        {"Prop.Price.Label&\"x\"", "Prop.Price.Label&\"x\""},
        {"Box!Prop.Price*2", "Box!Prop.Price*2"},
        {"Sheet.5!User.Size.Prompt", "Box!User.Size.Prompt"},
        {"GUARD(Box!PinX+0.25 in)", "GUARD(Box!PinX+0.25\")"},
    };
    for (const Case& c : cases) {
        for (WORD flags : {kDefaultTextFlags, kTextLocalNames}) {
            std::string back = Text(c.text, flags);
            // The local form differs only in function names and units here.
            if (flags == kDefaultTextFlags) {
                EXPECT_EQ(back, c.back) << c.text;
            }
            // The text compiles back to the very same tokens.
            EXPECT_EQ(Compile(back.c_str()), Compile(c.text)) << c.text;
        }
    }
}

TEST_F(ReferenceNamesTest, RenamingASheetChangesTheTextNotTheTokens) {
    std::string tokens = Compile("Box!Width*2");
    ASSERT_EQ(RemoveNameFromList(store, Name("Box"), 5, nullptr), 0);
    EXPECT_EQ(Text("Sheet.5!Width*2"), "Sheet.5!Width*2");
    NameSheet(5, "Crate");
    EXPECT_EQ(Text("Sheet.5!Width*2"), "Crate!Width*2");
    EXPECT_EQ(Compile("Crate!Width*2"), tokens);
}

TEST_F(ReferenceNamesTest, SheetNamesByIdAndBack) {
    char name[32];
    ASSERT_EQ(GetFormulaSheetName(store, 5, false, name, sizeof name), 0);
    EXPECT_STREQ(name, "Box");
    ASSERT_EQ(GetFormulaSheetName(store, 7, true, name, sizeof name), 0);
    EXPECT_STREQ(name, "Sheet.7");
    EXPECT_EQ(GetFormulaSheetName(store, 7, false, name, 7), kErrTextCut);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(FindFormulaSheetByName(store, "BOX"), 5);
    EXPECT_EQ(FindFormulaSheetByName(store, "Crate"), kNoSheetId);
    // A stored name that ends in a sheet id is found by the name, whatever the id.
    NameSheet(7, "Ring.12");
    EXPECT_EQ(FindFormulaSheetByName(store, "Ring.12"), 7);
}

TEST_F(ReferenceNamesTest, ReferencesEvaluateThroughTheCursor) {
    SetTagged(5, 1, 1, 2, 65, 2.5);       // Box!Width: 2.5 in
    SetTagged(3, 1, 1, 2, 65, 4.0);       // Width
    SetTagged(3, kSectionUser, cost, 0, 32, 7.0);
    SetTagged(5, kSectionProp, price, 0, 32, 11.0);
    struct Case {
        const char* text;
        BYTE tag;
        double number;
    };
    const Case cases[] = {
        {"Box!Width", 65, 2.5},
        {"Sheet.5!Width", 65, 2.5},
        {"Width", 65, 4.0},
        {"User.Cost", 32, 7.0},
        {"Cost", 32, 7.0},
        {"Box!Prop.Price", 32, 11.0},
    };
    for (const Case& c : cases) {
        BYTE formula[kMaxFormulaLength] = {};
        WORD at = 0, at2 = 0;
        ASSERT_EQ(CompileFormula(c.text, formula, sizeof formula, store, 3, &at, &at2), 0) << c.text;
        ValueRecord v;
        InitValue(&v);
        ASSERT_EQ(EvaluateFormula(formula, kSourceSheet, nullptr, store, 3, &v, nullptr), 0) << c.text;
        EXPECT_EQ(v.tag, c.tag) << c.text;
        EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
        FreeValue(&v);
    }
}

// The compiler hands the resolver the runs of name bytes it scanned; the
// references it writes are those that a resolution of the text alone finds.
TEST_F(ReferenceNamesTest, CompiledReferencesAreThoseOfTheTextAlone) {
    for (const char* text : {"Scratch.A12", "Scratch.AB3", "Scratch.X1", "Char.Size[2]", "Char.A2", "Geometry1.X1",
                             "Geometry1.NoShow", "Fields.Value[3]", "Controls.XDyn", "User.Cost", "User.Cost.Prompt",
                             "Prop.Price.Label", "Sect6.B7"}) {
        CellRef r;
        ASSERT_EQ(ParseCellRef(store, text, 3, &r), 0) << text;
        char expected[32];
        std::snprintf(expected, sizeof expected, "72 %02X %02X %02X %02X C0 FE", r.row & 0xFF, r.row >> 8, r.section,
                      r.cell);
        EXPECT_EQ(Compile(text), expected) << text;
    }
    for (const char* text :
         {"Scratch.A", "Scratch.ABC1", "Scratch.A0B", "Scratch.A99999", "Scratch.1A", "Scratch.A1.B"}) {
        CellRef r;
        EXPECT_EQ(ParseCellRef(store, text, 3, &r), 1) << text;
        ErrorCode e = 0;
        Compile(text, &e);
        EXPECT_NE(e, 0) << text;
    }
}

// Whether a section's cells have names is asked once per registration of the
// services: another registration is asked again.
TEST_F(EngineTest, SectionCellNamesFollowTheServicesRegistered) {
    static const auto kFindSize = [](BYTE, const char* name) { return std::string(name) == "SIZE" ? 7 : -1; };
    static const ReferenceNameServices kNone = {nullptr, nullptr, kFindSize, nullptr, nullptr, nullptr, nullptr,
                                                [](BYTE) { return false; }};
    static const ReferenceNameServices kAsked = {nullptr, nullptr, kFindSize, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr};
    struct Case {
        const ReferenceNameServices* services;
        const char* text;
        int cell;  // -1: no reference
    };
    const Case cases[] = {
        {&kNone, "Char.Size", -1}, {&kNone, "Char.B1", 3},   {&kAsked, "Char.Size", 7},
        {&kAsked, "Char.B1", 3},   {&kNone, "Char.Size", -1}, {nullptr, "Char.Size", -1},
    };
    for (const Case& c : cases) {
        RegisterReferenceNameServices(c.services);
        CellRef r;
        int result = ParseCellRef(nullptr, c.text, 0xFFFF, &r);
        EXPECT_EQ(result, c.cell < 0 ? 1 : 0) << c.text;
        if (c.cell >= 0) {
            EXPECT_EQ(r.cell, c.cell) << c.text;
        }
    }
    RegisterReferenceNameServices(nullptr);
}

}  // namespace
