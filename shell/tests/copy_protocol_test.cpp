// Files handed between running copies: a second copy (this test) offers its
// file to a first one (a forked process serving the channel), which opens
// it with its open command; the file query and what the first copy refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "document/documents/document_record.h"
#include "platform/ipc/instance_channel.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "shell/documents/document_open.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"

namespace {

int g_reportFd = -1;

// The first copy's open command: reports the path it was asked to open.
WORD FakeOpen(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        auto* p = static_cast<CommandProperties*>(parameter);
        *p = CommandProperties{kLevelNone, sizeof(FileCommandParams), {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    const auto* r = static_cast<const FileCommandParams*>(parameter);
    std::string line = std::string(r->path) + (r->readOnly ? " ro\n" : " rw\n");
    [[maybe_unused]] ssize_t n = write(g_reportFd, line.data(), line.size());
    return 0;
}

std::string g_openHere;   // the first copy has this file open
bool g_openReadOnly = false;
DocumentRecord* FindOpen(const char* path, bool* readOnly) {
    *readOnly = g_openReadOnly;
    return g_openHere == path ? reinterpret_cast<DocumentRecord*>(0x1000) : nullptr;
}
const DocumentOpenServices kServices = {&FindOpen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

struct FirstCopy {
    pid_t pid = -1;
    int report = -1;
};

// The first copy: serves `messages` messages with the program's handler.
FirstCopy StartFirstCopy(int messages, DWORD singleInstance, const std::string& openHere = "", bool readOnly = false) {
    int ready[2], report[2];
    if (pipe(ready) != 0 || pipe(report) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(report[0]);
        g_reportFd = report[1];
        g_openHere = openHere;
        g_openReadOnly = readOnly;
        RegisterDocumentOpenServices(&kServices);
        rsvd_appcb.SingleInstanceFileOpen = singleInstance;
        InitCommandTable();
        SetCommandHandler(kCmdOpenByRecord, &FakeOpen);
        char ok = IpcOpenServer(1000 + static_cast<DWORD>(getpid() % 1000)) == 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        for (int i = 0; i < messages; ++i) {
            IpcServeOnce(&HandleCopyMessage, nullptr, 5000);
            OpenHandedOffFiles();
        }
        IpcCloseServer();
        _exit(0);
    }
    close(ready[1]);
    close(report[1]);
    char ok = 0;
    [[maybe_unused]] ssize_t r = read(ready[0], &ok, 1);
    close(ready[0]);
    return ok ? FirstCopy{pid, report[0]} : FirstCopy{};
}

std::string Finish(FirstCopy& c) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(c.report, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(c.report);
    return out;
}

class CopyProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        file_ = TestRootDir() + "/plan.pxd";
        std::ofstream(file_) << "drawing";
    }
    void TearDown() override { ResetApplicationState(); }
    std::string file_;
};

TEST_F(CopyProtocol, ASecondCopyHandsItsFileToTheFirst) {
    FirstCopy first = StartFirstCopy(1, 1);
    ASSERT_GT(first.pid, 0);
    EXPECT_EQ(HandOffToRunningInstance(file_.c_str()), 1u);
    EXPECT_EQ(Finish(first), file_ + " rw\n");
}

TEST_F(CopyProtocol, TheFirstCopyRefusesWhatItShouldNotOpen) {
    // SingleInstanceFileOpen 0: the second copy starts normally.
    FirstCopy first = StartFirstCopy(1, 0);
    ASSERT_GT(first.pid, 0);
    EXPECT_EQ(HandOffToRunningInstance(file_.c_str()), 0u);
    EXPECT_EQ(Finish(first), "");

    // A relative path, a folder and a missing file are not taken.
    first = StartFirstCopy(3, 1);
    ASSERT_GT(first.pid, 0);
    for (std::string path : {std::string("plan.pxd"), TestRootDir(), TestRootDir() + "/missing.pxd"})
        EXPECT_EQ(HandOffToRunningInstance(path.c_str()), 0u) << path;
    EXPECT_EQ(Finish(first), "");

    // A path longer than the channel takes is not offered at all: this copy opens it.
    const std::string longPath = "/" + std::string(kMaxHandOffPath, 'a');
    EXPECT_EQ(HandOffToRunningInstance(longPath.c_str()), 0u);
}

TEST_F(CopyProtocol, AFileOpenInTheFirstCopyIsFoundAndNotOpenedTwice) {
    FirstCopy first = StartFirstCopy(2, 1, file_, /*readOnly=*/false);
    ASSERT_GT(first.pid, 0);
    DWORD frame = 0, value = 9;
    DocumentRecord* here = nullptr;
    EXPECT_EQ(FindInstanceWithFile(file_.c_str(), &frame, &value, &here), 1);
    EXPECT_EQ(frame, static_cast<DWORD>(1000 + first.pid % 1000));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(here, nullptr);
    // Open for modification there: this copy refuses with 500.
    EXPECT_EQ(OpenFileByName(file_.c_str(), true), kErrOpenElsewhere);
    EXPECT_EQ(Finish(first), "");

    // Open read-only there: this copy opens it read-only.
    first = StartFirstCopy(1, 1, file_, /*readOnly=*/true);
    ASSERT_GT(first.pid, 0);
    InitCommandTable();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    g_reportFd = report[1];
    SetCommandHandler(kCmdOpenByRecord, &FakeOpen);
    EXPECT_EQ(OpenFileByName(file_.c_str(), true), 0);
    close(report[1]);
    char buf[512] = {};
    ASSERT_GT(read(report[0], buf, sizeof buf - 1), 0);
    close(report[0]);
    EXPECT_EQ(std::string(buf), file_ + " ro\n");
    Finish(first);
    SetCommandHandler(kCmdOpenByRecord, nullptr);
}

TEST_F(CopyProtocol, ActiveWindowAnnouncementsTravelAsData) {
    IpcMessage m{};
    m.id = kIpcActiveWindow;
    std::strcpy(m.text, "77 3");
    HandleCopyMessage(m, nullptr);
    EXPECT_EQ(App().copyActiveWindow, 77u);
    EXPECT_EQ(App().copyActiveId, 3u);
    std::strcpy(m.text, "77 3 trailing");
    HandleCopyMessage(m, nullptr);
    std::strcpy(m.text, "5");
    HandleCopyMessage(m, nullptr);
    EXPECT_EQ(App().copyActiveWindow, 77u);  // neither changed anything
}

}  // namespace
