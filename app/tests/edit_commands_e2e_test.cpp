// The edit commands in the started program (headless), driven only by
// input: keys through the program's own message loop (its accelerators),
// menus opened by Alt and their mnemonics, clicks, double-clicks and wheel
// turns at screen points, toolbar buttons at the places the bar laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup/message_loop.h"
#include "app/tests/started_drawing.h"
#include "app/tests/whole_repaint.h"
#include "app/tests/user_input.h"
#include "controlbars/bar_records.h"
#include "core/store/array_block.h"
#include "controlbars/control_bar.h"
#include "model/shapes/selection_blocks.h"
#include "dialogs/engine/dialog_runner.h"
#include "ole/clipboard_queries.h"
#include "platform/user/dialogs/message_box.h"
#include "ole/document_commands.h"
#include "ole/document_rendering.h"
#include "ole/item_monikers.h"
#include "ole/item_names.h"
#include "platform/com/ole_object.h"
#include "platform/com/task_memory.h"
#include "platform/com/moniker.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_text.h"
#include "shell/commands/window_kind_commands.h"
#include "platform/kernel/memory.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/section_map.h"
#include "shell/application_state.h"
#include "shell/documents/transfer_formats.h"
#include "tests/support/command_output.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// The program's own loop for what waits: each message through its filters
// (the accelerators among them) before its window, then the idle work.
void Pump() {
    MSG m{};
    for (;;) {
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (FilterMessage(&m)) continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        DWORD idle = 0;
        while (RunIdleRound(&idle) && !PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) {
        }
        if (!PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) return;
    }
}

// Keys typed one stroke at a time, each when the program has taken in what
// the one before gave (a timer's tick comes only when no other message
// waits), so that a menu opened by one stroke reads the next in its loop.
struct Stroke {
    UINT vk;
    bool ctrl = false, shift = false, alt = false;
};
std::deque<Stroke> g_typed;

void TypeNext(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_typed.empty()) return (void)KillTimer(0, id);
    const Stroke s = g_typed.front();
    g_typed.pop_front();
    if (s.ctrl) InjectKey(VK_CONTROL, 0x1D, true, false, 0);
    if (s.shift) InjectKey(VK_SHIFT, 0x2A, true, false, 0);
    if (s.alt) InjectKey(VK_MENU, 0x38, true, false, 0);
    InjectKey(s.vk, 0, true, false, 0);
    InjectKey(s.vk, 0, false, false, 0);
    if (s.alt) InjectKey(VK_MENU, 0x38, false, false, 0);
    if (s.shift) InjectKey(VK_SHIFT, 0x2A, false, false, 0);
    if (s.ctrl) InjectKey(VK_CONTROL, 0x1D, false, false, 0);
}

