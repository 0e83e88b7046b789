// Standard formulas in cells: stored and read back with their kind through
// inheritance and the instance map, the USERUI wrapper and choice, guarded
// kinds, flag-bit cells, constant formulas given the cell's unit, pooled
// strings, default formulas from the resources and the 318 message.
#include "formula/recalc/tests/recalc_fixture.h"

#include <string>

#include "core/names/name_tables.h"
#include "core/store/string_block.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_standard_formula.h"
#include "platform/kernel/resources.h"
#include "shell/actions/action_error.h"
#include "shell/shell_services.h"
#include "shell/actions/undo.h"

namespace {

using namespace recalc_test;

// Stores standard formulas, given as records with a kind and its parameters, and checks both the
// token bytes left in the cell and the value the recalculation gives. Most tests work on shape 5,
// whose Width of 2 in makes the expected numbers easy to follow. Inheritance is tested with shape
// 6, which has no Scratch rows and takes them from sheet 1 of master 7. The cursor c is shared by
// all steps of a test, so a step that depends on its position seeks first.
constexpr WORD kFnGuard = 16449;
constexpr WORD kMappedSheet = 9;

// Master sheet 1 becomes 9 and other ids stay as they are, so a translated reference can be told
// from an untranslated one.
WORD MapMasterSheet(BlockRef*, WORD, WORD masterSheet) { return masterSheet == 1 ? kMappedSheet : masterSheet; }
// The two entries not given, for inserting rows and for the style store, are null.
const FormulaSheetServices kMappingServices = {FakeMasterList, FakeMakeRowLocal, MapMasterSheet, FakeNotice};

int LoadTableString(UINT id, char* buffer, int size) { return LoadStringA(0, id, buffer, size); }
const StringServices kStrings = {LoadTableString};

// The braces zero the remaining fields, so only the kind and the number carry meaning.
StandardFormula Constant(double n) {
    StandardFormula f{};
    f.kind = 1;
    f.n = n;
    return f;
}

class StandardFormulaStoreTest : public RecalcTest {
protected:
    // Shape 5 with Width and a Scratch row; master 7 holding sheet 1.
    void SetUp() override {
        // The base set-up comes first: it creates the store and registers its own service table,
        // which the mapping table then replaces.
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        RegisterFormulaSheetServices(&kMappingServices);
        RegisterStringServices(&kStrings);
        shape = MakeSheet(store, 5);
        AddRow(store, 5, 1, 1, 155);
        AddRow(store, 5, kScratch, 0, kScratchRow);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kStoreType, 7, kNoIndex), 0);
        // Held before its sheet is made, so the reverse release in the base class frees the sheet
        // first and this store after it.
        held.push_back(masterStore);
        MakeSheet(masterStore, 1);
        AddRow(masterStore, 1, kScratch, 0, kScratchRow);
        AddRow(masterStore, 1, kScratch, 1, kScratchRow);
        // Needs the row added above. The tests that multiply Width count on this 2.
        ASSERT_EQ(Set(5, 1, 1, 2, F().Num(2, 65)), 0);  // Width = 2 in
    }
    void TearDown() override {
        RegisterStringServices(nullptr);
        ClearActionErrorText();
        FreeNameTables();
        // Last, because it releases the store and the blocks the test was working on.
        RecalcTest::TearDown();
    }
    // Shape 6, without a Scratch section of its own, is an instance of master 7.
    void UseMaster() {
        // No row is added here, so a lookup of a Scratch cell in shape 6 has to go on to the
        // master named in its record.
        BlockRef* instance = MakeSheet(store, 6);
        Record(instance)->masterId = 7;
        Record(instance)->masterSheet = 1;
    }
    // Writes the formula part of a master cell directly.
    void PutInMaster(WORD row, BYTE cell, const BYTE* formula) {
        SheetCursor t;
        InitSheetCursor(&t, masterStore, 0);
        ASSERT_EQ(SeekSheetCell(&t, 1, kScratch, row, cell), 0);
        // Writes past SetCellFormula, so this call neither evaluates the formula nor enters
        // dependents. The length from GetFormulaLength includes the end token.
        ASSERT_EQ(WriteCellPart(&t, kPartFormula, formula, GetFormulaLength(formula), 1, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    // Looks in sheet 5 only and does not follow inheritance; an empty result means the cell has no
    // formula part of its own.
    std::vector<BYTE> OwnFormula(BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<BYTE> out;
        if (SeekSheetCell(&t, 5, section, row, cell) == 0) {
            DWORD n;
            const BYTE* p = CursorCellPart(&t, kPartFormula, &n);
            if (p) out.assign(p, p + n);
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    ErrorCode StoreUserUI(WORD choice, double first, double second) {
        // The record owns the two sub-formula blocks: first is the one choice 0 selects, second
        // the one for choice 1. They are freed once the store call has returned, whatever its
        // result.
        StandardFormula u{};
        u.kind = kUserUIKind;
        u.index = choice;
        EXPECT_EQ(BuildStandardFormulaBlock(&u.formula1, Constant(first)), 0);
        EXPECT_EQ(BuildStandardFormulaBlock(&u.formula2, Constant(second)), 0);
        ErrorCode e = StoreStandardFormula(&c, kScratch, 0, kCellA, u, 0, false, nullptr);
        FreeUserUIRecord(&u);
        return e;
    }
    BlockRef* shape = nullptr;
    BlockRef* masterStore = nullptr;
};

TEST_F(StandardFormulaStoreTest, StoredFormulaReadsBackWithItsKind) {
    StandardFormula f{};
    f.kind = 5;
    f.sheet = 0xFFFF;
    f.k = 0.5;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, kCellA, f, 0, false, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 1);  // Width * 0.5
    StandardFormula back{};
    EXPECT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &back, 5), 0);
    EXPECT_EQ(back.kind, 5);
    EXPECT_DOUBLE_EQ(back.k, 0.5);
    // The last argument is the kind the caller expects; a formula of kind 5 asked for as 6 is
    // refused.
    EXPECT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &back, 6), kErrNotStandardFormula);
    // The kind from the cell the cursor stands on and from elsewhere.
    ErrorCode error = 99;
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, kCellA), 0);
    // error starts at 99, so the 0 checked next proves that the call writes it on success too.
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 5);
    EXPECT_EQ(error, 0);
    // Leaves the cursor on the sheet and no longer on the cell, so the formula has to be looked up
    // by address.
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 5);
    // A cell without a formula.
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, 3, &error), kNoFormulaKind);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadStandardFormula(&c, kScratch, 0, 3, &back, 0), kErrNotStandardFormula);
    // An unknown kind stores nothing.
    f.kind = 9;
    EXPECT_EQ(StoreStandardFormula(&c, kScratch, 0, 3, f, 0, false, nullptr), kErrNotStandardFormula);
    EXPECT_TRUE(OwnFormula(kScratch, 0, 3).empty());
}

