// Shapes with Geometry sections built in a sheet store (a page, whose sheet
// 0 is the page), the framework's path, shape and context objects, a point
// sink that records what it gets, and the shape model on the store: a
// command's action on the page with a real undo unit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/component/class_table.h"
#include "core/names/name_tables.h"
#include "document/document_table.h"
#include "document/documents/document_record.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "geometry/base/geom_context.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/shapes/model_frame_setters.h"
#include "model/services/sheet_model_start.h"
#include "model/services/shell_sheet_services.h"
#include "model/shapes/shape_cells.h"
#include "model/tests/model_fixture.h"
#include "platform/kernel/handles.h"
#include "render/drawing_model_services.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace path_test {

constexpr WORD kShape = 5;
constexpr WORD kPage = 0;  // the page sheet, the parent the shape model gives new shapes

// Records the device points of each figure; fails past failAfter points of a figure.
class RecordingSink : public CPointSink {
public:
    ErrorCode AddPoint(CGeomPoint p, double) override {
        if (figure.size() >= failAfter) return 0xFFFF;
        figure.push_back(p);
        return 0;
    }
    ErrorCode BeginFigure() override {
        ++begun;
        figure.clear();
        return 0;
    }
    ErrorCode EndFigure() override {
        figures.push_back(figure);
        figure.clear();
        return 0;
    }
    ErrorCode CancelFigure() override {
        ++cancelled;
        figure.clear();
        return 0;
    }
    size_t failAfter = static_cast<size_t>(-1);
    std::vector<CGeomPoint> figure;
    std::vector<std::vector<CGeomPoint>> figures;
    int begun = 0;
    int cancelled = 0;
};

// The shape model's table as start-up installs it for the geometry (the
// drawing windows' parent is the action's target sheet, the page 0 here);
// the slot of Automation's shape-added event, which waits on Automation,
// records the shapes it is given.
inline std::vector<WORD> g_fired;
inline GeometryModelServices ShapeModelWithEvents() {
    GeometryModelServices s = *ShapeModelGeometryServices();
    s.FireShapeAdded = [](BlockRef*, WORD shape) { g_fired.push_back(shape); };
    return s;
}

// A free place (snapped to nothing) for a shape's end, laid out as the shape
// model's snap result: the horizontal part's coordinate, then the vertical's.
struct FreePlace {
    BYTE bytes[2 * kSnapYOffset] = {};
};
inline FreePlace Free(double x, double y) {
    FreePlace r;
    std::memcpy(r.bytes, &x, sizeof x);
    std::memcpy(r.bytes + kSnapYOffset, &y, sizeof y);
    return r;
}
inline const SnapPlace* PlaceOf(const FreePlace& r) { return reinterpret_cast<const SnapPlace*>(&r); }

class PathTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        // The store is a document's page, as the shape model's undo finds
        // the document of what it rolls back: a store root, the document
        // root naming the record, the page list, the page.
        ASSERT_EQ(model_test::RegisterDocumentRootTypes(), 0);
        ReleaseSheetCursor(&c);
        ASSERT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        BlockRef *storeRoot = nullptr, *root = nullptr, *pages = nullptr;
        ASSERT_EQ(CreateBlock(nullptr, &storeRoot, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(storeRoot, &root, kDocumentRootType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(root, &pages, kPageListType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(pages, &store, recalc_test::kStoreType, kNoId, 0), 0);
        above = {storeRoot, root, pages};
        world.styleStore = store;
        InitSheetCursor(&c, store, 0);
        document.root = root;
        document.pageList = pages;
        documentHandle = AddressToHandle32(&document);
        std::memcpy(root->address + kRootRecordHandle, &documentHandle, sizeof documentHandle);
        InstallDocumentServices();
        MakeSheet(store, kPage, kSheetPage);
        shapeSheet = MakeSheet(store, kShape);
        AddRow(store, kShape, kSectionSingleRows, 1, 155);
        WriteCells(kShape, kSectionSingleRows, 1, {0.5, 0.5, 1, 1, 0.5, 0.5, 0});
        handle = AddressToHandle32(store);
        ASSERT_EQ(LoadNameTables(), 0);  // the cells' names, as Width and Height
        ASSERT_EQ(RegisterSheetModel(), 0);
        InstallShellSheetServices();  // the undo log's cursors on the store
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        action.targetRecord[0] = handle;
        action.undoUnit = unit;
        shapeModel = ShapeModelWithEvents();
        g_fired.clear();
    }
    void TearDown() override {
        RegisterGeometryModelServices(nullptr);
        RegisterGeometryRowWriters(nullptr);
        RegisterFrameCellSetters(nullptr);
        g_fired.clear();
        DeleteUndoUnit(unit);
        RegisterSheetServices(nullptr);
        RegisterDocumentServices(nullptr);
        ReleaseHandle32(handle);
        if (document.changeList) {
            DeleteBlock(document.changeList);
            ReleaseBlock(&document.changeList, nullptr, 0);
        }
        document.root = document.pageList = nullptr;  // released after the page
        ReleaseHandle32(documentHandle);
        FreeNameTables();
        RecalcTest::TearDown();
    }

    // Writes the cells' values (9 bytes each from cell 0) into the row.
    void WriteCells(WORD sheet, BYTE section, WORD row, std::initializer_list<double> cells) {
        ASSERT_EQ(SeekSheetCell(&c, sheet, section, row, kNoCell), 0);
        int i = 0;
        for (double v : cells) {
            ASSERT_LE(static_cast<DWORD>(9 * i + 9), c.rowRef->size);
            c.rowRef->address[9 * i] = 65;
            std::memcpy(c.rowRef->address + 9 * i + 1, &v, 8);
            ++i;
        }
    }
    // Geometry section s (section id s + 10) with its header flags.
    void Section(BYTE s, BYTE flags, WORD sheet = kShape) {
        AddRow(store, sheet, static_cast<BYTE>(s + 10), 0, kRowGeometryHeader);
        ASSERT_EQ(SeekSheetCell(&c, sheet, static_cast<BYTE>(s + 10), 0, kNoCell), 0);
        c.rowRef->address[0] = flags;
    }
    void Row(BYTE s, WORD row, WORD type, std::initializer_list<double> cells, WORD sheet = kShape) {
        AddRow(store, sheet, static_cast<BYTE>(s + 10), row, type);
        WriteCells(sheet, static_cast<BYTE>(s + 10), row, cells);
    }
    // Start (0,0), LineTo (1,0), (1,1) and, when closed, (0,0).
    void Square(BYTE s, bool closed, BYTE flags = 0) {
        Section(s, flags);
        Row(s, 1, kRowStart, {0, 0});
        Row(s, 2, kRowLineTo, {1, 0});
        Row(s, 3, kRowLineTo, {1, 1});
        if (closed) {
            Row(s, 4, kRowLineTo, {0, 1});
            Row(s, 5, kRowLineTo, {0, 0});
        }
    }
    // Gives the shape a line format of its own as formatting it does: the
    // line format row made where nothing the shape inherits from has it,
    // then its weight and rounding cells set.
    void FormatLine(WORD sheet, double weight, double rounding) {
        constexpr WORD kLineFormatRow = 2, kLineFormatRowType = 133;
        constexpr BYTE kWeightCell = 0, kRoundingCell = 3;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        EXPECT_EQ(EnsureSingleRow(&t, kLineFormatRow, kLineFormatRowType, nullptr), 0);
        for (auto [cell, value] : {std::pair{kWeightCell, weight}, std::pair{kRoundingCell, rounding}})
            EXPECT_EQ(SetCellValue(&t, kSectionSingleRows, kLineFormatRow, cell, kUnitInches, value, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    IGeomPath* Read(BYTE s, double rounding = 0) {
        ShapeDrawRecord record{};
        record.line.Rounding.value = rounding;
        IGeomPath* p = NewGeomPath();
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(SeekSheet(&c, kShape), 0);
        EXPECT_EQ(p->ReadGeometrySection(&record, s, &c), 0);
        return p;
    }
    static IGeomContext* Context(double tolerance) {
        IGeomContext* g = NewGeomContext(tolerance);
        EXPECT_NE(g, nullptr);
        return g;
    }
    static std::vector<DWORD> Kinds(IGeomPath* p) {
        std::vector<DWORD> k;
        for (INT i = 0; i < p->GetSegmentCount(); ++i) k.push_back(p->GetPathObject()->Segment(i)->GetKind());
        return k;
    }

    // Puts the shape model's table (shapeModel, which a test may narrow) in
    // place, with the frame's cell setters as the documents' module installs them.
    void UseShapeModel() {
        RegisterGeometryModelServices(&shapeModel);
        RegisterFrameCellSetters(ShapeModelFrameSetters());
    }
    bool Exists(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const bool found = SeekSheet(&t, sheet) == 0;
        ReleaseSheetCursor(&t);
        return found;
    }
    // The store's sheets (the tests' ids stay small).
    std::vector<WORD> Sheets() {
        std::vector<WORD> out;
        for (WORD id = 0; id < 256; ++id)
            if (Exists(id)) out.push_back(id);
        return out;
    }
    // A 1-D shape has its Endpoints row.
    bool IsOneD(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const bool found = SeekSheetCell(&t, sheet, kSectionSingleRows, 4, kNoCell) == 0;
        ReleaseSheetCursor(&t);
        return found;
    }
    size_t UndoEntries() const { return unit->entries.size(); }

    GeometryModelServices shapeModel{};
    ModelDocument document;  // the program's document record
    DWORD documentHandle = 0;
    UndoUnit* unit = nullptr;
    ActionContext action{};  // a command on the page, its undo unit the fixture's
    DWORD handle = 0;
    BlockRef* shapeSheet = nullptr;
};

}  // namespace path_test
