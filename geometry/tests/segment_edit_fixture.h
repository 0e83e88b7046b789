// Shapes of the real shape model for the row-by-row geometry commands: a
// unit shape whose local and page coordinates coincide, Geometry rows of
// plain numbers, the edit tree's node types registered as the drawing
// windows would, and fakes of the command layer (phase, record length,
// undo mark) and of the glue.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/functions/point_functions.h"
#include "geometry/editing/edit_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/shapes/model_frame_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "model/tests/shape_fixture.h"

namespace segment_test {

// Tests run the real geometry code against a real store, while the surrounding command layer is
// replaced by tables of small functions. These functions have no captures and reach the running
// test's state through g_command, which SetUp sets before it registers the tables and TearDown
// clears after it takes them out. Helpers build sections, rows and edit trees and read rows back.
// Path and On move the shared cursor c, so a cursor from On has to be used before the next helper
// moves it.
constexpr BYTE kGeo = kFirstGeometrySection;

// Tests set the phase, length and tree, which the fake services hand to the commands. The counters
// and the list go the other way and record which services were called.
struct FakeCommand {
    WORD phase = 1;
    DWORD length = 0;
    BlockRef* store = nullptr;
    BlockRef* tree = nullptr;
    WORD page = 0;
    int undone = 0;
    int rolledBack = 0;
    std::vector<int> glued;  // ends given to MoveShapeEnd
    int refits = 0;
};
inline FakeCommand* g_command = nullptr;

inline const GeometryModelServices kModel = [] {
    GeometryModelServices s{};
    s.ActionStore = [](ActionContext*) { return g_command->store; };
    s.ActionParent = [](ActionContext*) { return g_command->page; };
    // The action is really the address of the test's log, as Action makes it, so the cast only
    // turns it back.
    s.ActionUndoLog = [](ActionContext* a) { return reinterpret_cast<UndoLog*>(a); };
    s.GetUndoMark = [](UndoLog*) { return 0; };
    // The rollback is counted but nothing in the store is restored. A test that needs the old data
    // back calls RollBackToMark on the log itself.
    s.UndoToMark = [](UndoLog*, int) -> ErrorCode {
        ++g_command->rolledBack;
        return 0;
    };
    s.MoveShapeEnd = [](SheetCursor*, WORD, int end, const SnapPlace*) -> ErrorCode {
        g_command->glued.push_back(end);
        return 0;
    };
    return s;
}();

inline const SegmentCommandServices kCommands = {
    [](ActionContext*) { return g_command->phase; },
    [](ActionContext*, const void*) { return g_command->length; },
    [](ActionContext*) -> ErrorCode {
        ++g_command->undone;
        return 0;
    },
    [](ActionContext*) { return g_command->tree; },
    nullptr,
    nullptr,
};

inline const PointMappingServices kIdentityMapping = {
    [](double* x, double* y, double px, double py, WORD, WORD, BlockRef*) -> ErrorCode {
        *x = px;
        *y = py;
        return 0;
    }};

inline GeometryRowRecord Plain(WORD type, std::initializer_list<double> cells) {
    // Cells are filled in the order given, and those not listed stay zero.
    GeometryRowRecord r{};
    r.rowType = type;
    int i = 0;
    for (double v : cells) {
        r.cells[i].kind = kFormulaNumberUnit;
        // In an elliptical arc row the fifth cell is an angle, so it is stored in radians. The
        // sixth is a ratio and becomes a plain number without a unit kind.
        r.cells[i].unit = i == 4 && type == kRowEllipticalArcTo ? kUnitRadians : 65;
        if (type == kRowEllipticalArcTo && i == 5) r.cells[i].kind = kFormulaNumber;
        r.cells[i].n = v;
        r.cells[i].sheet = 0xFFFF;
        ++i;
    }
    return r;
}

class SegmentTest : public model_test::ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        static const TypeDescriptor kTree[] = {
            {kEditTreeShape, 4, 4, kKindContainer, 0, nullptr, nullptr},
            {kEditTreeSection, 4, 4, kKindContainer, 0, nullptr, nullptr},
            {kEditTreeRow, 6, 4, kKindContainer, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTree, 3);
        command.store = store;
        command.page = page;
        g_command = &command;
        RegisterGeometryModelServices(&kModel);
        RegisterSegmentCommands(&kCommands);
        RegisterFrameCellSetters(ShapeModelFrameSetters());
        RegisterPointMappingServices(&kIdentityMapping);
        RegisterGeometryRowWriters(ShapeModelRowWriters());
        shape = NewSheet(store);
        // The pin is at (0.5, 0.5) on the page and at the middle of a 1 by 1 shape without
        // rotation, so local (0, 0) falls on page (0, 0).
        ASSERT_EQ(SetXFormCells(&c, shape, 0.5, 0.5, 1, 1, 0.5, 0.5, 0), 0);
    }
    void TearDown() override {
        // The tree has to go while the fixture's base still stands, so this comes before
        // ShapeTest::TearDown.
        if (command.tree) ReleaseTree();
        RegisterGeometryRowWriters(nullptr);
        RegisterPointMappingServices(nullptr);
        RegisterFrameCellSetters(nullptr);
        RegisterSegmentCommands(nullptr);
        RegisterGeometryModelServices(nullptr);
        g_command = nullptr;
        ShapeTest::TearDown();
    }
    ActionContext* Action() { return reinterpret_cast<ActionContext*>(&log); }

