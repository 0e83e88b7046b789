// The picture file dialogs: the first type is every filter's patterns, the
// chosen filter follows the type or the file's extension, exporting onto the
// drawing's own file is refused, and Insert Picture hands the chosen file
// with its filter's entry to Import.
#include "dialogs/files/picture_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/tests/file_dialog_fixture.h"
#include "document/tests/printer_document_fixture.h"
#include "shell/commands/picture_commands.h"

namespace {

using namespace file_dialog_test;

// Each test opens its dialog through the shared fixture, which answers it with queued scripts
// instead of a user.
class PictureDialogTest : public FileDialogTest {};

TEST_F(PictureDialogTest, TheFirstTypeIsEveryPictureAndTheFilterFollowsTheChoice) {
    std::string text = PictureFilterText(false);
    // The filter text is a run of strings parted by zero bytes. Turning each zero into a bar lets
    // one comparison check the separators too, with the two that close the list.
    for (char& c : text)
        if (!c) c = '|';
    EXPECT_EQ(text, "*.bmp;*.dib;*.tif|*.bmp;*.dib;*.tif|Windows Bitmap (*.bmp,*.dib)|*.bmp;*.dib|"
                    "Tagged Image (*.tif)|*.tif||");
    ActionContext context{};
    PictureDialogRecord r;
    ASSERT_EQ(InitPictureFileDialog(&context, true, &r), 1);
    // Types count from 1 and filters from 0. Type 1 leaves the choice to the extension in either
    // case, so logo.DIB gives filter 0 and scan.tif gives 1. Type 3 is filter 1 even for scan.bmp,
    // and under type 1 a .png matches nothing and is an error.
    struct {
        DWORD type;
        const char* file;
        ErrorCode error;
        int filter;
    } cases[] = {
        {1, "Z:\\art\\logo.DIB", 0, 0}, {1, "Z:\\art\\scan.tif", 0, 1},
        {3, "Z:\\art\\scan.bmp", 0, 1}, {1, "Z:\\art\\logo.png", kErrNoFilterForFile, -1},
    };
    for (const auto& c : cases) {
        r.file.open.nFilterIndex = c.type;
        std::strcpy(r.file.file, c.file);
        // Reset for each case, so that a filter left from the case before cannot pass as this
        // one's answer.
        int filter = -1;
        EXPECT_EQ(GetChosenPictureFilter(&r, &filter), c.error) << c.file;
        EXPECT_EQ(filter, c.filter) << c.file;
    }
    FreePictureFileDialog(&r);
    // The filter count is shared state. It is put back to 2 below, because the other tests of the
    // process count on two filters.
    g_filterCount = 0;
    EXPECT_EQ(InitPictureFileDialog(&context, true, &r), 0);  // nothing to offer
    FreePictureFileDialog(&r);
    g_filterCount = 2;
}

TEST_F(PictureDialogTest, ExportingOntoTheDrawingsOwnFileIsRefused) {
    // The drawing is opened from a real file, so the document has a path of its own for the dialog
    // to compare with.
    const std::string own = MakeFile("plan.pxd");
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, own.c_str(), &store, 0), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenBlockStep(store, &root, 0, kStepFirst), 0);
    StartPrinterDocument(&kSheets, root, &doc);
    ActionContext context{};
    context.document = doc;
    PictureDialogRecord r;
    ASSERT_EQ(InitPictureFileDialog(&context, false, &r), 1);
    std::string firstTry;
    // One script presses OK twice: first with the drawing's own path, then with plan.bmp. Whether
    // the window is still there is noted between the two, since after the run it is gone in either
    // case.
    Queue("Export Picture", [&](HWND d) {
        SetDlgItemTextA(d, kFileNameEdit, own.c_str());
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        firstTry = IsWindow(d) ? "open" : "closed";
        SetDlgItemTextA(d, kFileNameEdit, (dir + "/plan.bmp").c_str());
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    // Headless, the alert's text goes to stderr, so the capture has to start before the dialog
    // runs.
    testing::internal::CaptureStderr();
    SetAlertResponse(0);
    DWORD outcome = 0;
    EXPECT_EQ(RunCommonDialog(kCommonSave, &outcome, &r.file.open, true), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(firstTry, "open");
    EXPECT_NE(said.find("You cannot export to the same document."), std::string::npos) << said;
    int filter = -1;
    // The refused first name leaves no trace: the filter comes from plan.bmp, which is filter 0.
    EXPECT_EQ(GetChosenPictureFilter(&r, &filter), 0);
    EXPECT_EQ(filter, 0);
    FreePictureFileDialog(&r);
    EndPrinterDocument(&store, &doc);
}

ExportRequest g_imported;
int g_imports = 0;
// Stands in for the Import command. Only phase 1 counts as an import, and the record is copied so
// that it can be checked after the command has returned.
WORD FakeImport(ActionContext* c, void* parameter) {
    if (c->phase == 1) {
        g_imported = *static_cast<ExportRequest*>(parameter);
        ++g_imports;
    }
    return 0;
}
// The second byte carries the filter's index, so the test can tell from the finished request which
// filter was looked up.
ErrorCode FilterEntry(int index, BYTE* entry) {
    entry[0] = kFilterKindGraphics;
    entry[1] = static_cast<BYTE>(index);
    return 0;
}

TEST_F(PictureDialogTest, InsertPictureImportsTheChosenFileWithItsFilter) {
    static PictureExchangeServices exchange{};
    exchange.GetImportFilterEntry = FilterEntry;
    RegisterPictureExchangeServices(&exchange);
    SetCommandHandler(kCmdImport, FakeImport);
    std::ofstream(dir + "/scan.tif") << "x";
    struct {
        WORD phase;
        int source;
        bool cancel;
        int imports;  // Import run with phase 1
        bool dialog;
    } cases[] = {
        {1, 0, false, 1, true},
        {1, 0, true, 0, true},                      // cancelled: nothing done
        {kPhaseEditOnly, 0, false, 0, true},        // the record filled, nothing applied
        {1, kSourceRepeat, false, 1, false},        // a repeat imports the record it has
    };
    for (const auto& c : cases) {
        // The trace number names the case: the phase times ten plus the source, and 100 more for a
        // cancel. The first case is 10 and the cancelled one 110.
        SCOPED_TRACE(c.phase * 10 + c.source + (c.cancel ? 100 : 0));
        g_imports = 0;
        bool shown = false;
        // Queued for the repeat too, so that a dialog opened by mistake would set shown and fail
        // the test.
        Queue("Picture", [&](HWND d) {
            shown = true;
            SetDlgItemTextA(d, kFileNameEdit, (dir + "/scan.tif").c_str());
            SendMessageA(d, WM_COMMAND, c.cancel ? IDCANCEL : IDOK, 0);
        });
        ActionContext context{};
        context.commandId = kCmdInsertPicture;
        context.phase = c.phase;
        context.source = static_cast<WORD>(c.source);
        ExportRequest request{};
        request.size = sizeof request;
        // A path the dialog has to replace, and the one a repeat has to import unchanged.
        std::strcpy(request.path, "Z:\\before.bmp");
        EXPECT_EQ(InsertPictureCommand(&context, &request), 0);
        EXPECT_EQ(g_imports, c.imports);
        EXPECT_EQ(shown, c.dialog);
        // The flag has to be set on a cancel and on nothing else, so the phase that only edits
        // must leave it clear as well.
        EXPECT_EQ((context.resultFlags & kResultNothingDone) != 0, c.cancel);
        const std::string path = c.dialog ? (c.imports ? g_imported.path : request.path) : "";
        if (c.dialog && !c.cancel) {
            // Only the last nine characters are compared, a backslash and scan.tif, because the
            // folder differs from run to run.
            EXPECT_EQ(path.substr(path.size() - 9), "\\scan.tif") << path;
            EXPECT_EQ(request.filter[1], 1) << "the type of every picture, and a tif";
        }
        if (!c.dialog) {
            EXPECT_STREQ(g_imported.path, "Z:\\before.bmp");
        }
        scripted_owner::Current() = {};  // a script no dialog took
    }
    SetCommandHandler(kCmdImport, nullptr);
    RegisterPictureExchangeServices(nullptr);
}

}  // namespace
