/*
 * Drives the cell and row commands through their table the way an action would: a byte record goes
 * in, the handler writes its reply into the same bytes, and the test copies the reply out. The
 * fixture puts three selected shapes on a page and shares one undo unit and one action context
 * among all runs of a test. Tests then compare the reply with the cells read straight from the
 * store, or compare whole store images where a refused or failed command must leave nothing
 * behind.
 */
#include "model/commands/cell_row_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "formula/recalc/cell_text.h"
#include "platform/kernel/handles.h"
#include "model/structure/group_members.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/services/shape_services.h"
#include "model/tests/shape_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

// The cells most tests use lie in section 1, row 1. Request entries name the row before the
// section, while FormulaOf and SetIn take the section first; both are 1 here, so a swap would go
// unnoticed.
constexpr BYTE kXForm = 1;
constexpr WORD kXFormRow = 1;
constexpr BYTE kPinX = 0, kWidth = 2;
constexpr WORD kUserRowType = 180;

// The same code for every sheet, so the shapes never differ in kind.
WORD KindCode(SheetCursor*) { return 5; }

// Three shapes on the page, all selected, and an action on the selection.
class CellRowCommandTest : public ShapeTest {
protected:
    // The base fixture comes first because it supplies the store and page. Each shape must be a
    // member of the page before it is selected, and the selection must exist before the context
    // can refer to it.
    void SetUp() override {
        ShapeTest::SetUp();
        services.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&services);
        for (WORD& s : shapes) {
            s = NewSheet(store);
            ASSERT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        }
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        for (WORD s : shapes) ASSERT_EQ(SelectShapeById(sel, s, nullptr), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        context = ActionContext{};
        context.undoUnit = unit;
        // The commands get the selection as a 32-bit handle, not as a pointer; TearDown has to
        // release it.
        context.operand = AddressToHandle32(sel);
    }
    // Undoes SetUp in reverse: the handle goes before the selection it stands for, and the
    // services are unregistered before the base fixture ends.
    void TearDown() override {
        ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        EXPECT_EQ(DeleteSelection(&sel), 0);
        RegisterShapeEditingServices(nullptr);
        ShapeTest::TearDown();
    }
    // Looks the handler up by command id, so a test also covers the table entry. The record is
    // passed in place and holds the reply afterwards. An id missing from the table gives 0xFFFF,
    // which fails any check for 0 or for a named error.
    WORD Run(WORD command, WORD phase, std::vector<BYTE>& record) {
        context.commandId = command;
        context.phase = phase;
        const CommandTableRecord* records = FormulaEngineCommandRecords(nullptr);
        for (int i = 0; i < 10; ++i)
            if (records[i].id == command) return records[i].handler(&context, record.data());
        return 0xFFFF;
    }
    // Puts a text into the application's string pool and returns its id, the form in which
    // requests carry strings. The reference is released but the string is not deleted, because the
    // command opens it later by this id.
    WORD Pool(const char* text) {
        BlockRef* b = nullptr;
        EXPECT_NE(NewString(&b, AppStoreOwner(), text), nullptr);
        WORD id = GetBlockId(b);
        ReleaseStringBlock(&b, false);
        return id;
    }
    std::string PoolString(WORD id) {
        BlockRef* b = nullptr;
        const char* t = OpenStringBlock(&b, AppStoreOwner(), id);
        std::string s = t ? t : "<none>";
        if (b) ReleaseStringBlock(&b, false);
        return s;
    }
    // A cell request: the header with the flags, then the entries.
    template <class Entry>
    std::vector<BYTE> Request(std::vector<Entry> entries, WORD stop = 0) {
        CellRequestHeader h{};
        // The size covers header and entries together and must fit a WORD. Handlers check the
        // count against it, so the two have to agree in a valid request.
        h.size = static_cast<WORD>(sizeof h + entries.size() * sizeof(Entry));
        h.stopAtError = stop;
        h.count = static_cast<DWORD>(entries.size());
        std::vector<BYTE> r(h.size);
        std::memcpy(r.data(), &h, sizeof h);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!entries.empty()) std::memcpy(r.data() + sizeof h, entries.data(), entries.size() * sizeof(Entry));
        return r;
    }
    CellRequestHeader HeaderOf(const std::vector<BYTE>& r) {
        CellRequestHeader h;
        std::memcpy(&h, r.data(), sizeof h);
        return h;
    }
    // Copies entry i out of the bytes after the header. The index is not checked, so it must be
    // below the count the request was built with.
    template <class Entry>
    Entry EntryOf(const std::vector<BYTE>& r, int i) {
        Entry e;
        std::memcpy(&e, r.data() + sizeof(CellRequestHeader) + i * sizeof(Entry), sizeof e);
        return e;
    }
    // Reads through a cursor of its own, so no command state is touched. The text block is made
    // for this call and deleted here, unlike pool strings, which are only released. No block gives
    // an empty string.
    std::string FormulaOf(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        BlockRef* b = nullptr;
        GetCellFormulaTextWithUnit(&t, CellRef{sheet, row, section, cell}, kUnitNone, &b, nullptr);
        std::string s = b ? reinterpret_cast<const char*>(GetBlockPayload(b)) : "";
        if (b) DeleteStringBlock(&b);
        ReleaseSheetCursor(&t);
        return s;
    }
    std::vector<BYTE> Rows(BYTE section, WORD row, WORD count, WORD rowType) {
        // Filled by position: size, section, row, count, row type. The order must follow the
        // struct's declaration.
        RowRequest q{sizeof(RowRequest), section, row, count, rowType};
        std::vector<BYTE> r(sizeof q);
        std::memcpy(r.data(), &q, sizeof q);
        return r;
    }
    RowRequest ReplyOf(const std::vector<BYTE>& r) {
        RowRequest q;
        std::memcpy(&q, r.data(), sizeof q);
        return q;
    }

    // A member rather than a local of SetUp, because its address stays registered until TearDown
    // passes null.
    ShapeEditingServices services{};
    WORD shapes[3] = {};
    BlockRef* sel = nullptr;
    UndoUnit* unit = nullptr;
    ActionContext context{};
};

