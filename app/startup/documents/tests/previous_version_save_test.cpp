// A drawing with shapes and a spline saved in the two previous formats
// through the tables start-up fills: the file is written from a converted
// copy, read back, and holds the rows the older format has; the document
// itself keeps its spline, its unique ids and its page cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/tests/drawing_engine.h"
#include "app/startup/documents/save_seams.h"
#include "document/store/save_conversions.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "geometry/segments/param_curve.h"
#include "platform/kernel/modules.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "core/names/user_names.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "tests/support/test_env.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {

namespace fs = std::filesystem;
using drawing_engine::StartEngineOnce;

constexpr WORD kPageSheet = 0;
constexpr WORD kPageRow = 10;
constexpr BYTE kUnitPlain = 98;
constexpr WORD kGuidType = 66;
constexpr WORD kWindowListType = 41;
constexpr WORD kWindowListId = 12;

GeometryRowRecord Point(WORD type, double x, double y) {
    GeometryRowRecord r{};
    r.rowType = type;
    for (int i = 0; i < 2; ++i) {
        r.cells[i].kind = kFormulaNumberUnit;
        r.cells[i].unit = kUnitInches;
        r.cells[i].n = i ? y : x;
        r.cells[i].sheet = kNoSheetId;
    }
    return r;
}

// The row types of a section of a sheet of the store, in row order.
std::vector<WORD> RowTypes(BlockRef* store, WORD sheet, BYTE section) {
    std::map<WORD, WORD> rows;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (SeekSheetCell(&c, sheet, section, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(&c, kStepFirst); e == 0; e = StepRow(&c, kStepNext)) rows[c.row] = c.rowType;
    ReleaseSheetCursor(&c);
    std::vector<WORD> types;
    for (const auto& [row, type] : rows) types.push_back(type);
    return types;
}

double PageCell(BlockRef* page, BYTE cell) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    EXPECT_EQ(SeekSheet(&c, kPageSheet), 0);
    const double v = ReadCellNumber(&c, kSectionSingleRows, kPageRow, cell);
    ReleaseSheetCursor(&c);
    return v;
}