void Type(std::initializer_list<Stroke> strokes) {
    g_typed.insert(g_typed.end(), strokes.begin(), strokes.end());
    const UINT_PTR timer = SetTimer(0, 0, 1, &TypeNext);
    MSG m{};
    while (!g_typed.empty() && GetMessageA(&m, 0, 0, 0)) {
        if (FilterMessage(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    KillTimer(0, timer);
    Pump();
    EXPECT_WHOLE_REPAINT("the keys typed");
}
Stroke Ctrl(UINT vk) { return {vk, true}; }
Stroke Alt(char menu) { return {UINT(menu), false, false, true}; }
const Stroke kEscape{VK_ESCAPE};
const Stroke kEnter{VK_RETURN};

// `plexa32 /p` of a copy of the file in a process of its own, and the text
// of the PDF it writes.
std::string PrintedText(const fs::path& drawing) {
    // In the test's own folder: the drawing may be the program folder's sample.
    const fs::path copy = fs::path(TestRootDir()) / fs::path(drawing).filename().replace_extension(".printed.pxd");
    fs::copy_file(drawing, copy, fs::copy_options::overwrite_existing);
    const fs::path pdf = fs::path(copy).replace_extension(".pdf");
    const std::string settings = TestRootDir() + "/print-settings", run = TestRootDir() + "/print-run";
    fs::create_directories(settings);
    fs::create_directories(run);
    const std::string command = "XDG_RUNTIME_DIR='" + run + "' PLEXA_WINDIR='" + settings +
                                "' PLEXA_BACKEND=headless '" PLEXA_PROGRAM_DIR "/plexa32' /p '" + copy.string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return CommandOutput("pdftotext '" + pdf.string() + "' -");
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

class EditCommandsE2E : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        view->snapFlags = 0;
        view->glueFlags = 0;
        Pump();
        boxes = ShapesOfKind(5);
        ASSERT_GE(boxes.size(), 2u);
    }
    void TearDown() override {
        g_typed.clear();
        StartedDrawing::TearDown();
    }
    void Click(PagePoint p, int times = 1) {
        const POINT s = Screen(p);
        InjectMouseMove(s.x, s.y);
        for (int i = 0; i < times; ++i) {
            InjectMouseButton(MouseButton::Left, true, s.x, s.y);
            InjectMouseButton(MouseButton::Left, false, s.x, s.y);
        }
        Pump();
        EXPECT_WHOLE_REPAINT(times == 1 ? "a click" : "a double-click");
    }
    double Cell(WORD shape, BYTE section, WORD row, BYTE cell) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        double v = -1;
        if (SeekSheet(&c, shape) == 0) v = ReadCellNumber(&c, section, row, cell);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return v;
    }
    // The one box that is not among those.
    WORD Added(const std::vector<WORD>& before) {
        WORD added = 0;
        for (WORD id : ShapesOfKind(5))
            if (std::find(before.begin(), before.end(), id) == before.end()) {
                EXPECT_EQ(added, 0) << "more than one box added";
                added = id;
            }
        EXPECT_NE(added, 0) << "no box added";
        return added;
    }
    // The shape's own text as stored.
    std::string Text(WORD shape) { return started_drawing::ShapeTextIn(view, shape); }
    PagePoint Pin(WORD shape) { return {Cell(shape, kSectionSingleRows, 1, 0), Cell(shape, kSectionSingleRows, 1, 1)}; }
    // The first box clicked, the second added with Shift.
    void SelectFirstTwoBoxes() {
        Click(Pin(boxes[0]));
        const POINT s = Screen(Pin(boxes[1]));
        InjectKey(VK_SHIFT, 0x2A, true, false, 0);
        InjectMouseMove(s.x, s.y);
        InjectMouseButton(MouseButton::Left, true, s.x, s.y);
        InjectMouseButton(MouseButton::Left, false, s.x, s.y);
        InjectKey(VK_SHIFT, 0x2A, false, false, 0);
        Pump();
    }
    // The frame menu's popup whose title starts with the text, looked at
    // after it was opened (its items as the program set them then).
    HMENU Popup(const char* title) {
        const HMENU bar = GetMenu(App().frameWindow);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[64] = {};
            GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (std::strncmp(text, title, std::strlen(title)) == 0) return GetSubMenu(bar, i);
        }
        return 0;
    }
    std::string Item(HMENU menu, int position) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }
    // The Edit menu's first three items (Undo, Redo, Repeat) as shown.
    std::vector<std::string> UndoItems() {
        Type({Alt('E'), kEscape, kEscape});
        const HMENU edit = Popup("&Edit");
        return {Item(edit, 0), Item(edit, 1), Item(edit, 2)};
    }
    // What the program tells the user in the boxes of the steps.
    std::string Told(std::initializer_list<Stroke> strokes) {
        ::testing::internal::CaptureStderr();
        Type(strokes);
        return ::testing::internal::GetCapturedStderr();
    }
    std::vector<WORD> boxes;
};

// Delete and Edit > Clear take the selected box away, Ctrl+D adds a copy.
TEST_F(EditCommandsE2E, DeleteClearAndDuplicateGiveOneFewerAndOneMore) {
    const size_t n = boxes.size();
    Click(Pin(boxes[0]));
    Type({{VK_DELETE}});
    EXPECT_EQ(ShapesOfKind(5).size(), n - 1) << "Delete";
    Click(Pin(boxes[1]));
    Type({Alt('E'), {'L'}});  // C&lear
    EXPECT_EQ(ShapesOfKind(5).size(), n - 2) << "Edit > Clear";
    const std::vector<WORD> left = ShapesOfKind(5);
    ASSERT_FALSE(left.empty());
    Click(Pin(left[0]));
    Type({Ctrl('D')});
    EXPECT_EQ(ShapesOfKind(5).size(), n - 1) << "Ctrl+D";
}

// Ctrl+X takes the box away, Ctrl+V brings it back where it stood, with
// its text; Ctrl+Z takes the paste back.
TEST_F(EditCommandsE2E, CutThenPastePutsTheBoxBackWhereItStood) {
    const size_t n = boxes.size();
    const PagePoint at = Pin(boxes[0]);
    Click(at);
    EXPECT_EQ(Told({Ctrl('X')}), "");
    const std::vector<WORD> left = ShapesOfKind(5);
    ASSERT_EQ(left.size(), n - 1);
    EXPECT_EQ(Told({Ctrl('V')}), "");
    const WORD pasted = Added(left);
    EXPECT_NEAR(Pin(pasted).x, at.x, 1e-6);
    EXPECT_NEAR(Pin(pasted).y, at.y, 1e-6);
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->primary, pasted) << "the pasted box is selected";
    Type({Ctrl('Z')});
    EXPECT_EQ(ShapesOfKind(5).size(), n - 1);
}

