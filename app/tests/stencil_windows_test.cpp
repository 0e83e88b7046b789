// The stencil window as the started program shows it (headless): the
// masters of a document open in a stencil window of an MDI child frame
// through the view opener, are placed and painted, are selected by a press,
// and Arrange Icons and the view modes run as commands on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <string>

#include "app/tests/event_sink.h"
#include "app/tests/recorded_commands.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "ole/drag_handover.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/user/dialogs/message_box.h"
#include "core/base/app_control_block.h"
#include "controlbars/bar_services.h"
#include "core/store/object_store.h"
#include "document/commands/document_settings.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "formula/recalc/store_formula.h"
#include "sheet/section_map.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/window_kind_commands.h"
#include "shell/documents/open_by_name.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "stencil/icons/icon_editor_window.h"
#include "stencil/masters/master_commands.h"
#include "stencil/masters/master_properties.h"
#include "stencil/views/stencil_commands.h"
#include "drawwin/glue/master_source.h"
#include "stencil/views/stencil_window.h"
#include "tests/support/test_env.h"
#include "model/glue/shape_ends.h"
#include "ole/master_drag_drop.h"
#include "ole/shape_drag_drop.h"
#include "platform/com/drag_drop.h"
#include "platform/com/message_filter.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "shell/actions/action.h"
#include "stencil/drag/master_drag.h"
#include "stencil/drag/master_drag_drop.h"
#include "document/file_header.h"
#include "document/memory_image.h"
#include "platform/kernel/memory.h"
#include "shell/documents/transfer_formats.h"

namespace {

namespace fs = std::filesystem;

class StencilWindowProgram : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(doc->masterList, nullptr);
        // Masters placed far apart and in no reading order.
        const WORD at[3][2] = {{300, 40}, {40, 50}, {40, 400}};
        for (int i = 0; i < 3; ++i) {
            BlockRef* m = nullptr;
            ASSERT_EQ(CreateBlock(doc->masterList, &m, kMasterType, kNoId, 0xFFFE), 0);
            InitMasterRecord(reinterpret_cast<MasterRecord*>(m->address), 2, kIconNormal, 0);
            reinterpret_cast<MasterRecord*>(m->address)->gridX = at[i][0];
            reinterpret_cast<MasterRecord*>(m->address)->gridY = at[i][1];
            ids[i] = m->id;
            const std::string name = "Master " + std::to_string(i);
            StoreSheetName(doc->masterList, m->id, name.c_str(), nullptr);
            ReleaseBlock(&m, nullptr, 0);
        }
        ClearErrorTrace();
    }
    WORD Position(WORD id, int axis) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(doc->masterList, &m, id, 0), 0);
        const MasterRecord* r = reinterpret_cast<const MasterRecord*>(m->address);
        const WORD v = axis ? r->gridY : r->gridX;
        ReleaseBlock(&m, nullptr, 0);
        return v;
    }
    // The document's masters in a stencil window of their own, painted once.
    StencilWindowRecord* OpenStencil(HWND* out) {
        *out = 0;
        EXPECT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, out), 0);
        StencilWindowRecord* w = GetStencilWindow(*out);
        EXPECT_NE(w, nullptr) << "no stencil window was made";
        if (w) UpdateWindow(*out);
        return w;
    }
    // Gives the master a page sheet holding boxes at the pins; the cursor
    // stays on the last one (the caller releases it and the master).
    WORD AddBoxes(BlockRef* m, SheetCursor* c, std::initializer_list<double> pinsX) {
        InitSheetCursor(c, m, 0);
        EXPECT_EQ(CreateSheet(c, kSheetPage, nullptr), 0);
        const WORD page = c->sheet;
        for (double x : pinsX) {
            EXPECT_EQ(SeekSheet(c, page), 0);
            EXPECT_EQ(CreateShape(c, page, x, 0.5, 1, 1, nullptr), 0);
        }
        return c->sheet;
    }
    WORD ids[3] = {};
};