TEST_F(StandardFormulaStoreTest, MasterFormulaIsReadThroughInheritanceAndMappedToTheInstance) {
    UseMaster();
    StandardFormula r{};
    r.kind = 3;
    r.ref1 = CellRef{1, 1, kScratch, 3};  // a cell of the master's own sheet
    BYTE formula[64];
    ASSERT_EQ(BuildStandardFormula(formula, sizeof formula, r), 0);
    // Goes into the master only; shape 6 still has no row of its own when the kind is read.
    PutInMaster(0, kCellA, formula);
    ASSERT_EQ(SeekSheet(&c, 6), 0);
    ErrorCode error;
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 3);
    StandardFormula back{};
    // The plain read gives the reference as the master stores it, with sheet 1; the Ex read sends
    // it through MapMasterSheet and gets 9, with row and cell unchanged.
    ASSERT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &back, 3), 0);
    EXPECT_EQ(back.ref1.sheet, 1);
    ASSERT_EQ(ReadStandardFormulaEx(&c, kScratch, 0, kCellA, &back, 3), 0);
    EXPECT_EQ(back.ref1.sheet, kMappedSheet);
    EXPECT_EQ(back.ref1.row, 1);
    EXPECT_EQ(back.ref1.cell, 3);
    // The sheet's own formula is not translated.
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    r.ref1 = CellRef{1, 0, kScratch, 3};
    // Sheet 1 must exist in the test's own store, or storing a reference to it would fail with the
    // missing reference error.
    MakeScratchSheet(1, 1);
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, kCellA, r, 0, false, nullptr), 0);
    ASSERT_EQ(ReadStandardFormulaEx(&c, kScratch, 0, kCellA, &back, 3), 0);
    EXPECT_EQ(back.ref1.sheet, 1);
}