// Ctrl+C and Ctrl+V: a copy one offset further on, selected; Undo removes
// it, Redo brings it back, and the saved drawing prints both labels.
TEST_F(EditCommandsE2E, CopyThenPasteAddsACopyThatUndoRemoves) {
    const size_t n = boxes.size();
    const PagePoint at = Pin(boxes[0]);
    Click(at);
    Type({Alt('E'), kEscape, kEscape});
    EXPECT_EQ(GetMenuState(Popup("&Edit"), kCmdEditPaste, MF_BYCOMMAND) & MF_GRAYED, 0u + MF_GRAYED)
        << "nothing to paste yet";
    EXPECT_EQ(Told({Ctrl('C')}), "");
    EXPECT_EQ(ShapesOfKind(5).size(), n) << "a copy changes nothing";
    EXPECT_EQ(Told({Alt('E'), {'P'}}), "");
    ASSERT_EQ(ShapesOfKind(5).size(), n + 1);
    const WORD copy = Added(boxes);
    EXPECT_GT(Pin(copy).x, at.x) << "to the right";
    EXPECT_LT(Pin(copy).y, at.y) << "and down";
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->primary, copy);
    Type({Ctrl('Z')});
    EXPECT_EQ(ShapesOfKind(5).size(), n);
    Type({Ctrl('Y')});
    EXPECT_EQ(ShapesOfKind(5).size(), n + 1);
    // Saved and printed: the label of the box twice.
    std::string label = Text(boxes[0]);
    label = label.substr(0, label.find_first_of(std::string("\0\n ", 3)));
    ASSERT_FALSE(label.empty());
    const std::string before = PrintedText(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd");
    Type({Ctrl('S')});
    const std::string printed = PrintedText(fs::path(TestRootDir()) / "CopyThenPasteAddsACopyThatUndoRemoves.pxd");
    EXPECT_EQ(Count(printed, label), Count(before, label) + 1) << label;
}

// Two boxes selected (the second with Shift) and Ctrl+C: the clipboard's
// text holds both labels, a line each; Ctrl+V pastes both boxes.
TEST_F(EditCommandsE2E, CopiedBoxesGiveTheirTextToTheClipboard) {
    const size_t n = boxes.size();
    SelectFirstTwoBoxes();
    EXPECT_EQ(Told({Ctrl('C')}), "");
    const std::string first = Text(boxes[0]), second = Text(boxes[1]);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::string text;
    ASSERT_TRUE(OpenClipboard(0));
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    EXPECT_EQ(text, first + "\r\n" + second);
    // The drawing's own format is there too, made when read: a drawing image.
    const UINT shapes = GetTransferFormats()->slots[kSlotShapes];
    ASSERT_TRUE(OpenClipboard(0));
    const HANDLE image = GetClipboardData(shapes);
    EXPECT_GT(image ? GlobalSize(image) : 0, 100u);
    CloseClipboard();
    EXPECT_EQ(Told({Ctrl('V')}), "");
    EXPECT_EQ(ShapesOfKind(5).size(), n + 2);
}

// The clipboard's object of the program itself, or null.
IDataObject* OwnClipboardObject() {
    IDataObject* data = nullptr;
    if (FAILED(GetOwnClipboardObject(&data))) return nullptr;
    if (IsOwnDataObject(data)) return data;
    data->Release();
    return nullptr;
}

// A link names the drawing's part by a file moniker here.
const ItemMonikerServices kLinkNames = {
    [](DocumentRecord*, WORD, WORD, WORD, BlockRef*, DWORD) -> IMoniker* {
        IMoniker* m = nullptr;
        return CreateFileMoniker(u"/home/ann/plan.pxd", &m) == S_OK ? m : nullptr;
    }};

