// The Open dialog: the file types of the masks, what the description box
// says of a file and how the open modes follow it, the refusals of a
// choice, and the command run on the program's layout through the file
// dialog to the open command's record.
#include "dialogs/open_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "dialogs/tests/scripted_owner.h"
#include "document/documents/owned_texts.h"
#include "document/store/document_save.h"
#include "document/file_header.h"
#include "document/store/file_store.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

using namespace doc_test;

namespace {

// Tests the steps behind the Open dialog one by one and then the whole command. FileTypesOfMask
// and FilterText build the type list, GetFileOpenInfo describes a file and gives its state,
// ButtonsForState turns that state into the open modes, and CheckFileCanOpen accepts or refuses a
// choice. The last test runs OpenCommand with a script in the dialog and reads the record that
// FakeOpen kept. The files are real ones, written by MakeFile into a folder of the test's own.
int g_filterCount = 2;
int CountFilters(bool) { return g_filterCount; }
// The first filter has two extensions and the second has one, so the list test covers both ways of
// writing a filter's patterns.
bool GetFilter(bool exportFilters, int i, std::string* name, std::string* e1, std::string* e2) {
    *name = i == 0 ? "Windows Bitmap" : "Tagged Image";
    *e1 = i == 0 ? "bmp" : "tif";
    *e2 = i == 0 ? "dib" : "";
    return true;
}
const GraphicFilterServices kFilters = {CountFilters, GetFilter};

// Holds the record of the latest open and is not cleared between tests; g_openedCount tells
// whether it is from the current one.
FileCommandParams g_opened;
int g_openedCount = 0;
WORD FakeOpen(ActionContext* context, void* parameter) {
    if (context->phase == 1) {
        g_opened = *static_cast<FileCommandParams*>(parameter);
        ++g_openedCount;
    }
    return 0;
}

// Opens BuildDocument to MakeFile, whose class has a different base.
struct Builder : DocumentTest {
    using DocumentTest::BuildDocument;
};

class OpenDialogTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        StartTestStore(&dir);
        DialogTest::SetUp();
        rsvd_appcb.CustomCommonDialog = 1;
        // Set back for each test, because the test of the open modes turns it on and the control
        // block is global.
        rsvd_appcb.OpenStencilsReadWrite = 0;
        rsvd_appcb.PlatformKind = 'n';
        RegisterGraphicFilterServices(&kFilters);
        SetCommandHandler(kCmdOpenFile, FakeOpen);
        g_openedCount = 0;
        // Answers alerts in advance, as there is no user here to press a button when a file is
        // refused.
        SetAlertResponse(IDOK);
    }
    void TearDown() override {
        RegisterGraphicFilterServices(nullptr);
        DialogTest::TearDown();
    }
    // A saved document at the path, with a title and description when given.
    std::string MakeFile(const char* name, const char* title = nullptr, const char* comments = nullptr) {
        const std::string path = dir + "/" + name;
        BlockRef* store = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
        EXPECT_EQ(SetSaveVersion(store, kFileVersion4), 0);
        BlockRef* doc = Builder::BuildDocument(store, 1);
        // Comments are written into the block made for the title, so they need a title to be
        // stored.
        if (title) {
            BlockRef* info = NewChild(doc, kDocInfoBlockType);
            EXPECT_EQ(WriteListString(info, kInfoTitleField, title, nullptr), 0);
            if (comments) EXPECT_EQ(WriteListString(info, kInfoCommentsField, comments, nullptr), 0);
            Release(info);
        }
        Release(doc);
        EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        Release(store);
        return path;
    }
    std::string Info(const std::string& path, int* state, UINT kind = 7810) {
        char text[kDescriptionBytes] = {};
        *state = GetFileOpenInfo(path.c_str(), kind, true, text, sizeof text, nullptr);
        return text;
    }
    std::string dir;
};

