// Metafile pictures turned into groups of shapes in the started program
// (headless): a picture placed from a placeable metafile file, clicked, and
// Shape > Grouping > Convert to Group (or Ungroup) from the menu. The group
// takes the picture's place, holds the frame first and then a shape per
// drawing record; Undo brings the picture back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/grouping/convert_to_group.h"
#include "addonhost/grouping/grouping_commands.h"
#include "addonhost/pictures/picture_placement.h"
#include "addonhost/pictures/tests/picture_bytes.h"
#include "app/tests/later_clock.h"
#include "app/tests/sheet_places.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/action_links.h"
#include "drawwin/select/selection_list.h"
#include "model/shapes/group_refit.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_text.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/system.h"
#include "shell/actions/action.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/internal_messages.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "tests/support/test_env.h"
#include "text/units.h"

namespace {

namespace fs = std::filesystem;
using picture_test::MetaBytes;
using user_input::Idle;

std::vector<BYTE> Placeable(const std::vector<BYTE>& bits) {
    const PlaceableMetafileHeader h = MakePlaceableHeader(0, 0, 1440, 1440, 1440);
    std::vector<BYTE> file(sizeof h);
    std::memcpy(file.data(), &h, sizeof h);
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

// A rectangle, an ellipse, a line and a text over a window of 1440 x 1440.
MetaBytes Drawing() {
    MetaBytes m;
    m.objects = 2;
    m.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0xFF, 0, 0}).Add(META_SELECTOBJECT, {0});
    m.Add(META_CREATEPENINDIRECT, {PS_SOLID, 20, 0, 0, 0}).Add(META_SELECTOBJECT, {1});
    m.Add(META_RECTANGLE, {720, 720, 0, 0});
    m.Add(META_ELLIPSE, {1440, 1440, 720, 720});
    m.Add(META_MOVETO, {1440, 0}).Add(META_LINETO, {0, 1440});
    m.Add(META_SETBKMODE, {1});
    m.Add(META_TEXTOUT, {2, 'H' | ('i' << 8), 360, 1080});
    return m;
}

class MetafileConversion : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        SetTickCountSource(&later_clock::Now);
        context.document = doc;
        context.commandWindow = window;
        ASSERT_EQ(SendObjectMessage(window, kMsgGetTargetRecord, context.targetRecord), 0);
        Idle();
    }
    void TearDown() override {
        SetTickCountSource(nullptr);
        StartedDrawing::TearDown();
    }
    std::string File(const std::string& name, const std::vector<BYTE>& bytes) {
        const fs::path p = fs::path(TestRootDir()) / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string win;
        HostPathToWin(p.c_str(), &win);
        return win;
    }
    // A picture of the metafile placed on top of the page; *at its pin.
    WORD Picture(const MetaBytes& m, PagePoint* at) {
        WORD shape = 0xFFFF;
        EXPECT_EQ(PlaceMetafile(&context, File("p.wmf", Placeable(m.Bytes())).c_str(), nullptr, &shape), 0);
        Idle();
        const TransformRow t = Transform(shape);
        *at = PagePoint{t.PinX.value, t.PinY.value};
        return shape;
    }
    // The picture of the metafile placed, clicked and converted from the
    // menu; the sheet in its slot of the page (*before: the page's members
    // before, *at: the picture's pin).
    WORD Converted(const MetaBytes& m, std::vector<WORD>* before, PagePoint* at) {
        const WORD picture = Picture(m, at);
        *before = Members(0);
        const size_t slot = std::find(before->begin(), before->end(), picture) - before->begin();
        Click(*at);
        Grouping('C');
        const std::vector<WORD> after = Members(0);
        return slot < after.size() ? after[slot] : 0;
    }
    TransformRow Transform(WORD sheet) { return sheet_places::TransformOf(view, sheet); }
    WORD TypeOf(WORD sheet) { return sheet_places::TypeOf(view, sheet); }
    std::vector<WORD> Members(WORD sheet) { return sheet_places::MembersOf(view, sheet); }
    void Click(PagePoint p) {
        later_clock::later += 1000;
        user_input::ClickAt(Screen(p));
        Idle();
    }
    void Grouping(char item) {
        user_input::Menu('S', 'U');
        user_input::Press(static_cast<UINT>(item));
        Idle();
        EXPECT_WHOLE_REPAINT(std::string("Shape > Grouping > ") + item);
    }
    ActionContext context{};
};