// With the drawing's parts nameable: a copied box can be linked to, a cut
// one cannot; and once File > Close closes the drawing, its copy stays on
// the clipboard (Paste is still there for a new drawing's page) but no
// longer links.
TEST_F(EditCommandsE2E, ACopyLinksUntilItsDrawingClosesAndACutNever) {
    RegisterItemMonikerServices(&kLinkNames);
    Click(Pin(boxes[0]));
    EXPECT_EQ(Told({Ctrl('C')}), "");
    IDataObject* copied = OwnClipboardObject();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(CanLinkFromData(copied));
    EXPECT_EQ(GetSelectionItemCount(copied), 1);
    copied->Release();
    EXPECT_EQ(Told({Ctrl('X')}), "");
    IDataObject* cut = OwnClipboardObject();
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(CanLinkFromData(cut)) << "a cut selection of a page is not linked";
    cut->Release();

    Type({Ctrl('Z'), Ctrl('C')});
    SetAlertResponse(IDNO);  // the cut and its undo are not saved
    Type({Alt('F'), {'C'}});
    SetAlertResponse(0);
    ASSERT_FALSE(IsOpenDocument(doc)) << "the drawing did not close";
    IDataObject* kept = OwnClipboardObject();
    ASSERT_NE(kept, nullptr) << "the copy went with its drawing";
    EXPECT_FALSE(CanLinkFromData(kept));
    FORMATETC shapes{GetTransferFormats()->slots[kSlotShapes], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    EXPECT_EQ(kept->GetData(&shapes, &m), S_OK);
    ReleaseStgMedium(&m);
    kept->Release();
    RegisterItemMonikerServices(nullptr);
}

// Copy is there for a selected box, and grayed for a selection whose items
// are none of the kinds a copy takes (here the box's item counted as none).
TEST_F(EditCommandsE2E, CopyIsGrayedForASelectionOfNothingCopyable) {
    Click(Pin(boxes[0]));
    Type({Alt('E'), kEscape, kEscape});
    EXPECT_EQ(GetMenuState(Popup("&Edit"), kCmdEditCopy, MF_BYCOMMAND) & MF_GRAYED, 0u);
    auto* h = const_cast<SelectionHeader*>(SelectionHeaderOf(view->selectionRef));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->topItems, 1);
    const WORD shapes = h->topShapes;
    h->topShapes = 0;
    Type({Alt('E'), kEscape, kEscape});
    EXPECT_EQ(GetMenuState(Popup("&Edit"), kCmdEditCopy, MF_BYCOMMAND) & MF_GRAYED, 0u + MF_GRAYED);
    h->topShapes = shapes;
}

// Two copied boxes asked for as masters: a stencil of one master holding
// both boxes, its transfer header naming the page they came from and the
// master; the copy itself stays shapes.
TEST_F(EditCommandsE2E, CopiedBoxesAskedForAsMastersAreOneMasterOfBoth) {
    Type({kEscape});
    SelectFirstTwoBoxes();
    EXPECT_EQ(Told({Ctrl('C')}), "");
    IDataObject* copied = OwnClipboardObject();
    ASSERT_NE(copied, nullptr);
    for (int round = 0; round < 2; ++round) {  // made once, then kept
        DataObjectContent content;
        DocumentRecord* stencil = nullptr;
        ASSERT_EQ(LoadNativeDataObject(copied, kSlotMasters, &content, &stencil), 0);
        ASSERT_NE(stencil, nullptr);
        EXPECT_EQ(content.kind, kContentPage);
        ASSERT_NE(stencil->masterList, nullptr);
        std::vector<WORD> masters;
        BlockRef* m = nullptr;
        for (WORD e = OpenBlockStep(stencil->masterList, &m, 0, kStepFirst); e == 0; e = StepBlockRef(m, kStepNext))
            if (m->type == kMasterType) masters.push_back(m->id);
        if (m) ReleaseBlock(&m, nullptr, 0);
        ClearErrorTrace();
        ASSERT_EQ(masters.size(), 1u);
        EXPECT_EQ(content.furtherIndex, masters[0]) << "the header names the master";
        BlockRef* master = nullptr;
        ASSERT_EQ(OpenBlockById(stencil->masterList, &master, masters[0], 0), 0);
        int shapes = 0;
        BlockRef* c = nullptr;
        for (WORD e = OpenBlockStep(master, &c, 0, kStepFirst); e == 0; e = StepBlockRef(c, kStepNext))
            shapes += c->type == kSheetShape;
        if (c) ReleaseBlock(&c, nullptr, 0);
        ClearErrorTrace();
        ReleaseBlock(&master, nullptr, 0);
        EXPECT_EQ(shapes, 2) << "both boxes in the master";
        stencil->LastWindowClosed();
        stencil->Release();
    }
    FORMATETC f{GetTransferFormats()->slots[kSlotShapes], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(copied->QueryGetData(&f), S_OK) << "still the copy of shapes";
    copied->Release();
}

// With the program's own link names: a box picked and copied is offered as
// a link named by the drawing's moniker, "\Drawing\~", the page's name, "\"
// and the box's name, and that item resolves back to the box; the whole
// page's name ends at the page.
TEST_F(EditCommandsE2E, ACopiedBoxIsLinkedByAnItemNameThatResolvesBack) {
    const WORD box = boxes[0];
    const WORD page = view->shownSheetRef->id;
    Click(Pin(box));
    EXPECT_EQ(Told({Ctrl('C')}), "");
    IDataObject* copied = OwnClipboardObject();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(CanLinkFromData(copied));
    copied->Release();

    auto display = [](IMoniker* m) {
        LPOLESTR s = nullptr;
        EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &s), S_OK);
        std::u16string r = s ? s : u"";
        CoTaskMemFree(s);
        m->Release();
        return r;
    };
    for (const WORD shape : {box, kItemNone}) {
        IMoniker* link = nullptr;
        BuildPartMoniker(doc, kItemPage, page, 0, nullptr, shape, OLEGETMONIKER_ONLYIFTHERE, &link);
        ASSERT_NE(link, nullptr);
        const std::u16string name = display(link);
        const size_t item = name.find(u"\\Drawing\\~");
        ASSERT_NE(item, std::u16string::npos) << std::string(name.begin(), name.end());
        ParsedItem parsed;
        ASSERT_EQ(ParseItemName(doc, name.substr(item + 1), &parsed), 0) << std::string(name.begin(), name.end());
        EXPECT_EQ(parsed.part, kItemPage);
        EXPECT_EQ(parsed.index, page);
        EXPECT_EQ(parsed.group, 0);
        EXPECT_EQ(parsed.item, shape);
        EXPECT_NE(name.back(), u'\\');
    }
}