TEST_F(StencilWindowProgram, TheMastersOpenInAStencilWindowThatSelectsAndArranges) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    ASSERT_NE(view, 0u) << "no stencil window was made";
    StencilWindowRecord* w = GetStencilWindow(view);
    ASSERT_NE(w, nullptr);
    char cls[16] = {};
    GetClassNameA(view, cls, sizeof cls);
    EXPECT_STREQ(cls, "PLEXAD");
    EXPECT_NE(GetParent(view), 0u) << "in an MDI child frame";
    UpdateWindow(view);
    ASSERT_TRUE(w->layout.valid) << "the first paint placed the cells";
    ASSERT_TRUE(HasCell(&w->layout, ids[1]));

    // A press on a master selects it; the selection is the window's operand.
    RECT icon{};
    ASSERT_EQ(GetCellRect(&w->layout, ids[1], &icon), 0);
    TrackCopy t{};
    t.x = icon.left + 2 + w->layout.viewportX;
    t.y = icon.top + 2 + w->layout.viewportY;
    // The drawing windows' master source: a stencil window of this copy
    // with a selection is live, another window is not.
    EXPECT_EQ(LiveMasterSelection({static_cast<DWORD>(view), 1}).window, 0u) << "nothing selected yet";
    SendObjectMessage(view, kTrackFirstPress, &t);
    EXPECT_TRUE(IsMasterSelected(&w->selection, ids[1]));
    EXPECT_EQ(LiveMasterSelection({static_cast<DWORD>(view), 1}).window, static_cast<DWORD>(view));
    EXPECT_EQ(LiveMasterSelection({static_cast<DWORD>(GetParent(view)), 1}).window, 0u) << "its frame is none";

    // Arrange Icons run on the window: reading order, first row first.
    ASSERT_EQ(RunCommand(view, kCmdArrangeIcons, nullptr), 0);
    EXPECT_EQ(Position(ids[1], 1), Position(ids[0], 1)) << "one row";
    EXPECT_LT(Position(ids[1], 0), Position(ids[0], 0));
    EXPECT_LT(Position(ids[0], 0), Position(ids[2], 0));
    // The view modes: the window's effective mode carries the check mark.
    ASSERT_EQ(RunCommand(view, kCmdViewNamesOnly, nullptr), 0);
    EXPECT_EQ(GetStencilViewMode(doc->masterList), kViewNamesOnly);
    EXPECT_EQ(EffectiveViewMode(w), kViewNamesOnly);
    ASSERT_NE(BarViews()->StencilDisplayWord, nullptr);
    EXPECT_EQ(BarViews()->StencilDisplayWord(view), kViewNamesOnly) << "the bars see the mode";
}

}  // namespace

namespace {

// A master's icon rendered from its shapes by the program's renderer: on a
// button face it has no transparent pixel, and a master of one shape gets
// the yellow face.
// With a stencil window active, File > Exit is there: it asks about the
// changed drawing (No here) and ends the program.
TEST_F(StencilWindowProgram, ExitIsThereWhileAStencilWindowIsActive) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    user_input::Idle();
    ASSERT_EQ(ActiveView(), view) << "the stencil window is not the active one";
    user_input::QuitCode() = -1;
    SetAlertResponse(IDNO);
    user_input::Menu('F', 'X');
    user_input::Idle();
    SetAlertResponse(0);
    EXPECT_EQ(user_input::QuitCode(), 0) << "Exit did not end the program";
    EXPECT_FALSE(IsOpenDocument(doc));
}

TEST_F(StencilWindowProgram, IconsOnButtonsAreOpaqueWithAYellowFaceForOneShape) {
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(doc->masterList, &m, ids[0], 0), 0);
    SheetCursor c;
    AddBoxes(m, &c, {0.5});
    ReleaseSheetCursor(&c);
    reinterpret_cast<MasterRecord*>(m->address)->shapeKind = 5;  // one shape
    rsvd_appcb.StencilIconsAsButtons = 1;
    rsvd_appcb.UpdateIconBorderOnly = 0;
    ASSERT_EQ(UpdateMasterIcon(m), 0);
    BlockRef* icon = nullptr;
    ASSERT_EQ(OpenMasterIcon(m, &icon), 0);
    BlockRef* pixels = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &pixels, kIconCopyType, kNoId, kNoIndex), 0);
    ASSERT_EQ(ConvertIconImage(pixels, kIconEditing, icon), 0);
    const BYTE* p = pixels->address + kIconHeaderBytes;
    int transparent = 0;
    for (int i = 0; i < 32 * 32; ++i) transparent += p[i] == kIconTransparent;
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(p[16 * 32 + 2], 11) << "the face beside the shape is yellow";
    EXPECT_EQ(p[16 * 32 + 31], 3) << "the outer edge is olive";
    ReleaseBlock(&pixels, nullptr, 0);
    ReleaseBlock(&icon, nullptr, 0);
    ReleaseBlock(&m, nullptr, 0);
}

}  // namespace

