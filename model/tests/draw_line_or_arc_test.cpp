// Command 1209: a drawn line or arc becomes a one-dimensional shape between
// the two snap results, its row from the geometry code's arc computation;
// a failure leaves no shape, and records are read only within their length.
#include "model/commands/draw_line_or_arc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "core/component/class_catalogue.h"
#include "core/component/class_table.h"
#include "model/commands/create_by_registered_object.h"
#include "model/commands/geometry_row_commands.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/shape_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;

// A snap result tied to nothing: part 0 carries x and part 1 carries y, each marked free and with
// no sheet, row, section or cell, so the end is a plain point on the page.
SnapResult FreeAt(double x, double y) {
    SnapResult s{};
    s.part[0] = SnapPart{x, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0};
    s.part[1] = SnapPart{y, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0};
    return s;
}

// What the fake arc computation was handed, and what it answers.
struct ArcCall {
    // Filled by FakeArc on each call and cleared by SetUp, so calls counts within one test only.
    double begin[2], end[2], cells[4];
    WORD rowType;
    int calls;
} g_arc;
ErrorCode FakeArc(const double begin[2], const double end[2], WORD rowType, const double cells[4], double out[4],
                  double* height, double* baseline) {
    ++g_arc.calls;
    // The inputs are copied because the arrays belong to the caller and may be gone by the time a
    // test looks at them.
    std::memcpy(g_arc.begin, begin, sizeof g_arc.begin);
    std::memcpy(g_arc.end, end, sizeof g_arc.end);
    std::memcpy(g_arc.cells, cells, sizeof g_arc.cells);
    g_arc.rowType = rowType;
    // The control point (2.5, 0.5) in a frame 0.75 high whose chord lies at 1/3.
    const double o[4] = {rowType == kDrawArc ? 0.5 : 2.5, 0.5, 0.25, 2};
    // The first value depends on the row type, 0.5 for kDrawArc and 2.5 otherwise, so a test can
    // tell which kind of answer ended up in the row's cells.
    std::memcpy(out, o, sizeof o);
    *height = 0.75;
    *baseline = 1.0 / 3;
    return 0;
}
// Does nothing and succeeds; it fills the table's first slot so that FakeArc can take the second.
ErrorCode Refit(SheetCursor*, UndoLog*) { return 0; }
const GeometryRowCommandServices kWithArcs = {Refit, FakeArc};

class DrawLineOrArcTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        g_arc = ArcCall{};
        RegisterGeometryRowCommandServices(&kWithArcs);
    }
    // Takes the arc services away again, also after a test that has already unregistered them
    // itself.
    void TearDown() override {
        RegisterGeometryRowCommandServices(nullptr);
        ShapeTest::TearDown();
    }
    // A record for a new shape from (1, 1) to (4, 5). The ends lie 3 apart in x and 4 in y, so the
    // chord is exactly 5 long. The values a to d are the row's cells and stay 0 for a line.
    static AddShapeParams Params(WORD rowType, double a = 0, double b = 0, double c = 0, double d = 0) {
        AddShapeParams p{};
        p.size = kAddShapeParamsSize;
        p.shape = kNewShapeId;
        p.begin = FreeAt(1, 1);
        p.end = FreeAt(4, 5);
        p.rowType = rowType;
        p.a = a;
        p.b = b;
        p.c = c;
        p.d = d;
        return p;
    }
    WORD RowType(WORD sheet, BYTE section, WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // Answers 0 when the row cannot be found, so a missing row fails the comparison instead of
        // yielding a stale type.
        const WORD type = SeekSheetCell(&t, sheet, section, row, kNoCell) == 0 ? t.rowType : 0;
        ReleaseSheetCursor(&t);
        return type;
    }
    // The shape's one Geometry section.
    BYTE SectionOf(WORD sheet) {
        // Steps through all sections of the sheet and keeps the last Geometry one, or kNoSection
        // if there is none. With more than one, the earlier ones would go unnoticed.
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        BYTE found = kNoSection;
        if (SeekSheet(&t, sheet) == 0)
            for (ErrorCode e = StepSection(&t, kStepFirst); !e; e = StepSection(&t, kStepNext))
                if (IsGeometrySection(t.section)) found = t.section;
        ReleaseSheetCursor(&t);
        return found;
    }
};