// A document object's container routes the standard Copy to the drawing:
// the picked box goes to the clipboard as Edit > Copy puts it there; asked
// for Copy's help instead, nothing is copied.
TEST_F(EditCommandsE2E, TheContainersCopyCopiesThePickedBoxAndItsHelpDoesNot) {
    Click(Pin(boxes[0]));
    const DocumentCommandState state{false, true, false, window};
    ASSERT_EQ(ExecDocumentCommand(state, nullptr, OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
    Pump();
    IDataObject* copied = OwnClipboardObject();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(GetSelectionItemCount(copied), 1);

    Click(Pin(boxes[1]));
    EXPECT_EQ(ExecDocumentCommand(state, nullptr, OLECMDID_COPY, OLECMDEXECOPT_SHOWHELP, nullptr, nullptr), S_OK);
    Pump();
    IDataObject* after = OwnClipboardObject();
    EXPECT_EQ(after, copied) << "help copied the box";
    if (after) after->Release();
    copied->Release();
}

// Quitting with the program's copy on the clipboard: one copied box stays
// for other programs without a word; Copy Drawing (nothing selected: the
// whole page) makes the program ask whether to keep it.
class QuitWithCopyE2E : public EditCommandsE2E {
protected:
    void TearDown() override {
        ::testing::internal::CaptureStderr();
        EditCommandsE2E::TearDown();
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.find("large amount of Plexa drawing data") != std::string::npos, expectQuestion) << told;
    }
    bool expectQuestion = false;
};

TEST_F(QuitWithCopyE2E, ACopiedBoxIsKeptWithoutAQuestion) {
    Click(Pin(boxes[0]));
    EXPECT_EQ(Told({Ctrl('C')}), "");
    Type({Alt('F'), {'X'}});
    expectQuestion = false;
}

TEST_F(QuitWithCopyE2E, TheWholePageCopiedAsksAtQuit) {
    Type({kEscape});
    EXPECT_EQ(Told({Alt('E'), {'C'}}), "");  // Copy Drawing
    IDataObject* page = OwnClipboardObject();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetSelectionItemCount(page), 0) << "the whole page, no selection";
    page->Release();
    Type({Alt('F'), {'X'}});
    expectQuestion = true;
}

// Text typed into a box, its last two letters selected by Shift+Left and
// Ctrl+C: the clipboard's text is those two letters, the box stays edited.
TEST_F(EditCommandsE2E, CtrlCInAnEditedTextCopiesTheSelectedLetters) {
    Click(Pin(boxes[0]));
    Type({{'A'}, {'B'}, {'C'}, {'D'}});
    ASSERT_NE(view->textEditWindow, 0u) << "typing opens the text";
    Type({{VK_LEFT, false, true}, {VK_LEFT, false, true}});
    EXPECT_EQ(Told({Ctrl('C')}), "");
    EXPECT_NE(view->textEditWindow, 0u) << "Ctrl+C ended the edit";
    std::string text = "(none)";
    ASSERT_TRUE(OpenClipboard(0));
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    EXPECT_EQ(text, "cd");
    Type({kEscape});
}