namespace {

// The master commands as the started program runs them on a stencil window:
// New Master names, places and selects the new master, master properties
// rename it, Duplicate copies it and Delete removes the copy.
TEST_F(StencilWindowProgram, NewMasterPropertiesDuplicateAndDeleteRunOnTheWindow) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    StencilWindowRecord* w = GetStencilWindow(view);
    ASSERT_NE(w, nullptr);
    UpdateWindow(view);
    auto name = [&](WORD id) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(doc->masterList, &m, id, 0), 0);
        char text[40] = {};
        GetMasterDisplayName(m, text, sizeof text);
        ReleaseBlock(&m, nullptr, 0);
        return std::string(text);
    };

    MasterPropertiesRecord r;
    DefaultMasterProperties(&r);
    std::strcpy(r.name, "Crate");
    r.nameState |= kFieldTouched;
    ASSERT_EQ(RunCommand(view, kCmdNewMaster, &r), 0);
    ASSERT_NE(r.masterId, 0xFFFF);
    const WORD made = r.masterId;
    EXPECT_EQ(name(made), "Crate");
    EXPECT_EQ(CountMasters(doc->masterList), 4);
    FlushAllChanges();
    EXPECT_TRUE(HasCell(&w->layout, made)) << "placed in the window";
    ASSERT_EQ(w->selection.items.size(), 1u);
    EXPECT_EQ(w->selection.items[0].masterId, made) << "and selected";

    MasterPropertiesRecord p{};
    p.size = kMasterPropertiesSize;
    std::strcpy(p.name, "Box");
    p.nameState = kFieldConstant | kFieldTouched;
    ASSERT_EQ(RunCommand(view, kCmdMasterProperties, &p), 0);
    EXPECT_EQ(name(made), "Box");

    ASSERT_EQ(RunCommand(view, kCmdDuplicateMasters, nullptr), 0);
    EXPECT_EQ(CountMasters(doc->masterList), 5);
    FlushAllChanges();
    ASSERT_EQ(w->selection.items.size(), 1u) << "the copy is selected";
    EXPECT_NE(w->selection.items[0].masterId, made);
    ASSERT_EQ(RunCommand(view, kCmdDeleteMasters, nullptr), 0);
    EXPECT_EQ(CountMasters(doc->masterList), 4);
}

}  // namespace

namespace {

// The user clicks a master of the stencil window and presses Delete: a
// client watching the masters hears the master about to go, named by its
// place in the stencil, before it is gone.
TEST_F(StencilWindowProgram, DeletingAMasterReachesAClientsSinkBeforeItGoes) {
    event_sink::Sink sink;
    event_sink::Watching watching;
    ASSERT_TRUE(watching.Start(0x4008, &sink)) << "no session for the object";
    HWND view = 0;
    StencilWindowRecord* w = OpenStencil(&view);
    ASSERT_NE(w, nullptr);
    RECT icon{};
    ASSERT_EQ(GetCellRect(&w->layout, ids[1], &icon), 0);
    user_input::ClickAt(user_input::ScreenOf(
        view, POINT{icon.left + 2 + w->layout.viewportX, icon.top + 2 + w->layout.viewportY}));
    user_input::Idle();
    ASSERT_TRUE(IsMasterSelected(&w->selection, ids[1])) << "the click selected no master";
    user_input::Press(VK_DELETE);
    user_input::Idle();
    EXPECT_EQ(CountMasters(doc->masterList), 2) << "Delete deleted no master";
    EXPECT_EQ(sink.InfoOf(0x4008), (std::vector<std::string>{"/doc=1 /master=2"}));
    watching.Stop();
    EXPECT_EQ(sink.refs, 1);
}

}  // namespace

namespace {

int CountWindows(DocumentRecord* doc) {
    int n = 0;
    for (DocWindowRecord* r = FirstWindowOfDocument(doc); r; r = NextWindowOfDocument(r)) ++n;
    return n;
}

// Edit Master does nothing while the master shapes are protected, and opens
// a drawing window on the master otherwise.
TEST_F(StencilWindowProgram, EditMasterOpensADrawingWindowUnlessMasterShapesAreProtected) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    StencilWindowRecord* w = GetStencilWindow(view);
    ASSERT_NE(w, nullptr);
    MasterPropertiesRecord r;
    DefaultMasterProperties(&r);
    ASSERT_EQ(RunCommand(view, kCmdNewMaster, &r), 0);  // a master with its page sheet
    SelectOnlyMaster(view, r.masterId, true);
    const int before = CountWindows(doc);
    doc->root->address[kRootProtectMasterShapes] = 1;
    ASSERT_EQ(RunCommand(view, kCmdEditMaster, nullptr), 0);
    EXPECT_EQ(CountWindows(doc), before);
    doc->root->address[kRootProtectMasterShapes] = 0;
    ASSERT_EQ(RunCommand(view, kCmdEditMaster, nullptr), 0);
    EXPECT_EQ(CountWindows(doc), before + 1);
}

}  // namespace