TEST_F(StandardFormulaStoreTest, GuardedFormulaKindWithAndWithoutTheGuard) {
    BYTE formula[64];
    StandardFormula w{};
    w.kind = 5;
    w.sheet = 0xFFFF;
    w.k = 2;
    ASSERT_EQ(BuildStandardFormula(formula, sizeof formula, w), 0);
    WORD n = GetFormulaLength(formula);
    // GUARD(GUARD(Width*2)).
    std::vector<BYTE> g(formula, formula + n - 1);
    // The end token was left off the copy above because calls are postfix: each guard follows its
    // argument, and the end token comes after both.
    for (int i = 0; i < 2; ++i) g.insert(g.end(), {kTokCall, BYTE(kFnGuard), BYTE(kFnGuard >> 8)});
    g.push_back(kTokEnd);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 0, kCellA, g.data(), nullptr), 0);
    ErrorCode error;
    bool guarded = false;
    // The plain call reports the guard itself as kind 52. The Ex call looks through both guards,
    // reports the inner kind 5 and sets guarded.
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 52);
    EXPECT_EQ(GetCellFormulaKindEx(&c, kScratch, 0, kCellA, &guarded, &error), 5);
    EXPECT_TRUE(guarded);
    // guarded is still true from the call before, so this also shows that the flag is cleared.
    EXPECT_EQ(GetCellFormulaKindEx(&c, 1, 1, 2, &guarded, &error), 2);  // Width = 2 in: not guarded
    EXPECT_FALSE(guarded);
    // The stored formula keeps its guard.
    EXPECT_EQ(OwnFormula(kScratch, 0, kCellA), g);

    // A formula of 280 bytes: read from elsewhere it does not fit the
    // 256 bytes the kind is read through; the cell's own part is classified.
    F longer;
    longer.Num(1);
    // Nine bytes for the first number, 27 times ten for a number with its operator, and one for
    // the end token: 9 + 270 + 1 = 280.
    for (int i = 0; i < 27; ++i) longer.Num(1).Op(kTokAdd);
    ASSERT_EQ(SetCellFormula(&c, kScratch, 0, 3, longer.End(), nullptr), 0);
    // Another cell of the same row, so the formula of cell 3 is not the one under the cursor and
    // must pass through the buffer.
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, 0), 0);
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, 3, &error), 0);
    EXPECT_EQ(error, kErrBufferTooSmall);
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, 3), 0);
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, 3, &error), 1);  // a constant expression
    EXPECT_EQ(error, 0);
}