    // A Geometry section of the rows (the first a Start row); its id.
    BYTE Path(std::vector<GeometryRowRecord> rows, bool noFill = true) {
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(AppendGeometry(&c, noFill, nullptr), 0);
        // The id is read straight after the append, before the seeks in the loop move the cursor.
        const BYTE s = c.section;
        // Row 0 belongs to the section itself, so the first path row is 1.
        WORD r = 1;
        for (const GeometryRowRecord& row : rows) {
            EXPECT_EQ(SeekSheetCell(&c, shape, s, kNoRow, kNoCell), 0);
            EXPECT_EQ(AppendGeometryRow(&c, row, r++, nullptr), 0);
        }
        return s;
    }
    WORD TypeOf(BYTE s, WORD row) {
        // A cursor of its own leaves c where the test put it. If the sheet cannot be reached, the
        // type is 0.
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        WORD type = 0;
        if (SeekSheet(&t, shape) == 0) GetRowWithInheritance(&t, s, row, nullptr, 0, nullptr, &type);
        ReleaseSheetCursor(&t);
        return type;
    }
    CGeomPoint PointOf(BYTE s, WORD row, BYTE cell = 0) {
        return CGeomPoint(Value(shape, s, row, cell), Value(shape, s, row, static_cast<BYTE>(cell + 1)));
    }
    // Cursor on the row, for the splits.
    SheetCursor* On(BYTE s, WORD row) {
        EXPECT_EQ(SeekSheetCell(&c, shape, s, row, kNoCell), 0);
        return &c;
    }

    // Edit trees: the root, then nodes under a parent.
    BlockRef* Tree() {
        EXPECT_EQ(CreateBlock(nullptr, &command.tree, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        return command.tree;
    }
    BlockRef* Node(BlockRef* parent, WORD type, std::vector<WORD> words) {
        BlockRef* n = nullptr;
        EXPECT_EQ(CreateBlock(parent, &n, type, kNoId, kNoIndex), 0);
        // The copy stops at the smaller of the block and the words given, so a list that is too
        // long cannot write past the node.
        if (n) std::memcpy(n->address, words.data(), std::min<size_t>(n->size, 2 * words.size()));
        nodes.push_back(n);
        return n;
    }
    // shape -> Geometry section s -> rows {type, row, flags}.
    void EditTree(BYTE s, std::vector<std::vector<WORD>> rows) {
        BlockRef* root = Tree();
        BlockRef* sh = Node(root, kEditTreeShape, {0, shape});
        BlockRef* sec = Node(sh, kEditTreeSection, {kEditSectionGeometry, s});
        for (auto& r : rows) Node(sec, kEditTreeRow, r);
        // The node references are dropped once the tree is built; the commands reach it through
        // command.tree.
        ReleaseNodes();
    }
    void ReleaseNodes() {
        // References are released in reverse order of creation, children before their parents.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
        nodes.clear();
    }
    void ReleaseTree() {
        ReleaseNodes();
        ReleaseBlock(&command.tree, nullptr, 0);
    }

    FakeCommand command;
    UndoLog log;
    WORD shape = 0;
    std::vector<BlockRef*> nodes;
};

}  // namespace segment_test