namespace {

// Edit Icon opens the icon editor on the selected master; a pencil stroke
// in it writes the icon through Change Icon, which Undo takes back.
TEST_F(StencilWindowProgram, EditIconOpensTheIconEditorWhoseStrokesUndo) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    ASSERT_NE(GetStencilWindow(view), nullptr);
    SelectOnlyMaster(view, ids[0], true);
    EditIconRecord edit{sizeof(EditIconRecord), 0};
    ASSERT_EQ(RunCommand(view, kCmdEditIcon, &edit), 0);
    const HWND editorWindow = edit.window;
    ASSERT_NE(editorWindow, 0u) << "no icon editor was made";
    IconEditorRecord* editor = GetIconEditor(editorWindow);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->master->id, ids[0]);
    const std::vector<BYTE> before = editor->layers.image;

    ActivateViewWindow(editorWindow);
    TrackCopy t{};
    t.x = 8 * 1 + 5;
    t.y = 8 * 2 + 5;
    SendObjectMessage(editorWindow, kTrackFirstPress, &t);
    SendObjectMessage(editorWindow, kTrackClick, &t);
    ASSERT_EQ(editor->layers.Image(1, 2), 0) << "the first colour, black";
    FlushAllChanges();
    EXPECT_EQ(editor->layers.Image(1, 2), 0) << "its own change does not reload";

    ASSERT_EQ(RunCommand(editorWindow, kCmdUndo, nullptr), 0);
    FlushAllChanges();
    EXPECT_EQ(editor->layers.image, before) << "the undone icon reloads the editor";
    // The Edit menu's Select All and Clear reach the editor's own commands:
    // the icon becomes transparent, and Undo brings it back.
    ASSERT_EQ(RunCommand(editorWindow, kCmdEditSelectAll, nullptr), 0);
    EXPECT_TRUE(editor->layers.selection);
    ASSERT_EQ(RunCommand(editorWindow, kCmdEditClear, nullptr), 0);
    FlushAllChanges();
    EXPECT_EQ(editor->layers.image, std::vector<BYTE>(before.size(), kIconTransparent));
    ASSERT_EQ(RunCommand(editorWindow, kCmdUndo, nullptr), 0);
    FlushAllChanges();
    EXPECT_EQ(editor->layers.image, before) << "the cleared icon comes back";
    // A second Edit Icon brings the same window to the front.
    EditIconRecord again{sizeof(EditIconRecord), 0};
    ASSERT_EQ(RunCommand(view, kCmdEditIcon, &again), 0);
    EXPECT_EQ(HWND(again.window), editorWindow);
}

}  // namespace

namespace {

// Context help over the stencil window: the master under the point is
// selected and answers with the help reference of its last shape; a master
// without one, or the background, leaves the request to the window's chain.
TEST_F(StencilWindowProgram, ContextHelpAnswersTheReferenceOfTheMasterUnderThePoint) {
    // Master 1 holds two shapes; the last one carries the reference.
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(doc->masterList, &m, ids[1], 0), 0);
    SheetCursor c;
    const WORD last = AddBoxes(m, &c, {0.5, 1.5});
    WORD position = 0, entry = 0;
    const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, 16, &position, &entry);
    ASSERT_EQ(InsertRows(&c, kSectionSingleRows, type, position, entry, nullptr, nullptr), 0);
    ASSERT_EQ(SeekSheet(&c, last), 0);
    ASSERT_EQ(SetCellString(&c, kSectionSingleRows, 16, 0, "shapes.hlp!Boxes", nullptr), 0);
    ReleaseSheetCursor(&c);
    ReleaseBlock(&m, nullptr, 0);
    ClearErrorTrace();

    HWND view = 0;
    StencilWindowRecord* w = OpenStencil(&view);
    ASSERT_NE(w, nullptr);
    auto ask = [&](POINT client, HelpHitTestRecord* r) {
        *r = HelpHitTestRecord{};
        ClientToScreen(view, &client);
        r->x = client.x;
        r->y = client.y;
        return RouteWindowMessage(view, kMsgHelpHitTest, 0, reinterpret_cast<LPARAM>(r));
    };
    auto iconPoint = [&](WORD id) {
        RECT icon{};
        EXPECT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        return POINT{icon.left + 2 + w->layout.viewportX - w->layout.windowOriginX,
                     icon.top + 2 + w->layout.viewportY - w->layout.windowOriginY};
    };
    HelpHitTestRecord r;
    EXPECT_EQ(ask(iconPoint(ids[1]), &r), 1);
    EXPECT_EQ(r.answer, 2u) << "a keyword";
    EXPECT_STREQ(r.helpKeyword, "Boxes");
    EXPECT_TRUE(IsMasterSelected(&w->selection, ids[1])) << "the master asked about is selected";

    ask(iconPoint(ids[0]), &r);
    EXPECT_NE(r.answer, 2u) << "a master without a reference";
    EXPECT_TRUE(IsMasterSelected(&w->selection, ids[0]));
    EXPECT_FALSE(IsMasterSelected(&w->selection, ids[1])) << "the selection was cleared first";
}

}  // namespace

