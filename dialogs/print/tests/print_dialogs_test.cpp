// The Print and Page Setup dialogs on the program's layouts: the scale and
// the page counts read back or refused, the name of a print file checked,
// typed and shown as the host writes it, the question of a page oriented
// unlike the paper asked once, and Print
// run to the print command's record, on the default printer when the
// stored one is gone.
#include "dialogs/print/print_dialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/tests/file_dialog_fixture.h"
#include "document/tests/printer_document_fixture.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/documents/open_by_name.h"

namespace {

using namespace file_dialog_test;

PrintRequest g_job;
int g_printed = 0;
// Stands in for the print command. In the describe phase it answers with the properties of a
// document command that takes a record of kPrintRequestSize and has no undo; in phase 1 it keeps
// what it was asked to print.
WORD FakePrint(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelDocument, kPrintRequestSize, {}, kPropNoUndo};
        return 0;
    }
    // A call without a record is not counted, so g_printed is the number of complete requests, and
    // g_job holds a copy of the latest.
    if (context->phase == 1 && parameter) {
        g_job = *static_cast<PrintRequest*>(parameter);
        ++g_printed;
    }
    return 0;
}

// Joins the file dialog fixture, which supplies dir and the scripted dialogs, to a document with
// printer parts in a store of its own.
class PrintDialogsTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        SetAlertResponse(0);
        // The document is built inside the store, so the store has to exist first. The assertion
        // ends the setup if it does not.
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        StartPrinterDocument(&kSheets, Builder::BuildDocument(store, 3, 0), &doc);
        g_pages.clear();
        g_log.clear();
        SetCommandHandler(kCmdPrintRequest, FakePrint);
        g_printed = 0;
    }
    // The document and its store go before the base fixture is taken down, the reverse of the
    // order in SetUp.
    void TearDown() override {
        EndPrinterDocument(&store, &doc);
        FileDialogTest::TearDown();
    }
    // Every page wide (landscape) or tall.
    void PagesAre(double width, double height) {
        for (WORD id = 0; id < 16; ++id) g_pages[id] = {width, height, 1, 1, 65, 0};
    }
    // Phase 1 is the phase in which a command does its work, and the one FakePrint counts.
    ActionContext Context(WORD command) {
        ActionContext c{};
        c.commandId = command;
        c.phase = 1;
        c.document = doc;
        return c;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST_F(PrintDialogsTest, ACancelledPageSetupChangesNothing) {
    std::string scale;
    // The script ticks a centring box before it cancels, so there is a real change to throw away.
    // The scale is copied out to show that the fields had been filled.
    Queue("Page Setup", [&](HWND d) {
        char text[32] = {};
        GetDlgItemTextA(d, kScaleEdit, text, sizeof text);
        scale = text;
        SendMessageA(d, WM_COMMAND, kCentreAcrossBox, 0);
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    // Taken before the command runs, to show afterwards that opening the dialog did not rewrite
    // the stored device mode either.
    const Bytes modeBefore = PrintPart(doc, kPrinterModeType);
    ActionContext c = Context(kCmdPageSetupDialog);
    EXPECT_EQ(PageSetupCommand(&c, nullptr), 0);
    EXPECT_FALSE(scale.empty());
    EXPECT_NE(c.resultFlags & kResultNothingDone, 0u);
    PrintSetupRecord r;
    ASSERT_EQ(GetPrintSetup(doc, &r), 0);
    EXPECT_EQ(+r.centerHorizontally, 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(PrintPart(doc, kPrinterModeType), modeBefore);
}

TEST_F(PrintDialogsTest, APrintFileNameIsCheckedAndOnlyItsOwnProbeRemoved) {
    std::ofstream(dir + "/old.pdf") << "kept";
    std::ofstream(dir + "/locked.pdf") << "kept";
    chmod((dir + "/locked.pdf").c_str(), 0444);
    // response is the answer given to the alert, and 0 leaves the box to its own default, which
    // accepts the replacement. In said, a null pointer skips the check of the message, while an
    // empty string is found in any text and so always passes.
    struct {
        std::string path;
        int response;
        int accepted;
        const char* said;
    } cases[] = {
        {dir + "/new.pdf", 0, 1, ""},
        {dir + "/old.pdf", IDNO, 0, nullptr},
        {dir + "/old.pdf", 0, 1, "Do you want to replace the existing"},
        {dir + "/locked.pdf", 0, 0, "File has been opened read-only."},
        {dir + "/gone/new.pdf", 0, 0, "This filename is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SetAlertResponse(c.response);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CheckPrintFileName(0, kFileNameEdit, c.path.c_str()), c.accepted);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
    // Finding out whether a name can be written means creating the file for a moment. A file made
    // that way has to disappear again.
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.pdf"));  // the probe went again
    std::ifstream old(dir + "/old.pdf");
    // The name was accepted for replacement, yet the content is still there: the check must not
    // empty a file that nothing has been printed to so far.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "kept");
    chmod((dir + "/locked.pdf").c_str(), 0644);
}

// The print file's name as the user types it: "~" for the home folder and
// a name in the screen's code page give the host's UTF-8 path, and a
// refusal names the file as the host writes it.
TEST_F(PrintDialogsTest, APrintFileNameIsTypedAndShownAsTheHostWritesIt) {
    const std::string home = dir + "/home";
    std::filesystem::create_directories(home);
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string kept = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    Queue("Print to File", [](HWND d) {
        // Byte E9 is the letter e with an acute accent in the Western Windows code page. In UTF-8
        // it becomes the two bytes C3 A9 expected below.
        SetDlgItemTextA(d, kFileNameEdit, "~/out \xE9.pdf");
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    char path[kFileBufferChars] = {};
    EXPECT_EQ(AskPrintFileName(path), 0);
    // Put back before the first assertion that can leave the test, so a failure does not hand the
    // temporary home to later tests. A variable that was not set is removed, which is not the same
    // as setting it empty.
    if (oldHome) setenv("HOME", kept.c_str(), 1);
    else unsetenv("HOME");
    std::string host;
    ASSERT_EQ(WinPathToHost(path, &host), 0u);
    EXPECT_EQ(host, home + "/out \xC3\xA9.pdf");

    std::ofstream(dir + "/old.pdf") << "kept";
    std::string old;
    // CheckPrintFileName is given the Windows form of the path here, which makes the host form in
    // the message a conversion of its own.
    HostPathToWin((dir + "/old.pdf").c_str(), &old);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckPrintFileName(0, kFileNameEdit, old.c_str()), 1);  // the question, answered as shown
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(dir + "/old.pdf"), std::string::npos) << said;
    // The drive form of the path must not appear in the message at all.
    EXPECT_EQ(said.find("Z:\\"), std::string::npos) << said;
}

TEST_F(PrintDialogsTest, APageOrientedUnlikeThePaperAsksOnceAndFitToPagesNever) {
    PagesAre(11, 8.5);  // landscape pages, the default printer's portrait paper
    // The paper is stored explicitly as upright Letter, so the outcome does not depend on a
    // default. dmFields names the two members that count as set.
    StorePrintPart(doc, kPrinterModeType, [] {
        DEVMODEA m{};
        m.dmSize = sizeof m;
        m.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        m.dmPaperSize = DMPAPER_LETTER;
        m.dmOrientation = DMORIENT_PORTRAIT;
        return Bytes(reinterpret_cast<BYTE*>(&m), reinterpret_cast<BYTE*>(&m) + sizeof m);
    }());
    PrintDialogState s;
    ActionContext c = Context(kCmdPrintDialog);
    InitPrintDialog(&s, doc, &c);
    // Pages are numbered from 0, so 2 is the last of three.
    EXPECT_EQ(s.job.lastPage, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ConfirmPrintOrientation(&s), 1);  // headless, the box answers OK
    std::string said = testing::internal::GetCapturedStderr();
    // Counts each occurrence of the phrase. All pages are wider than high and disagree with the
    // paper, yet the question may come up once only.
    size_t asked = 0;
    for (size_t at = said.find("oriented differently"); at != std::string::npos; at = said.find("oriented differently", at + 1))
        ++asked;
    EXPECT_EQ(asked, 1u);
    SetAlertResponse(IDCANCEL);
    EXPECT_EQ(ConfirmPrintOrientation(&s), 0);
    // The alert would still answer Cancel, so a result of 1 proves that no question was asked. The
    // same holds for the upright pages below.
    s.job.setup.fitToPages = 1;
    EXPECT_EQ(ConfirmPrintOrientation(&s), 1);
    PagesAre(8.5, 11);
    s.job.setup.fitToPages = 0;
    EXPECT_EQ(ConfirmPrintOrientation(&s), 1);
    // The state is not run through a dialog here, so the test releases its templates itself.
    FreePrintDialogTemplates(&s);
}

TEST_F(PrintDialogsTest, PrintRunsThePrintCommandOnTheDefaultPrinterWhenTheStoredOneIsGone) {
    PagesAre(8.5, 11);
    // Names a printer that is not installed, which makes the command turn to the default printer
    // and show its dialog again.
    StorePrintPart(doc, kPrinterNamesType, NamesBytes("winspool", "Gone LaserJet", "LPT1:"));
    Queue("Print", [&](HWND d) {
        // Selects the page range among the three radio buttons. Pages 2 to 3 as typed arrive in
        // the record as firstPage 1 and lastPage 2, since the record counts from 0; the third
        // field is the number of copies.
        CheckRadioButton(d, 0x420, 0x422, 0x422);
        SetDlgItemTextA(d, 0x480, "2");
        SetDlgItemTextA(d, 0x481, "3");
        SetDlgItemTextA(d, 0x482, "2");
        SendMessageA(d, WM_COMMAND, kColourAsBlackBox, 0);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ActionContext c = Context(kCmdPrintDialog);
    EXPECT_EQ(PrintWithDialogCommand(&c, nullptr), 0);
    // An assertion, because without exactly one print the fields of g_job below would be
    // meaningless.
    ASSERT_EQ(g_printed, 1);
    EXPECT_EQ(+g_job.size, kPrintRequestSize);
    EXPECT_EQ(+g_job.rangeKind, 1);
    EXPECT_EQ(+g_job.firstPage, 1);
    EXPECT_EQ(+g_job.lastPage, 2);
    EXPECT_EQ(+g_job.copies, 2);
    EXPECT_EQ(+g_job.blackAndWhite, 1u);
    EXPECT_EQ(+g_job.printToFile, 0u);
    // The printer chosen in the second dialog is the document's now.
    const Bytes names = PrintPart(doc, kPrinterNamesType);
    // A block no longer than its header would have no room for the names that follow it.
    ASSERT_GT(names.size(), sizeof(DEVNAMES));
    // The string is built from the whole range, because the names are separated by zero bytes and
    // a C string would end at the first.
    EXPECT_NE(std::string(names.begin(), names.end()).find("PDF"), std::string::npos);
}

}  // namespace