TEST_F(OpenDialogTest, TheMasksListTheirTypesInOrder) {
    // The graphic row comes from the registered filters: two extensions are joined by a comma in
    // the description but by a semicolon in the pattern.
    struct {
        DWORD mask;
        const char* filter;
    } cases[] = {
        {kTypesStencilOnly, "Stencil (*.pxs)|*.pxs|"},
        {kTypesTemplateOnly, "Drawing (*.pxd)|*.pxd|Template (*.pxt)|*.pxt|"},
        {kTypesWorkspace, "Workspace (*.pxw)|*.pxw|"},
        {0x0081, "All Plexa Files (*.px*)|*.px*|Plexa 2 Template (*.pxt)|*.pxt|"},
        {kTypeGraphicExports, "Windows Bitmap (*.bmp,*.dib)|*.bmp;*.dib|Tagged Image (*.tif)|*.tif|"},
    };
    for (const auto& c : cases) {
        std::string text = FilterText(FileTypesOfMask(c.mask));
        // Has to stop the test, because pop_back on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        text.pop_back();  // the list's end
        // The list separates descriptions and patterns with NULs, which would end the comparison
        // with a C string early. Turned into bars, "Stencil (*.pxs)", NUL, "*.pxs", NUL reads
        // "Stencil (*.pxs)|*.pxs|".
        for (char& ch : text)
            if (!ch) ch = '|';
        EXPECT_EQ(text, c.filter) << std::hex << c.mask;
    }
    const std::vector<FileType> saveAs = FileTypesOfMask(kTypesSaveAs);
    // Guards the fixed indexes below; the last entry is the second registered graphic filter.
    ASSERT_GE(saveAs.size(), 11u);
    EXPECT_EQ(saveAs[3].description, "Plexa 2 Drawing (*.pxd)");
    EXPECT_EQ(saveAs[8].description, "Plexa 3 Template (*.pxt)");
    EXPECT_EQ(saveAs.back().patterns, "*.tif");
    // A list that does not fit keeps whole pairs.
    EXPECT_EQ(FilterText(saveAs, 40), std::string("Drawing (*.pxd)\0*.pxd\0", 22) + '\0');
}

TEST_F(OpenDialogTest, TheDescriptionTellsTheSummaryOrWhyTheFileCannotBeRead) {
    int state = -1;
    // Title and comments are joined by a colon and two blanks.
    EXPECT_EQ(Info(MakeFile("plan.pxd", "Floor plan", "Second floor"), &state), "Floor plan:  Second floor");
    EXPECT_EQ(state, kStateOpenable);
    EXPECT_EQ(Info(MakeFile("bare.pxd"), &state), "Plexa Drawing");  // no summary: the kind
    EXPECT_EQ(state, kStateOpenable);

    const std::string locked = MakeFile("locked.pxd", "Locked");
    chmod(locked.c_str(), 0444);
    // The warning goes on a line of its own after the summary, and the state changes with it.
    EXPECT_EQ(Info(locked, &state), "Locked\n*This file is read-only. Original cannot be opened.");
    EXPECT_EQ(state, kStateReadOnlyFile);
    chmod(locked.c_str(), 0644);

    // What the reader says of bytes of no drawing, and no open mode.
    std::ofstream(dir + "/text.pxd") << "not a drawing at all, just some words";
    // Just has to differ from the text of a readable drawing without a summary; the exact words
    // are left open.
    EXPECT_NE(Info(dir + "/text.pxd", &state), "Plexa Drawing");
    EXPECT_EQ(state, kStateUnreadable);
}

TEST_F(OpenDialogTest, TheOpenModesFollowTheStateAndTheKind) {
    struct {
        int state;
        UINT kind;
        // The mode asked for. The checked one in want may differ: a stencil moves from the
        // original to read-only, a template to a copy, and a file open here from a copy to the
        // original, since its copy button is off.
        int mode;
        bool templateOnly;
        OpenModeButtons want;
    } cases[] = {
        {kStateOpenable, 7810, kOpenModeOriginal, false, {true, true, true, kOpenModeOriginal}},
        {kStateOpenable, 7811, kOpenModeOriginal, false, {true, true, true, kOpenModeReadOnly}},  // a stencil
        {kStateOpenable, 7812, kOpenModeOriginal, false, {true, true, true, kOpenModeCopy}},      // a template
        {kStateReadOnlyFile, 7810, kOpenModeOriginal, false, {false, true, true, kOpenModeReadOnly}},
        {kStateReadOnlyElsewhere, 7810, kOpenModeOriginal, false, {false, true, true, kOpenModeReadOnly}},
        {kStateOpenHere, 7812, kOpenModeCopy, false, {true, false, true, kOpenModeOriginal}},
        {kStateOpenElsewhere, 7810, kOpenModeOriginal, false, {false, false, false, -1}},
        {kStateUnreadable, 7810, kOpenModeOriginal, false, {false, false, false, -1}},
        {kStateOpenable, 7810, kOpenModeOriginal, true, {true, true, true, kOpenModeCopy}},
    };
    // A checked value of -1 goes with all three buttons off, so such a file leaves no mode to open
    // it in.
    for (const auto& c : cases) {
        const OpenModeButtons b = ButtonsForState(c.state, c.kind, c.mode, c.templateOnly);
        EXPECT_EQ(b.original, c.want.original) << c.state << " " << c.kind;
        EXPECT_EQ(b.copy, c.want.copy) << c.state << " " << c.kind;
        EXPECT_EQ(b.readOnly, c.want.readOnly) << c.state << " " << c.kind;
        EXPECT_EQ(b.checked, c.want.checked) << c.state << " " << c.kind;
    }
    // With this setting on, the same stencil call that gave read-only in the table keeps the
    // original mode.
    rsvd_appcb.OpenStencilsReadWrite = 1;
    EXPECT_EQ(ButtonsForState(kStateOpenable, 7811, kOpenModeOriginal, false).checked, kOpenModeOriginal);
}