// Masters dragged out of a stencil window with the mouse (input from the
// desktop's entries): dropped on a drawing window they go to Drop On Page,
// dropped back on their own stencil they move by the pointer's travel, and
// with Control they are copied there as new masters.
namespace master_drags {

using started_drawing::Pump;

using started_drawing::g_ran;
using started_drawing::Record;

// On the fixture's masters: the second one lies at the top left, with room
// below it.
class MasterDrags : public StencilWindowProgram {
protected:
    void SetUp() override {
        StencilWindowProgram::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &stencil), 0);
        ASSERT_NE(stencil, HWND{0});
        SendMessageA(App().frameWindow, WM_COMMAND, 1087, 0);  // tiled side by side
        Pump();
        UpdateWindow(stencil);
        w = GetStencilWindow(stencil);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->layout.valid);
        g_ran.clear();
        saved = {SetCommandHandler(1246, &Record<1246, 158>), SetCommandHandler(1244, &Record<1244, 30>),
                 SetCommandHandler(1487, &Record<1487, 0>)};
        static const CommandProperties kRecorded = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};
        for (WORD id : {1246, 1244}) SetCommandPropertyRecord(id, &kRecorded);
    }
    void TearDown() override {
        if (saved.size() == 3) {
            SetCommandHandler(1246, saved[0]);
            SetCommandHandler(1244, saved[1]);
            SetCommandHandler(1487, saved[2]);
        }
        StencilWindowProgram::TearDown();
    }
    // The centre of a master's icon on the screen.
    POINT IconOnScreen(WORD id) {
        RECT icon{};
        EXPECT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        POINT p{(icon.left + icon.right) / 2 + w->layout.viewportX - w->layout.windowOriginX,
                (icon.top + icon.bottom) / 2 + w->layout.viewportY - w->layout.windowOriginY};
        ClientToScreen(stencil, &p);
        return p;
    }
    // The press read first, then the rest of the gesture queued, as the
    // drag loop reads the input that follows the drag's start itself.
    void QueuedDrag(POINT from, POINT to, bool ctrl) {
        InjectMouseMove(from.x, from.y);
        InjectMouseButton(MouseButton::Left, true, from.x, from.y);
        Pump();
        if (ctrl) InjectKey(VK_CONTROL, 0x1D, true, false, 0);
        for (int i = 1; i <= 4; ++i)
            InjectMouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        InjectMouseButton(MouseButton::Left, false, to.x, to.y);
        if (ctrl) InjectKey(VK_CONTROL, 0x1D, false, false, 0);
        Pump();
    }
    // The stamp's gesture on the drawing window: the press read (the button
    // is down as the drag begins), the moves and the release queued for the
    // drag loop.
    void PressAndQueueStampDrag() {
        RECT client{};
        GetClientRect(window, &client);
        POINT from{client.right / 3, client.bottom / 2}, to{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &from);
        ClientToScreen(window, &to);
        InjectMouseMove(from.x, from.y);
        InjectMouseButton(MouseButton::Left, true, from.x, from.y);
        Pump();
        for (int i = 1; i <= 4; ++i) InjectMouseMove(from.x + (to.x - from.x) * i / 4, to.y);
        InjectMouseButton(MouseButton::Left, false, to.x, to.y);
    }
    HWND stencil = 0;
    StencilWindowRecord* w = nullptr;
    std::vector<CommandHandler> saved;
};

TEST_F(MasterDrags, AMasterDroppedOnADrawingWindowGoesToDropOnPageAsACopy) {
    RECT client{};
    GetClientRect(window, &client);
    POINT to{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &to);
    ASSERT_EQ(WindowFromPoint(to), window) << "the drawing window lies beside the stencil";
    QueuedDrag(IconOnScreen(ids[1]), to, false);
    ASSERT_EQ(g_ran.size(), 1u) << "Drop On Page alone: a copy deletes nothing";
    EXPECT_EQ(g_ran[0].id, 1246);
    EXPECT_EQ(g_ran[0].window, window);
    EXPECT_EQ(g_ran[0].At<WORD>(0), 158);
    EXPECT_NE(g_ran[0].At<DWORD>(2), 0u) << "the drag's data object";
    EXPECT_EQ(g_ran[0].At<DWORD>(8), 1u) << "the effect: a copy";
}

