// The recent files' item texts: an entry inside the drawings folder is
// shown relative to it, any other entry whole, as the host writes it in
// its own case; each file takes one entry, named one way. Opening an
// entry that this or another running copy already has open.
#include "document/open/recent_file_commands.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "document/documents/document_record.h"
#include "document/open/open_commands.h"
#include "document/open/open_links.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "document/open/document_roots.h"
#include "document/tests/document_fixture.h"
#include "platform/ipc/instance_channel.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/documents/copy_protocol.h"
#include "shell/documents/document_open.h"

namespace {

using namespace doc_test;

TEST(RecentFileItemText, EntriesInsideTheDrawingsFolderLoseItAndAllShowAsTheHostWritesThem) {
    rsvd_appcb.PlatformKind = 'n';
    struct {
        const char* entry;
        const char* folder;
        const char* shown;
    } cases[] = {
        {"Z:\\home\\ann\\Drawings\\Plan.PXD", "Z:\\home\\ann\\Drawings", "Plan.PXD"},
        {"/home/ann/Drawings/Plan.pxd", "Z:\\home\\ann\\Drawings", "Plan.pxd"},
        {"Z:\\home\\ann\\Drawings\\Sub\\Plan.pxd", "Z:\\home\\ann\\Drawings\\", "Sub/Plan.pxd"},
        {"Z:\\Other\\Plan.pxd", "Z:\\home\\ann\\Drawings", "/Other/Plan.pxd"},
        {"Z:\\home\\ann\\Drawings Old\\A.pxd", "Z:\\home\\ann\\Drawings", "/home/ann/Drawings Old/A.pxd"},
        {"Z:\\home\\ann\\Draw", "Z:\\home\\ann\\Drawings", "/home/ann/Draw"},
        {"Z:\\home\\ann\\Drawings\\A.pxd", "", "/home/ann/Drawings/A.pxd"},
        // A UTF-8 name, shown in the code page of the menus.
        {"Z:\\home\\ann\\Plan \xC3\xA9.pxd", "", "/home/ann/Plan \xE9.pxd"},
        {"", "Z:\\home\\ann\\Drawings", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RecentFileItemText(c.entry, c.folder), c.shown);
    }
}

// A file named by a host path, by its Windows form in another case, or by
// a path through "..", takes one entry, named one way.
TEST(RecentFileList, NamesEachFileOneWay) {
    const std::string dir = "/tmp/plexa-recent-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "/sub'").c_str()), 0);
    std::ofstream(dir + "/Plan \xC3\xA9.pxd") << "x";
    for (WORD field : {APPCB_OFFSET(LastFile1), APPCB_OFFSET(LastFile2), APPCB_OFFSET(LastFile3), APPCB_OFFSET(LastFile4)})
        SetAppString(field, "");
    const std::string windows = "z:" + dir + "/plan \xC3\xA9.PXD";
    std::string backslashed = windows;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    for (const std::string& name : {dir + "/Plan \xC3\xA9.pxd", backslashed, dir + "/sub/../Plan \xC3\xA9.pxd"})
        ASSERT_EQ(UpdateRecentFileList(name.c_str()), 0);
    EXPECT_EQ(std::string(GetRecentFileName(0)), dir + "/Plan \xC3\xA9.pxd");
    EXPECT_EQ(std::string(GetRecentFileName(1)), "");
    EXPECT_EQ(RecentFileItemText(GetRecentFileName(0), ""), dir + "/Plan \xE9.pxd");
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

struct FakeDocument : DocumentRecord {
    void Opened(bool) override {}
    ErrorCode LastWindowClosed() override { return 0; }
};

// Where the file is open: in this copy (as `document`), in another one.
struct World {
    FakeDocument* document = nullptr;
    std::string path;
    bool openHere = false, readOnlyHere = false;
    std::vector<std::string> loads;  // "file ro", "file rw" or "copy"
    std::vector<HWND> activated;
    int views = 0;
};
World* g = nullptr;

DocumentRecord* FindHere(const char* path, bool* readOnly) {
    *readOnly = g->readOnlyHere;
    return g->openHere && g->path == path ? g->document : nullptr;
}
ErrorCode OpenRoot(const char*, bool readOnly, BlockRef** root) {
    g->loads.push_back(readOnly ? "file ro" : "file rw");
    *root = g->document->root;
    return 0;
}
ErrorCode LoadCopy(const char*, BlockRef** root) {
    g->loads.push_back("copy");
    *root = g->document->root;
    return 0;
}
ErrorCode MakeRecord(BlockRef*, bool, DocumentRecord** out) {
    *out = g->document;
    return 0;
}
WORD KindByName(const char* name) {
    const std::string n = name;
    return n.ends_with(".pxt") ? 3 : n.ends_with(".pxs") ? 2 : 1;
}
const DocumentOpenServices kShellOpens = {&FindHere, &OpenRoot, &LoadCopy, &MakeRecord, nullptr, nullptr, &KindByName};

ErrorCode View(DocumentRecord*, WORD, bool, WORD, WORD, WORD, DWORD, WORD, HWND* out) {
    ++g->views;
    *out = 77;
    return 0;
}
void Activate(HWND w) { g->activated.push_back(w); }
HWND First(DocumentRecord*) { return 77; }

// Another running copy that has `path` open and answers `queries` file
// queries; 0 when it could not be started.
pid_t StartOtherCopy(const std::string& path, bool readOnly, int queries) {
    int ready[2];
    if (pipe(ready) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        g->path = path;
        g->openHere = true;
        g->readOnlyHere = readOnly;
        char ok = IpcOpenServer(2000 + static_cast<DWORD>(getpid() % 1000)) == 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        for (int i = 0; i < queries; ++i) IpcServeOnce(&HandleCopyMessage, nullptr, 5000);
        IpcCloseServer();
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    [[maybe_unused]] ssize_t r = read(ready[0], &ok, 1);
    close(ready[0]);
    if (!ok) waitpid(pid, nullptr, 0);
    return ok ? pid : 0;
}

class RecentFileOpen : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ResetApplicationState();
        ASSERT_EQ(InitAppStrings(), kErrNone);
        g = &world_;
        FillDocumentOpens(&services_);
        services_.OpenViewWindow = View;
        services_.ActivateViewWindow = Activate;
        services_.FirstWindowOfDocument = First;
        RegisterOpenDocumentServices(&services_);
        RegisterDocumentOpenServices(&kShellOpens);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store_), 0);
        world_.document = new FakeDocument;
        world_.document->root = BuildDocument(store_, 1, 0);
        const WORD kind = 1;
        std::memcpy(world_.document->root->address + kRootFileKind, &kind, 2);
        world_.document->root->address[107] = 0;
    }
    void TearDown() override {
        ReleaseDocumentAndStore(world_.document, store_);
        RegisterDocumentOpenServices(nullptr);
        RegisterOpenDocumentServices(nullptr);
        FreeAppStrings();
        ResetApplicationState();
        DocumentTest::TearDown();
    }
    // Runs 1012 on `name`, made as a file of the test's folder and put first
    // in the recent-file list.
    WORD OpenRecent(const std::string& path) {
        std::ofstream(path) << "drawing";
        EXPECT_EQ(UpdateRecentFileList(path.c_str()), kErrNone);
        ActionContext context{};
        context.commandId = kCmdRecentFile1;
        context.phase = kPhaseDo;
        return OpenRecentFileCommand(&context, nullptr);
    }

    World world_;
    OpenDocumentServices services_{};
    BlockRef* store_ = nullptr;
};

