// The Open dialog: the file types of the masks, what the description box
// says of a file and how the open modes follow it, the refusals of a
// choice, the command run on the program's layout through the file dialog
// to the open command's record, and the preview of a file's picture.
#include "dialogs/files/open_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/component/block_objects.h"
#include "core/docinfo/picture_services.h"
#include "dialogs/tests/file_dialog_fixture.h"
#include "document/tests/summary_services_fixture.h"
#include "document/open/document_roots.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/memory.h"
#include "platform/user/system/syscolors.h"
#include "render/picture_gdi.h"

namespace {

using namespace file_dialog_test;
using OpenDialogTest = FileDialogTest;

TEST_F(OpenDialogTest, TheMasksListTheirTypesInOrder) {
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
        // The filter is a run of descriptions and patterns, each ended by a zero byte, with one
        // more zero at the end. Dropping that last zero and turning the others into bars makes it
        // comparable: the stencil type reads "Stencil (*.pxs)|*.pxs|". A description separates its
        // patterns with commas, the pattern itself with semicolons.
        std::string text = FilterText(FileTypesOfMask(c.mask));
        ASSERT_FALSE(text.empty());
        text.pop_back();  // the list's end
        for (char& ch : text)
            if (!ch) ch = '|';
        EXPECT_EQ(text, c.filter) << std::hex << c.mask;
    }
    const std::vector<FileType> saveAs = FileTypesOfMask(kTypesSaveAs);
    // Stops the test before the fixed positions below could read past a shorter list.
    ASSERT_GE(saveAs.size(), 11u);
    EXPECT_EQ(saveAs[3].description, "Plexa 2 Drawing (*.pxd)");
    EXPECT_EQ(saveAs[8].description, "Plexa 3 Template (*.pxt)");
    EXPECT_EQ(saveAs.back().patterns, "*.tif");
    // A list that does not fit keeps whole pairs.
    EXPECT_EQ(FilterText(saveAs, 40), std::string("Drawing (*.pxd)\0*.pxd\0", 22) + '\0');
}

TEST_F(OpenDialogTest, TheDescriptionTellsTheSummaryOrWhyTheFileCannotBeRead) {
    int state = -1;
    // Title and description are joined by a colon and two spaces. A file with a title only shows
    // the title alone, as the locked one below does.
    EXPECT_EQ(Info(MakeFile("plan.pxd", "Floor plan", "Second floor"), &state), "Floor plan:  Second floor");
    EXPECT_EQ(state, kStateOpenable);
    EXPECT_EQ(Info(MakeFile("bare.pxd"), &state), "Plexa Drawing");  // no summary: the kind
    EXPECT_EQ(state, kStateOpenable);

    const std::string locked = MakeFile("locked.pxd", "Locked");
    chmod(locked.c_str(), 0444);
    // The notice goes on a line of its own below the title, so a file that cannot be opened for
    // writing still tells what it is.
    EXPECT_EQ(Info(locked, &state), "Locked\n*This file is read-only. Original cannot be opened.");
    EXPECT_EQ(state, kStateReadOnlyFile);
    // Write permission is given back so that the file is an ordinary one again when the test ends.
    chmod(locked.c_str(), 0644);

    // What the reader says of bytes of no drawing, and no open mode.
    std::ofstream(dir + "/text.pxd") << "not a drawing at all, just some words";
    // The reader's wording is not fixed here; it only must not pass the file off as a drawing, the
    // text a readable file without a summary gets.
    EXPECT_NE(Info(dir + "/text.pxd", &state), "Plexa Drawing");
    EXPECT_EQ(state, kStateUnreadable);
}