// The picture's place goes to a group of the frame and the four drawings,
// in record order; the group stands where the picture stood, its size; Undo
// brings the picture back, Redo the group.
TEST_F(MetafileConversion, ConvertToGroupPutsTheRecordsShapesInThePicturesPlace) {
    PagePoint at{};
    const WORD picture = Picture(Drawing(), &at);
    ASSERT_EQ(TypeOf(picture), kSheetForeign);
    const std::vector<WORD> before = Members(0);
    const size_t slot = std::find(before.begin(), before.end(), picture) - before.begin();
    Click(at);
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, picture);
    Grouping('C');
    const std::vector<WORD> after = Members(0);
    ASSERT_EQ(after.size(), before.size());
    const WORD group = after[slot];
    ASSERT_EQ(TypeOf(group), kSheetGroup) << "the group takes the picture's slot";
    EXPECT_EQ(TypeOf(picture), 0) << "the picture is gone";
    const TransformRow g = Transform(group);
    EXPECT_NEAR(g.PinX.value, at.x, 1e-9);
    EXPECT_NEAR(g.Width.value, 1.0, 1e-9);
    EXPECT_NEAR(g.Height.value, 1.0, 1e-9);
    const std::vector<WORD> shapes = Members(group);
    ASSERT_EQ(shapes.size(), 5u) << "the frame, a rectangle, an ellipse, a line and a text";
    // The frame fills the group; the rectangle is its top left quarter.
    const TransformRow frame = Transform(shapes[0]), rect = Transform(shapes[1]), ellipse = Transform(shapes[2]);
    EXPECT_NEAR(frame.Width.value, 1.0, 1e-6);
    EXPECT_NEAR(frame.PinX.value, 0.5, 1e-6);
    EXPECT_NEAR(rect.PinX.value, 0.25, 1e-6);
    EXPECT_NEAR(rect.PinY.value, 0.75, 1e-6);
    EXPECT_NEAR(rect.Width.value, 0.5, 1e-6);
    EXPECT_NEAR(ellipse.PinX.value, 0.75, 1e-6);
    EXPECT_NEAR(ellipse.PinY.value, 0.25, 1e-6);
    // The text's character row runs over its two characters and the closing zero.
    const auto text = std::find_if(shapes.begin(), shapes.end(),
                                   [&](WORD s) { return started_drawing::ShapeTextIn(view, s) == "Hi"; });
    ASSERT_NE(text, shapes.end());
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    WORD run = 0;
    ASSERT_EQ(SeekSheetCell(&c, *text, kSectionChar, 0, kNoCell), 0);
    ASSERT_GE(c.rowRef->size, 2u);
    std::memcpy(&run, c.rowRef->address, sizeof run);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(run, 3);

    user_input::Ctrl('Z');
    Idle();
    EXPECT_WHOLE_REPAINT("Ctrl+Z");
    EXPECT_EQ(TypeOf(picture), kSheetForeign);
    EXPECT_EQ(TypeOf(group), 0);
    user_input::Ctrl('Y');
    Idle();
    EXPECT_EQ(TypeOf(picture), 0);
    EXPECT_EQ(Members(0).size(), before.size());
}

// Ungroup of a metafile picture converts it and dissolves the group: the
// drawings stand on the page in the picture's place.
TEST_F(MetafileConversion, UngroupOfAPictureLeavesItsShapesOnThePage) {
    PagePoint at{};
    const WORD picture = Picture(Drawing(), &at);
    const size_t count = Members(0).size();
    Click(at);
    Grouping('U');
    EXPECT_EQ(TypeOf(picture), 0);
    EXPECT_EQ(Members(0).size(), count - 1 + 5);
}

// A metafile of records that draw nothing gives a group of the frame alone.
TEST_F(MetafileConversion, OnlyIgnoredRecordsGiveTheFrameAlone) {
    MetaBytes m;
    m.Add(META_SETROP2, {13}).Add(META_SETPOLYFILLMODE, {1}).Add(META_SAVEDC, {}).Add(META_RESTOREDC, {-1});
    PagePoint at{};
    std::vector<WORD> before;
    const WORD group = Converted(m, &before, &at);
    ASSERT_EQ(TypeOf(group), kSheetGroup);
    EXPECT_EQ(Members(group).size(), 1u);
}

