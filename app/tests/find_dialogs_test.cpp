// The Find, Replace and Spelling dialogs in the started program (headless),
// opened by their commands over the sample drawing's window: each walks the
// texts of the page the window shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/tests/started_drawing.h"
#include "core/base/errors.h"
#include "core/component/class_table.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/printers/font_table.h"
#include "find/shape_text_ranges.h"
#include "find/text_objects.h"
#include "model/shapes/shape_text.h"
#include "core/store/array_block.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/gdi/text.h"
#include "platform/user/system/log_font.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"

namespace {

constexpr UINT kWmScript = 0x8001;

std::function<void()>& Script() {
    static std::function<void()> script;
    return script;
}

LRESULT ScriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWmScript && Script()) {
        // A copy runs: the script may queue the next one, for a dialog it opens.
        const std::function<void()> run = Script();
        run();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                 static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class FindDialogs : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        started_drawing::Pump();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ScriptProc;
        wc.lpszClassName = "FindDialogsScript";
        RegisterClassA(&wc);
        scripter = CreateWindowExA(0, "FindDialogsScript", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        Script() = nullptr;
        if (scripter) DestroyWindow(scripter);
        StartedDrawing::TearDown();
    }
    // The script runs on the dialog of the title once it is open.
    void Queue(const char* title, std::function<void(HWND)> run) {
        Script() = [title, run] { run(FindWindowA(nullptr, title)); };
        PostMessageA(scripter, kWmScript, 0, 0);
    }
    // Gives the first shape of the page a text.
    void LabelFirstShape(const char* text) {
        labelled = 0;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 200 && !labelled; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape &&
                ReplaceTextRange(&c, 0, 0xFFFF, reinterpret_cast<const BYTE*>(text),
                                 static_cast<WORD>(std::strlen(text)), nullptr) == 0)
                labelled = id;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        ASSERT_TRUE(labelled);
    }
    // The labelled shape's text as stored.
    std::string Label() {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        std::string out;
        SheetText t;
        if (SeekSheet(&c, labelled) == 0 && GetSheetText(&c, &t, false, false) == 0) {
            out.resize(TextByteCount(t.text));
            if (!out.empty()) ReadElements(t.text, out.data(), 0, static_cast<WORD>(out.size()));
            out.resize(std::strlen(out.c_str()));
            ReleaseSheetText(&t);
        }
        ReleaseSheetCursor(&c);
        return out;
    }
    // The search's text object of the labelled shape, or null.
    ISearchSheetInit* SearchSheetOfLabel() {
        ISearchSheetInit* init = nullptr;
        if (FAILED(CreateRegisteredObject(CLSID_CVSearchSheet, nullptr, IID_ISearchSheetInit,
                                          reinterpret_cast<void**>(&init))))
            return nullptr;
        if (SUCCEEDED(init->Init(view->shownSheetRef, labelled))) return init;
        init->Release();
        return nullptr;
    }
    WORD labelled = 0;
    HWND scripter = 0;
};

// A pattern the page does not hold: Find Next reaches the end of the page
// and the run ends with the page's message.
TEST_F(FindDialogs, EditFindAndReplaceRunOverTheWindowsPage) {
    LabelFirstShape("Hello world");
    for (const auto& [command, title] : {std::pair<WORD, const char*>{1043, "Find"}, {1179, "Replace"}}) {
        Queue(title, [](HWND d) {
            if (!d) return;
            SetDlgItemTextA(d, 10, "no such words anywhere");
            Click(d, IDOK);
            Click(d, IDCANCEL);
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommand(window, command, nullptr), 0) << title;
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("Plexa has finished searching the page."), std::string::npos) << title << ": " << shown;
        started_drawing::Pump();
    }
}