TEST_F(OpenDialogTest, TheOpenModesFollowTheStateAndTheKind) {
    // Each case gives the file's state and kind, the mode asked for and whether only templates are
    // wanted, then the buttons expected. The checked mode may differ from the one asked for: a
    // read-only file asked for as the original ends on read-only, and a file already open here
    // asked for as a copy ends on the original. Where no button is enabled, the checked mode is
    // -1.
    struct {
        int state;
        UINT kind;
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
    for (const auto& c : cases) {
        const OpenModeButtons b = ButtonsForState(c.state, c.kind, c.mode, c.templateOnly);
        EXPECT_EQ(b.original, c.want.original) << c.state << " " << c.kind;
        EXPECT_EQ(b.copy, c.want.copy) << c.state << " " << c.kind;
        EXPECT_EQ(b.readOnly, c.want.readOnly) << c.state << " " << c.kind;
        EXPECT_EQ(b.checked, c.want.checked) << c.state << " " << c.kind;
    }
    // Set after the table, because it changes the result of the table's second case: the same
    // stencil now keeps the original mode instead of moving to read-only.
    rsvd_appcb.OpenStencilsReadWrite = 1;
    EXPECT_EQ(ButtonsForState(kStateOpenable, 7811, kOpenModeOriginal, false).checked, kOpenModeOriginal);
}

TEST_F(OpenDialogTest, AChoiceOfTheWrongKindOrAFileThatCannotBeReadIsRefused) {
    const std::string drawing = MakeFile("plan.pxd");
    // The result is 1 for a file that may be opened and 0 for a refusal. The first flag lets a
    // file without write permission pass, as the last two checks show; the last flag refuses the
    // drawing.
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), false, false, false, false), 1);
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, true, true, false), 1);  // a drawing may start a drawing
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, false, false, true), 0);  // not a stencil
    std::ofstream(dir + "/shapes.pxs") << "x";
    // The flags are the ones the drawing passed with above, so the refusal comes from the file and
    // not from the way it is asked for.
    EXPECT_EQ(CheckFileCanOpen((dir + "/shapes.pxs").c_str(), true, true, true, false), 0);
    // The same path is now checked twice with only the first flag changed, which shows that the
    // refusal is about writing and not about the kind.
    chmod(drawing.c_str(), 0444);
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), false, false, false, false), 0);
    EXPECT_EQ(CheckFileCanOpen(drawing.c_str(), true, false, false, false), 1);  // read-only is fine
    chmod(drawing.c_str(), 0644);
}