// The Bold button of the format bar on a selected box: its text turns
// bold, and a second press turns it back.
TEST_F(EditCommandsE2E, BoldOnASelectedBox) {
    Click(Pin(boxes[0]));
    ControlBar* bar = ControlBarOf(TopBarWindow());
    ASSERT_NE(bar, nullptr);
    int row = 0;
    const BarItem* bold = FindBarItemById(bar, kMaskButtons, 50, &row);
    ASSERT_NE(bold, nullptr) << "no Bold button";
    POINT p{(bold->left + bold->right) / 2, (bar->rowTops[row] + bar->rowBottoms[row]) / 2};
    ClientToScreen(TopBarWindow(), &p);
    const auto press = [&] {
        ::testing::internal::CaptureStderr();
        InjectMouseMove(p.x, p.y);
        InjectMouseButton(MouseButton::Left, true, p.x, p.y);
        InjectMouseButton(MouseButton::Left, false, p.x, p.y);
        Pump();
        return ::testing::internal::GetCapturedStderr();
    };
    const int style = static_cast<int>(Cell(boxes[0], kSectionChar, 0, 2));
    EXPECT_EQ(press(), "");
    EXPECT_EQ(static_cast<int>(Cell(boxes[0], kSectionChar, 0, 2)) & 1, (style & 1) ^ 1);
    EXPECT_EQ(press(), "");
    EXPECT_EQ(static_cast<int>(Cell(boxes[0], kSectionChar, 0, 2)) & 1, style & 1);
}

// The format bar's boxes and buttons, found where the bar laid them out.
class FormatBarE2E : public EditCommandsE2E {
protected:
    void SetUp() override {
        EditCommandsE2E::SetUp();
        if (HasFatalFailure()) return;
        bar = ControlBarOf(TopBarWindow());
        ASSERT_NE(bar, nullptr);
        Click(Pin(boxes[0]));
    }
    HWND Box(WORD id) {
        const BarItem* item = FindBarItemById(bar, kMaskControls, id, nullptr);
        return item ? item->control : 0;
    }
    // A click on the bar's button; what the program told meanwhile.
    std::string PressButton(WORD id) {
        int row = 0;
        const BarItem* button = FindBarItemById(bar, kMaskButtons, id, &row);
        if (!button) return "no button " + std::to_string(id);
        POINT p{(button->left + button->right) / 2, (bar->rowTops[row] + bar->rowBottoms[row]) / 2};
        ClientToScreen(TopBarWindow(), &p);
        ::testing::internal::CaptureStderr();
        user_input::ClickAt(p);
        Pump();
        return ::testing::internal::GetCapturedStderr();
    }
    // The dark pixels of a window's rectangle on the screen.
    int DarkPixels(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        int dark = 0;
        for (LONG y = r.top + 2; y < r.bottom - 2; ++y)
            for (LONG x = r.left + 2; x < r.right - 20; ++x) {
                const COLORREF c = user_input::ScreenPixel({x, y});
                if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
            }
        return dark;
    }
    ControlBar* bar = nullptr;
};

// The font box lists the drawing's fonts; one chosen by keys in it becomes
// the selected box's font and shows in the box; Ctrl+Z takes it back.
TEST_F(FormatBarE2E, TheFontBoxListsTheFontsAndSetsTheChosenOne) {
    const HWND fonts = Box(205);
    ASSERT_NE(fonts, 0u);
    const LRESULT count = SendMessageA(fonts, CB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 2) << "the font box lists the drawing's fonts";
    const double font = Cell(boxes[0], kSectionChar, 0, 0);
    user_input::ClickAt(user_input::Middle(fonts));
    Pump();
    // Down to "Courier New", then Enter.
    const auto chosen = [&] {
        char text[64] = {};
        const LRESULT at = SendMessageA(fonts, CB_GETCURSEL, 0, 0);
        if (at >= 0) SendMessageA(fonts, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };
    for (LRESULT i = 0; i < count && chosen() != "Courier New"; ++i) Type({{VK_DOWN}});
    ASSERT_EQ(chosen(), "Courier New");
    const double wanted =
        static_cast<double>(SendMessageA(fonts, CB_GETITEMDATA, SendMessageA(fonts, CB_GETCURSEL, 0, 0), 0));
    ASSERT_NE(wanted, font);
    Type({kEnter});
    EXPECT_EQ(Cell(boxes[0], kSectionChar, 0, 0), wanted) << "the chosen font";
    EXPECT_GT(DarkPixels(fonts), 10) << "the font box shows no name";
    Type({Ctrl('Z')});
    EXPECT_EQ(Cell(boxes[0], kSectionChar, 0, 0), font) << "undone";
}

// A size typed into the size box becomes the box's; one that is no number
// is told and changes nothing.
TEST_F(FormatBarE2E, ASizeTypedIntoTheSizeBoxSetsTheSize) {
    const HWND sizes = Box(206);
    ASSERT_NE(sizes, 0u);
    const double size = Cell(boxes[0], kSectionChar, 0, 7);
    user_input::ClickAt(user_input::Middle(sizes));
    Pump();
    Type({{VK_HOME}, {VK_END, false, true}, {'2'}, {'7'}, kEnter});
    EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), 27.0 / 72, 1e-9) << "27 pt";
    user_input::ClickAt(user_input::Middle(sizes));
    Pump();
    const std::string told = Told({{VK_HOME}, {VK_END, false, true}, {'Q'}, kEnter});
    EXPECT_NE(told.find("Number is not valid."), std::string::npos) << told;
    EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), 27.0 / 72, 1e-9);
    Type({kEscape});
    Type({Ctrl('Z')});
    EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), size, 1e-9) << "undone";
}