// Held read-only where it is open, the file opens (or is found) read-only;
// held for modification by another copy, it is refused. Found in this copy,
// its window comes forward and no second document is made.
TEST_F(RecentFileOpen, AFileOpenInAnyCopyIsShownOrRefusedAsItIsHeld) {
    struct Case {
        const char* name;
        bool otherCopy, otherReadOnly;  // another copy has it
        bool here, hereReadOnly;        // this copy has it
        WORD result;
        std::vector<std::string> loads;
        size_t activated;
    } const cases[] = {
        {"free.pxd", false, false, false, false, 0, {"file rw"}, 0},
        {"template.pxt", false, false, false, false, 0, {"copy"}, 0},
        {"held.pxd", true, false, false, false, kErrOpenElsewhere, {}, 0},
        {"shared.pxd", true, true, false, false, 0, {"file ro"}, 0},
        {"mine.pxd", false, false, true, false, 0, {}, 1},
        {"mine-ro.pxd", false, false, true, true, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        world_.loads.clear();
        world_.activated.clear();
        world_.path = path;
        world_.openHere = c.here;
        world_.readOnlyHere = c.hereReadOnly;
        // The other copy answers this command's query and the open's one.
        const pid_t other = c.otherCopy ? StartOtherCopy(path, c.otherReadOnly, c.result ? 1 : 2) : 0;
        if (c.otherCopy) ASSERT_GT(other, 0);
        EXPECT_EQ(OpenRecent(path), c.result);
        if (other) waitpid(other, nullptr, 0);
        EXPECT_EQ(world_.loads, c.loads);
        EXPECT_EQ(world_.activated.size(), c.activated);
        if (c.activated) EXPECT_EQ(world_.activated[0], 77u);
    }
}

}  // namespace
