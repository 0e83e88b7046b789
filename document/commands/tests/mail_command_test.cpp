/*
 * Checks that mailing a drawing saves a copy through the save-a-copy command and passes its path
 * and name to a mail sender. The sender and the save command are fakes that note their arguments
 * in globals, which the tests read after Run. The Mail section of the profile picks one of the two
 * sender calls. One test leaves the sender out and puts a script on the PATH in its place, to see
 * the arguments that a real process gets.
 */
#include "document/commands/mail_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/open/open_commands.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

using namespace doc_test;

namespace {

// What the last sender call received. The form field tells which of the two calls it was, and it
// is empty as long as nothing was sent.
struct Sent {
    std::string form, subject, paths, names, delimiter;
    DWORD flags = 0;
};
Sent g_sent;
std::string g_savedPath;
DWORD g_savedVersion = 0, g_embeddedWhileSaving = 0;
std::string g_title = "Drawing1";

// Both calls report success and assign the whole record, so nothing from an earlier mailing
// remains. The simple call has no subject or flags, and these are noted as empty and 0.
const MailSender kFakeSender = {
    [](HWND, const char* delimiter, const char* paths, const char* names) -> ErrorCode {
        g_sent = {"simple", "", paths, names, delimiter, 0};
        return 0;
    },
    [](const char*, const char* subject, const char*, DWORD flags, const char* paths, const char* names,
       const char* delimiter, WORD) -> ErrorCode {
        g_sent = {"cmc", subject, paths, names, delimiter, flags};
        return 0;
    },
};

// The save-a-copy command: writes the file it is given.
DocumentRecord* g_document = nullptr;
WORD SaveCopy(ActionContext*, void* parameter) {
    auto* p = static_cast<FileCommandParams*>(parameter);
    g_savedPath = p->path;
    g_savedVersion = p->version;
    // Read during the save because the command sets the flag back to 0 before it returns, so a
    // test could not see it afterwards.
    g_embeddedWhileSaving = g_document->embedded;
    std::string host;
    // The command hands over a Windows path, which has to be turned into a host path before a
    // stream can open it.
    WinPathToHost(p->path, &host);
    std::ofstream(host, std::ios::binary) << "copy";
    return 0;
}

int Title(DocumentRecord*, char* buffer, int size) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", g_title.c_str());
    // Returns the length of the full title, even if the buffer was too small to hold it.
    return static_cast<int>(g_title.size());
}
// Window 7 counts as the drawing view and any other number as a window of another kind.
WORD Kind(HWND window) { return window == 7 ? kDrawingViewKind : 4; }

struct Record : DocumentRecord {};

class MailTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_sent = {};
        g_savedPath.clear();
        g_title = "Drawing1";
        shell.GetDocumentTitle = Title;
        RegisterDocumentShellServices(&shell);
        windows.GetWindowKind = Kind;
        RegisterWindowRecordServices(&windows);
        RegisterMailSender(&kFakeSender);
        SetCommandHandler(kCmdSaveCopy, &SaveCopy);
        // A null key removes the whole section, so each test starts without a CMC entry. TearDown
        // does the same for whatever runs next.
        WriteProfileStringA("Mail", nullptr, nullptr);
        // The setting is global to the process, so its value is kept here and put back in
        // TearDown.
        formatToDisk = rsvd_appcb.FormatToDisk;
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        // Has to follow the memset, which would clear it again.
        root->address[kRootFileKind] = 1;  // a drawing
        doc = new Record;
        // Lets the save handler look at the document's state, as it does not use its context.
        g_document = doc;
        ASSERT_EQ(doc->AttachStore(root, true), 0);
    }
    // The document goes before its store. The service tables are members of the fixture, so they
    // are withdrawn here, before the fixture and the tables with it are destroyed.
    void TearDown() override {
        doc->Release();
        Release(store);
        rsvd_appcb.FormatToDisk = formatToDisk;
        SetCommandHandler(kCmdSaveCopy, nullptr);
        RegisterMailSender(nullptr);
        RegisterWindowRecordServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        WriteProfileStringA("Mail", nullptr, nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // The defaults stand for the usual case, the do phase from the menu in the drawing view. The
    // enable test passes its own phase, buffer and window.
    WORD Run(WORD phase = kPhaseDo, void* parameter = nullptr, HWND window = 7) {
        ActionContext context{};
        context.commandId = kCmdSendMail;
        context.phase = phase;
        context.source = kSourceMenu;
        context.document = doc;
        context.commandWindow = window;
        return SendMailCommand(&context, parameter);
    }
    DocumentShellServices shell{};
    WindowRecordServices windows{};
    BlockRef* store = nullptr;
    Record* doc = nullptr;
    WORD formatToDisk = 0;
};

TEST_F(MailTest, AnUntitledDrawingIsMailedAsACopyInAPrivateFolder) {
    rsvd_appcb.FormatToDisk = 2;
    // Set so the test can tell that saving a copy does not mark the document itself as saved.
    doc->dirty = 1;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(g_sent.form, "simple") << "without CMC in the Mail section";
    // The title has no extension, so .pxd is added. A title that has one, such as Plan.pxd in the
    // next test, is used unchanged.
    EXPECT_EQ(g_sent.names, "Drawing1.pxd");
    EXPECT_EQ(g_sent.paths, g_savedPath);
    EXPECT_EQ(g_sent.delimiter, ";");
    EXPECT_EQ(g_savedVersion, 0x20000u) << "FormatToDisk 2";
    EXPECT_EQ(g_embeddedWhileSaving, 1u) << "the copy leaves the document's name and state";
    EXPECT_EQ(doc->embedded, 0u);
    EXPECT_EQ(doc->dirty, 1u);

    // The attachment stays for the composer, alone in a folder of the user's own.
    std::string host;
    ASSERT_EQ(WinPathToHost(g_savedPath.c_str(), &host), 0u);
    std::filesystem::path file(host);
    EXPECT_EQ(file.filename(), "Drawing1.pxd");
    ASSERT_TRUE(std::filesystem::exists(file));
    struct stat st{};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    // The mask keeps only the permission bits: the owner has full access, while group and others
    // have none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    rsvd_appcb.FormatToDisk = 0;
    // Copied because the save handler overwrites g_savedPath in the next run. The same run shows
    // that FormatToDisk 0 gives version 0x40000 where 2 gave 0x20000.
    const std::string first = g_savedPath;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(g_savedVersion, 0x40000u);
    EXPECT_NE(g_savedPath, first) << "each mailing gets a folder of its own";
}

TEST_F(MailTest, TheMailSectionChoosesTheCallForm) {
    WriteProfileStringA("Mail", "CMC", "1");
    g_title = "Plan.pxd";
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(g_sent.form, "cmc");
    EXPECT_EQ(g_sent.subject, "Plan.pxd");
    EXPECT_EQ(g_sent.names, "Plan.pxd");
    EXPECT_EQ(g_sent.flags, 0x3000001u);
    // The value decides and not the presence of the key: with "0" the simple call is used again.
    WriteProfileStringA("Mail", "CMC", "0");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(g_sent.form, "simple");
}

TEST_F(MailTest, WithoutASenderOrASaveNothingIsSent) {
    // No registered sender and no composer on the PATH: mail is not there.
    RegisterMailSender(nullptr);
    const char* path = std::getenv("PATH");
    // Copied into a string, since the pointer from getenv may not survive the setenv that follows.
    std::string saved = path ? path : "";
    ::setenv("PATH", dir.c_str(), 1);
    EXPECT_EQ(FindMailSender(), nullptr);
    EXPECT_EQ(Run(), kErrNoMail);
    ::setenv("PATH", saved.c_str(), 1);
    // The sender is looked up before the copy is saved, so a missing one leaves no file behind.
    EXPECT_TRUE(g_savedPath.empty()) << "no copy saved for nothing";

    // Without the save-a-copy command the mailing fails rather than sending nothing.
    RegisterMailSender(&kFakeSender);
    SetCommandHandler(kCmdSaveCopy, nullptr);
    EXPECT_EQ(Run(), kErrNoSuchOperation);
    // Still empty from SetUp: the failed save ended the command before it reached the sender.
    EXPECT_TRUE(g_sent.form.empty());
}

// The desktop's composer gets an argument vector: the name is one argument,
// never shell text.
TEST_F(MailTest, TheComposerIsStartedWithAnArgumentVector) {
    const std::string bin = dir + "/bin";
    std::filesystem::create_directories(bin);
    // The composer is found by this name on the PATH. The script writes its arguments one to a
    // line and then creates a second, empty file.
    const std::string script = bin + "/xdg-email";
    // Builtins only: the composer runs with the test's PATH.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n: > \"$0.done\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    RegisterMailSender(nullptr);
    const char* path = std::getenv("PATH");
    std::string saved = path ? path : "";
    ::setenv("PATH", bin.c_str(), 1);
    // Chooses the call that carries a subject, which is why --subject appears among the arguments.
    WriteProfileStringA("Mail", "CMC", "1");
    // A shell would run the part in $( ) and replace it by its output. Here it must arrive letter
    // for letter.
    g_title = "Plan $(touch gone).pxd";
    EXPECT_EQ(Run(), 0);
    ::setenv("PATH", saved.c_str(), 1);
    // The composer runs on its own; its arguments appear when it has run.
    for (int i = 0; i < 500 && !std::filesystem::exists(script + ".done"); ++i) ::usleep(10000);
    // The wait lasts at most 500 * 10 ms = 5 seconds. The .done file is created after the
    // arguments are written, so once it exists this file is complete.
    std::ifstream in(script + ".args");
    std::string line, args;
    while (std::getline(in, line)) args += line + "|";
    std::string host;
    ASSERT_EQ(WinPathToHost(g_savedPath.c_str(), &host), 0u);
    // The bars mark where each argument ends, so a title split at its spaces would show up as
    // extra parts.
    EXPECT_EQ(args, "--subject|Plan $(touch gone).pxd|--attach|" + host + "|");
    EXPECT_FALSE(std::filesystem::exists(bin + "/gone"));
}

TEST_F(MailTest, EnabledOnlyInADrawingView) {
    BYTE state[8] = {};
    WORD word = 0;
    EXPECT_EQ(Run(kPhaseEnable, state, 7), 0);
    // The answer is the word at offset 6 of the state. It is copied out because the byte buffer
    // need not be aligned for a WORD.
    std::memcpy(&word, state + 6, 2);
    EXPECT_EQ(word, 2);
    // The buffer still holds the 2 from the first call, so the command has to write the 0 itself.
    EXPECT_EQ(Run(kPhaseEnable, state, 3), 0);
    std::memcpy(&word, state + 6, 2);
    EXPECT_EQ(word, 0);
}

}  // namespace