TEST_F(DrawLineOrArcTest, ALineJoinsTheEndsOfANewOneDimensionalShape) {
    AddShapeParams p = Params(kDrawLine);
    UndoLog log;
    ASSERT_EQ(DrawLineOrArc(store, page, &p, &log), 0);
    ASSERT_NE(p.shape, kNewShapeId);
    // A straight line needs no arc computation, so the geometry code must not be asked.
    EXPECT_EQ(g_arc.calls, 0);
    EXPECT_DOUBLE_EQ(Value(p.shape, kS1, kEndpointsRow, kCellBeginX), 1);
    EXPECT_DOUBLE_EQ(Value(p.shape, kS1, kEndpointsRow, kCellEndY), 5);
    // The width is the distance between the ends: the root of 3 * 3 + 4 * 4 is 5. The path then
    // runs in local coordinates from x 0 in row 1 to x 5 in row 2.
    EXPECT_DOUBLE_EQ(Value(p.shape, kS1, kTransformRow, kCellWidth), 5);
    const BYTE section = SectionOf(p.shape);
    ASSERT_NE(section, kNoSection);
    EXPECT_EQ(RowsOf(store, p.shape, section), 3);
    EXPECT_EQ(RowType(p.shape, section, 1), 138);
    EXPECT_EQ(RowType(p.shape, section, 2), kDrawLine);
    EXPECT_DOUBLE_EQ(Value(p.shape, section, 1, 0), 0);
    EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 0), 5);
    // The new shape is also entered in the page's member list, exactly once.
    EXPECT_EQ(RowsOf(store, page, kSectionMembers), 1);
}

TEST_F(DrawLineOrArcTest, AnArcTakesItsRowHeightAndBaselineFromTheGeometry) {
    for (WORD type : {kDrawArc, kDrawEllipticalArc}) {
        AddShapeParams p = Params(type, 3, 2, 0.5, 2);
        ASSERT_EQ(DrawLineOrArc(store, page, &p, nullptr), 0) << type;
        // The geometry was asked with the ends as placed and the record's cells.
        EXPECT_DOUBLE_EQ(g_arc.begin[0], 1);
        EXPECT_DOUBLE_EQ(g_arc.end[1], 5);
        EXPECT_DOUBLE_EQ(g_arc.cells[0], 3);
        EXPECT_EQ(g_arc.rowType, type);
        // The fake's height becomes the shape's height, and the chord lies at baseline times
        // height: 0.75 * 1/3 = 0.25. That is why LocPinY and the y of both path points are 0.25.
        EXPECT_DOUBLE_EQ(Value(p.shape, kS1, kTransformRow, kCellHeight), 0.75);
        EXPECT_DOUBLE_EQ(Value(p.shape, kS1, kTransformRow, kCellLocPinY), 0.25);
        const BYTE section = SectionOf(p.shape);
        EXPECT_EQ(RowType(p.shape, section, 2), type);
        EXPECT_DOUBLE_EQ(Value(p.shape, section, 1, 1), 0.25);
        EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 1), 0.25);
        // A kDrawArc row takes just the fake's first value, 0.5, in cell 2. The other type has its
        // control point in cells 2 and 3 and the fake's last value, 2, in cell 5.
        if (type == kDrawArc) {
            EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 2), 0.5);
        } else {
            // The control point follows the shape's size.
            EXPECT_EQ(KindOf(p.shape, section, 2, 2), 5);
            EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 2), 2.5);
            EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 3), 0.5);
            EXPECT_DOUBLE_EQ(Value(p.shape, section, 2, 5, true), 2);
        }
    }
}

// Each failure is compared with an image of the whole store taken beforehand, so a leftover shape,
// row or member entry would show up. The undo log must be empty as well, or a later undo would act
// on a shape that is not there.
TEST_F(DrawLineOrArcTest, AFailureLeavesNoShapeAndAShortRecordIsDamaged) {
    const std::vector<BYTE> image = StoreImage(store);
    // Without the geometry code an arc cannot be computed.
    RegisterGeometryRowCommandServices(nullptr);
    AddShapeParams p = Params(kDrawArc, 1);
    UndoLog log;
    EXPECT_EQ(DrawLineOrArc(store, page, &p, &log), kErrNotSupportedForRow);
    EXPECT_EQ(p.shape, kNewShapeId);
    EXPECT_EQ(StoreImage(store), image);
    EXPECT_TRUE(log.entries.empty());
    // 150 is not a row type this command draws, so the record counts as damaged even though its
    // size is right.
    p = Params(150);
    EXPECT_EQ(DrawLineOrArc(store, page, &p, &log), kErrBadDisk);
    EXPECT_EQ(StoreImage(store), image);

    // The command reads the record only within the bytes the action holds.
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ActionBlock record;
    record.data.resize(kAddShapeParamsSize);
    p = Params(kDrawLine);
    std::memcpy(record.data.data(), &p, sizeof p);
    // The size word inside the record still claims the full length, but the action now holds just
    // 100 bytes. The smaller of the two has to win.
    record.data.resize(100);
    ActionContext context{};
    context.commandId = kCmdDrawLineOrArc;
    context.phase = kPhaseDo;
    context.undoUnit = unit;
    context.parameterRecord = &record;
    EXPECT_EQ(DrawLineOrArcCommand(&context, record.data.data()), kErrBadDisk);
    // The opposite case: the buffer is large enough, but the size word at its front says 100. With
    // no parameter record in the context, that word is the only length the command can go by.
    WORD size = 100;
    std::vector<BYTE> shortRecord(kAddShapeParamsSize);
    std::memcpy(shortRecord.data(), &p, sizeof p);
    std::memcpy(shortRecord.data(), &size, sizeof size);
    context.parameterRecord = nullptr;
    EXPECT_EQ(DrawLineOrArcCommand(&context, shortRecord.data()), kErrBadDisk);
    EXPECT_EQ(StoreImage(store), image);
    CommandProperties properties{};
    // In the describe phase the second argument is a properties structure to fill in, not a shape
    // record.
    context.phase = kPhaseDescribe;
    EXPECT_EQ(DrawLineOrArcCommand(&context, &properties), 0);
    EXPECT_EQ(properties.parameterSize, kAddShapeParamsSize);
    DeleteUndoUnit(unit);
}

