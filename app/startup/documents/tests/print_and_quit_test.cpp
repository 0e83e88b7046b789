// Print and quit through the command table: the open command gives the
// document, Print (1010) sends the print request (1290), Close (1003) runs
// in any case; a command this run needs and nobody registered fails the run
// with its message instead of passing for done.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/documents/document_record.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/document_open.h"
#include "app/startup/documents/print_quit_commands.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"

namespace {

struct FakeDocument : DocumentRecord {
    ~FakeDocument() override = default;
};
FakeDocument* g_document = nullptr;
std::vector<WORD> g_run;
bool g_openGivesDocument = true;

void Describe(void* parameter, WORD size, WORD level = kLevelDocument) {
    *static_cast<CommandProperties*>(parameter) = CommandProperties{level, size, {}, kPropNoUndo};
}

WORD FakeOpen(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, sizeof(FileCommandParams), kLevelNone), 0;
    if (c->phase != kPhaseDo) return 0;
    g_run.push_back(kCmdOpenFile);
    auto* r = static_cast<FileCommandParams*>(parameter);
    EXPECT_EQ(r->readOnly, 1u);
    if (g_openGivesDocument) r->document = AddressToHandle32(g_document);
    return 0;
}
WORD FakePrintRequest(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, kPrintCommandRecordSize), 0;
    if (c->phase == kPhaseDo) g_run.push_back(kCmdPrintRequest);
    return 0;
}
WORD FakeClose(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, sizeof(CloseRequest)), 0;
    if (c->phase == kPhaseDo) {
        g_run.push_back(kCmdClose);
        EXPECT_EQ(c->document, g_document);
        EXPECT_EQ(static_cast<CloseRequest*>(parameter)->how, 3);
    }
    return 0;
}

class PrintAndQuit : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        App().printAndQuit = true;  // as the command line's /p leaves it: nobody answers a dialog
        InitCommandTable();
        RegisterPrintAndQuitCommands();
        g_document = new FakeDocument;
        g_run.clear();
        g_openGivesDocument = true;
        file_ = TestRootDir() + "/site plan.pxd";
        std::ofstream(file_) << "drawing";
    }
    void TearDown() override {
        g_document->Release();
        InitCommandTable();
        ResetApplicationState();
    }
    ErrorCode Run(const std::string& path, std::string* alerts) {
        testing::internal::CaptureStderr();
        ErrorCode e = PrintFileAndQuit(path.c_str());
        *alerts = testing::internal::GetCapturedStderr();
        return e;
    }
    std::string file_;
};

TEST_F(PrintAndQuit, OpensPrintsAndClosesThroughTheCommandTable) {
    SetCommandHandler(kCmdOpenFile, &FakeOpen);
    SetCommandHandler(kCmdPrintRequest, &FakePrintRequest);
    SetCommandHandler(kCmdClose, &FakeClose);
    std::string alerts;
    // A document without pages has nothing to send to the printer: the run
    // says so and fails; the document is closed all the same.
    EXPECT_EQ(Run(file_, &alerts), kErrNoPagesToPrint);
    EXPECT_NE(alerts, "");
    EXPECT_EQ(g_run, (std::vector<WORD>{kCmdOpenFile, kCmdClose}));
}

TEST_F(PrintAndQuit, MissingPiecesFailTheRunWithTheirMessage) {
    std::string alerts;
    // No open command registered.
    EXPECT_EQ(Run(file_, &alerts), kErrUnknownCommand);
    EXPECT_NE(alerts.find("1283"), std::string::npos) << alerts;

    // A missing file: the file system's error, the open never asked.
    SetCommandHandler(kCmdOpenFile, &FakeOpen);
    EXPECT_EQ(Run(TestRootDir() + "/missing.pxd", &alerts), kErrFileNotFound);
    EXPECT_TRUE(g_run.empty());

    // An open that gives no document prints nothing.
    g_openGivesDocument = false;
    EXPECT_NE(Run(file_, &alerts), 0);
    EXPECT_EQ(g_run, std::vector<WORD>{kCmdOpenFile});
    EXPECT_NE(alerts, "");

    // No print request command: Print fails, Close still runs.
    g_openGivesDocument = true;
    g_run.clear();
    SetCommandHandler(kCmdClose, &FakeClose);
    EXPECT_EQ(Run(file_, &alerts), kErrUnknownCommand);
    EXPECT_NE(alerts.find("1290"), std::string::npos) << alerts;
    EXPECT_EQ(g_run, (std::vector<WORD>{kCmdOpenFile, kCmdClose}));
}

}  // namespace

namespace {

// Opening by name: the record the open command gets for each kind of file,
// and an empty file named like a drawing made a new drawing saved there.
WORD g_kind = 1;
WORD KindOf(const char*) { return g_kind; }
const DocumentOpenServices kKinds = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &KindOf};
FileCommandParams g_lastOpen;
std::vector<std::string> g_saved;

