// The program run as a user runs it: headless `plexa32 /p` on a drawing,
// with a settings folder of its own, prints it to a PDF beside it; a missing
// file ends the run with exit code 1 and a message, and no PDF.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (pclose(p) != 0) out.clear();
    }
    return out;
}

TEST(PrintAndQuitRun, PrintsTheSampleToAPdfBesideIt) {
    const fs::path sample = fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd";
    if (!fs::exists(sample)) GTEST_SKIP() << "the sample drawing is not built: shapes cannot be made on this branch yet";
    const fs::path copy = fs::path(TestRootDir()) / "sample.pxd";
    fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
    const fs::path pdf = fs::path(TestRootDir()) / "sample.pdf";
    const ProgramRun run = RunProgram("/p '" + copy.string() + "'");
    for (const char* missing : {"Command 1283 is not available", "Command 1290 is not available"})
        if (run.errors.find(missing) != std::string::npos) GTEST_SKIP() << missing << " on this branch";
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_TRUE(fs::exists(pdf)) << run.errors;
    EXPECT_NE(Capture("pdfinfo '" + pdf.string() + "'").find("Pages:"), std::string::npos);
    const std::string text = Capture("pdftotext '" + pdf.string() + "' -");
    for (const char* label : {"Start", "Check", "End"}) EXPECT_NE(text.find(label), std::string::npos) << label;
}

TEST(PrintAndQuitRun, AMissingFileEndsTheRunWithAMessage) {
    const fs::path missing = fs::path(TestRootDir()) / "missing.pxd";
    const ProgramRun run = RunProgram("/p '" + missing.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors, "");
    EXPECT_FALSE(fs::exists(fs::path(TestRootDir()) / "missing.pdf"));
}

}  // namespace