TEST_F(StandardFormulaStoreTest, UserUIWrapperIsKeptAndItsChoiceSet) {
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(StoreUserUI(0, 1.5, 2.5), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 1.5);
    ErrorCode error;
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 1);  // the chosen sub-formula's kind

    // The user alternative takes the new formula and comes into force.
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, kCellA, Constant(7), kUserUIChoiceUser, true, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 7);
    StandardFormula u{};
    ASSERT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &u, kUserUIKind), 0);
    EXPECT_EQ(u.index, 1);
    StandardFormula sub{};
    ASSERT_EQ(DecodeStandardFormula(GetBlockPayload(u.formula1), &sub, 1), 0);
    EXPECT_DOUBLE_EQ(sub.n, 1.5);
    ASSERT_EQ(DecodeStandardFormula(GetBlockPayload(u.formula2), &sub, 1), 0);
    EXPECT_DOUBLE_EQ(sub.n, 7);
    // Reading with kUserUIKind hands the caller two blocks, which must be freed after the
    // sub-formulas are decoded.
    FreeUserUIRecord(&u);
    // Read as kind 1, the chosen sub-formula is decoded.
    ASSERT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &sub, 1), 0);
    EXPECT_DOUBLE_EQ(sub.n, 7);

    // Back to the default formula; the same choice again stores nothing.
    ASSERT_EQ(SetUserUIChoice(&c, kScratch, 0, kCellA, 0, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 1.5);
    std::vector<BYTE> before = OwnFormula(kScratch, 0, kCellA);
    // A log is passed only to observe the call: with the same choice it must stay empty.
    UndoLog log;
    ASSERT_EQ(SetUserUIChoice(&c, kScratch, 0, kCellA, 0, &log), 0);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(OwnFormula(kScratch, 0, kCellA), before);

    // The default alternative replaces the first sub-formula.
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, kCellA, Constant(4), 0, true, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 4);
    // Switching to 1 brings back 7, which shows that replacing the default alternative left the
    // user's formula alone.
    ASSERT_EQ(SetUserUIChoice(&c, kScratch, 0, kCellA, 1, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 7);

    // Without the flag the wrapper goes.
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, kCellA, Constant(3), 1, false, nullptr), 0);
    EXPECT_EQ(GetCellFormulaKind(&c, kScratch, 0, kCellA, &error), 1);
    EXPECT_EQ(ReadStandardFormula(&c, kScratch, 0, kCellA, &u, kUserUIKind), kErrNotStandardFormula);
    // A cell without a wrapper: the flag stores the formula as it is, and the
    // choice changes nothing.
    ASSERT_EQ(StoreStandardFormula(&c, kScratch, 0, 3, Constant(6), 1, true, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, 3), 6);
    before = OwnFormula(kScratch, 0, 3);
    EXPECT_EQ(SetUserUIChoice(&c, kScratch, 0, 3, 1, nullptr), 0);
    EXPECT_EQ(OwnFormula(kScratch, 0, 3), before);
}

TEST_F(StandardFormulaStoreTest, FlagBitsAreSetClearedAndTested) {
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ValueRecord on;
    InitValue(&on);
    // The value acts as a switch: 1 sets the bits of the mask and 0 clears them.
    on.tag = kTagUInt16;
    on.word = 1;
    ValueRecord off = on;
    off.word = 0;
    // Each step starts from the result of the one before, so the order matters: 4, then 4 + 1 = 5,
    // then 5 with mask 6 gives 7, clearing 4 leaves 3, and clearing 3 leaves 0.
    struct Step {
        DWORD mask;
        const ValueRecord* value;
        double expected;
    } steps[] = {{0x4, &on, 4}, {0x1, &on, 5}, {0x6, &on, 7}, {0x4, &off, 3}, {0x3, &off, 0}};
    for (const Step& s : steps) {
        ASSERT_EQ(SetCellFlagBits(&c, kScratch, 0, kCellA, s.mask, *s.value, nullptr), 0);
        EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), s.expected) << s.mask;
    }
    ASSERT_EQ(SetCellFlagBits(&c, kScratch, 0, kCellA, 0x5, on, nullptr), 0);
    // The answer is 1 only if every bit of the mask is set. With 5 stored, mask 6 gives 0 because
    // bit 2 is missing although bit 4 is there; an empty mask asks for nothing and gives 1.
    struct Test {
        DWORD mask;
        WORD all;
    } tests[] = {{0x1, 1}, {0x5, 1}, {0x4, 1}, {0x6, 0}, {0x2, 0}, {0, 1}};
    for (const Test& t : tests) {
        ValueRecord out;
        InitValue(&out);
        ASSERT_EQ(GetCellFlagBits(&c, kScratch, 0, kCellA, t.mask, &out), 0);
        EXPECT_EQ(out.tag, kTagUInt16);
        WORD all = out.word;
        EXPECT_EQ(all, t.all) << t.mask;
    }
}

