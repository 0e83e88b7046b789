/*
 * Runs the open and new commands against a table of fake services and checks what they ask those
 * services to do. The fakes share one World through the global g: tests set its switches, call
 * Open, then read back the views, loads and program starts recorded in it. File opens are handed
 * one fake document, and the kind stored in its root steers what the command does next. The
 * closing test, without the fixture, checks the module's entries in the command table.
 */
#include "document/open/open_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cstring>
#include <string>
#include <vector>

#include "core/files/control_text_fields.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "sheet/sheet_block_types.h"
#include "document/open/open_services.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "document/open/document_roots.h"

namespace {

using namespace doc_test;

// A null or unloaded block, or one shorter than offset + 2, reads as 0xFFFF, so an expected 0
// cannot come from a missing block.
WORD WordIn(const BlockRef* r, DWORD offset) {
    WORD w = 0xFFFF;
    if (r && r->address && r->size >= offset + 2) std::memcpy(&w, r->address + offset, 2);
    return w;
}

struct FakeDocument : DocumentRecord {
    int opened = 0, closedRecord = 0;
    void Opened(bool) override { ++opened; }
    ErrorCode LastWindowClosed() override {
        ++closedRecord;
        return 0;
    }
    ~FakeDocument() override = default;
};

// Holds both the answers the fakes give and the record of their calls. loads doubles as the
// "already open" state: setting it to 0 makes the next open a first load again.
struct World {
    FakeDocument* document = nullptr;
    int loads = 0, finds = 0;
    std::vector<std::string> started;
    std::vector<HWND> activated;
    std::vector<WORD> views;
    int docked = 0;
    bool separate = false, reopen = false, shownDrawingView = true;
    HWND firstWindow = 0;
    std::vector<WORD> events;
    std::string converted;
};
World* g = nullptr;

int Kind(const char* path, int useDefault) {
    std::string p = path;
    auto ends = [&](const char* e) { return p.size() > 4 && p.compare(p.size() - 4, 4, e) == 0; };
    if (ends(".pxd")) return 1;
    if (ends(".pxs")) return 2;
    if (ends(".pxt")) return 3;
    if (ends(".pxw")) return 4;
    return useDefault ? 1 : 0;
}

// The first call reports the file as not open and raises loads to 1; the next one sees 1, reports
// it as open and leaves loads alone. finds counts both, and the path is ignored.
ErrorCode Check(IStorage*, const char*, int, int, DocumentRecord** out, int* alreadyOpen, DWORD*) {
    ++g->finds;
    *alreadyOpen = g->loads > 0;
    if (!*alreadyOpen) ++g->loads;
    *out = g->document;
    return 0;
}
ErrorCode Workspace(const char*, BlockRef*, int* reopened, int) {
    *reopened = g->reopen;
    return 0;
}
// Sets firstWindow as well as the result, so First can later name window 77 for the same document.
ErrorCode View(DocumentRecord*, WORD viewType, bool, WORD, WORD, WORD, DWORD, WORD, HWND* out) {
    g->views.push_back(viewType);
    *out = g->firstWindow = 77;
    return 0;
}
void Activate(HWND w) { g->activated.push_back(w); }
HWND First(DocumentRecord*) { return g->firstWindow; }
bool Dock(HWND, WORD request, const char*, bool, ErrorCode* result) {
    EXPECT_EQ(request, kDockStencilRequest);
    ++g->docked;
    *result = 0;
    return true;
}
bool Shown(HWND) { return g->shownDrawingView; }
bool Separate() { return g->separate; }
bool Start(const char* const* arguments) {
    g->started.clear();
    for (const char* const* a = arguments + 1; *a; ++a) g->started.push_back(*a);
    return true;
}

class OpenCommands : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(InitAppStrings(), kErrNone);
        g = &world_;
        services_.GetFileKindOfName = Kind;
        services_.CheckFileOpenElsewhere = Check;
        services_.ReadWorkspaceInfo = Workspace;
        services_.OpenViewWindow = View;
        services_.ActivateViewWindow = Activate;
        services_.FirstWindowOfDocument = First;
        services_.DockingRequest = Dock;
        services_.IsShownDrawingView = Shown;
        services_.IsSeparateFrameMode = Separate;
        services_.StartProgram = Start;
        // The table is registered by address, so tests can change services_ afterwards and the
        // commands see the change.
        RegisterOpenDocumentServices(&services_);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store_), 0);
        world_.document = new FakeDocument;
        world_.document->root = BuildDocument(store_, 1, 0);
        SetKind(1);
        world_.document->root->address[107] = 0;
    }
    void TearDown() override {
        ReleaseDocumentAndStore(world_.document, store_);
        RegisterOpenDocumentServices(nullptr);
        FreeAppStrings();
        DocumentTest::TearDown();
    }
    // Writes the kind into the loaded root whatever the path's suffix says, so a test can let the
    // two disagree.
    void SetKind(WORD kind) { std::memcpy(world_.document->root->address + kRootFileKind, &kind, 2); }

    // Clears params_ on each call, so a document handle from the last open must be released before
    // the next one. adjust runs after the path is copied and may replace it; being a plain
    // function pointer, it takes lambdas without captures.
    WORD Open(const char* path, void (*adjust)(FileCommandParams*) = nullptr) {
        std::memset(&params_, 0, sizeof params_);
        params_.size = sizeof params_;
        std::strcpy(params_.path, path);
        if (adjust) adjust(&params_);
        ActionContext context{};
        context.commandId = kCmdOpenFile;
        context.phase = kPhaseDo;
        context.commandWindow = 5;
        return OpenFileCommand(&context, &params_);
    }

    World world_;
    OpenDocumentServices services_{};
    BlockRef* store_ = nullptr;
    FileCommandParams params_{};
};