// The freehand shape command: without the path class registered it fails
// and leaves nothing, the record's shape id 0xFFFF; a shape the record
// names is not deleted on its word.
TEST_F(DrawLineOrArcTest, AFreehandShapeWithoutThePathClassFailsAndLeavesNothing) {
    // The documents' links in this test program bring the geometry model's path class along: it is held back here.
    struct HeldBack {
        // Emptying the creator leaves the class record in place but unable to build an object. The
        // destructor puts the creator back when the test ends, even if an ASSERT returns early, so
        // later tests find the class as it was.
        ClassInfoRecord* record = FindClassInfoByClsid(FrameworkGuid(0x000D0000));
        ClassCreator creator = record ? std::exchange(record->creator, nullptr) : nullptr;
        ~HeldBack() {
            if (record) record->creator = creator;
        }
    } pathClass;
    const WORD named = NewSheet(store);
    const std::vector<BYTE> image = StoreImage(store);
    int built = 0;
    // The callback is a plain function pointer, so its lambda cannot capture the local counter. A
    // static pointer can be used without capture, and it is set anew on each run.
    static int* s_built;
    s_built = &built;
    const RegisteredShapeServices services = {
        [](IUnknown*, ActionContext*, const BYTE*, DWORD, const void*, const void*, WORD* shape) -> ErrorCode {
            ++*s_built;
            *shape = 1;
            return 0;
        }};
    RegisterRegisteredShapeServices(&services);
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    AddShapeParams p = Params(kDrawLine);
    // The record names an existing shape. After the failure the id must read kNewShapeId, yet the
    // named sheet must still be in the store, which the image comparison proves.
    p.shape = named;
    // The header is the front part of AddShapeParams; 8 more bytes follow where the path begins.
    std::vector<BYTE> record(kRegisteredShapePathOffset + 8);
    std::memcpy(record.data(), &p, kRegisteredShapePathOffset);
    const WORD size = static_cast<WORD>(record.size());
    // The size word copied from p covers only AddShapeParams, so it is overwritten with the real
    // length of the record.
    std::memcpy(record.data(), &size, sizeof size);
    ActionContext context{};
    context.commandId = kCmdCreateByRegisteredObject;
    context.phase = kPhaseDo;
    context.undoUnit = unit;
    EXPECT_EQ(CreateByRegisteredObjectCommand(&context, record.data()), kErrClassNotRegistered);
    // The failure comes before the service that builds the shape is reached.
    EXPECT_EQ(built, 0);
    AddShapeParams after;
    std::memcpy(&after, record.data(), kRegisteredShapePathOffset);
    EXPECT_EQ(after.shape, kNewShapeId);
    EXPECT_EQ(StoreImage(store), image);
    EXPECT_TRUE(unit->entries.empty());
    // A record shorter than its header is damaged.
    const WORD shortSize = kRegisteredShapePathOffset - 1;
    // The size word is now one byte less than the header, while the buffer itself is unchanged.
    std::memcpy(record.data(), &shortSize, sizeof shortSize);
    EXPECT_EQ(CreateByRegisteredObjectCommand(&context, record.data()), kErrBadDisk);
    RegisterRegisteredShapeServices(nullptr);
    DeleteUndoUnit(unit);
}

}  // namespace
}  // namespace model_test