TEST_F(StandardFormulaStoreTest, FlagBitsOfAnInheritedCellAreReadFromTheMaster) {
    UseMaster();
    SheetCursor m;
    InitSheetCursor(&m, masterStore, 0);
    ASSERT_EQ(SeekSheet(&m, 1), 0);
    // 6 is 4 + 2, so the test of bit 2 succeeds and the test of bit 1 fails.
    ASSERT_EQ(SetCellValue(&m, kScratch, 0, kCellA, 32, 6, nullptr), 0);
    ReleaseSheetCursor(&m);
    ASSERT_EQ(SeekSheet(&c, 6), 0);
    ValueRecord out;
    InitValue(&out);
    ASSERT_EQ(GetCellFlagBits(&c, kScratch, 0, kCellA, 0x2, &out), 0);
    WORD all = out.word;
    EXPECT_EQ(all, 1);
    ASSERT_EQ(GetCellFlagBits(&c, kScratch, 0, kCellA, 0x1, &out), 0);
    all = out.word;
    EXPECT_EQ(all, 0);
    // Setting a bit makes the row the shape's own and keeps the master's bits.
    ValueRecord on;
    InitValue(&on);
    on.tag = kTagUInt16;
    on.word = 1;
    ASSERT_EQ(SetCellFlagBits(&c, kScratch, 0, kCellA, 0x1, on, nullptr), 0);
    // One row was copied from the master before the bit was set, and 6 + 1 gives the 7 expected
    // below.
    EXPECT_EQ(world.localized, 1);
    EXPECT_DOUBLE_EQ(Value(6, kScratch, 0, kCellA), 7);
}

TEST_F(StandardFormulaStoreTest, ConstantFormulasTakeTheCellsUnit) {
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    // Cell 0 falls back to unit 64 here, while cell kCellA leaves a constant formula as it was
    // typed.
    const CellAddress x{5, 0, kScratch, 0, 0xFFFF};
    const CellAddress a{5, 0, kScratch, kCellA, 0xFFFF};
    struct Case {
        const CellAddress* cell;
        F formula;
        BYTE unit;       // of the single token after; 0: unchanged
        double value;
    } cases[] = {
        {&x, F().Num(3).Num(2).Op(kTokMul), 64, 6},       // the cell's default unit
        {&x, F().Num(2.5), 64, 2.5},
        {&x, F().Num(2, 70), 0, 0},                          // has a unit of its own
        {&x, F().Ref(1, 1, 2).Num(2).Op(kTokMul), 0, 0},     // not constant
        {&a, F().Num(3).Num(2).Op(kTokMul), 0, 0},           // a cell kept as typed
    };
    // Not const, because End adds the end token to the formula in the table.
    for (Case& k : cases) {
        const BYTE* f = k.formula.End();
        std::vector<BYTE> before(f, f + GetFormulaLength(f));
        std::vector<BYTE> buffer(before);
        // The call rewrites the buffer in place and is told its full size, so the input is padded
        // to 32 bytes with end tokens.
        buffer.resize(32, kTokEnd);
        ASSERT_EQ(NormalizeConstantFormula(&c, *k.cell, buffer.data(), buffer.size()), 0);
        if (!k.unit) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer.begin()));
            continue;
        }
        EXPECT_EQ(buffer[0], k.unit);
        double d;
        std::memcpy(&d, buffer.data() + 1, 8);
        EXPECT_DOUBLE_EQ(d, k.value);
        // A folded number takes bytes 0 to 8, so its end token is at 9.
        EXPECT_EQ(buffer[9], kTokEnd);
    }
    // A cell whose value has a unit: that unit.
    ASSERT_EQ(Set(5, kScratch, 0, 0, F().Num(1, 65)), 0);
    BYTE buffer[32];
    // A named object, since f points into its bytes and is used in later statements.
    F sum;
    const BYTE* f = sum.Num(1).Num(2).Op(kTokAdd).End();
    std::memcpy(buffer, f, GetFormulaLength(f));
    ASSERT_EQ(NormalizeConstantFormula(&c, x, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 65);
}