std::vector<std::string> RecentList() {
    std::vector<std::string> v;
    for (int i = 0; i < kRecentFileCount; ++i) v.push_back(GetRecentFileName(i));
    return v;
}

// Entries are the files' host paths; a file named again in another case
// leaves its place.
TEST_F(OpenCommands, RecentFilesMoveToTheTop) {
    for (const char* p : {"A", "B", "C", "D", "E"}) {
        std::ofstream(Path(p)) << "x";
        ASSERT_EQ(UpdateRecentFileList(Path(p).c_str()), kErrNone);
    }
    EXPECT_EQ(RecentList(), (std::vector<std::string>{Path("E"), Path("D"), Path("C"), Path("B")}));
    // Five files went into a list of four, so A has dropped off. Naming C again moves it from
    // third place to the top: E, D, C, B becomes C, E, D, B, with no second entry.
    ASSERT_EQ(UpdateRecentFileList(Path("c").c_str()), kErrNone);
    EXPECT_EQ(RecentList(), (std::vector<std::string>{Path("C"), Path("E"), Path("D"), Path("B")}));
    EXPECT_EQ(std::string(GetRecentFileName(9)), Path("B"));
}

TEST_F(OpenCommands, SameFileTwiceBringsItsWindowForward) {
    ASSERT_EQ(Open("c:\\plan.pxd"), 0);
    EXPECT_EQ(world_.views, std::vector<WORD>{1});
    EXPECT_EQ(world_.document->opened, 1);
    EXPECT_NE(params_.document, 0u);
    EXPECT_EQ(Handle32ToAddress(params_.document), world_.document);
    ReleaseHandle32(params_.document);
    EXPECT_EQ(std::string(GetRecentFileName(0)), RecentFileForm("c:\\plan.pxd"));

    // loads is now 1, so Check reports the file as open: no second view is made, and window 77
    // from the first open is activated.
    ASSERT_EQ(Open("c:\\plan.pxd"), 0);
    EXPECT_EQ(world_.loads, 1);
    EXPECT_EQ(world_.views.size(), 1u);
    EXPECT_EQ(world_.activated, std::vector<HWND>{77});
    ReleaseHandle32(params_.document);
}

TEST_F(OpenCommands, CopiesAndNoRecentStayOffTheList) {
    ASSERT_EQ(Open("c:\\t.pxd", [](FileCommandParams* p) { p->asCopy = 1; }), 0);
    ReleaseHandle32(params_.document);
    // Without this reset Check would report the second file as already open, and noRecent would
    // not be tested on a fresh load.
    world_.loads = 0;
    ASSERT_EQ(Open("c:\\u.pxd", [](FileCommandParams* p) { p->noRecent = 1; }), 0);
    ReleaseHandle32(params_.document);
    EXPECT_EQ(std::string(GetRecentFileName(0)), "");
}