WORD RecordOpen(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, sizeof(FileCommandParams), kLevelNone), 0;
    if (c->phase == kPhaseDo) g_lastOpen = *static_cast<FileCommandParams*>(parameter), g_run.push_back(kCmdOpenFile);
    return 0;
}
WORD RecordNew(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, sizeof(NewDocumentParams), kLevelNone), 0;
    if (c->phase == kPhaseDo) {
        g_run.push_back(kCmdNewDocument);
        const WORD kind = static_cast<NewDocumentParams*>(parameter)->fileKind;  // packed: read by value
        EXPECT_EQ(kind, g_kind);
    }
    return 0;
}
WORD RecordSaveAs(ActionContext* c, void* parameter) {
    if (c->phase == kPhaseDescribe) return Describe(parameter, sizeof(FileCommandParams), kLevelNone), 0;
    if (c->phase == kPhaseDo) g_saved.push_back(static_cast<FileCommandParams*>(parameter)->path);
    return 0;
}

TEST_F(PrintAndQuit, OpeningByNameFillsTheOpenRecordByKind) {
    RegisterDocumentOpenServices(&kKinds);
    SetCommandHandler(kCmdOpenFile, &RecordOpen);
    struct Case {
        WORD kind;
        DWORD asCopy, readOnly;
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 0}};
    for (const Case& c : cases) {
        g_kind = c.kind;
        ASSERT_EQ(OpenFileByName(file_.c_str(), true), 0) << c.kind;
        EXPECT_STREQ(g_lastOpen.path, file_.c_str());
        EXPECT_EQ(g_lastOpen.asCopy, c.asCopy) << c.kind;
        EXPECT_EQ(g_lastOpen.readOnly, c.readOnly) << c.kind;
    }
    // A file this user cannot write opens read-only (root writes anything).
    if (getuid() != 0) {
        chmod(file_.c_str(), 0444);
        g_kind = 1;
        ASSERT_EQ(OpenFileByName(file_.c_str(), true), 0);
        EXPECT_EQ(g_lastOpen.readOnly, 1u);
    }

    // An empty file named like a drawing becomes a new drawing saved there.
    const std::string empty = TestRootDir() + "/new.pxd";
    std::ofstream(empty).close();
    SetCommandHandler(kCmdNewDocument, &RecordNew);
    SetCommandHandler(kCmdSaveFileAs, &RecordSaveAs);
    g_run.clear();
    g_kind = 1;
    EXPECT_EQ(OpenFileByName(empty.c_str(), true), 0);
    EXPECT_EQ(g_run, std::vector<WORD>{kCmdNewDocument});
    EXPECT_EQ(g_saved, std::vector<std::string>{empty});
    // One whose name is no document kind is left alone.
    g_kind = 0;
    g_run.clear();
    EXPECT_EQ(OpenFileByName(empty.c_str(), true), 0);
    EXPECT_TRUE(g_run.empty());
    RegisterDocumentOpenServices(nullptr);
}

}  // namespace

namespace {

// A copy started for embedding hands a file named to it to the OLE
// server's open, not to the open command; a failure there is the open's.
std::vector<std::string> g_served;
ErrorCode g_serveAnswer = 0;
ErrorCode ServeDocument(const char* path) {
    g_served.push_back(path);
    return g_serveAnswer;
}
const ServerDocumentServices kServer = {&ServeDocument};

TEST_F(PrintAndQuit, AnEmbeddingCopyOpensAFileAsTheServersDocument) {
    RegisterDocumentOpenServices(&kKinds);
    SetCommandHandler(kCmdOpenFile, &RecordOpen);
    g_kind = 1;
    struct Case {
        bool embedding;
        const ServerDocumentServices* server;
        ErrorCode answer, result;
        size_t served;
        std::vector<WORD> run;
    } cases[] = {
        {true, &kServer, 0, 0, 1, {}},
        {true, &kServer, 3416, 3416, 1, {}},
        {false, &kServer, 0, 0, 0, {kCmdOpenFile}},
        // No server's open: the file opens as in any copy.
        {true, nullptr, 0, 0, 0, {kCmdOpenFile}},
    };
    for (const Case& c : cases) {
        App().switches.embedding = c.embedding;
        RegisterServerDocumentServices(c.server);
        g_serveAnswer = c.answer;
        g_served.clear();
        g_run.clear();
        EXPECT_EQ(OpenFileByName(file_.c_str(), true), c.result) << c.embedding << c.answer;
        EXPECT_EQ(g_served.size(), c.served);
        if (c.served) EXPECT_EQ(g_served[0], file_);
        EXPECT_EQ(g_run, c.run) << c.embedding;
    }
    App().switches.embedding = false;
    RegisterServerDocumentServices(nullptr);
    RegisterDocumentOpenServices(nullptr);
}

}  // namespace
