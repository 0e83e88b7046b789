/*
 * Tests the command that saves a workspace and the text shown when one of a workspace's files
 * cannot be opened. The command runs with the regular save hooks except for the one that stores
 * the window list, so a file is really written and can be opened again for checking. The fakes
 * leave their traces in g_listed and WorkspaceRecord::closed, which SetUp resets before each test.
 */
#include "document/commands/save_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "document/open/open_commands.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/documents/open_file_request.h"
#include "sheet/sheet_block_types.h"

using namespace doc_test;

namespace {

std::vector<std::string> g_listed;  // the window lists stored, by path

struct WorkspaceRecord : DocumentRecord {
    // Static because the command obtains the record through the OLE services and the test never
    // holds a pointer to it.
    static int closed;
    ErrorCode LastWindowClosed() override {
        ++closed;
        // This override takes the place of the base class's handling, so it has to let go of the
        // record's parts itself.
        ReleaseParts();
        return 0;
    }
};
int WorkspaceRecord::closed = 0;

class SaveCommandsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterSheetBlockTypes();
        WorkspaceRecord::closed = 0;
        g_listed.clear();
        // Static so that the table outlives SetUp, since the command uses it later. The entries go
        // by position: five unused services, the document walk, then the creation of a record.
        static const DocumentOleServices ole = {nullptr, nullptr, nullptr, nullptr, nullptr, FakeDocumentList::Next,
                                                [](DWORD, DocumentRecord** out) -> ErrorCode {
                                                    *out = new WorkspaceRecord;
                                                    return 0;
                                                }};
        RegisterDocumentOleServices(&ole);
        RegisterSaveCommands();
        // A copy lets one hook be replaced while the others keep their functions. Being static, it
        // is made only in the first SetUp.
        static DocumentSaveServices hooks = *DocumentSaveHooks();
        hooks.StoreWindowList = [](DocumentRecord* d, DWORD, const char* path) -> ErrorCode {
            g_listed.push_back(path ? path : "");
            // Answers with an error unless the record already has its root, so storing the window
            // list too early would make the command fail.
            return d && d->root ? 0 : 1;
        };
        RegisterDocumentSaveServices(&hooks);
    }
    void TearDown() override {
        RegisterDocumentSaveServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        FakeDocumentList::Clear();
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    ActionContext Context(WORD phase) {
        ActionContext c{};
        c.commandId = kCmdSaveWorkspace;
        c.phase = phase;
        return c;
    }
};

TEST_F(SaveCommandsTest, AWorkspaceIsWrittenAsAFileOfKindFourAndItsRecordClosed) {
    FileCommandParams p{};
    p.size = sizeof p;
    const std::string path = Path("desk.pxw");
    std::strcpy(p.path, path.c_str());
    ActionContext c = Context(kPhaseDo);
    ASSERT_EQ(SaveWorkspaceCommand(&c, &p), 0);
    // One save must store the list once, close its record once, and leave the path both first
    // among the recent files and in TextField64.
    EXPECT_EQ(g_listed, std::vector<std::string>{path});
    EXPECT_EQ(WorkspaceRecord::closed, 1);
    EXPECT_EQ(GetRecentFileName(0), path);
    ASSERT_NE(rsvd_appcb.TextField64, nullptr);
    EXPECT_EQ(std::string(rsvd_appcb.TextField64), path);

    BlockRef* store = nullptr;
    // Opening the file from disk shows that the store was written completely enough to read, in
    // the current format and with kind 4 in its root.
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(GetLoadVersion(store), kFormatCurrent);
    BlockRef* root = DocumentRootOf(store);
    EXPECT_EQ(root->address[kRootFileKind], 4);
    ReleaseAll(root, store);

    // A record too short for a path is refused.
    p.size = 10;
    EXPECT_NE(SaveWorkspaceCommand(&c, &p), 0);
}

TEST_F(SaveCommandsTest, DescribeAndEnableStates) {
    ActionContext c = Context(kPhaseDescribe);
    CommandProperties props{};
    ASSERT_EQ(SaveWorkspaceCommand(&c, &props), 0);
    EXPECT_EQ(props.parameterSize, 588);
    // Masking first checks that all bits of this flag are set while allowing others beside them.
    EXPECT_EQ(props.flags & kDescribeFlagSaveWorkspace, kDescribeFlagSaveWorkspace);
    DocumentRecord* d = new DocumentRecord;
    c = Context(kPhaseEnable);
    c.document = d;
    PhaseStateRecord state{0, 0, 0xFFFF};
    // An embedded document gives 0, disabled; one with embedded 0 gives kStateEnabled.
    for (DWORD embedded : {0u, 1u}) {
        d->embedded = embedded;
        ASSERT_EQ(SaveWorkspaceCommand(&c, &state), 0);
        EXPECT_EQ(state.state, embedded ? 0 : kStateEnabled);
    }
    d->Release();
}

TEST_F(SaveCommandsTest, WorkspaceOpenErrorsNameTheLowerCasePathAndTheMessage) {
    char text[600];
    FormatWorkspaceOpenError(0, "C:\\A.PXD", text, sizeof text);
    EXPECT_STREQ(text, "");
    char own[300], shown[300];
    // Codes 1532 and 111 both take string 25111, while 1519 takes 25110. The path must come out in
    // lower case, so "C:\Plans\A.PXD" is shown as "c:\plans\a.pxd".
    for (ErrorCode code : {ErrorCode(1532), ErrorCode(111), ErrorCode(1519)}) {
        FormatWorkspaceOpenError(code, "C:\\Plans\\A.PXD", text, sizeof text);
        ASSERT_GT(LoadResString(0, 25000 + (code == 1519 ? 110 : 111), own, sizeof own), 0);
        std::snprintf(shown, sizeof shown, "The file 'c:\\plans\\a.pxd' is part of the workspace but cannot be opened. %s",
                      own);
        EXPECT_STREQ(text, shown) << code;
    }
    // The buffer still holds the message for 1519, so an empty result proves that the function
    // clears it.
    FormatWorkspaceOpenError(4999, "x", text, sizeof text);  // no message: nothing to show
    EXPECT_STREQ(text, "");
}

}  // namespace