// Cancel in the progress dialog, at whichever record it comes: no group, the
// picture as it was, the page as it was.
TEST_F(MetafileConversion, CancelLeavesThePictureAndNoGroup) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = scripted_owner::OwnerProc;
    wc.lpszClassName = "ConversionScript";
    RegisterClassA(&wc);
    HWND script = CreateWindowExA(0, "ConversionScript", "Script", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MetaBytes m = Drawing();
    for (int i = 0; i < 200; ++i) m.Add(META_RECTANGLE, {720, 720, 0, 0});
    PagePoint at{};
    const WORD picture = Picture(m, &at);
    const std::vector<WORD> before = Members(0);
    Click(at);
    bool cancelled = false;
    user_input::WhenOpen(script, "Convert To Group", [&](HWND d) {
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        cancelled = true;
    });
    Grouping('C');
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Members(0), before);
    EXPECT_EQ(TypeOf(picture), kSheetForeign);
    scripted_owner::Current() = {};
    DestroyWindow(script);
}

// A picture inside a turned and flipped group converts into a group whose
// own angle and flips cancel those of the group: upright on the page.
TEST_F(MetafileConversion, InsideATurnedAndFlippedGroupTheResultStandsUpright) {
    PagePoint at{};
    const WORD picture = Picture(Drawing(), &at);
    ASSERT_EQ(ClearSelection(view, 0), 0);
    ASSERT_EQ(SelectShapeInView(view, picture, false), 0);
    ASSERT_EQ(RunCommand(window, kCmdGroup, nullptr), 0);
    Idle();
    const WORD outer = sheet_places::RecordOf(view, picture).parent;
    ASSERT_EQ(TypeOf(outer), kSheetGroup);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ASSERT_EQ(SeekSheet(&c, outer), 0);
    ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, 1, 6, 0.6, 81, nullptr), 0);
    ASSERT_EQ(SetCellInteger(&c, kSectionSingleRows, 1, 7, 1, nullptr), 0);
    ActionContext action{};
    action.document = doc;
    action.commandWindow = window;
    WORD group = 0xFFFF;
    ASSERT_EQ(ConvertPictureToGroup(&action, &c, picture, &group), 0);
    ReleaseSheetCursor(&c);
    Idle();
    EXPECT_EQ(sheet_places::RecordOf(view, group).parent, outer);
    const TransformRow o = Transform(outer), g = Transform(group);
    const double sense = (o.FlipX != 0) != (o.FlipY != 0) ? -1 : 1;
    EXPECT_NEAR(std::remainder(o.Angle.value + sense * g.Angle.value, 2 * M_PI), 0, 1e-9) << "no turn on the page";
    EXPECT_EQ((o.FlipX != 0) != (g.FlipX != 0), false) << "no mirror on the page";
    EXPECT_EQ(Members(group).size(), 5u);
}

