/*
 * Checks which exchange service each picture command calls and which requests it refuses. The
 * services are replaced by a table whose entries only note their name in g_steps, so a test
 * compares the list of calls with the one it expects. Commands are called directly, with a context
 * that carries just an id and a phase.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/actions/action.h"
#include "shell/commands/picture_commands.h"
#include "shell/tests/shell_fakes.h"

namespace {

std::vector<std::string> g_steps;

// The order of the entries is the order of the struct's fields. The first also writes a filter
// kind into the entry it is given, which is how a request that arrives with kind 0 can still end
// in "metafile".
const PictureExchangeServices kFake = {
    [](const char*, BYTE* entry) -> ErrorCode {
        g_steps.push_back("find");
        entry[0] = kFilterKindGraphics;
        return 0;
    },
    [](ActionContext*, const ExportRequest*) -> ErrorCode { g_steps.push_back("other"); return 0; },
    [](ActionContext*, const ExportRequest*) -> ErrorCode { g_steps.push_back("metafile"); return 0; },
    [](ActionContext*, ExportRequest*) -> ErrorCode { g_steps.push_back("import"); return 0; },
    [](ActionContext*, ExportRequest*) -> ErrorCode { g_steps.push_back("remove"); return 0; },
    [](ActionContext*, ExportRequest*) -> ErrorCode { g_steps.push_back("restore"); return 0; },
};

class PictureCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        RegisterPictureExchangeServices(&kFake);
        g_steps.clear();
    }
    void TearDown() override {
        RegisterPictureExchangeServices(nullptr);
        fakes::RemoveShellFakes();
    }
    // Everything not set here is zero; size must be filled in, as a request with too small a size
    // is refused.
    static ExportRequest Request(BYTE kind, BYTE find) {
        ExportRequest r{};
        r.size = sizeof r;
        std::strcpy(r.path, "C:\\out\\plan.png");
        r.findFilter = find;
        r.filter[0] = kind;
        return r;
    }
    static ActionContext Context(WORD id, WORD phase) {
        ActionContext c{};
        c.commandId = id;
        c.phase = phase;
        return c;
    }
};

// Kind 7 is neither of the two known kinds: it gives kErrCancel, and no service is called.
TEST_F(PictureCommandsTest, ExportGoesByTheFiltersKind) {
    struct Case {
        BYTE kind, find;
        WORD result;
        std::vector<std::string> steps;
    } const kCases[] = {
        {kFilterKindGraphics, 0, 0, {"metafile"}},
        {kFilterKindOther, 0, 0, {"other"}},
        {7, 0, kErrCancel, {}},
        {0, 1, 0, {"find", "metafile"}},  // the extension's filter
    };
    for (const Case& k : kCases) {
        g_steps.clear();
        ExportRequest r = Request(k.kind, k.find);
        ActionContext c = Context(kCmdExportBody, kPhaseDo);
        EXPECT_EQ(ExportCommand(&c, &r), k.result) << int(k.kind);
        EXPECT_EQ(g_steps, k.steps) << int(k.kind);
    }
}

TEST_F(PictureCommandsTest, RequestsAreReadWithinTheirFields) {
    ExportRequest r = Request(kFilterKindGraphics, 0);
    // Fills the path to its last byte, leaving no NUL within the field.
    std::memset(r.path, 'x', sizeof r.path);
    ActionContext c = Context(kCmdExport, kPhaseDo);
    EXPECT_EQ(ExportCommand(&c, &r), kErrBadRecord);
    ActionContext i = Context(kCmdImport, kPhaseDo);
    EXPECT_EQ(ImportCommand(&i, &r), kErrBadRecord);
    ExportRequest small = Request(kFilterKindGraphics, 0);
    small.size = 100;
    EXPECT_EQ(ExportCommand(&c, &small), kErrBadRecord);
    EXPECT_EQ(ExportCommand(&c, nullptr), kErrBadRecord);
    // The refusals come before any service is called.
    EXPECT_TRUE(g_steps.empty());
}

TEST_F(PictureCommandsTest, ImportPlacesRemovesAndRestoresThePicture) {
    ExportRequest r = Request(kFilterKindGraphics, 0);
    for (const WORD phase : {kPhaseDo, kPhaseUndo, kPhaseRedo}) {
        ActionContext c = Context(kCmdImport, phase);
        EXPECT_EQ(ImportCommand(&c, &r), 0);
    }
    EXPECT_EQ(g_steps, (std::vector<std::string>{"import", "remove", "restore"}));
    // In the describe phase the parameter is a CommandProperties to be filled in, not a request.
    ActionContext d = Context(kCmdImport, kPhaseDescribe);
    CommandProperties p{};
    ImportCommand(&d, &p);
    EXPECT_EQ(p.parameterSize, 619);
}

}  // namespace