TEST_F(CellRowCommandTest, FormulasGoToEverySelectedShapeAndAreUndone) {
    auto r = Request<FormulaRequestEntry>(
        {{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("2.5")},
         {kXFormRow, kXForm, kPinX, kUnitNone, kUnitNone, 0, 0, Pool("7")}});  // not marked for writing
    // The second entry lacks the write flag, so its "7" must reach no shape; this is the text PinX
    // should keep.
    const std::string pinX = FormulaOf(shapes[0], kXForm, kXFormRow, kPinX);
    ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseDo, r), 0);
    // The unary plus makes a temporary copy of the field, so the macro's reference parameter does
    // not bind to the record's field itself.
    EXPECT_EQ(+HeaderOf(r).firstError, 0);
    for (WORD s : shapes) {
        EXPECT_EQ(FormulaOf(s, kXForm, kXFormRow, kWidth), "2.5");
        EXPECT_EQ(FormulaOf(s, kXForm, kXFormRow, kPinX), pinX);
    }
    ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseUndo, r), 0);
    // Checks only that the written text is gone, not which formula came back.
    for (WORD s : shapes) EXPECT_NE(FormulaOf(s, kXForm, kXFormRow, kWidth), "2.5");
    ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseRedo, r), 0);
    EXPECT_EQ(FormulaOf(shapes[2], kXForm, kXFormRow, kWidth), "2.5");
}