// The larger and smaller text buttons step the selected box's size through
// the list of sizes, the size box following; past the ends nothing changes;
// each step is one undo.
TEST_F(FormatBarE2E, TheSizeButtonsStepTheSizeThroughTheList) {
    constexpr WORD kSmaller = 48, kLarger = 49;
    const HWND sizes = Box(206);
    ASSERT_NE(sizes, 0u);
    const double size = Cell(boxes[0], kSectionChar, 0, 7);
    ASSERT_NEAR(size, 14.0 / 72, 1e-9) << "the sample's first box has 14 pt letters";
    auto shown = [&] {
        char text[32] = {};
        GetWindowTextA(sizes, text, sizeof text);
        return std::string(text);
    };
    for (const auto& [button, points] : {std::pair{kLarger, 18}, {kLarger, 24}, {kSmaller, 18}, {kSmaller, 14},
                                         {kSmaller, 12}}) {
        EXPECT_EQ(PressButton(button), "") << button;
        EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), points / 72.0, 1e-9) << button << " to " << points;
        EXPECT_EQ(shown(), std::to_string(points) + "pt.");
    }
    Type({Ctrl('Z')});
    EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), size, 1e-9) << "one step undone";
    // The undo gave the box its selection back.
    // From 60 pt (typed) the larger button changes nothing; from 6 pt the smaller.
    for (const auto& [points, button] : {std::pair{60, kLarger}, {6, kSmaller}}) {
        user_input::ClickAt(user_input::Middle(sizes));
        Pump();
        if (points == 60) Type({{VK_HOME}, {VK_END, false, true}, {'6'}, {'0'}, kEnter});
        else Type({{VK_HOME}, {VK_END, false, true}, {'6'}, kEnter});
        ASSERT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), points / 72.0, 1e-9) << points;
        EXPECT_EQ(PressButton(button), "") << points;
        EXPECT_NEAR(Cell(boxes[0], kSectionChar, 0, 7), points / 72.0, 1e-9) << "past the end of the list";
    }
}

// The alignment buttons set the selected box's horizontal alignment.
TEST_F(FormatBarE2E, TheAlignmentButtonsAlignTheBoxsText) {
    const double align = Cell(boxes[0], kSectionPara, 0, 6);
    for (const auto& [button, value] : {std::pair{58, 2}, {56, 0}, {57, 1}}) {
        EXPECT_EQ(PressButton(static_cast<WORD>(button)), "") << button;
        EXPECT_EQ(Cell(boxes[0], kSectionPara, 0, 6), value) << button;
    }
    for (int i = 0; i < 3; ++i) Type({Ctrl('Z')});
    EXPECT_EQ(Cell(boxes[0], kSectionPara, 0, 6), align) << "undone";
}

// Escape and Ctrl+C on a selected box open no text; typed text opens it and
// Escape ends the edit with the text kept; a double-click opens it too.
TEST_F(EditCommandsE2E, EscapeEndsATextEditAndADoubleClickStartsOne) {
    Click(Pin(boxes[0]));
    Type({kEscape});
    EXPECT_EQ(view->textEditWindow, 0u) << "Escape opened the text";
    Type({Ctrl('C')});
    EXPECT_EQ(view->textEditWindow, 0u) << "Ctrl+C opened the text";
    Type({{'Q'}});
    ASSERT_NE(view->textEditWindow, 0u) << "typing opens the text";
    Type({kEscape});
    EXPECT_EQ(view->textEditWindow, 0u) << "Escape leaves the text";
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ASSERT_EQ(SeekSheet(&c, boxes[0]), 0);
    SheetText text{};
    std::string typed;
    if (GetSheetText(&c, &text, false, false) == 0 && text.text) {
        typed.resize(TextByteCount(text.text));
        if (ReadElements(text.text, typed.data(), 0, static_cast<WORD>(typed.size())) != 0) typed.clear();
    }
    ReleaseSheetText(&text);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(typed.substr(0, 1), "q");
    Click(Pin(boxes[1]), 2);
    EXPECT_NE(view->textEditWindow, 0u) << "a double-click opens the box's text";
    Type({kEscape});
    EXPECT_EQ(view->textEditWindow, 0u);
}