// The "--" comes before the path, so names such as "-x.pxd" or "/nologo" can follow it without
// being taken for options. Blanks do not split the path, as it is one element of the argument
// array.
TEST_F(OpenCommands, SeparateFrameStartsTheProgramWithThePathAsOneArgument) {
    world_.separate = true;
    for (const char* path : {"c:\\my plans\\a b.pxd", "-x.pxd", "/nologo"}) {
        ASSERT_EQ(Open(path), 0);
        EXPECT_EQ(world_.started, (std::vector<std::string>{"/nologo", "--", path}));
    }
    EXPECT_EQ(world_.finds, 0);  // this copy opens nothing
    // Open kind 2 keeps the open here.
    ASSERT_EQ(Open("c:\\a.pxd", [](FileCommandParams* p) { p->openKind = 2; }), 0);
    EXPECT_EQ(world_.finds, 1);
    ReleaseHandle32(params_.document);
}

// A workspace's record is closed once whether or not windows were reopened, and no handle is
// returned, so there is none to release.
TEST_F(OpenCommands, WorkspaceReopensWindowsAndLeavesNoDocument) {
    SetKind(4);
    for (bool reopen : {true, false}) {
        world_.reopen = reopen;
        world_.loads = 0;
        world_.document->closedRecord = 0;
        ASSERT_EQ(Open("c:\\w.pxw"), 0);
        EXPECT_EQ(world_.document->closedRecord, 1) << reopen;
        EXPECT_EQ(params_.document, 0u);
    }
    EXPECT_TRUE(world_.views.empty());
    // The command refuses to show a document of kind 9, yet the record it has already been given
    // must still be closed once.
    SetKind(9);
    world_.reopen = false;
    world_.loads = 0;
    world_.document->closedRecord = 0;
    EXPECT_EQ(Open("c:\\w.pxd"), kErrKindNotShown);
    EXPECT_EQ(world_.document->closedRecord, 1);
}

// Starts from a set-up in which docking happens, then takes away one condition at a time and
// restores it before the next check.
TEST_F(OpenCommands, DockingNeedsEveryCondition) {
    SetKind(2);
    rsvd_appcb.OpenStencilsDocked = 1;
    auto docked = [&](void (*adjust)(FileCommandParams*)) {
        world_.docked = 0;
        world_.loads = 0;
        EXPECT_EQ(Open("c:\\s.pxs", adjust), 0);
        if (params_.document) ReleaseHandle32(params_.document);
        return world_.docked == 1;
    };
    auto all = [](FileCommandParams* p) {
        p->dock = 1;
        p->readOnly = 1;
    };
    EXPECT_TRUE(docked(all));
    EXPECT_FALSE(docked([](FileCommandParams* p) { p->readOnly = 1; }));
    EXPECT_FALSE(docked([](FileCommandParams* p) { p->dock = 1; }));
    world_.shownDrawingView = false;
    EXPECT_FALSE(docked(all));
    world_.shownDrawingView = true;
    rsvd_appcb.OpenStencilsDocked = 0;
    EXPECT_FALSE(docked(all));
    rsvd_appcb.OpenStencilsDocked = 1;
    // The root still says kind 2; just the path's suffix changes, which shows that the file name
    // counts as well.
    EXPECT_FALSE(docked([](FileCommandParams* p) {
        p->dock = 1;
        p->readOnly = 1;
        std::strcpy(p->path, "c:\\s.pxd");
    }));
    EXPECT_EQ(OpenDockedStencil(5, "c:\\s.pxs", true), 0);
    // OpenDockedStencil is called directly here, so the command's conditions play no part; without
    // a docking service it reports the missing host.
    services_.DockingRequest = nullptr;
    EXPECT_EQ(OpenDockedStencil(5, "c:\\s.pxs", true), kErrNoDockingHost);
}

TEST_F(OpenCommands, ForeignFilesGoToTheirConverterWithThePathWhole) {
    // Command 1520 alone is reported as available and bound. The dash and blanks in the path must
    // reach the add-on unchanged, and finds staying 0 shows that the normal open was not entered.
    services_.IsCommandAvailable = [](WORD c) { return c == 1520; };
    services_.IsAddonBound = [](WORD c) { return c == 1520; };
    services_.RunBoundAddon = [](WORD, const char* path) -> ErrorCode {
        g->converted = path;
        return 0;
    };
    ASSERT_EQ(Open("c:\\my plans\\-a b.dxf"), 0);
    EXPECT_EQ(world_.converted, "c:\\my plans\\-a b.dxf");
    EXPECT_EQ(world_.finds, 0);
}