TEST_F(CellRowCommandTest, ACompileErrorStopsAtTheFirstShapeWhenAsked) {
    // Both passes use the same shapes. The "4" written at the end of the first pass replaces the
    // "3", so the second pass starts with no PinX of "3" left over.
    for (WORD stop : {1, 0}) {
        auto r = Request<FormulaRequestEntry>(
            {{kXFormRow, kXForm, kPinX, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("3")},
             {kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("1+*2")}},
            stop);
        ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseDo, r), 0);
        const CellRequestHeader h = HeaderOf(r);
        EXPECT_NE(+h.firstError, 0);
        EXPECT_EQ(+h.errorSheet, shapes[0]);
        // Entries count from 0: PinX is entry 0 and compiles, the broken Width formula is entry 1.
        EXPECT_EQ(+h.errorEntry, 1u);
        EXPECT_EQ(+h.errorSection, kXForm);
        EXPECT_EQ(+h.errorCell, kWidth);
        EXPECT_GT(+h.errorPosition, 0u);
        // Stopping leaves the later shapes alone; going on writes their PinX.
        EXPECT_EQ(FormulaOf(shapes[0], kXForm, kXFormRow, kPinX), "3");
        // With stop 1 the third shape must not read "3"; with stop 0 it must, although Width
        // failed on every shape.
        EXPECT_EQ(FormulaOf(shapes[2], kXForm, kXFormRow, kPinX) == "3", stop == 0) << stop;
        // A later run that fails nowhere reports no failure.
        auto fine = Request<FormulaRequestEntry>({{kXFormRow, kXForm, kPinX, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("4")}});
        // Plants the earlier error in the new request, so a 0 afterwards shows that the run itself
        // cleared the field.
        std::memcpy(fine.data() + offsetof(CellRequestHeader, firstError), &h.firstError, sizeof h.firstError);
        ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseRedo, fine), 0);
        EXPECT_EQ(+HeaderOf(fine).firstError, 0);
    }
}

TEST_F(CellRowCommandTest, ReadingMarksCellsThatDifferAndTellsInheritance) {
    auto w = Request<FormulaRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("4")}});
    ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseDo, w), 0);
    // Written past the command to one shape only: Width is now 4 on all three, while PinX differs
    // on the second.
    ASSERT_EQ(SetIn(store, shapes[1], kXForm, kXFormRow, kPinX, F().Num(9)), 0);
    // One entry starts with no string and the other with an existing one; both must come back with
    // the text read from the first shape.
    auto r = Request<FormulaRequestEntry>(
        {{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, 0, kNoRequestString},
         {kXFormRow, kXForm, kPinX, kUnitNone, kUnitNone, 0, 0, Pool("old text")}});
    ASSERT_EQ(Run(kCmdSetCellFormulas, kPhaseOperand, r), 0);
    auto width = EntryOf<FormulaRequestEntry>(r, 0), pinX = EntryOf<FormulaRequestEntry>(r, 1);
    EXPECT_EQ(PoolString(+width.text), "4");
    EXPECT_EQ(+width.flags & kCellEntrySkip, 0);
    // The Width formula was just written to the shape itself, so it must not be reported as
    // inherited.
    EXPECT_EQ(+width.resultFlags & kCellResultInherited, 0);
    EXPECT_EQ(PoolString(+pinX.text), FormulaOf(shapes[0], kXForm, kXFormRow, kPinX));
    EXPECT_EQ(+pinX.flags & kCellEntrySkip, kCellEntrySkip);

    // Values: the first shape's value in the entry, differing ones marked.
    auto v = Request<ValueRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, 0, 0},
                                         {kXFormRow, kXForm, kPinX, kUnitNone, kUnitNone, 0, 0, 0}});
    ASSERT_EQ(Run(kCmdSetCellValues, kPhaseOperand, v), 0);
    EXPECT_DOUBLE_EQ(+EntryOf<ValueRequestEntry>(v, 0).value, 4);
    EXPECT_EQ(+EntryOf<ValueRequestEntry>(v, 0).flags & kCellEntrySkip, 0);
    EXPECT_EQ(+EntryOf<ValueRequestEntry>(v, 1).flags & kCellEntrySkip, kCellEntrySkip);
}