TEST_F(OpenDialogTest, AChoiceOfTheWrongKindOrAFileThatCannotBeReadIsRefused) {
    const std::string drawing = MakeFile("plan.pxd");
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), false, false, false, false), 1);
    // These flags accept the drawing here and refuse shapes.pxs below, so the refusal is due to
    // the file and not to the flags.
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, true, true, false), 1);  // a drawing may start a drawing
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, false, false, true), 0);  // not a stencil
    // The temporary stream is closed at the end of the statement, so the byte is written before
    // the file is checked.
    std::ofstream(dir + "/shapes.pxs") << "x";
    EXPECT_EQ(CheckFileCanOpen((dir + "/shapes.pxs").c_str(), true, true, true, false), 0);
    chmod(drawing.c_str(), 0444);
    // The second argument decides for a read-only file: false refuses it, true lets it through.
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), false, false, false, false), 0);
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, false, false, false), 1);  // read-only is fine
    chmod(drawing.c_str(), 0644);
}

TEST_F(OpenDialogTest, OpenRunsTheLayoutAndHandsTheChoiceToTheOpenCommand) {
    const std::string stencil = MakeFile("shapes.pxs", "Basic shapes");
    // The dialog starts in this folder, which is how the script finds shapes.pxs by its bare name.
    SetAppString(APPCB_OFFSET(DrawingsFolder), dir.c_str());
    std::string description, checked;
    Queue("Open", [&](HWND dialog) {
        SetDlgItemTextA(dialog, kFileNameEdit, "shapes.pxs");
        SendDlgItemMessageA(dialog, kFileListBox, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no notification, so the dialog has to be told of the selection before
        // its description box can follow.
        SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileListBox, LBN_SELCHANGE), 0);
        char text[kDescriptionBytes] = {};
        GetDlgItemTextA(dialog, kDescriptionBox, text, sizeof text);
        description = text;
        // Collects the ids of all checked modes, so the comparison below also fails if two are
        // checked at once.
        for (int id : {kModeOriginal, kModeCopy, kModeReadOnly})
            if (IsDlgButtonChecked(dialog, id)) checked += std::to_string(id) + " ";
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ActionContext context{};
    context.commandId = kCmdOpen;
    context.phase = 1;
    EXPECT_EQ(OpenCommand(&context, nullptr), 0);
    EXPECT_EQ(description, "Basic shapes");
    EXPECT_EQ(checked, std::to_string(kModeReadOnly) + " ");  // a stencil opens read-only
    ASSERT_EQ(g_openedCount, 1);
    // The record holds a Windows path, with the root of the file system as drive Z: a folder
    // /tmp/t is expected as Z:\tmp\t.
    std::string windowsDir = "Z:" + dir;
    for (char& c : windowsDir)
        if (c == '/') c = '\\';
    EXPECT_EQ(std::string(g_opened.path), windowsDir + "\\shapes.pxs");
    EXPECT_EQ(g_opened.readOnly, 1u);
    EXPECT_EQ(g_opened.asCopy, 0u);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    EXPECT_STRCASEEQ(rsvd_appcb.DrawingsFolder, windowsDir.c_str());  // the next dialog starts there

    // Typing a pattern clears the description instead of reading a file.
    Queue("Open", [&](HWND dialog) {
        // Planted so that an empty box at the end shows it was cleared and not merely never
        // filled.
        SetDlgItemTextA(dialog, kDescriptionBox, "stale");
        SetFocus(GetDlgItem(dialog, kFileNameEdit));
        SetDlgItemTextA(dialog, kFileNameEdit, "*.pxs");
        char text[kDescriptionBytes] = {};
        GetDlgItemTextA(dialog, kDescriptionBox, text, sizeof text);
        description = text;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(OpenCommand(&context, nullptr), 0);
    EXPECT_EQ(description, "");
    // Still 1 from the first run: the cancelled dialog did not reach the open command.
    EXPECT_EQ(g_openedCount, 1);
    // The same context was checked to have this flag clear after the first run, so it was set by
    // the cancel.
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
}

}  // namespace
