// Shapes with Geometry sections built in a sheet store, the framework's
// path, shape and context objects, a point sink that records what it gets,
// and a fake of the shape model that makes shapes, sections and undo
// entries in the same store.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/component/class_table.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "platform/kernel/handles.h"
#include "sheet/sheet_cursor.h"

namespace path_test {

constexpr WORD kShape = 5;
constexpr WORD kPage = 1;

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

// The fake shape model: shapes are new sheets of the store, sections new
// Geometry sections with their header row, each creation one undo entry.
struct FakeModel {
    BlockRef* store = nullptr;
    WORD nextShape = 20;
    int undoEntries = 0;
    std::vector<int> undoneTo;
    std::vector<WORD> deleted;
    std::vector<WORD> created1D, created2D;
    int failBounds = 0;
    int boundsCalls = 0;
    int closures = 0;
    double height = -1, ratio = -1;
    std::vector<WORD> fired;
};
inline FakeModel* g_model = nullptr;

struct Place {
    double x, y;
};

inline ErrorCode MakeShapeSheet(SheetCursor* c, WORD* shape) {
    BlockRef* s = nullptr;
    *shape = g_model->nextShape++;
    ErrorCode e = sheet_builder::MakeSheet(c->store, *shape, kSheetShape, &s);
    ReleaseBlock(&s, nullptr, 0);
    if (!e) ++g_model->undoEntries;
    return e;
}

inline const GeometryModelServices kFakeModel = {
    nullptr,
    nullptr,
    [](ActionContext*) -> BlockRef* { return g_model->store; },
    [](ActionContext*) -> WORD { return kPage; },
    [](ActionContext* a) -> UndoLog* { return reinterpret_cast<UndoLog*>(a); },
    [](UndoLog*) -> int { return g_model->undoEntries; },
    [](UndoLog*, int mark) -> ErrorCode {
        g_model->undoneTo.push_back(mark);
        g_model->undoEntries = mark;
        return 0;
    },
    [](SheetCursor* c, WORD, double, double, double, double, UndoLog*, WORD* shape) -> ErrorCode {
        ErrorCode e = MakeShapeSheet(c, shape);
        g_model->created2D.push_back(*shape);
        return e;
    },
    [](SheetCursor* c, WORD, double, UndoLog*, WORD* shape) -> ErrorCode {
        ErrorCode e = MakeShapeSheet(c, shape);
        g_model->created1D.push_back(*shape);
        return e;
    },
    [](SheetCursor*, WORD sheet) -> ErrorCode {
        g_model->deleted.push_back(sheet);
        return 0;
    },
    [](SheetCursor*, WORD, int, const SnapPlace*) -> ErrorCode { return 0; },
    [](const SnapPlace* place, double point[2]) {
        const Place* p = reinterpret_cast<const Place*>(place);
        point[0] = p->x;
        point[1] = p->y;
    },
    [](SheetCursor* c, BYTE, BYTE* section) -> ErrorCode {
        for (BYTE s = kFirstGeometrySection; s <= kLastGeometrySection; ++s) {
            WORD type;
            if (GetRowWithInheritance(c, s, 0, nullptr, 0, nullptr, &type) == 0) continue;
            *section = s;
            return sheet_builder::CreateRowIn(c, s, 0, kRowGeometryHeader);
        }
        return 0xFFFF;
    },
    [](SheetCursor*, WORD, double h) -> ErrorCode {
        g_model->height = h;
        return 0;
    },
    [](SheetCursor*, WORD, double r) -> ErrorCode {
        g_model->ratio = r;
        return 0;
    },
    [](SheetCursor*, WORD, BYTE) -> ErrorCode {
        ++g_model->closures;
        return 0;
    },
    [](SheetCursor*, WORD) -> ErrorCode {
        ++g_model->boundsCalls;
        return g_model->failBounds ? 0xFFFF : 0;
    },
    nullptr,
    nullptr,
    [](BlockRef*, WORD shape) { g_model->fired.push_back(shape); },
};

// The rows the paths write, through the row writers.
struct WrittenRow {
    GeometryRowRecord record;
    WORD row;
};
inline std::vector<WrittenRow> g_written;
inline ErrorCode RecordRow(SheetCursor*, const GeometryRowRecord* record, WORD row, UndoLog*) {
    g_written.push_back(WrittenRow{*record, row});
    return 0;
}
inline const GeometryRowWriters kRecordingWriters = {RecordRow};

class PathTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        MakeSheet(store, kPage, kSheetPage);
        shapeSheet = MakeSheet(store, kShape);
        AddRow(store, kShape, kSectionSingleRows, 1, 155);
        WriteCells(kShape, kSectionSingleRows, 1, {0.5, 0.5, 1, 1, 0.5, 0.5, 0});
        model.store = store;
        g_model = &model;
        handle = AddressToHandle32(store);
    }
    void TearDown() override {
        RegisterGeometryModelServices(nullptr);
        RegisterGeometryRowWriters(nullptr);
        g_model = nullptr;
        ReleaseHandle32(handle);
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

    FakeModel model;
    DWORD handle = 0;
    BlockRef* shapeSheet = nullptr;
};

}  // namespace path_test