// The wheel scrolls the page under the view; with Ctrl it zooms in about
// the pointer, which keeps its page point.
TEST_F(EditCommandsE2E, TheWheelScrollsAndWithCtrlZooms) {
    const PagePoint at = Pin(boxes[0]);
    Click(at);
    const POINT s = Screen(at);
    const INT top = view->scrollPosY;
    InjectMouseWheel(-WHEEL_DELTA, s.x, s.y);
    Pump();
    EXPECT_GT(view->scrollPosY, top) << "a turn toward the user scrolls down";
    InjectMouseWheel(WHEEL_DELTA, s.x, s.y);
    Pump();
    EXPECT_EQ(view->scrollPosY, top);
    const double zoom = view->achievedZoomX;
    const POINT pointer = Screen(at);
    InjectKey(VK_CONTROL, 0x1D, true, false, 0);
    InjectMouseWheel(WHEEL_DELTA, pointer.x, pointer.y);
    InjectKey(VK_CONTROL, 0x1D, false, false, 0);
    Pump();
    EXPECT_GT(view->achievedZoomX, zoom * 1.1);
    const POINT now = Screen(at);
    EXPECT_NEAR(now.x, pointer.x, 2);
    EXPECT_NEAR(now.y, pointer.y, 2);
}

// About and a new window change no document: Undo is not offered after
// them. Undo, Redo and Repeat each name what they would do.
TEST_F(EditCommandsE2E, OnlyChangesAreUndoneAndTheItemsNameTheirActions) {
    Type({Alt('H'), {'A'}});  // About (no display: answered as it opens)
    Type({Alt('W'), {'N'}});  // New Window
    std::vector<std::string> items = UndoItems();
    EXPECT_EQ(items[0], "Can't Undo\b  Ctrl+Z");
    Click(Pin(boxes[0]));
    Type({Ctrl('D')});
    items = UndoItems();
    EXPECT_EQ(items[0], "&Undo Duplicate\b  Ctrl+Z");
    EXPECT_EQ(items[1], "Can't Redo\b  Ctrl+Y");
    EXPECT_EQ(items[2], "&Repeat Duplicate\b  F4");
    Type({Ctrl('Z')});
    items = UndoItems();
    EXPECT_EQ(items[0], "Can't Undo\b  Ctrl+Z");
    EXPECT_EQ(items[1], "&Redo Duplicate\b  Ctrl+Y");
    EXPECT_EQ(items[2], "Can't Repeat\b  F4");
}

// With nothing selected the shape operations are grayed; with a box
// selected they are offered.
TEST_F(EditCommandsE2E, ShapeOperationsAreGrayedWithNothingSelected) {
    Click({-1, -1});  // off the shapes
    Type({Alt('S'), {'P'}, kEscape, kEscape, kEscape});
    HMENU shape = Popup("S&hape");
    if (!shape) shape = Popup("&Shape");
    ASSERT_NE(shape, 0u);
    HMENU operations = 0;
    for (int i = 0; i < GetMenuItemCount(shape); ++i)
        if (Item(shape, i) == "O&perations") operations = GetSubMenu(shape, i);
    ASSERT_NE(operations, 0u);
    for (UINT id : {1060u, 1061u, 1062u, 1453u, 1454u})
        EXPECT_TRUE(GetMenuState(operations, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    Click(Pin(boxes[0]));
    Type({Alt('S'), {'P'}, kEscape, kEscape, kEscape});
    EXPECT_FALSE(GetMenuState(operations, 1060, MF_BYCOMMAND) & MF_GRAYED);
}

// Shape > Operations > Fit Curve on a selected box: its outline of lines
// becomes a curve bulging past the box (the frame grows), named on Undo,
// and Ctrl+Z brings the box back as it was.
TEST_F(EditCommandsE2E, FitCurveFromTheShapeMenu) {
    const double width = Cell(boxes[0], kSectionSingleRows, 1, 2);
    Click(Pin(boxes[0]));
    Type({Alt('S'), {'P'}, {'R'}});
    EXPECT_GT(Cell(boxes[0], kSectionSingleRows, 1, 2), width + 1e-6);
    EXPECT_EQ(UndoItems()[0], "&Undo Fit Curve\b  Ctrl+Z");
    Type({Ctrl('Z')});
    EXPECT_DOUBLE_EQ(Cell(boxes[0], kSectionSingleRows, 1, 2), width);
}

// Help Topics and Quick Tour without their files say which file they
// looked for and where.
TEST_F(EditCommandsE2E, HelpWithoutItsFileNamesTheFileAndThePlaces) {
    const std::string topics = Told({{VK_F1}});
    EXPECT_NE(topics.find("PLEXA.HLP"), std::string::npos) << topics;
    EXPECT_NE(topics.find("looked for in"), std::string::npos) << topics;
    EXPECT_EQ(topics.find("#65535"), std::string::npos) << topics;
    const std::string tour = Told({Alt('H'), {'Q'}});
    EXPECT_NE(tour.find("looked for in"), std::string::npos) << tour;
}

}  // namespace
