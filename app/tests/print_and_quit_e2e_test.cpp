// The program run as a user runs it: headless `plexa32 /p` on a drawing,
// with a settings folder of its own, prints it to a PDF beside it; a missing
// file ends the run with exit code 1 and a message, and no PDF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/tests/document_fixture.h"
#include "sheet/sheet_block_types.h"
#include "tests/support/command_output.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode;
    std::string errors;
};

ProgramRun RunProgram(const std::string& arguments) {
    const std::string settings = TestRootDir() + "/e2e-settings";
    fs::create_directories(settings);
    const std::string errors = TestRootDir() + "/e2e-stderr.txt";
    const std::string command = "PLEXA_WINDIR='" + settings + "' PLEXA_BACKEND=headless '" PLEXA_PROGRAM_DIR
                                "/plexa32' " + arguments + " >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// The sample drawing the build writes into the program folder: four
// labelled boxes joined by connectors.
TEST(PrintAndQuitRun, PrintsTheSampleToAPdfBesideIt) {
    const fs::path sample = fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd";
    ASSERT_TRUE(fs::exists(sample)) << "the build writes the sample drawing into the program folder";
    const fs::path copy = fs::path(TestRootDir()) / "sample.pxd";
    fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
    const fs::path pdf = fs::path(TestRootDir()) / "sample.pdf";
    fs::remove(pdf);
    const ProgramRun run = RunProgram("/p '" + copy.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_TRUE(fs::exists(pdf)) << run.errors;
    EXPECT_NE(CommandOutput("pdfinfo '" + pdf.string() + "'").find("Pages:           1"), std::string::npos);
    // Each label is written once, in the middle of its box (the boxes' pins,
    // in inches from the page's bottom left; the PDF counts points from the
    // top left of the 11-inch page).
    const std::string words = CommandOutput("pdftotext -bbox '" + pdf.string() + "' -");
    const struct {
        const char* label;
        double x, y;
    } boxes[] = {{"Start", 4.25, 9}, {"Check", 4.25, 7}, {"Review", 4.25, 5}, {"End", 4.25, 3}};
    const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<)re");
    for (const auto& box : boxes) {
        int found = 0;
        for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it) {
            if ((*it)[5] != box.label) continue;
            ++found;
            const double x = (std::stod((*it)[1]) + std::stod((*it)[3])) / 2 / 72;
            const double y = 11 - (std::stod((*it)[2]) + std::stod((*it)[4])) / 2 / 72;
            EXPECT_NEAR(x, box.x, 0.1) << box.label;
            EXPECT_NEAR(y, box.y, 0.1) << box.label;
        }
        EXPECT_EQ(found, 1) << box.label << " in:\n" << words;
    }
}

// A drawing made new from the built-in drawing and saved, as the program's
// own New and Save make it.
class NewDrawingRun : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterSheetBlockTypes();
        ClearErrorTrace();
    }
};

TEST_F(NewDrawingRun, PrintsItsPageToAPdfBesideIt) {
    BlockRef* root = nullptr;
    ASSERT_EQ(NewDocumentRoot(nullptr, 1, &root), 0);
    const std::string drawing = Path("new drawing.pxd");
    ASSERT_EQ(SetSaveVersion(root->root, kFileVersion4), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, drawing.c_str(), root->root, kSaveAs, false), 0);
    CloseFileRoot(&root);
    const ProgramRun run = RunProgram("/p '" + drawing + "'");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string pdf = Path("new drawing.pdf");
    ASSERT_TRUE(fs::exists(pdf)) << run.errors;
    EXPECT_NE(CommandOutput("pdfinfo '" + pdf + "'").find("Pages:           1"), std::string::npos);
    for (const auto& e : fs::directory_iterator(dir))  // the job's temporary went into place
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST(PrintAndQuitRun, AMissingFileEndsTheRunWithAMessage) {
    const fs::path missing = fs::path(TestRootDir()) / "missing.pxd";
    const ProgramRun run = RunProgram("/p '" + missing.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors, "");
    EXPECT_FALSE(fs::exists(fs::path(TestRootDir()) / "missing.pdf"));
}

}  // namespace

namespace {

// A running copy: waits in its message loop (started with a switch only, so
// nothing needs a document command) until its channel socket is there.
struct RunningCopy {
    pid_t pid = -1;
    std::string runtime;
};

RunningCopy StartCopy(const std::string& name) {
    RunningCopy c;
    c.runtime = TestRootDir() + "/" + name + "-run";
    fs::create_directories(c.runtime);
    const std::string settings = TestRootDir() + "/" + name + "-settings";
    fs::create_directories(settings);
    c.pid = fork();
    if (c.pid == 0) {
        setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        setenv("PLEXA_WINDIR", settings.c_str(), 1);
        if (!freopen((c.runtime + "/stderr.txt").c_str(), "w", stderr)) _exit(126);
        execl(PLEXA_PROGRAM_DIR "/plexa32", "plexa32", "/nologo", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Its socket appears once its frame exists (bounded: about 60 s).
    for (int i = 0; i < 6000; ++i) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(c.runtime + "/plexa", ec))
            if (e.path().extension() == ".sock") return c;
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) return c.pid = -1, c;
        usleep(10000);
    }
    return c;
}

int ExitOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunningCopies, SigtermEndsTheSessionAndASecondCopyHandsItsFileOver) {
    RunningCopy first = StartCopy("first");
    ASSERT_GT(first.pid, 0);

    // A second copy with one file offers it to the first and ends: done (exit 0).
    const std::string file = TestRootDir() + "/handed.pxd";
    std::ofstream(file) << "drawing";
    const std::string secondErrors = TestRootDir() + "/second-stderr.txt";
    // (Bounded: a copy that did not hand the file over would open it and run on.)
    const std::string command = "XDG_RUNTIME_DIR='" + first.runtime + "' timeout 60 '" PLEXA_PROGRAM_DIR "/plexa32' '" + file +
                                "' 2>'" + secondErrors + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(fs::file_size(secondErrors), 0u);  // it did not start, nor try to open the file itself

    kill(first.pid, SIGTERM);
    EXPECT_EQ(ExitOf(first.pid), 0);

    // The session ended cleanly: the copy's socket is gone.
    std::error_code ec;
    int sockets = 0;
    for (const auto& e : fs::directory_iterator(first.runtime + "/plexa", ec)) sockets += e.path().extension() == ".sock";
    EXPECT_EQ(sockets, 0);
}

}  // namespace