TEST_F(OpenCommands, NewDrawingFromTheBuiltinWithItsFirstWindow) {
    RegisterSheetBlockTypes();
    ClearErrorTrace();
    static FakeDocument* made = nullptr;
    DocumentOleServices ole{};
    ole.CreateDocumentRecord = [](DWORD, DocumentRecord** out) -> ErrorCode {
        *out = made = new FakeDocument;
        return 0;
    };
    RegisterDocumentOleServices(&ole);
    services_.FireDocumentEvents = [](DocumentRecord*, WORD code) { g->events.push_back(code); };
    NewDocumentParams p{};
    p.size = sizeof p;
    // The template name stays empty, which selects the built-in document of this kind.
    p.fileKind = 1;
    ActionContext context{};
    context.commandId = kCmdNewDocument;
    context.phase = kPhaseDo;
    ASSERT_EQ(NewCommand(&context, &p), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Handle32ToAddress(p.document), made);
    EXPECT_EQ(world_.views, std::vector<WORD>{1});  // a drawing view on its page
    EXPECT_EQ(world_.events, std::vector<WORD>{1});
    EXPECT_EQ(made->opened, 1);
    EXPECT_EQ(WordIn(made->root, kRootLoadedFromFile), 0);
    ReleaseHandle32(p.document);
    // Fetched before the record is released, since the root is reached through it. The fake's
    // LastWindowClosed just counts and frees nothing, so the store is released by hand.
    BlockRef* store = made->root->parent;
    made->LastWindowClosed();
    Release(store);
    made->Release();
    // ole is a local, so its address must not stay registered past the test.
    RegisterDocumentOleServices(nullptr);
}

TEST_F(OpenCommands, RecordsAreCheckedAndDescribed) {
    ActionContext context{};
    context.commandId = kCmdOpenFile;
    context.phase = kPhaseDo;
    // The size field says 100 where the command describes a record of 588 bytes, so the call is
    // refused as a bad argument.
    FileCommandParams small{};
    small.size = 100;
    EXPECT_EQ(OpenFileCommand(&context, &small), kErrBadArgument);
    ClearErrorTrace();
    // In this phase the second argument is a CommandProperties to fill in, not a parameter record.
    context.phase = kPhaseDescribe;
    CommandProperties properties{};
    EXPECT_EQ(OpenFileCommand(&context, &properties), 0);
    EXPECT_EQ(properties.parameterSize, 588);
    EXPECT_EQ(properties.flags & 0x42u, 0x42u);
    context.commandId = kCmdNewDocument;
    EXPECT_EQ(NewCommand(&context, &properties), 0);
    EXPECT_EQ(properties.parameterSize, 285);

    context.phase = kPhaseDo;
    NewDocumentParams p{};
    p.size = sizeof p;
    std::strcpy(p.templateName, "c:\\w.pxw");
    EXPECT_EQ(NewCommand(&context, &p), kErrNewFromWorkspace);
    p.templateName[0] = 0;
    p.noWindows = 1;
    EXPECT_EQ(NewCommand(&context, &p), kErrCancel);
    ClearErrorTrace();
}

}  // namespace

namespace {

TEST(OpenModule, RegistersTheCommandsAtTheCommandTableStep) {
    // The order matters: the table first, then the module, then the startup message at which the
    // handlers are expected to be entered.
    InitCommandTable();
    ASSERT_EQ(CreateOpenDocumentsModule(), 0);
    SendObjectMessage(kApplicationChain, kMsgStartupCommandTables, nullptr);
    struct Expected {
        WORD id;
        CommandHandler handler;
    } expected[] = {{kCmdOpenFile, &OpenFileCommand}, {kCmdOpenFileHidden, &OpenFileCommand}, {kCmdNewDocument, &NewCommand}};
    // SetCommandHandler returns the handler it replaces, so passing null reads the entry and
    // clears it in one step.
    for (const Expected& e : expected) EXPECT_EQ(SetCommandHandler(e.id, nullptr), e.handler) << e.id;
    EXPECT_NE(SetCommandHandler(kCmdOpenFileNoop, nullptr), &DefaultCommandHandler);
    SendObjectMessage(kApplicationChain, kMsgDestroyChain, nullptr);
}

}  // namespace