// Back on their own stencil: a plain drop moves the master (1240) by the
// pointer's travel; with Control the drop makes new masters (1244) there.
TEST_F(MasterDrags, OnItsOwnStencilAMasterMovesOrWithControlIsCopied) {
    const POINT from = IconOnScreen(ids[1]);
    const POINT to{from.x, from.y + 60};
    ASSERT_EQ(WindowFromPoint(to), stencil);
    const int before = Position(ids[1], 1);
    const WORD nodes = CountHandlerNodes(stencil);
    QueuedDrag(from, to, false);
    EXPECT_TRUE(g_ran.empty()) << "a move runs neither 1244 nor 1487";
    EXPECT_EQ(CountHandlerNodes(stencil), nodes) << "the masters' drag image is gone with the drag";
    const int ppi = w->layout.pixelsPerInch;
    EXPECT_NEAR(Position(ids[1], 1) - before, 60 * kGridUnitsPerInch / ppi, 2) << "moved by the travel in grid units";

    g_ran.clear();
    const POINT again = IconOnScreen(ids[1]);
    const int x = Position(ids[1], 0), y = Position(ids[1], 1);
    QueuedDrag(again, POINT{again.x, again.y + 40}, true);
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].id, 1244);
    EXPECT_EQ(g_ran[0].window, stencil);
    EXPECT_EQ(g_ran[0].At<WORD>(0), 30);
    EXPECT_EQ(g_ran[0].At<DWORD>(6), 1u) << "the effect: a copy";
    // The drop point in grid units: where the master's place went with the pointer.
    EXPECT_NEAR(g_ran[0].At<LONG>(10), x, 2);
    EXPECT_NEAR(g_ran[0].At<LONG>(14), y + 40 * kGridUnitsPerInch / ppi, 2);
}

// A paint of the stencil window in the middle of a master's drag over it,
// as when a window over it goes, leaves the masters' image on the screen as
// it was, and the drop leaves the screen as a full repaint shows it. The
// master gets a shape and its icon from it, as Update Icon makes it: a
// master without one has a blank icon, whose drag image shows nothing.
TEST_F(MasterDrags, APaintDuringAMastersDragKeepsItsImageWhole) {
    {
        BlockRef* m = nullptr;
        ASSERT_EQ(OpenBlockById(doc->masterList, &m, ids[1], 0), 0);
        SheetCursor c;
        AddBoxes(m, &c, {0.5});
        ReleaseSheetCursor(&c);
        const auto borderOnly = rsvd_appcb.UpdateIconBorderOnly;
        rsvd_appcb.UpdateIconBorderOnly = 0;
        EXPECT_EQ(UpdateMasterIcon(m), 0);
        rsvd_appcb.UpdateIconBorderOnly = borderOnly;
        ReleaseBlock(&m, nullptr, 0);
        FlushAllChanges();
        UpdateWindow(stencil);
        ASSERT_TRUE(w->layout.valid);
    }
    const POINT from = IconOnScreen(ids[1]);
    const POINT to{from.x + 10, from.y + 60};
    ASSERT_EQ(WindowFromPoint(to), stencil);
    whole_repaint::PaintDuringDrag paint(stencil);
    InjectMouseMove(from.x, from.y);
    paint.Start("a master's drag on its stencil");
    InjectMouseButton(MouseButton::Left, true, from.x, from.y);
    Pump();
    // The drag's loop reads what follows its start: the check among the moves.
    for (int i = 1; i <= 4; ++i) {
        InjectMouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        if (i == 3) paint.Queue();
    }
    InjectMouseButton(MouseButton::Left, false, to.x, to.y);
    Pump();
    EXPECT_TRUE(paint.Result());
    EXPECT_WHOLE_REPAINT("a master's drop on its stencil");
}