TEST_F(CellRowCommandTest, ValuesAreWrittenInTheirUnit) {
    // With no unit named, 1.25 must read back as plain "1.25" on each shape.
    auto v = Request<ValueRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, 1.25}});
    ASSERT_EQ(Run(kCmdSetCellValues, kPhaseDo, v), 0);
    EXPECT_EQ(+HeaderOf(v).firstError, 0);
    for (WORD s : shapes) EXPECT_EQ(FormulaOf(s, kXForm, kXFormRow, kWidth), "1.25");
}

TEST_F(CellRowCommandTest, DamagedRequestsAreRefusedBeforeAnythingIsWritten) {
    const std::string before = FormulaOf(shapes[0], kXForm, kXFormRow, kWidth);
    // A count beyond the record's bytes.
    auto r = Request<FormulaRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, Pool("5")}});
    // The size field still covers one entry, so only the count is wrong.
    DWORD count = 2;
    std::memcpy(r.data() + offsetof(CellRequestHeader, count), &count, sizeof count);
    EXPECT_EQ(Run(kCmdSetCellFormulas, kPhaseDo, r), kErrBadDisk);
    // A string id the pool does not hold.
    auto s = Request<FormulaRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, 0x7777}});
    EXPECT_EQ(Run(kCmdSetCellFormulas, kPhaseDo, s), kErrBadDisk);
    // Shorter than a header; a value count of 16-byte entries.
    std::vector<BYTE> shortRecord = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first two bytes give the size as 10, which matches the vector; the record fails for
    // being too short, not for a size mismatch.
    EXPECT_EQ(Run(kCmdSetCellValues, kPhaseDo, shortRecord), kErrBadDisk);
    auto v = Request<ValueRequestEntry>({{kXFormRow, kXForm, kWidth, kUnitNone, kUnitNone, 0, kCellEntryWrite, 5}});
    // Drops one byte and lowers the size field to match, so the record is consistent in itself but
    // its single entry no longer fits.
    v.pop_back();
    WORD size = static_cast<WORD>(v.size());
    std::memcpy(v.data(), &size, sizeof size);
    EXPECT_EQ(Run(kCmdSetCellValues, kPhaseDo, v), kErrBadDisk);
    EXPECT_EQ(FormulaOf(shapes[0], kXForm, kXFormRow, kWidth), before);
}

TEST_F(CellRowCommandTest, RowCommandsRefuseTheirSectionsAndLeaveShapesAlone) {
    struct Case {
        WORD command;
        BYTE section;
        WORD row;
        WORD rowType;
        ErrorCode expected;
    } cases[] = {
        {kCmdAddRows, kSectionChar, kXFormRow, 0, kErrRowOperationNotAllowed},
        {kCmdDeleteRows, kSectionPara, kXFormRow, 0, kErrRowOperationNotAllowed},
        {kCmdDeleteSection, kSectionSingleRows, kXFormRow, 0, kErrSectionOperationNotAllowed},
        {kCmdSetRowType, kXForm, kXFormRow, 140, kErrInvalidRowTag},
        {kCmdDeleteRows, kXForm, kNoRow, 0, kErrNoSuchRow},  // a request naming no row
    };
    // Taken once before all the cases, so the comparison after the loop shows that none of them
    // changed a byte of the store.
    const std::vector<BYTE> image = StoreImage(store);
    for (const Case& c : cases) {
        auto r = Rows(c.section, c.row, 1, c.rowType);
        EXPECT_EQ(Run(c.command, kPhaseDo, r), c.expected) << c.command;
    }
    EXPECT_EQ(StoreImage(store), image);
    // A refused command must not leave an undo entry either, or a later undo would replay a change
    // that never happened.
    EXPECT_EQ(unit->entries.size(), 0u);
}

