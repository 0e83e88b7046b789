// Giving a shape another's format (taken from the source or its master,
// references retargeted, the text taken or emptied and its runs trimmed),
// and detaching instances from their masters with the undo of the cut.
#include "model/shapes/copy_shape_format.h"
#include "model/masters/detach_master.h"

#include "core/names/name_lists.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kLineRow = 2;

// Whether the formula holds a reference to the sheet (token 112).
bool RefersTo(const std::vector<BYTE>& f, WORD sheet) {
    for (size_t i = 0; i + 3 <= f.size(); ++i)
        if (f[i] == kTokSheetCell && f[i + 1] == BYTE(sheet) && f[i + 2] == BYTE(sheet >> 8)) return true;
    return false;
}

class CopyFormatTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        m = NewSheet(master);
        other = NewSheet(master);
        if (!HasOwnRow(master, m, kS1, kLineRow)) AddRowTo(master, m, kS1, kLineRow);
        // LineWeight = the master's own Width + another master shape's Width.
        ASSERT_EQ(SetIn(master, m, kS1, kLineRow, 0,
                        F().SheetRef(m, kTransformRow, kS1, kCellWidth)
                            .SheetRef(other, kTransformRow, kS1, kCellWidth)
                            .Op(kTokAdd)),
                  0);
        source = Instance(m);
        MakeRoot(source, {{m, source}});
        NewSheet(store);  // ids apart from the master's
        target = NewSheet(store);
        if (HasOwnRow(store, source, kS1, kLineRow)) {
            ASSERT_EQ(SeekSheetCell(&c, source, kS1, kNoRow, kNoCell), 0);
            ASSERT_EQ(DeleteRows(&c, kLineRow, 1, nullptr), 0);
        }
    }
    WORD m = 0, other = 0, source = 0, target = 0;
};

TEST_F(CopyFormatTest, TheMastersFormulaPointsAtTheTargetAndLosesOtherShapes) {
    const std::vector<BYTE> original = Own(master, m, kS1, kLineRow, 0);
    ASSERT_EQ(CopyShapeFormat(store, target, source, false, nullptr), 0);
    const std::vector<BYTE> f = Own(store, target, kS1, kLineRow, 0);
    ASSERT_EQ(f.size(), original.size());  // REF() is padded to the reference's length
    EXPECT_TRUE(RefersTo(f, target));
    EXPECT_FALSE(RefersTo(f, other));

    // The source's own formula keeps its reference to another shape.
    WORD third = NewSheet(store);
    ASSERT_EQ(SetIn(store, source, kS1, kLineRow, 0, F().SheetRef(third, kTransformRow, kS1, kCellWidth)), 0);
    ASSERT_EQ(CopyShapeFormat(store, target, source, false, nullptr), 0);
    EXPECT_TRUE(RefersTo(Own(store, target, kS1, kLineRow, 0), third));
}

TEST_F(CopyFormatTest, TheTextIsTakenOrEmptiedAndTheRunsTrimmedWithoutIt) {
    for (BYTE s : {kSectionChar, kSectionPara})
        for (WORD r : {0, 1}) AddRowTo(store, source, s, r);
    SetText(store, source, "abc");
    SetText(store, target, "xyz");
    UndoLog log;
    const std::vector<BYTE> before = StoreImage(store);
    ASSERT_EQ(CopyShapeFormat(store, target, source, false, &log), 0);
    EXPECT_EQ(TextOf(store, target), "abc");
    EXPECT_EQ(RowsOf(store, target, kSectionChar), 2);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), before);

    ASSERT_EQ(CopyShapeFormat(store, target, source, true, nullptr), 0);
    DWORD from = 0;
    EXPECT_EQ(TextOf(store, target, &from), "");
    EXPECT_EQ(from, kTextOwn);
    for (BYTE s : {kSectionChar, kSectionPara}) {
        EXPECT_EQ(RowsOf(store, target, s), 1);
        ASSERT_EQ(SeekSheetCell(&c, target, s, 0, kNoCell), 0);
        EXPECT_EQ(c.rowRef->address[0] | c.rowRef->address[1], 0);
    }
    // A source without text empties the target's own text but keeps its runs.
    WORD plain = NewSheet(store);
    AddRowTo(store, plain, kSectionChar, 0);
    AddRowTo(store, plain, kSectionChar, 1);
    SetText(store, target, "xyz");
    ASSERT_EQ(CopyShapeFormat(store, target, plain, false, nullptr), 0);
    EXPECT_EQ(TextOf(store, target), "");
    EXPECT_EQ(RowsOf(store, target, kSectionChar), 2);
}

class DetachTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        m = NewSheet(master);
        AddRowTo(master, m, kSectionScratch, 0);
        ASSERT_EQ(SetIn(master, m, kSectionScratch, 0, 0, F().SheetRef(m, kTransformRow, kS1, kCellPinX)), 0);
        other = NewSheet(master);
        ASSERT_EQ(SetIn(master, m, kSectionScratch, 0, 1, F().SheetRef(other, kTransformRow, kS1, kCellPinX)), 0);
        AddRowTo(master, m, kSectionChar, 0);
        ASSERT_EQ(SetIn(master, m, kSectionChar, 0, 1, F().Num(12)), 0);
        SetText(master, m, "hello");
        NewSheet(store);  // ids apart from the master's
        shape = Instance(m);
        MakeRoot(shape, {{m, shape}});
        ASSERT_EQ(SeekSheet(&c, shape), 0);
    }
    bool HasRecord(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        BlockRef* r = nullptr;
        bool has = SeekSheet(&t, sheet) == 0 && OpenBlockByType(t.sheetRef, &r, kInstanceRecordType, 0) == 0;
        if (r) ReleaseBlock(&r, nullptr, 0);
        ReleaseSheetCursor(&t);
        return has;
    }
    WORD m = 0, other = 0, shape = 0;
};

TEST_F(DetachTest, ADetachedInstanceOwnsWhatItShowedAndUndoLinksItAgain) {
    const std::vector<BYTE> before = StoreImage(store);
    UndoLog log;
    ASSERT_EQ(RunSheetOperation(&c, kLocalizeForFormula, &log), 0);
    const SheetRecord* r = RecordOf(store, shape);
    EXPECT_EQ(r->masterId, 0xFFFF);
    EXPECT_EQ(r->masterSheet, 0xFFFF);
    EXPECT_EQ(r->refHolder, 0xFFFF);
    EXPECT_FALSE(HasRecord(shape));
    // The master's reference to itself is the shape's to itself; one to a
    // master shape the instance has no counterpart of is REF() of its length.
    std::vector<BYTE> f = Own(store, shape, kSectionScratch, 0, 0);
    EXPECT_TRUE(RefersTo(f, shape));
    std::vector<BYTE> lost = Own(store, shape, kSectionScratch, 0, 1);
    EXPECT_EQ(lost.size(), Own(master, m, kSectionScratch, 0, 1).size());
    EXPECT_FALSE(RefersTo(lost, other));
    EXPECT_FALSE(Own(store, shape, kSectionChar, 0, 1).empty());
    DWORD from = 0;
    EXPECT_EQ(TextOf(store, shape, &from), "hello");
    EXPECT_EQ(from, kTextOwn);

    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), before);
    EXPECT_TRUE(HasRecord(shape));
    EXPECT_EQ(TextOf(store, shape, &from), "hello");
    EXPECT_EQ(from, kTextFromMaster);
}

TEST_F(DetachTest, AnInstanceOfTheMastersTopOnlyCutsItsLinkAndRowsOfItsOwnStyleStay) {
    WORD top = Instance(0);
    MakeRoot(top, {{0, top}});
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, top), 0);
    ASSERT_EQ(DetachFromMaster(&c, &log), 0);
    EXPECT_EQ(RecordOf(store, top)->masterId, 0xFFFF);
    EXPECT_FALSE(HasRecord(top));
    EXPECT_EQ(RowsOf(store, top, kSectionChar), 0);
    // The top keeps the name it showed; the undo links it again, named by its master.
    EXPECT_NE(NameIdOfValue(store, top, kNoId), kNoName);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(RecordOf(store, top)->masterId, kMasterId);
    EXPECT_EQ(RecordOf(store, top)->refHolder, top);
    EXPECT_TRUE(HasRecord(top));
    EXPECT_EQ(NameIdOfValue(store, top, kNoId), kNoName);

    // The Char rows follow the shape's own text style, not the master.
    RecordOf(store, shape)->textStyle = 4;
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(DetachFromMaster(&c, nullptr), 0);
    EXPECT_EQ(RowsOf(store, shape, kSectionChar), 0);
    EXPECT_TRUE(RefersTo(Own(store, shape, kSectionScratch, 0, 0), shape));
}

ErrorCode MakeRecord(SheetCursor* cursor) {
    BlockRef* r = nullptr;
    ErrorCode e = CreateBlock(cursor->sheetRef, &r, kInstanceRecordType, kNoId, kNoIndex);
    if (r) ReleaseBlock(&r, nullptr, 0);
    return e;
}

TEST_F(DetachTest, ATreeIsDetachedMembersFirstWithTheirReferencesMappedToTheTree) {
    // A group instance whose member refers to the group's master sheet.
    WORD g = NewSheet(master, kSheetGroup);
    ASSERT_EQ(SetIn(master, m, kSectionScratch, 0, 0, F().SheetRef(g, kTransformRow, kS1, kCellPinX)), 0);
    WORD group = Instance(g), member = Instance(m);
    AddMember(group, member);
    ASSERT_EQ(SeekSheet(&c, group), 0);
    EXPECT_EQ(DetachInstanceTree(&c), kErrNotSupportedForRow);  // no instance records without the master copies
    const ShapeEditServices services = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, MakeRecord, nullptr, nullptr};
    RegisterShapeEditServices(&services);
    ASSERT_EQ(SeekSheet(&c, group), 0);
    ASSERT_EQ(DetachInstanceTree(&c), 0);
    for (WORD s : {group, member}) {
        EXPECT_EQ(RecordOf(store, s)->masterId, 0xFFFF);
        EXPECT_FALSE(HasRecord(s));
    }
    EXPECT_TRUE(RefersTo(Own(store, member, kSectionScratch, 0, 0), group));
}

}  // namespace
}  // namespace model_test
