// The Cell and Shapes objects in the started program with the sample drawing
// open, on the whole road: a Cell's formula written and read back by the
// cell commands, its result in internal units and in millimetres, the
// page's shapes by position, by name and by the page's default name, and
// inherited User and Prop cells of a master instance written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/tests/dispatch_call.h"
#include "app/tests/started_drawing.h"
#include "addonhost/grouping/grouping_commands.h"
#include "automation/application/automation_session.h"
#include "automation/shapes/cell_object.h"
#include "automation/road/document_walks.h"
#include "automation/base/model_objects.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "model/commands/cell_row_commands.h"
#include "core/text/text_helpers.h"
#include "document/commands/page_navigation.h"
#include "document/document_services.h"
#include "drawwin/select/selection_list.h"
#include "formula/eval/cell_inheritance.h"
#include "shell/commands/command_table.h"
#include "sheet/sheet_cursor.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "model/masters/master_instances.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/oleaut/bstr.h"
#include "text/units.h"

namespace {

// Global because the factory is a plain function pointer with no object to write to. RecordShape
// appends in call order, and SetUp empties it so that no test sees the references of the one
// before.
std::vector<ObjectReference> g_shapes;  // what the Shape factory was asked for
// Takes the place of the real Shape factory: it answers success with a null object, so a lookup
// can be judged by the shape id it resolved, without a Shape object being made.
WORD RecordShape(const ObjectReference& reference, REFIID, IUnknown*, void** out) {
    g_shapes.push_back(reference);
    *out = nullptr;
    return 0;
}

// The caller owns the string and clears the VARIANT after the call, except when it goes in Got's
// argument list, which Got clears itself.
VARIANT Text(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AnsiToBstrCopy(text);
    return v;
}
// Anything but a string, or a null string, reads as "". The VARIANT stays the caller's to clear.
std::string TextOf(const VARIANT& v) {
    char text[256] = {};
    if (v.vt == VT_BSTR && v.bstrVal) WideToAnsiBuf(v.bstrVal, text, sizeof text);
    return text;
}

class CellObjects : public started_drawing::StartedDrawing {
protected:
    // The drawing must be open before the session and factories are set up, since the lookups
    // below need its document. The real Shape factory is remembered before the recorder replaces
    // it.
    void SetUp() override {
        StartedDrawing::SetUp();
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        InstallCellObjectFactories();
        keptShape_ = ModelFactories().MakeShape;
        ModelFactories().MakeShape = &RecordShape;
        g_shapes.clear();
        BlockRef* child = nullptr;
        // 0xFFFF doubles as "no page yet", so the walk ends after the first block of the page
        // type. The step runs before the condition is tested again, so child may already stand on
        // the block after that page.
        for (WORD e = OpenBlockStep(doc->pageList, &child, 0, kStepFirst); !e && child && page == 0xFFFF;
             e = StepBlockRef(child, kStepNext))
            if (child->type == kPageType) page = child->id;
        if (child) ReleaseBlock(&child, nullptr, 0);
        // The walk may have ended on an error code, which is an ordinary end here. Clearing the
        // trace keeps it out of what the test does next.
        ClearErrorTrace();
        BlockRef* sheet = nullptr;
        // Kind 3 addresses a page, as kind 2 addresses a master in the tests further down.
        ASSERT_EQ(OpenRefSheet(doc, 3, page, &sheet), 0);
        shape = ShapeIdAtPosition(sheet, 0);
        // May stay 0xFFFF on a page with a single shape. Only the first shape is required, and the
        // Count check allows for both cases.
        second = ShapeIdAtPosition(sheet, 1);
        // Released ahead of the assertion, which returns from SetUp when it fails and would leave
        // the sheet open.
        ReleaseSheet(&sheet);
        ASSERT_NE(shape, 0xFFFF) << "the sample's first page has no shape";
    }
    // The objects go first, while the program and its document still exist; the base class ends
    // those last.
    void TearDown() override {
        for (IDispatch* d : made_) d->Release();
        ModelFactories().MakeShape = keptShape_;
        StartedDrawing::TearDown();
    }
    // Starts from the page's reference and adds the shape id, so the id is looked up on the
    // fixture's page only.
    ObjectReference Ref(WORD id) {
        ObjectReference r = PartReference(DocumentRefOf(doc), 3, page);
        r.shapeId = id;
        return r;
    }
    // Takes over the caller's one reference without adding another; TearDown releases it. Null
    // passes through, so it can wrap Got directly and the test asserts on the result.
    IDispatch* Keep(IDispatch* d) {
        if (d) made_.push_back(d);
        return d;
    }