TEST_F(CellRowCommandTest, SectionsAndRowsAreAddedRetypedAndDeleted) {
    auto add = Rows(kFirstGeometrySection, 0, 1, 0);
    ASSERT_EQ(Run(kCmdAddSection, kPhaseDo, add), 0);
    // The section number is taken from the reply, and the following requests address that section
    // rather than the one asked for.
    const BYTE section = ReplyOf(add).section;
    ASSERT_TRUE(IsGeometrySection(section));
    auto header = Rows(section, 0, 1, kGeometryHeaderRowType);
    ASSERT_EQ(Run(kCmdAddRows, kPhaseDo, header), 0);
    auto moveTo = Rows(section, 1, 1, 139);
    ASSERT_EQ(Run(kCmdAddRows, kPhaseDo, moveTo), 0);
    EXPECT_EQ(+ReplyOf(moveTo).row, 1);
    auto lineTo = Rows(section, 2, 1, 138);
    ASSERT_EQ(Run(kCmdAddRows, kPhaseDo, lineTo), 0);
    // Header row 0, the move in row 1 and the line in row 2 make three.
    for (WORD s : shapes) EXPECT_EQ(RowsOf(store, s, section), 3) << s;

    // An arc in place of the line keeps the line's X and Y and gets the arc's default A.
    ASSERT_EQ(SetIn(store, shapes[0], section, 2, 0, F().Num(6)), 0);
    auto retype = Rows(section, 2, 1, 140);
    ASSERT_EQ(Run(kCmdSetRowType, kPhaseDo, retype), 0);
    EXPECT_EQ(FormulaOf(shapes[0], section, 2, 0), "6");
    // Cell 2 is the A that the line did not have; any text shows it was given a formula.
    EXPECT_NE(FormulaOf(shapes[0], section, 2, 2), "");
    // The request's row type is 0, so the 140 in the reply must come from the shapes.
    auto read = Rows(section, 2, 1, 0);
    ASSERT_EQ(Run(kCmdSetRowType, kPhaseOperand, read), 0);
    EXPECT_EQ(+ReplyOf(read).rowType, 140);

    // Two rows from row 1 on takes out the move and the arc and leaves the header row.
    auto del = Rows(section, 1, 2, 0);
    ASSERT_EQ(Run(kCmdDeleteRows, kPhaseDo, del), 0);
    for (WORD s : shapes) EXPECT_EQ(RowsOf(store, s, section), 1);
    auto drop = Rows(section, 0, 1, 0);
    ASSERT_EQ(Run(kCmdDeleteSection, kPhaseDo, drop), 0);
    for (WORD s : shapes) EXPECT_FALSE(HasOwnRow(store, s, section, 0));

    // Undo takes the whole run back.
    ASSERT_EQ(Run(kCmdAddSection, kPhaseUndo, drop), 0);
    for (WORD s : shapes) EXPECT_EQ(RowsOf(store, s, kFirstGeometrySection), 0);
}

