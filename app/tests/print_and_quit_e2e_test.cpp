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

// A running copy: waits in its message loop (started as an Automation
// server, which needs no window) until its channel socket is there, on a
// display of its own name with the channel's folder in `base`.
struct RunningCopy {
    pid_t pid = -1;
    std::string base;     // XDG_RUNTIME_DIR, or TMPDIR when that is unset
    bool runtime = true;  // whether base is XDG_RUNTIME_DIR
};

// The copy's environment: its channel's place and its display.
void SetCopyEnvironment(const RunningCopy& c, const char* display) {
    if (c.runtime) {
        setenv("XDG_RUNTIME_DIR", c.base.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", c.base.c_str(), 1);
    }
    setenv("DISPLAY", display, 1);
    unsetenv("WAYLAND_DISPLAY");
}

// The sockets of the channel folders of `base` (one per user and display).
int Sockets(const std::string& base) {
    int n = 0;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(base, ec))
        if (folder.path().filename().string().rfind("plexa-", 0) == 0)
            for (const auto& e : fs::directory_iterator(folder.path(), ec)) n += e.path().extension() == ".sock";
    return n;
}

RunningCopy StartCopy(const std::string& name, const char* display, bool runtime = true) {
    RunningCopy c;
    c.base = TestRootDir() + "/" + name + "-run";
    c.runtime = runtime;
    fs::create_directories(c.base);
    fs::permissions(c.base, fs::perms::owner_all);
    const std::string settings = TestRootDir() + "/" + name + "-settings";
    fs::create_directories(settings);
    c.pid = fork();
    if (c.pid == 0) {
        SetCopyEnvironment(c, display);
        setenv("PLEXA_WINDIR", settings.c_str(), 1);
        if (!freopen((c.base + "/stderr.txt").c_str(), "w", stderr)) _exit(126);
        execl(PLEXA_PROGRAM_DIR "/plexa32", "plexa32", "/nologo", "/automation", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Its socket appears once its frame exists (bounded: about 60 s).
    for (int i = 0; i < 6000; ++i) {
        if (Sockets(c.base) > 0) return c;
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

// A second copy started with one file, in the environment of a running
// copy but on `display`: its exit code and what it said.
ProgramRun SecondCopy(const RunningCopy& first, const char* display, const std::string& file) {
    const std::string errors = TestRootDir() + "/second-stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        SetCopyEnvironment(first, display);
        if (!freopen(errors.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
        // (Bounded: a copy that did not hand the file over could run on.)
        execl("/usr/bin/timeout", "timeout", "60", PLEXA_PROGRAM_DIR "/plexa32", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const int code = ExitOf(pid);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {code, text.str()};
}

TEST(RunningCopies, SigtermEndsTheSessionAndASecondCopyHandsItsFileOver) {
    RunningCopy first = StartCopy("first", ":71");
    ASSERT_GT(first.pid, 0);

    // A second copy with one file offers it to the first and ends: done (exit 0).
    // The screen number does not make another display.
    const std::string file = TestRootDir() + "/handed.pxd";
    std::ofstream(file) << "drawing";
    const ProgramRun second = SecondCopy(first, ":71.0", file);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.errors, "");  // it did not start, nor try to open the file itself

    kill(first.pid, SIGTERM);
    EXPECT_EQ(ExitOf(first.pid), 0);

    // The session ended cleanly: the copy's socket is gone.
    EXPECT_EQ(Sockets(first.base), 0);
}

// Names up to the host's limits are handed over whole: the first copy
// opens each (it names a failed open, as of a damaged drawing) and the
// second says nothing.
TEST(RunningCopies, NamesOfAnyLengthAreHandedOver) {
    RunningCopy first = StartCopy("long-names", ":75");
    ASSERT_GT(first.pid, 0);
    const fs::path dir = fs::path(TestRootDir()) / "long-names";
    std::string deep;
    while (deep.size() < 4000) deep += "/" + std::string(200, 'd');
    deep.resize(4000 - dir.string().size() - 6);  // dir + deep + "/a.pxd": 4,000 bytes
    if (deep.back() == '/') deep.back() = 'e';
    for (const std::string& name : {std::string(251, 'l') + ".pxd", deep.substr(1) + "/a.pxd",
                                    std::string("a plan's \xC3\xA9 copy.pxd")}) {
        SCOPED_TRACE(name.substr(0, 80));
        const fs::path file = dir / name;
        fs::create_directories(file.parent_path());
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", file, fs::copy_options::overwrite_existing);
        const ProgramRun second = SecondCopy(first, ":75", file.string());
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_EQ(second.errors, "");
    }
    EXPECT_EQ((dir / deep.substr(1) / "a.pxd").string().size(), 4000u);
    // A damaged drawing handed over the same way: what the first copy said
    // names a failed open once, of that file, as damaged.
    const fs::path damaged = dir / "damaged.pxd";
    std::ofstream(damaged) << "drawing";
    EXPECT_EQ(SecondCopy(first, ":75", damaged.string()).exitCode, 0);
    const auto said = [&] {
        std::ifstream in(first.base + "/stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The files handed over open in turn after each answer: the last one's
    // failure says that every one before it was opened (bounded: about 20 s).
    for (int i = 0; i < 2000 && said().find("unable to open") == std::string::npos; ++i) usleep(10000);
    kill(first.pid, SIGTERM);
    EXPECT_EQ(ExitOf(first.pid), 0);
    const std::string text = said();
    const size_t failed = text.find("unable to open");
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_EQ(text.find("unable to open", failed + 1), std::string::npos) << text;
    EXPECT_NE(text.find((damaged.string() + " is damaged").c_str(), failed), std::string::npos) << text;
    EXPECT_EQ(text.find("internal error"), std::string::npos) << text;
    EXPECT_EQ(text.find("too long"), std::string::npos) << text;
}

// Copies meet only on one display: a copy started on another display (with
// XDG_RUNTIME_DIR unset, so the channel lies in the temporary folder) keeps
// its file and goes on by itself (here: no screen, so it says so and ends).
TEST(RunningCopies, ACopyOnAnotherDisplayKeepsItsFile) {
    RunningCopy first = StartCopy("other-display", ":73", /*runtime=*/false);
    ASSERT_GT(first.pid, 0);
    const std::string file = TestRootDir() + "/kept.pxd";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", file, fs::copy_options::overwrite_existing);
    const ProgramRun second = SecondCopy(first, ":74", file);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.errors.find("needs a display"), std::string::npos) << second.errors;
    kill(first.pid, SIGTERM);
    EXPECT_EQ(ExitOf(first.pid), 0);
}

}  // namespace