int CountChildren(BlockRef* parent, WORD type) {
    int n = 0;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(parent, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        n += child->type == type;
    if (child) ReleaseBlock(&child, nullptr, 0);
    return n;
}

BlockRef* Child(BlockRef* parent, WORD type) {
    BlockRef* c = nullptr;
    return OpenBlockByType(parent, &c, type, 0) == 0 ? c : nullptr;
}
// The first page; its list stays open while the page is (released with it).
BlockRef* FirstPage(BlockRef* root, BlockRef** list) {
    *list = Child(root, kPageListType);
    BlockRef* page = nullptr;
    if (*list) OpenBlockByIndex(*list, &page, 0, 0);
    return page;
}
void Release(BlockRef* r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
}

class PreviousVersionSave : public ::testing::Test {
protected:
    void SetUp() override {
        StartEngineOnce();
        dir = TestRootDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        BlockRef* root = nullptr;
        ASSERT_EQ(NewDocumentRoot(nullptr, 1, &root), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        page = FirstPage(doc->root, &pageList);
        ASSERT_NE(page, nullptr);
        BuildShapes();
    }
    void TearDown() override {
        Release(page);
        Release(pageList);
        if (doc) {
            doc->LastWindowClosed();
            doc->Release();
        }
        ClearErrorTrace();
    }

    // A rectangle, and a shape whose one path is a start row and a spline
    // through seven control points; the page is in size type 6, scale type 5.
    void BuildShapes() {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(CreateShape(&c, kPageSheet, 2, 2, 2, 1, nullptr), 0);
        box = c.sheet;
        ASSERT_EQ(AppendGeometry(&c, false, nullptr), 0);
        boxSection = c.section;
        const double corners[][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
        for (WORD i = 0; i < 5; ++i) {
            ASSERT_EQ(AppendGeometryRow(&c, Point(i ? kRowLineTo : kRowStart, corners[i][0], corners[i][1]),
                                        static_cast<WORD>(i + 1), nullptr),
                      0);
            ASSERT_EQ(SeekSheetCell(&c, box, boxSection, kNoRow, kNoCell), 0);
        }
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(CreateShape(&c, kPageSheet, 5, 5, 6, 1, nullptr), 0);
        curveShape = c.sheet;
        ASSERT_EQ(AppendGeometry(&c, true, nullptr), 0);
        section = c.section;
        ErrorCode e = 0;
        std::unique_ptr<CParamCurve> curve(new CParamCurve(3, 7, &e));
        ASSERT_EQ(e, 0);
        const double knots[] = {0, 0, 0, 0, 1, 2, 3};
        for (int i = 0; i < 7; ++i) {
            curve->knots->Append(knots[i]);
            (*curve->controlPoints)[i] = CGeomPoint(i, (i % 2) * 0.5);
        }
        curve->knots->period = 4;
        ASSERT_EQ(curve->FinishCurve(), 0);
        WORD row = 1;  // after the section's header row
        ASSERT_EQ(curve->AppendStartRowEx(nullptr, 6, 1, &c, &row, 0), 0);
        ASSERT_EQ(SeekSheetCell(&c, curveShape, section, kNoRow, kNoCell), 0);
        ASSERT_EQ(curve->AppendRowEx(nullptr, 6, 1, &c, &row, 0), 0);
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(SetCellValue(&c, kSectionSingleRows, kPageRow, 6, kUnitPlain, IntegerCellValue(6), nullptr), 0);
        ASSERT_EQ(SetCellValue(&c, kSectionSingleRows, kPageRow, 7, kUnitPlain, IntegerCellValue(5), nullptr), 0);
        ReleaseSheetCursor(&c);
        const std::vector<WORD> expected = {kRowGeometryHeader, kRowStart, kRowSplineStart, kRowSplineKnot,
                                            kRowSplineKnot,     kRowSplineKnot, kRowSplineKnot, kRowSplineKnot};
        ASSERT_EQ(RowTypes(page, curveShape, section), expected);
    }

    // Saves through a converted copy as the save command does, and reads the file back.
    BlockRef* SaveAndReopen(DWORD version, const char* name) {
        const std::string path = dir + "/" + name;
        DocumentRecord* copy = nullptr;
        EXPECT_EQ(SaveDocument(doc, 0, path.c_str(), kSaveCopy, false, version, &copy), 0);
        EXPECT_NE(copy, nullptr);
        if (!copy) return nullptr;
        EXPECT_EQ(WriteDocumentFile(nullptr, path.c_str(), copy->root->root, kSaveCopy, false), 0);
        copy->LastWindowClosed();
        copy->Release();
        EXPECT_TRUE(fs::exists(path));
        BlockRef* reopened = nullptr;
        EXPECT_EQ(OpenFileRoot(path.c_str(), 1, &reopened), 0);
        return reopened;
    }

    std::string dir;
    DocumentRecord* doc = nullptr;
    BlockRef* page = nullptr;
    BlockRef* pageList = nullptr;
    WORD box = 0, curveShape = 0;
    BYTE section = 0, boxSection = 0;
};

TEST_F(PreviousVersionSave, FormatThreeHasArcRowsAndOldPageTypesTheDocumentKeepsItsOwn) {
    BlockRef* root = SaveAndReopen(kFormatThree, "three.pxd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetLoadVersion(root->root), kFormatThree);
    BlockRef* savedList = nullptr;
    BlockRef* saved = FirstPage(root, &savedList);
    ASSERT_NE(saved, nullptr);
    // The name lists are in the older form (before anything reads them).
    EXPECT_EQ(CountChildren(savedList, kNameListType), 0);
    EXPECT_EQ(CountChildren(saved, kNameListType), 0);
    // The spline became elliptical-arc and line rows after the start row.
    const std::vector<WORD> rows = RowTypes(saved, curveShape, section);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], kRowGeometryHeader);
    EXPECT_EQ(rows[1], kRowStart);
    for (size_t i = 2; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i] == kRowEllipticalArcTo || rows[i] == kRowLineTo) << i << ": " << rows[i];
    // The rectangle is as it was; the page's types are the older ones.
    EXPECT_EQ(RowTypes(saved, box, boxSection).size(), 6u);
    EXPECT_EQ(PageCell(saved, 6), 2);
    EXPECT_EQ(PageCell(saved, 7), 3);
    // The file's sheets have no unique ids.
    EXPECT_EQ(CountChildren(saved, kGuidType), 0);
    for (WORD id : {box, curveShape}) {
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockById(saved, &sheet, id, 0), 0);
        EXPECT_EQ(CountChildren(sheet, kGuidType), 0);
        Release(sheet);
    }
    Release(saved);
    Release(savedList);
    CloseFileRoot(&root);

    // The document itself: its spline, its page cells.
    const std::vector<WORD> own = RowTypes(page, curveShape, section);
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(own[2], kRowSplineStart);
    EXPECT_EQ(PageCell(page, 6), 6);
    EXPECT_EQ(PageCell(page, 7), 5);
    // The copy took the older version; the document's store keeps its own.
    EXPECT_EQ(ChooseSaveVersion(0, doc->root), kFormatCurrent);
}