// The drawing windows' drop of the current master between two points: Drop
// On Page with both points, their midpoint and the data object carrying the
// master; only a drawing view drops, and only a current master.
TEST_F(MasterDrags, TheCurrentMasterDropsBetweenTwoPoints) {
    SelectOnlyMaster(stencil, ids[1], true);
    ASSERT_EQ(CurrentMasterWindow(nullptr), stencil);
    SnapResult first{}, second{};
    first.part[0].coordinate = 1;
    first.part[1].coordinate = 2;
    second.part[0].coordinate = 3;
    second.part[1].coordinate = 6;
    second.part[1].kind = 2;
    ASSERT_EQ(DropObjectBetweenPoints(window, &first, &second), 0);
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].id, 1246);
    EXPECT_EQ(g_ran[0].window, window);
    EXPECT_EQ(g_ran[0].At<WORD>(0), 158);
    EXPECT_NE(g_ran[0].At<DWORD>(2), 0u) << "the master's data object";
    EXPECT_EQ(g_ran[0].At<WORD>(6), 1);
    EXPECT_EQ(g_ran[0].At<double>(12), 2.0);
    EXPECT_EQ(g_ran[0].At<double>(20), 4.0);
    EXPECT_EQ(g_ran[0].At<WORD>(84 + 28 + 8), 2) << "the second point whole";
    EXPECT_NE(DropObjectBetweenPoints(stencil, &first, &second), 0) << "a stencil window is no drawing view";
    ClearMasterSelection(stencil);
    EXPECT_NE(DropObjectBetweenPoints(window, &first, &second), 0) << "no current master";
    ClearErrorTrace();
    EXPECT_EQ(g_ran.size(), 1u);
}

// The stamp's drag of a master of several shapes: the current master leaves
// its stencil on the program's drag, offering a copy, and drops on the
// drawing window through Drop On Page.
TEST_F(MasterDrags, TheCurrentMasterIsDraggedOutAsACopy) {
    SelectOnlyMaster(stencil, ids[1], true);
    ASSERT_EQ(CurrentMasterWindow(nullptr), stencil);
    PressAndQueueStampDrag();
    g_ran.clear();
    EXPECT_EQ(DragCurrentMaster(window), 0);
    ASSERT_EQ(g_ran.size(), 1u) << "Drop On Page alone";
    EXPECT_EQ(g_ran[0].id, 1246);
    EXPECT_EQ(g_ran[0].window, window);
    EXPECT_EQ(g_ran[0].At<DWORD>(8), 1u) << "a copy";
    EXPECT_EQ(CountMasters(w->masterList), int(std::size(ids))) << "the stencil keeps its masters";

    ClearMasterSelection(stencil);
    g_ran.clear();
    EXPECT_EQ(DragCurrentMaster(window), 0) << "no current master: nothing to drag";
    EXPECT_TRUE(g_ran.empty());
}

// While a drag runs, the message filter asks no busy question: a call the
// callee keeps rejecting as busy is given up, though the user would answer
// Retry. Once the drag is over the question is asked again.
DWORD g_busyAnswer = 0;
WORD RecordBusyAnswer(ActionContext* context, void* parameter) {
    auto* filter = static_cast<IMessageFilter*>(rsvd_appcb.MessageFilter);
    g_busyAnswer = filter->RetryRejectedCall(0, 60000, SERVERCALL_RETRYLATER);
    return Record<1246, 158>(context, parameter);
}

TEST_F(MasterDrags, TheDragAsksNoBusyQuestion) {
    IMessageFilter* filter = CreateStandardMessageFilter(App().frameWindow, "Plexa", nullptr);
    ASSERT_NE(filter, nullptr);
    void* installed = rsvd_appcb.MessageFilter;
    rsvd_appcb.MessageFilter = filter;
    SetCommandHandler(1246, &RecordBusyAnswer);
    SelectOnlyMaster(stencil, ids[1], true);
    PressAndQueueStampDrag();
    g_busyAnswer = 0;
    SetAlertResponse(IDRETRY);
    EXPECT_EQ(DragCurrentMaster(window), 0);
    EXPECT_EQ(g_ran.size(), 1u) << "dropped";
    EXPECT_EQ(g_busyAnswer, 0xFFFFFFFFu) << "given up without a question";
    EXPECT_EQ(filter->RetryRejectedCall(0, 60000, SERVERCALL_RETRYLATER), 0u) << "asked, and retried at once";
    SetAlertResponse(0);
    rsvd_appcb.MessageFilter = installed;
    filter->Release();
}

}  // namespace master_drags