TEST_F(CellRowCommandTest, NamedRowsAreAddedRenamedAndRead) {
    NamedRowRequest q{};
    q.size = sizeof q;
    q.section = kSectionUser;
    q.rowType = kUserRowType;
    // Copies no terminator; the zeroed struct supplies it. The same holds for the names below.
    std::memcpy(q.name, "Cost", 4);
    std::vector<BYTE> r(sizeof q);
    std::memcpy(r.data(), &q, sizeof q);
    ASSERT_EQ(Run(kCmdAddNamedRow, kPhaseDo, r), 0);
    std::memcpy(&q, r.data(), sizeof q);
    EXPECT_EQ(+q.firstError, 0);
    EXPECT_NE(+q.newRow, kNoRow);
    for (WORD s : shapes) EXPECT_EQ(RowsOf(store, s, kSectionUser), 1);

    // Only User and Prop rows have names.
    NamedRowRequest g = q;
    g.section = kFirstGeometrySection;
    std::memcpy(r.data(), &g, sizeof g);
    EXPECT_EQ(Run(kCmdAddNamedRow, kPhaseDo, r), kErrNoNamedRows);
    std::memcpy(&g, r.data(), sizeof g);
    EXPECT_EQ(+g.firstError, kErrNoNamedRows);

    RowNameRequest n{};
    n.size = sizeof n;
    n.section = kSectionUser;
    n.nameId = 0;  // the first row of the list
    std::memcpy(n.name, "Price", 5);
    std::vector<BYTE> rn(sizeof n);
    std::memcpy(rn.data(), &n, sizeof n);
    ASSERT_EQ(Run(kCmdNameRow, kPhaseDo, rn), 0);
    std::memcpy(&n, rn.data(), sizeof n);
    EXPECT_EQ(+n.firstError, 0);
    EXPECT_NE(+n.handled, kNoRow);

    // A shape without the row: reading marks the state, renaming fails and
    // with roll-back asked leaves every shape as it was.
    const WORD bare = NewSheet(store);
    ASSERT_EQ(AddSheetToGroup(store, page, bare, kAtEnd, nullptr), 0);
    ASSERT_EQ(SelectShapeById(sel, bare, nullptr), 0);
    RowNameRequest rd{};
    rd.size = sizeof rd;
    rd.section = kSectionUser;
    std::memcpy(rn.data(), &rd, sizeof rd);
    ASSERT_EQ(Run(kCmdNameRow, kPhaseOperand, rn), 0);
    std::memcpy(&rd, rn.data(), sizeof rd);
    // Reading must find the same row number that the renaming reported, even though one shape
    // lacks the row.
    EXPECT_EQ(+rd.handled, +n.handled);
    EXPECT_EQ(+rd.state & kNameStateShapeLacksRow, kNameStateShapeLacksRow);

    // Taken after the bare shape is in place, so the comparison covers the failed renaming alone.
    const std::vector<BYTE> image = StoreImage(store);
    RowNameRequest fail{};
    fail.size = sizeof fail;
    fail.section = kSectionUser;
    // The renaming can succeed on the first three shapes before it fails on the bare one; with
    // this set, their new names must be taken back too.
    fail.rollBack = 1;
    std::memcpy(fail.name, "Other", 5);
    std::memcpy(rn.data(), &fail, sizeof fail);
    EXPECT_NE(Run(kCmdNameRow, kPhaseDo, rn), 0);
    std::memcpy(&fail, rn.data(), sizeof fail);
    EXPECT_NE(+fail.firstError, 0);
    EXPECT_EQ(+fail.handled, kNoRow);
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(CellRowCommandTest, TheEngineTableHoldsTheTenCommands) {
    int n = 0;
    const CommandTableRecord* records = FormulaEngineCommandRecords(&n);
    ASSERT_EQ(n, 10);
    std::vector<WORD> ids;
    for (int i = 0; i < n; ++i) ids.push_back(records[i].id);
    // Literal numbers in table order, so changing a command constant or moving a record makes the
    // test fail.
    EXPECT_EQ(ids, (std::vector<WORD>{1470, 1471, 1472, 1473, 1474, 1475, 1476, 1477, 1319, 1551}));
    CommandProperties p{};
    context.commandId = kCmdSetCellFormulas;
    context.phase = kPhaseDescribe;
    // In the describe phase the second argument is a CommandProperties to fill in, not a request,
    // so the handlers are called directly here.
    ASSERT_EQ(CellFormulasCommand(&context, &p), 0);
    EXPECT_EQ(+p.parameterSize, kParamAnySize);
    // 24 is 16 + 8, so both bits must be set.
    EXPECT_EQ(+p.flags & 24u, 24u);
    context.commandId = kCmdNameRow;
    // Bit 8 is set beforehand, so the check below shows that the handler clears it rather than
    // merely leaving it unset.
    p.flags = 8;
    ASSERT_EQ(NameRowCommand(&context, &p), 0);
    EXPECT_EQ(+p.parameterSize, sizeof(RowNameRequest));
    EXPECT_EQ(+p.flags & 8u, 0u);
}

}  // namespace
}  // namespace model_test