TEST_F(PreviousVersionSave, FormatTwoDropsTheUsageListsInTheFileOnly) {
    // The stored window list (root child 12, which every new drawing has)
    // goes into the file in its older form.
    BlockRef* windows = nullptr;
    ASSERT_EQ(OpenBlockById(doc->root, &windows, kWindowListId, 0), 0);
    ASSERT_EQ(windows->type, kWindowListType);
    Release(windows);
    BlockRef* root = SaveAndReopen(kFormatTwo, "two.pxd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetLoadVersion(root->root), kFormatTwo);
    BlockRef* list = Child(root, kPageListType);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountChildren(list, kUsageListType), 0);
    EXPECT_EQ(CountChildren(root, kUsageListType), 0);
    EXPECT_EQ(CountChildren(root, kWindowListType), 1);
    BlockRef* saved = nullptr;
    ASSERT_EQ(OpenBlockByIndex(list, &saved, 0, 0), 0);
    for (size_t i = 2; i < RowTypes(saved, curveShape, section).size(); ++i)
        EXPECT_NE(RowTypes(saved, curveShape, section)[i], kRowSplineKnot);
    Release(saved);
    Release(list);
    CloseFileRoot(&root);
    // The document keeps its usage records and its window list.
    EXPECT_EQ(CountChildren(doc->root, kWindowListType), 1);
    BlockRef* own = Child(doc->root, kPageListType);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(CountChildren(own, kUsageListType), 1);
    Release(own);
}

TEST_F(PreviousVersionSave, UsageRecordsListTheNamesOfUserRows) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ASSERT_EQ(SeekSheet(&c, box), 0);
    WORD position = 0, entry = 0;
    ASSERT_EQ(CreateSectionOfBlockType(&c, GetSectionBlockType(kSectionUser, &position, &entry), position, nullptr), 0);
    ASSERT_EQ(AddSectionRows(&c, kSectionUser, AllowedRowType(kSectionUser, 0, 0xFFFF), 0, "Cost", nullptr), 0);
    ReleaseSheetCursor(&c);
    NameId cost = kNoName;
    ASSERT_EQ(FindUserName(doc, "Cost", &cost), 0);
    WORD ids[16] = {};
    DWORD count = 0;
    ASSERT_EQ(CollectSheetNameIds(page, ids, 16, &count), 0);
    EXPECT_NE(std::find(ids, ids + std::min<DWORD>(count, 16), cost), ids + std::min<DWORD>(count, 16));
    EXPECT_EQ(CountSheetObjectsOf(page), 0);  // plain shapes are no objects
    // A save keeps the name: a sheet uses it.
    BlockRef* root = SaveAndReopen(kFormatThree, "named.pxd");
    ASSERT_NE(root, nullptr);
    CloseFileRoot(&root);
    EXPECT_EQ(FindUserName(doc, "Cost", &cost), 0);
    EXPECT_GE(GetNameUseCount(doc, cost), 1);
}

// A spline that cannot be fitted within eight tolerances stays as it was,
// with no rows of the attempts left behind; the sheet conversion then fails
// and so does the save, aloud.
TEST_F(PreviousVersionSave, ASplineThatCannotBeConvertedStays) {
    const DocumentSaveServices* h = DocumentSaveHooks();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->ConvertSplineRowsToArcs, nullptr);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(page, &sheet, curveShape, 0), 0);
    const std::vector<WORD> before = RowTypes(page, curveShape, section);
    WORD row = 1;  // the start row before the spline
    EXPECT_NE(h->ConvertSplineRowsToArcs(sheet, section, &row, 1e-18, 6, 1), 0);
    EXPECT_EQ(RowTypes(page, curveShape, section), before);
    // A tolerance the fit meets at once converts it.
    row = 1;
    ASSERT_EQ(h->ConvertSplineRowsToArcs(sheet, section, &row, 0.01, 6, 1), 0);
    const std::vector<WORD> after = RowTypes(page, curveShape, section);
    EXPECT_EQ(after.size(), static_cast<size_t>(row) + 1);  // the cursor's last row is the section's last
    for (size_t i = 2; i < after.size(); ++i) EXPECT_TRUE(after[i] == kRowEllipticalArcTo || after[i] == kRowLineTo);
    Release(sheet);
    ClearErrorTrace();
}

}  // namespace