namespace {

// The drawing windows' master source hands out the current master
// selection as a data object of the program's drags: copy only, its record
// naming the selected master; with nothing selected there is none.
TEST_F(StencilWindowProgram, TheCurrentMasterSelectionIsADataObjectOfTheProgramsDrags) {
    HWND stencil = 0;
    StencilWindowRecord* w = OpenStencil(&stencil);
    ASSERT_NE(w, nullptr);
    SelectOnlyMaster(stencil, ids[2], true);
    IMasterSource* source = nullptr;
    ASSERT_EQ(NewSheetCOMObject(view->shownSheetRef, kMasterSourceCurrent, &source), 0);
    ASSERT_NE(source, nullptr);
    IUnknown* object = nullptr;
    ASSERT_EQ(source->GetMasterDataObject(&object), 0);
    ASSERT_NE(object, nullptr);
    void* data = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDataObject, &data), S_OK);
    const DWORD handle = DragDataObjectHandle(static_cast<IDataObject*>(data));
    static_cast<IDataObject*>(data)->Release();
    const StencilDragRecord* record = OwnStencilRecord(handle);
    ASSERT_NE(record, nullptr) << "the program's own data object carries the stencil's record";
    EXPECT_EQ(record->size, kStencilDragRecordBytes);
    EXPECT_EQ(record->pressed, ids[2]);
    EXPECT_EQ(record->count, 1);
    // The one master's icon, as a block image of the version-2 format.
    FORMATETC f{GetTransferFormats()->slots[kSlotIcon], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    ASSERT_EQ(static_cast<IDataObject*>(data)->GetData(&f, &m), S_OK);
    DWORD version = 0;
    std::memcpy(&version, static_cast<const BYTE*>(GlobalLock(m.hGlobal)) + offsetof(FileHeader, version), 4);
    GlobalUnlock(m.hGlobal);
    EXPECT_EQ(version, kFileVersion2);
    BlockRef* master = nullptr;
    ASSERT_EQ(OpenBlockById(doc->masterList, &master, ids[2], 0), 0);
    std::vector<BYTE> icon;
    ASSERT_EQ(SaveMasterIconBytes(master, &icon), 0);
    ReleaseBlock(&master, nullptr, 0);
    BlockRef* read = nullptr;
    ASSERT_EQ(OpenMemoryAsStore(doc->root, &read, m.hGlobal, kNoId, kNoIndex), 0);
    EXPECT_EQ(std::vector<BYTE>(read->address, read->address + read->size), icon);
    ReleaseBlock(&read, nullptr, 0);
    ReleaseStgMedium(&m);
    EXPECT_EQ(source->ReleaseMasterDataObject(object), 0);
    // Two masters have no one icon.
    SelectOnlyMaster(stencil, ids[1], true);
    SelectMaster(stencil, ids[2]);
    object = nullptr;
    ASSERT_EQ(source->GetMasterDataObject(&object), 0);
    ASSERT_EQ(object->QueryInterface(IID_IDataObject, &data), S_OK);
    EXPECT_EQ(static_cast<IDataObject*>(data)->GetData(&f, &m), DV_E_FORMATETC);
    static_cast<IDataObject*>(data)->Release();
    EXPECT_EQ(source->ReleaseMasterDataObject(object), 0);
    // A second window, not the current one, has none to give.
    HWND second = 0;
    ASSERT_NE(OpenStencil(&second), nullptr);
    IUnknown* none = nullptr;
    EXPECT_EQ(SendObjectMessage(second, kMsgProvideDragObject, &none), 0xFFFF);
    EXPECT_EQ(none, nullptr);

    ClearMasterSelection(stencil);
    object = nullptr;
    EXPECT_NE(source->GetMasterDataObject(&object), 0) << "nothing selected";
    EXPECT_EQ(object, nullptr);
    ClearErrorTrace();
    source->Release();
}

// The frame hands the stencil's drag object over by its token: the token is
// the object's handle, given back once; a second give-back, a token never
// handed over and a hand-over asked of a window rather than the frame do
// nothing but answer 2223 or pass on.
TEST_F(StencilWindowProgram, AHandedOverDragObjectIsGivenBackOnceByItsToken) {
    HWND stencil = 0;
    ASSERT_NE(OpenStencil(&stencil), nullptr);
    SelectOnlyMaster(stencil, ids[2], true);
    IDataObject* data = nullptr;
    DWORD token = 0;
    ASSERT_EQ(GetDragDataObject(stencil, &data, &token), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(token, DragDataObjectHandle(data)) << "the token is the object's handle";
    EXPECT_TRUE(IsOwnDragDataObject(token));
    data->AddRef();  // held here past the hand-over's end
    NotifyDragSourceWindow(stencil, data, token);
    EXPECT_EQ(SendObjectMessage(kApplicationChain, kMsgReleaseDragObject, &token), kErrDragHandOver) << "once";
    DWORD forged = token + 4;
    EXPECT_EQ(SendObjectMessage(kApplicationChain, kMsgReleaseDragObject, &forged), kErrDragHandOver);
    ClearErrorTrace();
    EXPECT_TRUE(IsOwnDragDataObject(token)) << "the caller's own reference still holds it";
    data->Release();
    EXPECT_FALSE(IsOwnDragDataObject(token)) << "given up with the last reference";
    DragHandOver ask{sizeof ask, 0, stencil, 0};
    SendObjectMessage(stencil, kMsgHandOverDragObject, &ask);
    EXPECT_EQ(ask.token, 0u) << "only the frame hands over";
}

}  // namespace