// Find Next stops on the word of the box's label and leaves the dialog
// open; Replace All changes the label in one step that Undo takes back.
TEST_F(FindDialogs, FindsAndReplacesAWordOfABoxsLabel) {
    LabelFirstShape("Hello world, hello");
    bool found = false;
    Queue("Find", [&found](HWND d) {
        if (!d) return;
        SetDlgItemTextA(d, 10, "WORLD");
        testing::internal::CaptureStderr();
        Click(d, IDOK);
        found = testing::internal::GetCapturedStderr().find("finished searching") == std::string::npos;
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCommand(window, 1043, nullptr), 0);
    EXPECT_TRUE(found) << "Find Next ran to the end of the page";
    started_drawing::Pump();

    Queue("Replace", [](HWND d) {
        if (!d) return;
        SetDlgItemTextA(d, 10, "hello");
        SetDlgItemTextA(d, 12, "Bye");
        Click(d, 9);  // Replace All
        Click(d, IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand(window, 1179, nullptr), 0);
    const std::string replaced = testing::internal::GetCapturedStderr();
    EXPECT_NE(replaced.find("Plexa has finished searching the page."), std::string::npos) << replaced;
    started_drawing::Pump();
    EXPECT_EQ(Label(), "Bye world, Bye");
    // The run began after the word Find left selected: the last "hello"
    // went first, then the first one. Each Undo takes one back.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand(window, kCmdUndo, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    started_drawing::Pump();
    EXPECT_EQ(Label(), "Hello world, Bye");
    EXPECT_EQ(RunCommand(window, kCmdUndo, nullptr), 0);
    EXPECT_EQ(Label(), "Hello world, hello");
}

}  // namespace

namespace {

// Tools > Spelling finds the spelling library and its dictionary in the
// program folder, makes the speller and checks the page's texts: correct
// words let the check complete; a misspelt one stops it in the dialog.
TEST_F(FindDialogs, ToolsSpellingChecksTheWindowsPage) {
    LabelFirstShape("Hello world");
    // This test's process is not in the program folder: the library is
    // configured there, as a user may configure it.
    SetAppString(APPCB_OFFSET(SpellLibraryPath), PLEXA_PROGRAM_DIR "/plxspl32.so");
    Queue("Spelling", [](HWND d) {
        if (d) Click(d, IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand(window, 1270, nullptr), 0);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("unable to find the spelling dictionary"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The spelling check of the page is complete."), std::string::npos) << shown;

    LabelFirstShape("Hello wrold");
    std::string stopped;
    Queue("Spelling", [&stopped](HWND d) {
        if (!d) return;
        char word[64] = {};
        GetDlgItemTextA(d, 10, word, sizeof word);
        stopped = word;
        Click(d, IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand(window, 1270, nullptr), 0);
    const std::string checked = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, "wrold") << checked;
}

}  // namespace

namespace {

// The Options dialog's Spelling button opens Spelling Options over it.
TEST_F(FindDialogs, OptionsSpellingButtonOpensSpellingOptions) {
    constexpr WORD kCmdOptionsDialog = 1081;
    constexpr int kSpellingButton = 4;
    bool opened = false;
    Queue("Options", [this, &opened](HWND d) {
        if (!d) return;
        Queue("Spelling Options", [d, &opened](HWND o) {
            opened = o && GetParent(o) == d;
            if (o) Click(o, IDCANCEL);
        });
        Click(d, kSpellingButton);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCommand(window, kCmdOptionsDialog, nullptr), 0);
    EXPECT_TRUE(opened);
}

}  // namespace

namespace {

// The text-range services the program registers hold a shape's text while
// a search holds its texts: a write through the search objects is seen at
// once, and outside a search a change in the store is seen at the next call.
TEST_F(FindDialogs, HeldTextFollowsEveryWrite) {
    LabelFirstShape("one two");
    const ShapeTextRangeServices* ranges = ShapeTextRanges();
    ASSERT_NE(ranges, nullptr);
    ObjectRef shape{};
    ASSERT_EQ(ranges->InitShapeRef(view->shownSheetRef, labelled, &shape), 0);
    ISearchSheetInit* init = SearchSheetOfLabel();
    ASSERT_NE(init, nullptr);
    IText* text = nullptr;
    ASSERT_TRUE(SUCCEEDED(init->QueryInterface(IID_IText, reinterpret_cast<void**>(&text))));
    auto wordAfter = [&](LONG at) {
        LONG start = -1;
        EXPECT_EQ(ranges->ShapeTextUnitStart(&shape, at, kUnitSpellWord, FALSE, &start), 0);
        return start;
    };
    {
        HeldTextScope held;
        EXPECT_EQ(ranges->GetShapeTextLength(&shape), 7);
        EXPECT_EQ(wordAfter(3), 4);
        IText* longer = nullptr;
        ASSERT_TRUE(SUCCEEDED(MakeTextString(u"three", &longer)));
        LONG inserted = 0;
        ASSERT_TRUE(SUCCEEDED(text->Paste(0, 3, longer, &inserted)));  // "three two"
        longer->Release();
        EXPECT_EQ(ranges->GetShapeTextLength(&shape), 9);
        EXPECT_EQ(wordAfter(5), 6);
        WORD from = 0, to = 0;
        LONG first = 6, end = 9;
        EXPECT_EQ(ranges->MapTextRange(&shape, &first, &end, &from, &to, nullptr), 0);
        EXPECT_EQ(to, 9);
    }
    text->Release();
    init->Release();
    EXPECT_EQ(Label(), "three two");
    LabelFirstShape("a");
    EXPECT_EQ(ranges->GetShapeTextLength(&shape), 1);
}

}  // namespace

namespace {

// A position has the character set of its Char run's font in the document's
// font table; with no font to read, that of the reference device's font and
// a failure. A Shift-JIS font makes half-width katakana double-byte, which
// the spelling check passes over.
TEST_F(FindDialogs, APositionHasTheCharacterSetOfItsRunsFont) {
    LabelFirstShape("abc \xB1\xC2");
    const ShapeTextRangeServices* ranges = ShapeTextRanges();
    ObjectRef shape{};
    ASSERT_EQ(ranges->InitShapeRef(view->shownSheetRef, labelled, &shape), 0);
    // A drawing without a font table.
    ASSERT_NE(doc->fontTable, nullptr);
    ReleaseBlock(&doc->fontTable, nullptr, 0);
    ASSERT_EQ(doc->fontTable, nullptr);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(doc->referenceDevice && GetTextMetricsA(doc->referenceDevice, &metrics));
    BYTE set = 0xEE;
    EXPECT_EQ(ranges->GetCharSetAt(&shape, 5, &set), kErrBadSpan);
    EXPECT_EQ(set, metrics.tmCharSet);

    ASSERT_EQ(CreateBlock(doc->root, &doc->fontTable, kFontTableType, kNoId, kNoIndex), 0);
    LOGFONTA font{};
    std::strcpy(font.lfFaceName, "MS Gothic");
    font.lfCharSet = 128;
    WORD id = 0xFFFF;
    int mode = 1;
    ASSERT_EQ(FindOrAddFont(doc->fontTable, &font, &id, false, &mode), 0);
    EXPECT_EQ(ranges->GetCharSetAt(&shape, 5, &set), 0);
    EXPECT_EQ(set, 128);
    ISearchSheetInit* init = SearchSheetOfLabel();
    ASSERT_NE(init, nullptr);
    ISheetText* sheet = nullptr;
    ASSERT_TRUE(SUCCEEDED(init->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet))));
    EXPECT_EQ(sheet->IsSingleByte(TextSpan{0, 3}), 1);
    EXPECT_EQ(sheet->IsSingleByte(TextSpan{4, 6}), 0);
    sheet->Release();
    init->Release();
    DeleteBlock(doc->fontTable);
    ReleaseBlock(&doc->fontTable, nullptr, 0);
}

}  // namespace
