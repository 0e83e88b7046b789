// Argument vectors through the command line the program builds from them,
// read back as switches, actions and the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/commands/command_line.h"

namespace {

// Puts a program name in front, as in a real argument vector, and expects the build to succeed.
// Relative names are resolved against /home/ann, so plan.pxd comes back as /home/ann/plan.pxd.
std::string Line(std::vector<const char*> args) {
    args.insert(args.begin(), "plexa32");
    std::string line, refused;
    EXPECT_TRUE(BuildCommandLine(static_cast<int>(args.size()), args.data(), "/home/ann", &line, &refused));
    return line;
}

TEST(CommandLine, ArgumentVectorsGiveFlagsActionsAndFile) {
    using A = CommandLineRequest;
    struct Case {
        const char* what;
        std::vector<const char*> args;
        bool print;
        std::vector<int> recent;  // OpenRecent numbers, in order
        const char* file;
        // The default lets rows in which no name is replaced leave this out.
        std::vector<std::string> left = {};  // the names left, in order
    } cases[] = {
        {"-P before the name", {"-P", "plan.pxd"}, true, {}, "/home/ann/plan.pxd"},
        {"/p after the name", {"plan.pxd", "/p"}, true, {}, "/home/ann/plan.pxd"},
        {"/3 opens the third recent file, /5 nothing", {"/3", "/5"}, false, {3}, ""},
        {"a name with blanks", {"my plans/site plan.pxd"}, false, {}, "/home/ann/my plans/site plan.pxd"},
        {"an absolute path is a name", {"/plans/site.pxd"}, false, {}, "/plans/site.pxd"},
        {"after -- a dash is a name", {"--", "-x.pxd"}, false, {}, "/home/ann/-x.pxd"},
        {"a name with a hyphen", {"site-plan.pxd", "/p"}, true, {}, "/home/ann/site-plan.pxd"},
        {"a second name replaces the first", {"a.pxd", "b.pxd"}, false, {}, "/home/ann/b.pxd", {"/home/ann/a.pxd"}},
        {"each replaced name is left", {"/p", "a.pxd", "b.pxd", "c.pxd"}, true, {}, "/home/ann/c.pxd",
         {"/home/ann/a.pxd", "/home/ann/b.pxd"}},
        {"an empty argument names no file", {"/p", ""}, true, {}, ""},
        {"names in UTF-8 stay as they are", {"\xC3\xA9.pxd"}, false, {}, "/home/ann/\xC3\xA9.pxd"},
        {"nologo and unknown words are ignored", {"/nologo", "-nonew", "/zz"}, false, {}, ""},
        {"a switch word matches whole", {"/print", "/10"}, false, {}, ""},
    };
    // Each vector makes the whole round trip: BuildCommandLine joins it into one line and
    // ParseCommandLine takes that line apart. Quoting must therefore agree on both sides, or names
    // with blanks would not survive.
    for (const Case& c : cases) {
        const std::string line = Line(c.args);
        CommandLineRequest r = ParseCommandLine(line.c_str());
        EXPECT_EQ(r.printAndQuit, c.print) << c.what << ": " << line;
        EXPECT_EQ(r.file, c.file) << c.what << ": " << line;
        EXPECT_EQ(r.leftNames, c.left) << c.what;
        std::vector<int> recent;
        // Only OpenRecent actions are compared here. For /3 and /5 that leaves just 3, because /5
        // adds no such action.
        for (const A::Action& a : r.actions)
            if (a.kind == A::OpenRecent) recent.push_back(a.recent);
        EXPECT_EQ(recent, c.recent) << c.what;
    }
    // Switches may start with a slash or a dash, and the actions keep the order in which they were
    // typed.
    CommandLineRequest r = ParseCommandLine("/d -V");
    ASSERT_EQ(r.actions.size(), 2u);
    EXPECT_EQ(r.actions[0].kind, A::TraceViewer);
    EXPECT_EQ(r.actions[1].kind, A::TraceViewerLeft);
    EXPECT_TRUE(ParseCommandLine(" \t").empty);
}

TEST(CommandLine, TypedLinesKeepTheirGrammar) {
    // A plain name runs across blanks; a quoted one after it replaces it; a
    // second plain name after a switch is ignored; an unclosed quote ends.
    EXPECT_EQ(ParseCommandLine("C:\\My Plans\\a.pxd  ").file, "C:\\My Plans\\a.pxd");
    EXPECT_EQ(ParseCommandLine("a.pxd \"b c.pxd\"").file, "b c.pxd");
    EXPECT_EQ(ParseCommandLine("a.pxd /p b.pxd").file, "a.pxd");
    // The ignored second name is not lost: it is reported among the names left, as a replaced one
    // is.
    EXPECT_EQ(ParseCommandLine("a.pxd /p b.pxd").leftNames, std::vector<std::string>{"b.pxd"});
    EXPECT_EQ(ParseCommandLine("\"a.pxd").file, "");
}

TEST(CommandLine, SwitchesThatAreAlsoFilesAreNamed) {
    const std::string cwd = std::string(std::getenv("TMPDIR")) + "/switch-files";
    std::filesystem::create_directories(cwd);
    // Only -p.pxd is created, so of the two dashed arguments just this one can be reported as also
    // being a file. The temporary stream closes at the end of the statement, so the file is there
    // before the line is built.
    std::ofstream(cwd + "/-p.pxd") << "drawing";
    const char* args[] = {"plexa32", "/p", "-p.pxd", "-q.pxd", "--", "-p.pxd"};
    std::string line, refused;
    std::vector<std::string> switchFiles;
    ASSERT_TRUE(BuildCommandLine(6, args, cwd, &line, &refused, &switchFiles));
    EXPECT_EQ(switchFiles, std::vector<std::string>{"-p.pxd"});  // after "--" it is a name
    // Arguments before the "--" pass through as switches, unquoted and unresolved. The one after
    // it becomes an absolute, quoted name, and the "--" itself is dropped.
    EXPECT_EQ(line, "/p -p.pxd -q.pxd \"" + cwd + "/-p.pxd\"");
}

TEST(CommandLine, NamesHoldingAQuoteAreRefused) {
    const char* args[] = {"plexa32", "/p", "a\"b.pxd"};
    std::string line, refused;
    EXPECT_FALSE(BuildCommandLine(3, args, "/home/ann", &line, &refused));
    // The refused argument comes back exactly as it was given, without the directory in front.
    EXPECT_EQ(refused, "a\"b.pxd");
}

// Words are compared whole and without regard to case, so /silent does not set the bit of /s.
// /plans/s is a single word and sets nothing. A file counts as following only if something other
// than a switch stands after -Embedding, and -Automation after it leaves embedding false.
TEST(CommandLine, StartupSwitchesMatchWholeWords) {
    struct Case {
        const char* line;
        DWORD bits;
        bool embedding, automation, fileFollows;
    } cases[] = {
        {"/s", kSwitchSilent, false, false, false},
        {"-U /r -noreg", kSwitchUnattended | kSwitchRegister | kSwitchNoReg, false, false, false},
        {"/silent /register", 0, false, false, false},
        {"\"/tmp/a /s.pxd\"", 0, false, false, false},  // inside a quoted name
        {"/plans/s", 0, false, false, false},
        {"-Embedding \"/tmp/a.pxd\"", 0, true, false, true},
        {"/embedding", 0, true, false, false},
        {"-Embedding -Automation", 0, false, true, false},
    };
    for (const Case& c : cases) {
        StartupSwitches s = ScanStartupSwitchWords(c.line);
        EXPECT_EQ(s.bits, c.bits) << c.line;
        EXPECT_EQ(s.embedding, c.embedding) << c.line;
        EXPECT_EQ(s.automation, c.automation) << c.line;
        EXPECT_EQ(s.fileFollowsEmbedding, c.fileFollows) << c.line;
    }
    EXPECT_TRUE(HasNoSplashSwitch("\"/tmp/a.pxd\" /S"));
    // The quoted path begins with the letters of /s, so a scan that looked inside quotes or
    // matched prefixes would fail here.
    EXPECT_FALSE(HasNoSplashSwitch("\"/srv/u/a.pxd\""));
    EXPECT_TRUE(HasSwitchWord("-NOLOGO", "nologo"));
    EXPECT_FALSE(HasSwitchWord("/nologos", "nologo"));
}

// A quoted name must be the entire line: even one blank after the closing quote means nothing is
// offered. An unquoted name may have blanks around it, which are trimmed, and blanks within it,
// which are kept.
TEST(CommandLine, HandOffScanTakesOnlyALoneName) {
    struct Case {
        const char* line;
        const char* name;  // null: nothing offered
    } cases[] = {
        {"\"/home/ann/site plan.pxd\"", "/home/ann/site plan.pxd"},
        {"  plan.pxd  ", "plan.pxd"},
        {"C:\\Plans\\a b.pxd", "C:\\Plans\\a b.pxd"},
        {"\"/home/ann/a.pxd\" /p", nullptr},
        {"/p \"/home/ann/a.pxd\"", nullptr},
        {"\"/home/ann/a.pxd\" ", nullptr},
        {"\"a.pxd\" \"b.pxd\"", nullptr},
        {"", nullptr},
        {"\"unclosed.pxd", nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(ScanHandOffName(c.line, &name), c.name != nullptr) << c.line;
        if (c.name) EXPECT_EQ(name, c.name);
    }
    std::string name;
    // The slash and MAX_PATH - 2 letters make MAX_PATH - 1 characters, which together with a
    // terminating null fill MAX_PATH exactly. The quotes do not count, and one more letter is
    // refused.
    const std::string longest = "\"/" + std::string(MAX_PATH - 2, 'a') + "\"";
    EXPECT_TRUE(ScanHandOffName(longest.c_str(), &name));
    EXPECT_FALSE(ScanHandOffName(("\"/" + std::string(MAX_PATH - 1, 'a') + "\"").c_str(), &name));
}

}  // namespace