    WORD page = 0xFFFF, shape = 0xFFFF, second = 0xFFFF;
    std::vector<IDispatch*> made_;
    // The real factory. Tests that need working Shape objects put it back themselves at their
    // start, and TearDown does so for the others.
    ReferenceFactory keptShape_ = nullptr;
};

// Follows one width through the units: 2 in reads as 2.0 internally and as 2 * 25.4 = 50.8 in
// millimetres; then 25.4 mm is put and reads as 25.4 / 25.4 = 1.0.
TEST_F(CellObjects, AWidthFormulaIsSetAndReadBackThroughTheCellCommands) {
    IDispatch* width = nullptr;
    ASSERT_EQ(MakeCellDispatch(Ref(shape), 1, kTransformRow, kCellWidth, &width), 0);
    Keep(width);
    VARIANT formula = Text("2 in"), result;
    WORD wCode = 0;
    EXPECT_EQ(CallMember(width, "Formula", DISPATCH_PROPERTYPUT, {formula}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    VariantClear(&formula);
    ASSERT_EQ(CallMember(width, "Formula", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_EQ(TextOf(result), "2\"") << "the formula as the engine writes it";
    VariantClear(&result);
    ASSERT_EQ(CallMember(width, "ResultIU", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_DOUBLE_EQ(result.dblVal, 2.0);
    VARIANT mm = Text("MM");
    ASSERT_EQ(CallMember(width, "Result", DISPATCH_PROPERTYGET, {mm}, &result, &wCode), S_OK);
    VariantClear(&mm);
    EXPECT_NEAR(result.dblVal, 50.8, 1e-9);
    // A value set in millimetres reads back in inches.
    mm = Text("MM");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R8;
    value.dblVal = 25.4;
    // A property with an argument is put with that argument first and the new value last.
    EXPECT_EQ(CallMember(width, "Result", DISPATCH_PROPERTYPUT, {mm, value}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    VariantClear(&mm);
    ASSERT_EQ(CallMember(width, "ResultIU", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_NEAR(result.dblVal, 1.0, 1e-9);
    // The value is in millimetres now.
    ASSERT_EQ(CallMember(width, "Units", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    EXPECT_EQ(result.iVal, kUnitMillimeters);
    // The cell's own name.
    ASSERT_EQ(CallMember(width, "Name", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_EQ(TextOf(result), "Width");
    VariantClear(&result);
}

// The recorder is in place here, so Item answers success with no object, and the proof of each
// lookup is the shape id left in g_shapes.
TEST_F(CellObjects, ShapesByPositionByNameAndThePagesOwnSheet) {
    IDispatch* shapes = nullptr;
    // No shape id is set: the collection belongs to the page itself.
    ObjectReference top = PartReference(DocumentRefOf(doc), 3, page);
    ASSERT_EQ(MakeModelDispatch(ModelFactories().MakeShapes, top, &shapes), 0);
    Keep(shapes);
    VARIANT result, n;
    VariantInit(&n);
    n.vt = VT_I2;
    // Item counts from 1 while ShapeIdAtPosition counts from 0, so item 1 must be the fixture's
    // shape.
    n.iVal = 1;
    WORD wCode = 0;
    ASSERT_EQ(CallMember(shapes, "Item", DISPATCH_PROPERTYGET, {n}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    VARIANT own = Text("ThePage");
    ASSERT_EQ(CallMember(shapes, "Item", DISPATCH_PROPERTYGET, {own}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    VariantClear(&own);
    VARIANT none = Text("No such shape");
    EXPECT_EQ(CallMember(shapes, "Item", DISPATCH_PROPERTYGET, {none}, &result, &wCode), DISP_E_EXCEPTION);
    // The call itself fails with DISP_E_EXCEPTION, and the code beside it is the program's error
    // 1308 raised by 1000, so 2308.
    EXPECT_EQ(wCode, 1000 + 1308);
    VariantClear(&none);
    // Unique ids that name no shape, on the page or deep in its groups.
    for (const char* id : {"{0C0FFEE0-0000-4000-8000-000000000001}", "*{0C0FFEE0-0000-4000-8000-000000000001}"}) {
        VARIANT unknown = Text(id);
        EXPECT_EQ(CallMember(shapes, "Item", DISPATCH_PROPERTYGET, {unknown}, &result, &wCode), DISP_E_EXCEPTION);
        EXPECT_EQ(wCode, 1000 + 1308) << id;
        VariantClear(&unknown);
    }
    // Five lookups, two records: the unknown name and the two unknown ids must fail before the
    // factory is reached. The size is asserted first because the next lines index the list.
    ASSERT_EQ(g_shapes.size(), 2u);
    EXPECT_EQ(WORD{g_shapes[0].shapeId}, shape);
    // Sheet 0 is the page's own sheet, which is what the default name stands for.
    EXPECT_EQ(WORD{g_shapes[1].shapeId}, 0);
    ASSERT_EQ(CallMember(shapes, "Count", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    // Only a lower bound: the fixture looked at the first two positions, and the page may hold
    // more shapes.
    EXPECT_GE(result.iVal, second == 0xFFFF ? 1 : 2);
}

}  // namespace

namespace {

// A User row named on the shape by request 354 (Add Named Row), as the
// Shape's AddNamedRow sends it: its row as the cell commands number it.
WORD AddUserRow(IDispatch* onShape, const char* name) {
    // Any object that answers the link interface will do. The test below hands in a Cell of the
    // shape, because the recorder yields no Shape object.
    ObjectLinkInterface* link = nullptr;
    if (FAILED(onShape->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) || !link) return 0xFFFF;
    NamedRowRequest r{};
    r.section = 242;
    r.rowType = 180;  // a User row
    // One byte less than the field is copied into a zeroed record, so a name that is too long is
    // cut and still ends in a zero.
    std::strncpy(r.name, name, sizeof r.name - 1);
    // The request reports in two places, its return value and the record's firstError, and writes
    // the new row's number into the record. Both are checked.
    const WORD e = link->GetObject()->SendRequest(354, kKindRun, &r, sizeof r);
    link->Release();
    EXPECT_EQ(e, 0) << name;
    EXPECT_EQ(WORD{r.firstError}, 0) << name;
    return e ? WORD{0xFFFF} : WORD{r.newRow};
}

// The names are chosen for their order: Alpha sorts before Beta and Zeta after it, so a section
// kept in name order would move the row when it is renamed.
TEST_F(CellObjects, ARenamedUserRowIsFollowedByItsCell) {
    IDispatch* width = nullptr;
    ASSERT_EQ(MakeCellDispatch(Ref(shape), 1, kTransformRow, kCellWidth, &width), 0);
    Keep(width);
    const WORD first = AddUserRow(width, "Alpha");
    // A row number, which hides the fixture's shape id of the same name within this test.
    const WORD second = AddUserRow(width, "Beta");
    ASSERT_NE(first, 0xFFFF);
    ASSERT_NE(second, 0xFFFF);
    IDispatch* alpha = nullptr;
    ASSERT_EQ(MakeCellDispatch(Ref(shape), 242, first, 0, &alpha), 0);
    Keep(alpha);
    VARIANT result;
    WORD wCode = 0;
    ASSERT_EQ(CallMember(alpha, "RowName", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_EQ(TextOf(result), "Alpha");
    VariantClear(&result);
    ASSERT_EQ(CallMember(alpha, "Row", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    const SHORT before = result.iVal;
    VARIANT name = Text("Zeta");
    ASSERT_EQ(CallMember(alpha, "RowName", DISPATCH_PROPERTYPUT, {name}, &result, &wCode), S_OK);
    EXPECT_EQ(wCode, 0);
    VariantClear(&name);
    ASSERT_EQ(CallMember(alpha, "RowName", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    EXPECT_EQ(TextOf(result), "Zeta");
    VariantClear(&result);
    ASSERT_EQ(CallMember(alpha, "Row", DISPATCH_PROPERTYGET, {}, &result, &wCode), S_OK);
    // The row keeps its place among the section's rows, under its new name.
    EXPECT_EQ(result.iVal, before);
    // Had the first reading been -1 as well, the comparison above would pass; this rules that out.
    EXPECT_NE(result.iVal, -1);
}

}  // namespace

namespace {

// The page's or master's size cells as the document reads them.
PageSizeCells SizeOf(DocumentRecord* doc, WORD kind, WORD index) {
    // Reads the size from the document without going through a Cell object, so the tests compare
    // two separate roads. The record starts zeroed, so a failed read gives a size of 0. Kind is 3
    // for a page, 2 for a master.
    PageSizeCells cells{};
    BlockRef* sheet = nullptr;
    const DocumentSheetServices* d = DocumentSheets();
    EXPECT_EQ(OpenRefSheet(doc, kind, index, &sheet), 0);
    EXPECT_TRUE(d && d->ReadPageSize);
    if (sheet && d && d->ReadPageSize) EXPECT_EQ(d->ReadPageSize(sheet, &cells), 0);
    ReleaseSheet(&sheet);
    return cells;
}

// Clears the arguments, so a caller can pass Text(...) in place. The object returned carries a
// reference the caller must release, usually through Keep; any other kind of result gives null.
IDispatch* Got(IDispatch* from, const char* member, std::vector<VARIANT> args = {}) {
    VARIANT r;
    WORD code = 0;
    EXPECT_EQ(CallMember(from, member, DISPATCH_PROPERTYGET, args, &r, &code), S_OK) << member << " " << code;
    for (VARIANT& a : args) VariantClear(&a);
    return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
}

double ResultIU(IDispatch* cell) {
    VARIANT r;
    WORD code = 0;
    EXPECT_EQ(CallMember(cell, "ResultIU", DISPATCH_PROPERTYGET, {}, &r, &code), S_OK) << code;
    // -1 cannot be mistaken for one of the sizes the tests expect.
    return r.vt == VT_R8 ? r.dblVal : -1.0;
}

// The page's own sheet through its Cell objects: reads answer the page's
// size as the document holds it, writes change that size, whether the sheet
// came from PageSheet or from Shapes.Item("ThePage").
TEST_F(CellObjects, ThePagesOwnSheetCellsReadAndChangeThePageSize) {
    // PageSheet and Item must give working objects here, which the recorder never does.
    ModelFactories().MakeShape = keptShape_;
    IDispatch* pageObject = nullptr;
    ASSERT_EQ(MakeModelDispatch(ModelFactories().MakePage, PartReference(DocumentRefOf(doc), 3, page), &pageObject), 0);
    Keep(pageObject);
    IDispatch* sheet = Keep(Got(pageObject, "PageSheet"));
    ASSERT_NE(sheet, nullptr);
    IDispatch* width = Keep(Got(sheet, "Cells", {Text("PageWidth")}));
    ASSERT_NE(width, nullptr);
    // Taken before any write: the height in it is compared only after the width has changed, which
    // also shows that writing the width left the height alone.
    const PageSizeCells before = SizeOf(doc, 3, page);
    // Without this, a size that could not be read would be 0 and might match a cell that also
    // answers 0.
    ASSERT_GT(before.pageWidth, 0.0);
    EXPECT_DOUBLE_EQ(ResultIU(width), before.pageWidth);
    VARIANT formula = Text("13 in"), r;
    WORD code = 0;
    EXPECT_EQ(CallMember(width, "Formula", DISPATCH_PROPERTYPUT, {formula}, &r, &code), S_OK);
    VariantClear(&formula);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(SizeOf(doc, 3, page).pageWidth, 13.0);
    EXPECT_DOUBLE_EQ(ResultIU(width), 13.0);
    ASSERT_EQ(CallMember(width, "Formula", DISPATCH_PROPERTYGET, {}, &r, &code), S_OK);
    EXPECT_EQ(TextOf(r), "13\"");
    VariantClear(&r);

    // The same sheet by the page's default name; a value put in internal units.
    IDispatch* shapes = Keep(Got(pageObject, "Shapes"));
    ASSERT_NE(shapes, nullptr);
    IDispatch* own = Keep(Got(shapes, "Item", {Text("ThePage")}));
    ASSERT_NE(own, nullptr);
    IDispatch* height = Keep(Got(own, "Cells", {Text("PageHeight")}));
    ASSERT_NE(height, nullptr);
    EXPECT_DOUBLE_EQ(ResultIU(height), before.pageHeight);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R8;
    value.dblVal = 7.5;
    // ResultIU takes no unit: 7.5 is stored as it is, in inches, like the 13.0 that "13 in" gave
    // above.
    EXPECT_EQ(CallMember(height, "ResultIU", DISPATCH_PROPERTYPUT, {value}, &r, &code), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(SizeOf(doc, 3, page).pageHeight, 7.5);
    EXPECT_DOUBLE_EQ(ResultIU(height), 7.5);
    // A shape's cell made afterwards still acts on its shape alone.
    IDispatch* shapeWidth = nullptr;
    ASSERT_EQ(MakeCellDispatch(Ref(shape), 1, kTransformRow, kCellWidth, &shapeWidth), 0);
    Keep(shapeWidth);
    // The page's width is 13 by now, so a shape cell still aimed at the page's sheet would answer
    // 13.
    EXPECT_NE(ResultIU(shapeWidth), 13.0);
    EXPECT_DOUBLE_EQ(ResultIU(width), 13.0);
}

}  // namespace

namespace {

// The sheets of the page whose parent is the given sheet.
std::vector<WORD> MembersOf(DocumentRecord* doc, WORD page, WORD parent) {
    // Parent 0 gives the page's top level, a group's id gives its members, in ascending id order.
    // The list is empty when the page cannot be opened.
    std::vector<WORD> out;
    BlockRef* sheet = nullptr;
    if (OpenRefSheet(doc, 3, page, &sheet) != 0) return out;
    SheetCursor c{};
    InitSheetCursor(&c, sheet, 0);
    // Starts at 1 to leave out the page's own sheet, and tries ids up to 399. Ids with no sheet
    // fail the seek, which is why the error trace is cleared at the end.
    for (WORD id = 1; id < 400; ++id)
        if (SeekSheet(&c, id) == 0 && CursorSheetRecord(&c) && CursorSheetRecord(&c)->parent == parent)
            out.push_back(id);
    // The cursor stands on the sheet, so it is released before it.
    ReleaseSheetCursor(&c);
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    return out;
}

// A master's own sheet the same way, on a master that Masters.Add makes in
// the document's stencil window (Show Masters opens it).
TEST_F(CellObjects, AMastersOwnSheetCellsReadAndWrite) {
    ModelFactories().MakeShape = keptShape_;
    ASSERT_EQ(RunCommand(window, kCmdShowMasters, nullptr), 0);
    started_drawing::Pump();
    ClearErrorTrace();
    IDispatch* masters = nullptr;
    ASSERT_EQ(MakeModelDispatch(ModelFactories().MakeMasters, PartReference(DocumentRefOf(doc), 0, 0xFFFF), &masters),
              0);
    Keep(masters);
    IDispatch* masterObject = Keep(Got(masters, "Add"));
    ASSERT_NE(masterObject, nullptr);
    // Add answers an object, not an id, so the new master is taken as the last in the container:
    // with 4 masters, position 3.
    const WORD master = ItemIdAt(doc, 2, CountContainerItems(doc, 2) - 1);
    IDispatch* sheet = Keep(Got(masterObject, "PageSheet"));
    ASSERT_NE(sheet, nullptr);
    IDispatch* width = Keep(Got(sheet, "Cells", {Text("PageWidth")}));
    ASSERT_NE(width, nullptr);
    EXPECT_DOUBLE_EQ(ResultIU(width), SizeOf(doc, 2, master).pageWidth);
    VARIANT formula = Text("3 in"), r;
    WORD code = 0;
    EXPECT_EQ(CallMember(width, "Formula", DISPATCH_PROPERTYPUT, {formula}, &r, &code), S_OK);
    VariantClear(&formula);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(SizeOf(doc, 2, master).pageWidth, 3.0);
    EXPECT_DOUBLE_EQ(ResultIU(width), 3.0);
}

// Cell.Formula put on a User and a Prop cell that a master instance inherits:
// each row becomes the instance's own with the written value, the master's
// keeps its own.
TEST_F(CellObjects, AFormulaPutOnAnInheritedUserOrPropCellIsTheInstancesOwn) {
    // The master is built straight in the document's master list, and the cursors m and c keep to
    // the master and the page throughout.
    constexpr WORD kMasterPage = 0;  // a master's page sheet
    BlockRef* master = nullptr;
    ASSERT_EQ(CreateBlock(doc->masterList, &master, kMasterType, kNoId, 0xFFFE), 0);
    InitMasterRecord(reinterpret_cast<MasterRecord*>(master->address), 2, kIconNormal, 1);
    SheetCursor m;
    InitSheetCursor(&m, master, 0);
    ASSERT_EQ(CreateSheet(&m, kSheetPage, nullptr), 0);
    ASSERT_EQ(CreateShape(&m, kMasterPage, 1, 1, 1, 1, nullptr), 0);
    // CreateShape leaves the cursor on the shape it made, so this is the box's id.
    const WORD box = m.sheet;
    struct Row {
        BYTE section;
        WORD type;
        const char* name;
        WORD row;
    } rows[] = {{242, 180, "Key", 0}, {243, 182, "Name", 0}};
    for (Row& r : rows) {
        // The cursor is brought back to the box for each row, whatever the previous pass left it
        // on.
        ASSERT_EQ(SeekSheet(&m, box), 0);
        ASSERT_EQ(InsertRows(&m, r.section, r.type, 0, kNoId, r.name, nullptr), 0) << r.name;
        // InsertRows leaves the cursor on the new row. Its number is kept because the instance's
        // cell is addressed by the same section and row.
        r.row = m.row;
        ASSERT_EQ(SetCellNumber(&m, r.section, r.row, 0, 3, kUnitNone, nullptr), 0) << r.name;
    }
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenRefSheet(doc, 3, page, &sheet), 0);
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    // Both cursors must stand on a page sheet: the master's as the source, the page's as the
    // parent of the new instance. Afterwards c stands on the instance.
    ASSERT_EQ(SeekSheet(&m, kMasterPage), 0);
    ASSERT_EQ(SeekSheet(&c, kMasterPage), 0);
    ASSERT_EQ(InstantiateMaster(&m, &c, kAtEnd, false, nullptr), 0);
    const WORD instance = c.sheet;
    for (const Row& r : rows) {
        IDispatch* cell = nullptr;
        ASSERT_EQ(MakeCellDispatch(Ref(instance), r.section, r.row, 0, &cell), 0) << r.name;
        Keep(cell);
        EXPECT_DOUBLE_EQ(ResultIU(cell), 3) << r.name << " inherited";
        VARIANT formula = Text("17"), result;
        WORD code = 0;
        EXPECT_EQ(CallMember(cell, "Formula", DISPATCH_PROPERTYPUT, {formula}, &result, &code), S_OK) << r.name;
        VariantClear(&formula);
        EXPECT_EQ(code, 0) << r.name;
        EXPECT_DOUBLE_EQ(ResultIU(cell), 17) << r.name;
        ASSERT_EQ(SeekSheet(&c, instance), 0);
        // Finding the cell on the instance itself shows that the put created a row there.
        EXPECT_EQ(SeekSheetCell(&c, instance, r.section, r.row, 0), 0) << r.name << " is the instance's own";
        ASSERT_EQ(SeekSheet(&m, box), 0);
        // Still 3, so the 17 did not travel back to the master.
        EXPECT_DOUBLE_EQ(ReadCellNumber(&m, r.section, r.row, 0), 3) << r.name << " of the master";
    }
    ReleaseSheetCursor(&c);
    ReleaseSheet(&sheet);
    ReleaseSheetCursor(&m);
    ReleaseBlock(&master, nullptr, 0);
}

// A group's Shape object draws into the group: the target it aims at is the
// group new shapes are put into, and the command puts the rectangle there.
TEST_F(CellObjects, ARectangleDrawnOnAGroupLandsInsideTheGroup) {
    // The group is asked for its Parent and its drawing, so the real factory is needed.
    ModelFactories().MakeShape = keptShape_;
    ASSERT_EQ(ClearSelection(view, 0), 0);
    // Group works on the selection, so it must hold this one shape and nothing else.
    ASSERT_EQ(SelectShapeInView(view, shape, false), 0);
    ASSERT_EQ(RunCommand(window, kCmdGroup, nullptr), 0);
    started_drawing::Pump();
    ClearErrorTrace();
    std::vector<WORD> top = MembersOf(doc, page, 0);
    WORD group = 0xFFFF;
    for (WORD id : top)
        if (MembersOf(doc, page, id) == std::vector<WORD>{shape}) group = id;
    ASSERT_NE(group, 0xFFFF) << "the shape was not grouped";
    IDispatch* groupShape = nullptr;
    ASSERT_EQ(MakeModelDispatch(keptShape_, Ref(group), &groupShape), 0);
    Keep(groupShape);
    std::vector<VARIANT> box(4);
    // Two opposite corners, (1, 2) and (2, 1), in the order the method takes them.
    const double corners[] = {1, 2, 2, 1};
    for (size_t i = 0; i < box.size(); ++i) {
        VariantInit(&box[i]);
        box[i].vt = VT_R8;
        box[i].dblVal = corners[i];
    }
    VARIANT r;
    WORD code = 0;
    ASSERT_EQ(CallMember(groupShape, "DrawRectangle", DISPATCH_METHOD, box, &r, &code), S_OK) << code;
    ASSERT_EQ(r.vt, VT_DISPATCH);
    Keep(r.pdispVal);
    const std::vector<WORD> members = MembersOf(doc, page, group);
    // The shape that was grouped and the new rectangle.
    ASSERT_EQ(members.size(), 2u) << "the rectangle went elsewhere";
    EXPECT_EQ(MembersOf(doc, page, 0).size(), top.size()) << "nothing new at the page's top level";
    // The Shape object answered names the new member, inside the group.
    IDispatch* parent = Keep(Got(r.pdispVal, "Parent"));
    ASSERT_NE(parent, nullptr);
    // Compares pointers, so Parent must hand back the very object already held for the group;
    // another object for the same group would fail.
    EXPECT_EQ(parent, groupShape);
}

}  // namespace