TEST_F(OpenDialogTest, OpenRunsTheLayoutAndHandsTheChoiceToTheOpenCommand) {
    const std::string stencil = MakeFile("shapes.pxs", "Basic shapes");
    SetAppString(APPCB_OFFSET(DrawingsFolder), dir.c_str());
    std::string description, checked;
    Queue("Open", [&](HWND dialog) {
        SetDlgItemTextA(dialog, kFileNameEdit, "shapes.pxs");
        SendDlgItemMessageA(dialog, kFileListBox, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
        // without it the dialog would not hear of the choice made in the list.
        SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileListBox, LBN_SELCHANGE), 0);
        char text[kDescriptionBytes] = {};
        GetDlgItemTextA(dialog, kDescriptionBox, text, sizeof text);
        description = text;
        // All checked buttons are collected, so a second one left checked would show up in the
        // comparison as well.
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
    // The record of the opened file is read only after it is certain that exactly one open took
    // place.
    ASSERT_EQ(g_openedCount, 1);
    // The dialog hands out paths in the Windows form, so a folder /tmp/x is expected as Z:\tmp\x.
    std::string windowsDir = "Z:" + dir;
    for (char& c : windowsDir)
        if (c == '/') c = '\\';
    EXPECT_EQ(std::string(g_opened.path), windowsDir + "\\shapes.pxs");
    EXPECT_EQ(g_opened.readOnly, 1u);
    EXPECT_EQ(g_opened.asCopy, 0u);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    // Compared without case, since only the folder itself matters here and not how the dialog
    // spells it.
    EXPECT_STRCASEEQ(rsvd_appcb.DrawingsFolder, windowsDir.c_str());  // the next dialog starts there

    // Typing a pattern clears the description instead of reading a file.
    Queue("Open", [&](HWND dialog) {
        // A text is put in first, so that an empty box afterwards proves it was cleared and not
        // merely never filled.
        SetDlgItemTextA(dialog, kDescriptionBox, "stale");
        SetFocus(GetDlgItem(dialog, kFileNameEdit));
        // Setting the text makes the edit field report a change by itself, so no notification is
        // sent by hand here.
        SetDlgItemTextA(dialog, kFileNameEdit, "*.pxs");
        char text[kDescriptionBytes] = {};
        GetDlgItemTextA(dialog, kDescriptionBox, text, sizeof text);
        description = text;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(OpenCommand(&context, nullptr), 0);
    EXPECT_EQ(description, "");
    EXPECT_EQ(g_openedCount, 1);
    // The same context is used again. The flag was clear after the first run, so finding it set
    // now comes from the cancel, which also left the count of opened files at 1.
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
}

TEST_F(OpenDialogTest, OnWindows95TheLayoutIsTheExplorerDialogsChild) {
    rsvd_appcb.PlatformKind = 'x';
    MakeFile("shapes.pxs", "Basic shapes");
    SetAppString(APPCB_OFFSET(DrawingsFolder), dir.c_str());
    std::string description, toolbar;
    Queue("Open", [&](HWND dialog) {
        char cls[64] = {};
        // The class of this control tells which dialog came up: a toolbar is found there in the
        // Explorer style.
        GetClassNameA(GetDlgItem(dialog, 0x440), cls, sizeof cls);
        toolbar = cls;
        SetDlgItemTextA(dialog, kFileNameEdit, "shapes.pxs");
        SendDlgItemMessageA(dialog, kFileListBox, LB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKELPARAM(kFileListBox, LBN_SELCHANGE), 0);
        // The child layout heard of the choice: the file's state and the stencil's mode.
        const FileDialogRecord* r = ActiveFileDialog();
        // The record is read while the dialog is still up. With no active record the text becomes
        // "none", so the check below fails instead of the callback reading through a null pointer.
        description = r ? std::to_string(r->state) + " " + std::to_string(r->openMode) : "none";
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ActionContext context{};
    context.commandId = kCmdOpen;
    context.phase = 1;
    EXPECT_EQ(OpenCommand(&context, nullptr), 0);
    EXPECT_EQ(toolbar, "ToolbarWindow32");
    EXPECT_EQ(description, std::to_string(kStateOpenable) + " " + std::to_string(kOpenModeReadOnly));
    ASSERT_EQ(g_openedCount, 1);
    EXPECT_EQ(g_opened.readOnly, 1u);
}

}  // namespace

namespace {

using namespace file_dialog_test;

// A picture of a red square in a 1000 x 1000 frame.
HGLOBAL RedSquare() {
    // A null name keeps the metafile in memory. The extent of 1000 makes the square fill the whole
    // frame whatever size it is later drawn at.
    HDC recorder = CreateMetaFileA(nullptr);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, 1000, 1000, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 1000, 1000};
    FillRect(recorder, &all, red);
    DeleteObject(red);
    // The block is moveable, so it has to be locked before it is written. It holds the metafile's
    // handle and not its contents, which makes two objects for the owner to free.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(MetafilePictRecord));
    auto* record = static_cast<MetafilePictRecord*>(GlobalLock(h));
    *record = {MM_ANISOTROPIC, 1000, 1000, CloseMetaFile(recorder)};
    GlobalUnlock(h);
    return h;
}

// Gives the file's summary the picture.
void StorePicture(const std::string& path, HGLOBAL picture) {
    // The ASSERT macros return from this function only, so after a failure here the calling test
    // still goes on. The picture stays the caller's to free.
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(path.c_str(), 0, &root), 0);
    IVSummaryProperties* summary = nullptr;
    ASSERT_EQ(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&summary)), S_OK);
    EXPECT_EQ(summary->SetThumbnail(picture), S_OK);
    IVSummaryStorage* binding = nullptr;
    ASSERT_EQ(summary->QueryInterface(IID_IVSummaryStorage, reinterpret_cast<void**>(&binding)), S_OK);
    // A root that has a parent takes the storage from the parent, so that the summary is written
    // to the file's own storage.
    IStorage* storage = GetFileStorage(root->parent ? root->parent : root, 2);  // the store's own
    ASSERT_NE(storage, nullptr);
    // The summary lets go of the storage it holds before it is bound to the file's. Only then is
    // it saved, so that the picture goes into that storage.
    binding->HandsOffStorage();
    EXPECT_EQ(binding->BindStorage(storage, TRUE), S_OK);
    EXPECT_EQ(summary->SaveSummary(), S_OK);
    // A storage opened in transacted mode keeps its changes only when they are committed, so this
    // comes after the save and before the root is closed.
    storage->Commit(0);
    // Both interfaces are released before the file they belong to is closed.
    binding->Release();
    summary->Release();
    CloseFileRoot(&root);
}

class OpenPreview : public FileDialogTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and taken down last, so the services registered here
        // are in place only while it stands. The teardown takes them back in reverse order.
        FileDialogTest::SetUp();
        InstallPictureGdiServices();
        InstallDocumentSummaryServices();  // the summary reads the file's own storage
    }
    void TearDown() override {
        RegisterDocumentSummaryServices(nullptr);
        RegisterPictureGdiServices(nullptr);
        FileDialogTest::TearDown();
    }
    // The preview box drawn on a 40 x 20 canvas: the colour at its centre
    // and near its top left corner.
    std::pair<COLORREF, COLORREF> Drawn(HGLOBAL picture) {
        HDC dc = CreateCompatibleDC(0);
        HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The canvas starts black, a colour the box does not use in these tests, so a black pixel
        // afterwards means that nothing was drawn there.
        PatBlt(dc, 0, 0, 40, 20, BLACKNESS);
        DRAWITEMSTRUCT item{};
        item.CtlID = kPreviewBox;
        item.hDC = dc;
        item.rcItem = {0, 0, 40, 20};
        DrawFilePreview(&item, picture);
        // A square picture in a box 40 wide and 20 high is at most 20 wide and, centred, lies
        // between x = 10 and x = 30. The point (20, 10) is therefore inside it and (2, 2) beside
        // it.
        const std::pair<COLORREF, COLORREF> seen{GetPixel(dc, 20, 10), GetPixel(dc, 2, 2)};
        // A bitmap cannot be deleted while it is selected into a device context, so the old one is
        // put back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return seen;
    }
};