TEST_F(StandardFormulaStoreTest, PooledStringIsCompiledIntoTheCell) {
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    BlockRef* text = nullptr;
    ASSERT_NE(NewString(&text, shape, "2*3"), nullptr);
    // The id is read while the block is open; afterwards the string is reached by its id in the
    // shape's pool.
    WORD id = GetBlockId(text);
    CloseStringBlock(&text);
    ASSERT_EQ(SetCellFromStringPool(&c, kScratch, 0, kCellA, shape, id, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 6);
    // No string, or one the pool lacks: nothing written.
    EXPECT_EQ(SetCellFromStringPool(&c, kScratch, 0, 3, shape, 0xFFFF, nullptr), 0);
    // Both calls return 0: an absent string is no error, unlike the text below that does not
    // compile.
    EXPECT_EQ(SetCellFromStringPool(&c, kScratch, 0, 3, shape, static_cast<WORD>(id + 40), nullptr), 0);
    EXPECT_TRUE(OwnFormula(kScratch, 0, 3).empty());
    // A text that does not compile fails and writes nothing.
    ASSERT_NE(NewString(&text, shape, "2*"), nullptr);
    id = GetBlockId(text);
    CloseStringBlock(&text);
    EXPECT_NE(SetCellFromStringPool(&c, kScratch, 0, 3, shape, id, nullptr), 0);
    EXPECT_TRUE(OwnFormula(kScratch, 0, 3).empty());
}

TEST_F(StandardFormulaStoreTest, RowDefaultsComeFromTheResources) {
    AddRow(store, 5, 1, 3, 134);  // fill: "1", "0", "1", "0", "1", "0"
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(LoadRowDefaults(&c, 1, 3, MAKEINTRESOURCEA(204), 0, nullptr), 0);
    const std::vector<BYTE> one{kTokInteger, 1, 0, kTokEnd}, zero{kTokInteger, 0, 0, kTokEnd};
    // The integer token holds its number low byte first; even cells expect 1 and odd cells 0.
    for (BYTE cell = 0; cell < 6; ++cell) EXPECT_EQ(OwnFormula(1, 3, cell), cell % 2 ? zero : one) << int(cell);
    // One text passed over: the list ends before the cells.
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    // Six texts less the one passed over leave five for six cells.
    EXPECT_EQ(LoadRowDefaults(&c, 1, 3, MAKEINTRESOURCEA(204), 1, nullptr), kErrDefaultsTooFew);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    EXPECT_EQ(LoadRowDefaults(&c, 1, 3, MAKEINTRESOURCEA(9999), 0, nullptr), kErrNoDefaultsResource);
}

TEST_F(StandardFormulaStoreTest, MissingReferenceMessageNamesTheCell) {
    // Removes any earlier text, so the message read below comes from this store.
    ClearActionErrorText();
    EXPECT_EQ(Set(5, kScratch, 0, 3, F().SheetRef(9, 0, kScratch, 2)), kErrMissingReference);
    WORD code = 0;
    const char* text = PendingActionErrorText(&code);
    EXPECT_EQ(code, 318);
    ASSERT_NE(text, nullptr);
    std::string s(text);
    // rfind limited to position 0 finds the words only at the very start of the message.
    EXPECT_EQ(s.rfind("Referenced cell ", 0), 0u) << s;
    EXPECT_NE(s.find("Sheet.9!"), std::string::npos) << s;
    EXPECT_NE(s.find(" does not exist."), std::string::npos) << s;
    EXPECT_EQ(s.find("???"), std::string::npos) << s;
}

}  // namespace