// 3,000 rectangles: more members than a group's own cells can list as their
// dependents (about 2,700). They go into nested member lists of the group, which keep
// every shape in its place, follow the group's size, are saved and read
// back, and dissolve with the group: Ungroup leaves all 3,000 on the page.
TEST_F(MetafileConversion, AGroupOfThreeThousandShapesIsSavedReopenedAndUngrouped) {
    constexpr int kShapes = 3000;
    MetaBytes m;
    m.objects = 1;
    m.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0xFF, 0, 0}).Add(META_SELECTOBJECT, {0});
    // Rectangle i is 10 x 20 units at column i % 100, row i / 100 (records give bottom, right, top, left).
    for (int i = 0; i < kShapes; ++i) {
        const int left = (i % 100) * 14, top = (i / 100) * 28;
        m.Add(META_RECTANGLE, {top + 20, left + 10, top, left});
    }
    PagePoint at{};
    std::vector<WORD> before;
    const WORD group = Converted(m, &before, &at);
    ASSERT_EQ(TypeOf(group), kSheetGroup);
    // The group's shapes in stacking order, through its nested lists.
    auto shapesOf = [&](WORD g, size_t* lists) {
        std::vector<WORD> out;
        *lists = 0;
        for (WORD member : Members(g)) {
            if (TypeOf(member) != kSheetPage) {
                out.push_back(member);
                continue;
            }
            ++*lists;
            for (WORD inner : Members(member)) out.push_back(inner);
        }
        return out;
    };
    size_t lists = 0;
    std::vector<WORD> shapes = shapesOf(group, &lists);
    ASSERT_EQ(shapes.size(), size_t(kShapes + 1)) << "the frame and every rectangle";
    EXPECT_GT(lists, 0u);
    // Rectangle i's centre on the page: the picture's inch square about its pin.
    auto expected = [&](int i) {
        const double x = ((i % 100) * 14 + 5) / 1440.0, y = 1 - ((i / 100) * 28 + 10) / 1440.0;
        return PagePoint{at.x - 0.5 + x, at.y - 0.5 + y};
    };
    for (int i : {0, 999, 2500, kShapes - 1}) {
        const sheet_places::PagePlace p = sheet_places::OnPage(view, shapes[1 + i]);
        EXPECT_NEAR(p.x, expected(i).x, 1e-6) << "rectangle " << i;
        EXPECT_NEAR(p.y, expected(i).y, 1e-6) << "rectangle " << i;
        EXPECT_NEAR(p.width, 10 / 1440.0, 1e-6) << "rectangle " << i;
    }
    // The last rectangle moved an inch right, past the group's frame: the
    // refit grows the group, and every shape stays where it stands.
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const double movedX = Transform(shapes.back()).PinX.value + 1;
    ASSERT_EQ(SeekSheet(&c, shapes.back()), 0);
    ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, 1, 0, movedX, kUnitInches, nullptr), 0);
    ReleaseSheetCursor(&c);
    const PagePoint last{expected(kShapes - 1).x + 1, expected(kShapes - 1).y};
    ASSERT_EQ(UpdateGroupShape(view->shownSheetRef, group, nullptr), 0);
    Idle();
    const double grown = Transform(group).Width.value;
    EXPECT_GT(grown, 1.5);
    for (int i : {0, 2500, kShapes - 1}) {
        const sheet_places::PagePlace p = sheet_places::OnPage(view, shapes[1 + i]);
        const PagePoint want = i == kShapes - 1 ? last : expected(i);
        EXPECT_NEAR(p.x, want.x, 1e-6) << "rectangle " << i << " refitted";
        EXPECT_NEAR(p.y, want.y, 1e-6) << "rectangle " << i << " refitted";
    }
    // Twice as wide, the group stretches the last rectangle with it.
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const double width = Transform(group).Width.value;
    ASSERT_EQ(SeekSheet(&c, group), 0);
    ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, 1, 2, 2 * width, kUnitInches, nullptr), 0);
    Idle();
    EXPECT_NEAR(sheet_places::OnPage(view, shapes.back()).width, 20 / 1440.0, 1e-6);
    ASSERT_EQ(SeekSheet(&c, group), 0);
    ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, 1, 2, width, kUnitInches, nullptr), 0);
    ReleaseSheetCursor(&c);
    Idle();

    // Saved with Ctrl+S, closed and opened again: the same group.
    user_input::Ctrl('S');
    Idle();
    const std::string file = (fs::path(TestRootDir()) / (started_drawing::TestFileStem() + ".pxd")).string();
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    ASSERT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
    doc = nullptr;
    ASSERT_EQ(OpenFileByName(file.c_str(), false), 0);
    doc = FirstDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->firstWindow, nullptr);
    window = doc->firstWindow->window;
    view = GetDrawingView(window);
    ASSERT_NE(view, nullptr);
    Idle();
    ASSERT_EQ(shapesOf(group, &lists), shapes) << "read back as saved";
    EXPECT_NEAR(sheet_places::OnPage(view, shapes.back()).x, last.x, 1e-6);

    // Ungroup: every shape on the page in its place, no list left.
    Click(at);
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, group);
    Grouping('U');
    const std::vector<WORD> after = Members(0);
    EXPECT_EQ(after.size(), before.size() + kShapes);
    EXPECT_EQ(TypeOf(group), 0);
    for (WORD member : after) EXPECT_NE(TypeOf(member), kSheetPage);
    const sheet_places::PagePlace moved = sheet_places::OnPage(view, shapes.back());
    EXPECT_EQ(sheet_places::RecordOf(view, shapes.back()).parent, 0);
    EXPECT_NEAR(moved.x, last.x, 1e-6);
    EXPECT_NEAR(moved.y, last.y, 1e-6);
}

}  // namespace