// The picture a file's summary keeps is the preview, drawn square in the
// middle of the box; a file without one, or the preview turned off, draws
// none.
TEST_F(OpenPreview, TheSummarysPictureIsDrawnInTheBox) {
    const std::string plain = MakeFile("plain.pxd", "Plain");
    const std::string pictured = MakeFile("pictured.pxd", "Pictured");
    HGLOBAL made = RedSquare();
    StorePicture(pictured, made);
    // The file has its own copy by now, so the picture made here can go. The handle is passed by
    // address and set to 0, which keeps it from being used again.
    FreePreviewPicture(&made);
    EXPECT_EQ(made, 0u);

    char text[kDescriptionBytes] = {};
    // Starts as a value that is not null, so the 0 found after the first call must have been
    // written by it.
    HGLOBAL picture = 1;  // cleared when there is none
    EXPECT_EQ(GetFileOpenInfo(plain.c_str(), 7810, true, text, sizeof text, &picture), kStateOpenable);
    EXPECT_EQ(picture, 0u);
    EXPECT_EQ(Drawn(0).second, GetSysColor(COLOR_BTNFACE)) << "the box that tells there is none";

    EXPECT_EQ(GetFileOpenInfo(pictured.c_str(), 7810, true, text, sizeof text, &picture), kStateOpenable);
    EXPECT_STREQ(text, "Pictured");
    ASSERT_NE(picture, 0u);
    // The same picture is drawn again further down, so drawing must leave it intact and still
    // owned by the test.
    const auto shown = Drawn(picture);
    EXPECT_EQ(shown.first, RGB(255, 0, 0));
    EXPECT_EQ(shown.second, GetSysColor(COLOR_WINDOW)) << "kept square, beside it the box";

    SetFilePreviewOn(false);
    // A valid picture is passed, so the black left from the cleared canvas comes from the switch
    // alone.
    EXPECT_EQ(Drawn(picture).first, RGB(0, 0, 0)) << "nothing drawn";
    // The switch does not belong to the picture or the box, so it is turned on again for whatever
    // runs next.
    SetFilePreviewOn(true);
    FreePreviewPicture(&picture);
    EXPECT_EQ(picture, 0u);
}

}  // namespace
