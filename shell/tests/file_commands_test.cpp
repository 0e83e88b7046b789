/*
 * Runs SaveCommand against a table of fake services and checks which steps it takes, in what
 * order, and what it returns. The fakes in kFake answer the command's questions from the global g
 * and log its actions in g.steps, so a test sets fields of g, builds a context and perhaps a
 * request, calls Run and then reads g again. The fixture must register the commands and kFake
 * before a command runs, and it resets g because g outlives a single test. The request checks,
 * such as IsSaveRequestSound and the long path functions, are also called directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/user/menus/menus.h"
#include "shell/actions/action.h"
#include "shell/commands/file_commands.h"
#include "shell/documents/open_file_request.h"
#include "shell/tests/shell_fakes.h"
#include "tests/support/test_env.h"

namespace {

// The steps the save took, in order, and what the fakes answer.
struct SaveFake {
    std::vector<std::string> steps;
    bool untitled = false, readOnly = false, embedded = false, neverSaved = false, makeCopy = false;
    bool session = false, sessionMaySave = false;
    // Starts dirty, so a 0 after a run proves that the save cleared it, and a 1 that it stopped
    // before doing so.
    DWORD dirty = 1;
    VersionAnswer answer = VersionAnswer::kGoOn;
    ErrorCode saveError = 0, writeError = 0, containerError = 0;
    WORD writtenMode = 0, finishedMode = 0, event = 0;
    std::string fileName;
};
SaveFake g;
// Neither pointer has an object behind it. The fakes take the document as a bare identity and must
// not read through it.
DocumentRecord* const kDoc = reinterpret_cast<DocumentRecord*>(0x1000);
DocumentRecord* const kCopy = reinterpret_cast<DocumentRecord*>(0x2000);

// The entries are matched to the members of FileSaveServices by position alone. Neighbours with
// the same signature, such as the embedded, read-only and untitled questions, would swap places
// without a compile error. The lambdas capture nothing, which lets them convert to plain function
// pointers; their state has to live in g.
const FileSaveServices kFake = {
    [] { return g.session; },
    [] { return g.sessionMaySave; },
    []() -> ErrorCode { g.steps.push_back("session save"); return 0; },
    [](DocumentRecord*) { return g.embedded; },
    [](DocumentRecord*) { return g.readOnly; },
    [](DocumentRecord*) { return g.untitled; },
    [](DocumentRecord*) { return g.dirty; },
    [](DocumentRecord*, DWORD d) { g.dirty = d; },
    [](DocumentRecord*, DWORD requested) { return requested ? requested : kSaveFormatCurrent; },
    [](DocumentRecord*, char* b, DWORD n) { std::strncpy(b, g.fileName.c_str(), n - 1); },
    [](DocumentRecord*, bool warn) { g.steps.push_back(warn ? "windows, masters" : "windows"); },
    [](DocumentRecord*) -> ErrorCode { g.steps.push_back("container"); return g.containerError; },
    [](DocumentRecord*) { return g.neverSaved; },
    [](DocumentRecord*) { g.steps.push_back("no preview"); },
    [](DocumentRecord*, DWORD* version) {
        g.steps.push_back("prompt");
        // Only kGoOn fills in a version; with the other answers the caller's variable stays as it
        // was.
        if (g.answer == VersionAnswer::kGoOn) *version = 0x30003;
        return g.answer;
    },
    [](DocumentRecord*) { return false; },
    [](DocumentRecord*, const FileCommandParams*, const char*, WORD, DocumentRecord** copy) -> ErrorCode {
        // The copy handed back here picks the next steps: with kCopy the save goes on to "copy",
        // with null to "preview" and "write".
        g.steps.push_back("save");
        *copy = g.makeCopy ? kCopy : nullptr;
        return g.saveError;
    },
    [](DocumentRecord*) { g.steps.push_back("preview"); },
    [](DocumentRecord*, DocumentRecord*, const char*, WORD mode, bool, DWORD) -> ErrorCode {
        g.steps.push_back("copy");
        g.writtenMode = mode;
        return g.writeError;
    },
    [](DocumentRecord*, const char*, WORD mode, bool) -> ErrorCode {
        g.steps.push_back("write");
        g.writtenMode = mode;
        return g.writeError;
    },
    [](DocumentRecord*, WORD mode, const char*, bool) -> ErrorCode {
        g.steps.push_back("finish");
        g.finishedMode = mode;
        // Clearing the flag here ties it to the finish step: a save that ends earlier, say on a
        // write error, leaves it at 1.
        g.dirty = 0;
        return 0;
    },
    [](DocumentRecord*, WORD code) { g.event = code; },
    nullptr,
};

int g_saveAsRuns = 0;
WORD SaveAsFake(ActionContext*, void*) {
    ++g_saveAsRuns;
    return 0;
}

class FileCommandsTest : public ::testing::Test {
protected:
    // Some tests call this again for each row of their table, without a TearDown between, so
    // whatever is added here must stand being run twice.
    void SetUp() override {
        fakes::InstallShellFakes();
        InitCommandTable();
        RegisterFileCommands();
        // Set after RegisterFileCommands, so that the counting fake is the handler left in the
        // table whatever the registration put there.
        SetCommandHandler(kCmdSaveAsDialogCommand, &SaveAsFake);
        RegisterFileSaveServices(&kFake);
        g = SaveFake{};
        g.fileName = TestRootDir() + "/saved.pxd";
        g_saveAsRuns = 0;
    }
    void TearDown() override {
        // Takes kFake out again, so that code run after this test does not reach its state through
        // the registered table.
        RegisterFileSaveServices(nullptr);
        fakes::RemoveShellFakes();
    }
    static ActionContext Context(WORD id, WORD phase, WORD source = kSourceMenu) {
        ActionContext c{};
        c.commandId = id;
        c.phase = phase;
        c.source = source;
        c.document = kDoc;
        return c;
    }
    // The second argument of SaveCommand depends on the phase: a FileCommandParams or null for
    // kPhaseDo, as here, and a PhaseStateRecord for kPhaseEnable.
    static WORD Run(ActionContext* c, FileCommandParams* r = nullptr) { return SaveCommand(c, r); }
    static FileCommandParams Request(const std::string& path) {
        FileCommandParams r{};
        // The record states its own size, and IsSaveRequestSound refuses one whose size does not
        // fit. The zeroed record also gives the path its terminator, as strncpy stops one
        // character short of kSavePathChars.
        r.size = sizeof r;
        std::strncpy(r.path, path.c_str(), kSavePathChars - 1);
        r.version = kSaveFormatCurrent;
        return r;
    }
};

TEST_F(FileCommandsTest, AnUntitledSaveAsksForANameExceptFromAnAddOn) {
    g.untitled = true;
    ActionContext menu = Context(kCmdSave, kPhaseDo);
    EXPECT_EQ(Run(&menu), 0);
    EXPECT_EQ(g_saveAsRuns, 1);
    ActionContext addon = Context(kCmdSave, kPhaseDo, kSourceAutomation);
    EXPECT_EQ(Run(&addon), 0xFFFF);
    // Still 1 from the menu run: the add-on's save was refused without reaching the Save As
    // handler.
    EXPECT_EQ(g_saveAsRuns, 1);
    EXPECT_TRUE(g.steps.empty());
}

TEST_F(FileCommandsTest, TheMenuStateOfSaveAndSaveAs) {
    struct Case {
        WORD id;
        bool readOnly, untitled, embedded;
        WORD source;
        WORD state;
    } const kCases[] = {
        {kCmdSave, false, false, false, kSourceMenu, kStateEnabled},
        {kCmdSave, true, false, false, kSourceMenu, 0},               // read-only greys Save
        {kCmdSave, false, true, false, kSourceMenu, kStateEnabled},   // untitled: Save As follows
        {kCmdSave, false, true, false, kSourceAutomation, 0},
        {kCmdSaveFileAsBody, true, true, false, kSourceMenu, kStateEnabled},
    };
    // SaveCommand returns 0 for greyed items too; the answer is in the state record. An untitled
    // Save is enabled from the menu but 0 from automation, matching the two outcomes of the
    // untitled save itself.
    for (const Case& k : kCases) {
        g.readOnly = k.readOnly;
        g.untitled = k.untitled;
        ActionContext c = Context(k.id, kPhaseEnable, k.source);
        PhaseStateRecord state{};
        EXPECT_EQ(SaveCommand(&c, &state), 0);
        EXPECT_EQ(state.state, k.state) << k.id << " " << k.readOnly << k.untitled << " " << k.source;
    }
    // With a menu the item takes the text of the document's kind.
    fakes::S().strings[kStrUpdateItem] = "&Update\b  Ctrl+S";
    // The last row of the table left both flags true; they are cleared so that the embedded
    // document is the only special condition.
    g.readOnly = g.untitled = false;
    g.embedded = true;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kCmdSave, "Save");
    ActionContext c = Context(kCmdSave, kPhaseEnable);
    PhaseStateRecord state{menu, 0, 0};
    SaveCommand(&c, &state);
    // kStateMenuSet comes back only when the record carries a menu; the rows above, with a zeroed
    // record, get kStateEnabled alone.
    EXPECT_EQ(state.state, kStateEnabled | kStateMenuSet);
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Update\b  Ctrl+S");
    DestroyMenu(menu);
}

TEST_F(FileCommandsTest, AFileSaveTakesItsStepsInOrder) {
    struct Case {
        const char* name;
        WORD id;
        bool neverSaved, makeCopy;
        std::vector<std::string> steps;
        WORD mode, event;
    } const kCases[] = {
        {"save", kCmdSave, false, false, {"windows, masters", "prompt", "save", "preview", "write", "finish"}, 1, 3},
        {"save as", kCmdSaveFileAsBody, false, false, {"windows, masters", "save", "preview", "write", "finish"}, 2, 4},
        {"first save of a stencil", kCmdSaveFileAsBody, true, false,
         {"windows, masters", "no preview", "save", "preview", "write", "finish"}, 2, 4},
        // A previous-format copy over the document's own file replaces it.
        {"previous format", kCmdSave, false, true, {"windows, masters", "prompt", "save", "copy", "finish"}, 1, 3},
    };
    for (const Case& k : kCases) {
        // Empties the step log and makes the document dirty again, so the expected steps and the
        // final 0 belong to this row only.
        SetUp();
        g.neverSaved = k.neverSaved;
        g.makeCopy = k.makeCopy;
        // A plain save sends an empty path and leaves the name to the document; Save As needs a
        // target of its own.
        FileCommandParams r = Request(k.id == kCmdSave ? "" : TestRootDir() + "/other.pxs");
        if (k.neverSaved) r.openKind = 2;
        ActionContext c = Context(k.id, kPhaseDo);
        EXPECT_EQ(Run(&c, &r), 0) << k.name;
        EXPECT_EQ(g.steps, k.steps) << k.name;
        EXPECT_EQ(g.writtenMode, k.mode) << k.name;
        EXPECT_EQ(g.finishedMode, k.mode) << k.name;
        EXPECT_EQ(g.event, k.event) << k.name;
        EXPECT_EQ(g.dirty, 0u) << k.name;
    }
}

// None of these rows reaches the finish step, hence dirty stays 1 and no event is sent, even where
// the result is 0. Error 524 from the save step is turned into 0, while 101 from the write comes
// back unchanged. Cancel and stop differ too: only cancel returns an error and sets
// kResultNothingDone.
TEST_F(FileCommandsTest, FailuresAndAnswersOfTheSave) {
    struct Case {
        const char* name;
        VersionAnswer answer;
        ErrorCode saveError, writeError;
        WORD result;
        DWORD dirty;
        bool nothingDone;
    } const kCases[] = {
        {"a failed write keeps the document dirty", VersionAnswer::kGoOn, 0, 101, 101, 1, false},
        {"a shown alert is no error", VersionAnswer::kGoOn, 524, 0, 0, 1, false},
        {"a cancelled prompt", VersionAnswer::kCancel, 0, 0, kErrCancel, 1, true},
        {"a prompt that stops the save", VersionAnswer::kStop, 0, 0, 0, 1, false},
    };
    for (const Case& k : kCases) {
        SetUp();
        g.answer = k.answer;
        g.saveError = k.saveError;
        g.writeError = k.writeError;
        ActionContext c = Context(kCmdSave, kPhaseDo);
        EXPECT_EQ(Run(&c), k.result) << k.name;
        EXPECT_EQ(g.dirty, k.dirty) << k.name;
        EXPECT_EQ((c.resultFlags & kResultNothingDone) != 0, k.nothingDone) << k.name;
        EXPECT_EQ(g.event, 0) << k.name;
    }
}

TEST_F(FileCommandsTest, AnEmbeddedSaveIntoItsContainerKeepsItsDirtyFlagWhenItFails) {
    g.embedded = true;
    for (const ErrorCode error : {ErrorCode(0), ErrorCode(2)}) {
        // Set again because the successful first pass cleared it. The finish fake does not run on
        // this path, so that 0 comes from SaveCommand calling the dirty setter.
        g.dirty = 1;
        g.containerError = error;
        ActionContext c = Context(kCmdSave, kPhaseDo);
        EXPECT_EQ(Run(&c), error);
        EXPECT_EQ(g.dirty, error ? 1u : 0u);
    }
    // Nothing resets the log between the two passes, so it holds both: the failing one takes the
    // same two steps.
    EXPECT_EQ(g.steps, (std::vector<std::string>{"windows", "container", "windows", "container"}));
}

TEST_F(FileCommandsTest, RequestsAreReadWithinTheirFields) {
    FileCommandParams r = Request("");
    std::memset(r.path, 'a', sizeof r.path);  // no terminator in the path's 530 characters
    // One place too far: a terminator at index kSavePathChars does not count, and the last index
    // that does is kSavePathChars - 1, set below.
    r.path[kSavePathChars] = 0;
    ActionContext c = Context(kCmdSaveFileAsBody, kPhaseDo, kSourceAutomation);
    EXPECT_EQ(Run(&c, &r), kErrBadRecord);
    EXPECT_TRUE(g.steps.empty());
    r.path[kSavePathChars - 1] = 0;
    EXPECT_TRUE(IsSaveRequestSound(&r, sizeof r));
    r.size = 100;
    EXPECT_FALSE(IsSaveRequestSound(&r, sizeof r));
    EXPECT_FALSE(IsSaveRequestSound(&r, sizeof r - 1));
}

// A long path travels in a block of its own: a handle from outside that names
// no block, or a field that is not empty beside it, is no request; a live
// block with an ended path is one.
TEST_F(FileCommandsTest, ALongPathHandleIsTakenOnlyWhenItNamesAnEndedPath) {
    FileCommandParams r = Request("");
    r.longPath = 0x63636363;  // as an add-on's bytes may hold
    ActionContext c = Context(kCmdSaveFileAsBody, kPhaseDo, kSourceAutomation);
    EXPECT_EQ(Run(&c, &r), kErrBadRecord);
    EXPECT_TRUE(g.steps.empty());
    // 5 + 600 + 4 = 609 characters, more than the path field holds, so the text has to go into a
    // block. SetRequestPath also replaces the bogus handle.
    const std::string path = "/tmp/" + std::string(600, 'p') + ".pxd";
    ASSERT_TRUE(SetRequestPath(&r, path.c_str()));
    EXPECT_TRUE(IsSaveRequestSound(&r, sizeof r));
    EXPECT_EQ(RequestPath(r), path);
    r.path[0] = 'x';
    EXPECT_FALSE(IsSaveRequestSound(&r, sizeof r));
    r.path[0] = 0;
    // The record holds just a handle, so the block would outlive it without this call.
    ReleaseRequestPath(&r);
}

TEST_F(FileCommandsTest, AnUnwritableTargetEndsTheSave) {
    FileCommandParams r = Request(TestRootDir() + "/no such folder/x.pxd");
    ActionContext c = Context(kCmdSaveFileAsBody, kPhaseDo);
    EXPECT_NE(Run(&c, &r), 0);
    // The missing folder is noticed before the first step, so not even the windows are touched for
    // a save that cannot succeed.
    EXPECT_TRUE(g.steps.empty());
}

TEST_F(FileCommandsTest, AContainerKeepsTheDocumentOfAnEmbeddingSession) {
    g.session = true;
    g.sessionMaySave = false;
    ActionContext c = Context(kCmdSave, kPhaseDo);
    EXPECT_EQ(Run(&c), 0);
    g.sessionMaySave = true;
    EXPECT_EQ(Run(&c), 0);
    // Both runs return 0, so only the log tells them apart: the first, not allowed to save, did
    // nothing, and the second made the single entry.
    EXPECT_EQ(g.steps, std::vector<std::string>{"session save"});
}

}  // namespace
