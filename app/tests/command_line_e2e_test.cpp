// The program started from a command line as a user types it, headless,
// each run with a settings folder of its own: the printout takes no file's
// place but its own name's, names in UTF-8 of any script, only regular
// files are read, copies printing at the same time do not wait on each
// other, every failure says what failed and ends with exit code 1, and the
// program folder is left as installed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(PLEXA_PROGRAM_DIR) / "plexa32";
const fs::path kSample = fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd";
const fs::path kFinds = fs::path(PLEXA_TEST_DATA) / "command_line";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int exitCode = -1;  // -1: killed (it did not end within the bound)
    std::string says;   // what it wrote to standard error
    std::string prints;  // what it wrote to standard output
};

struct Options {
    std::map<std::string, std::string> env;  // "" removes the variable
    rlim_t fileSizeLimit = RLIM_INFINITY;
    int mask = -1;  // the umask of the run, -1 for the test's own
    fs::path program = kProgram;
};

// Starts the program with an argument vector in `dir`; `started` gets its
// process id (for a signal) and the run ends by itself or is killed after
// 60 s, a bound on a hang only.
class Session {
public:
    pid_t Start(const std::vector<std::string>& args, const fs::path& dir, const Options& o = {}) {
        output_ = dir / ("stdout-" + std::to_string(counter_) + ".txt");
        errors_ = dir / ("stderr-" + std::to_string(counter_++) + ".txt");
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            for (const auto& [k, v] : o.env) v.empty() ? unsetenv(k.c_str()) : setenv(k.c_str(), v.c_str(), 1);
            if (o.mask >= 0) umask(static_cast<mode_t>(o.mask));
            if (o.fileSizeLimit != RLIM_INFINITY) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit r{o.fileSizeLimit, o.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &r);
            }
            if (!freopen(errors_.c_str(), "w", stderr) || !freopen(output_.c_str(), "w", stdout)) _exit(126);
            std::vector<char*> argv{const_cast<char*>(o.program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(o.program.c_str(), argv.data());
            _exit(127);
        }
        return pid_;
    }
    Outcome Wait() {
        Outcome r;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                r.says = ReadAll(errors_);
                return r;
            }
            usleep(10000);
        }
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.says = ReadAll(errors_);
        r.prints = ReadAll(output_);
        return r;
    }

private:
    pid_t pid_ = -1;
    fs::path errors_, output_;
    int counter_ = 0;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSample)) << "the build writes the sample drawing into the program folder";
        dir_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_ / "settings");
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all);
        options_.env = {{"PLEXA_WINDIR", (dir_ / "settings").string()},
                        {"XDG_RUNTIME_DIR", (dir_ / "run").string()},
                        {"PLEXA_BACKEND", "headless"},
                        // No display: the copies' channel is the one of no display.
                        {"DISPLAY", ""},
                        {"WAYLAND_DISPLAY", ""},
                        // The leak checker's note of its suppressions is no message of the program.
                        {"LSAN_OPTIONS", "print_suppressions=0"}};
    }
    Outcome Program(const std::vector<std::string>& args, const fs::path& in = {}) {
        Session s;
        s.Start(args, in.empty() ? dir_ : in, options_);
        return s.Wait();
    }
    fs::path Sample(const fs::path& as) {
        fs::create_directories(as.parent_path());
        fs::copy_file(kSample, as, fs::copy_options::overwrite_existing);
        return as;
    }
    // The job's temporaries went into place or away.
    void ExpectNoTemporaries(const fs::path& folder) {
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
    // The channel folder of this user's copies without a display.
    fs::path Channel() const { return dir_ / "run" / ("plexa-" + std::to_string(getuid()) + "-none"); }
    fs::path dir_;
    Options options_;
};

bool IsPdf(const fs::path& p) { return ReadAll(p).rfind("%PDF-", 0) == 0; }

TEST_F(CommandLine, ThePrintoutTakesOnlyItsOwnExactName) {
    enum Beside { None, Plain, ReadOnly, Link, Folder };
    const struct Case {
        const char* drawing;
        const char* beside;  // a file already there
        Beside kind;
        int exitCode;
        const char* says;     // part of the message, "" for none
        const char* printout;  // where the PDF is written, null for nowhere
    } cases[] = {
        {"d.pdf", "", None, 1, "would replace the drawing itself", nullptr},
        {"PLAN.PDF", "", None, 0, "", "PLAN.pdf"},
        {"sample.pxd", "Sample.Pdf", Plain, 0, "", "sample.pdf"},
        {"sample.pxd", "sample.pdf", ReadOnly, 1, "sample.pdf cannot be written: the file is read-only", nullptr},
        {"sample.pxd", "sample.pdf", Link, 0, "", "elsewhere/kept.pdf"},
        {"sample.pxd", "sample.pdf", Folder, 1, "sample.pdf cannot be written: it is not a regular file", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = dir_ / ("case" + std::to_string(n++));
        const fs::path drawing = Sample(folder / c.drawing);
        const fs::path beside = folder / c.beside;
        const std::string kept = "not to be touched";
        switch (c.kind) {
        case None: break;
        case Plain: std::ofstream(beside) << kept; break;
        case ReadOnly:
            std::ofstream(beside) << kept;
            fs::permissions(beside, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Link:
            fs::create_directories(folder / "elsewhere");
            std::ofstream(folder / "elsewhere/kept.pdf") << kept;
            fs::create_symlink("elsewhere/kept.pdf", beside);
            break;
        case Folder: fs::create_directories(beside); break;
        }
        const Outcome run = Program({"/p", drawing.string()});
        SCOPED_TRACE(std::string(c.drawing) + " beside " + c.beside);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.says;
        EXPECT_NE(run.says.find(c.says), std::string::npos) << run.says;
        if (!*c.says) EXPECT_EQ(run.says, "");
        EXPECT_EQ(ReadAll(drawing), ReadAll(kSample)) << "the drawing is kept";
        if (c.printout) EXPECT_TRUE(IsPdf(folder / c.printout));
        if (c.kind == Plain || c.kind == ReadOnly) EXPECT_EQ(ReadAll(beside), kept);
        if (c.kind == ReadOnly) EXPECT_EQ(fs::status(beside).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (c.kind == Link) EXPECT_TRUE(fs::is_symlink(beside));
        if (!c.printout)
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_TRUE(e.path() == drawing || e.path() == beside) << "no printout: " << e.path();
        ExpectNoTemporaries(folder);
    }
}

// A new printout is as private as its drawing, narrowed by the umask; a
// printout that is replaced keeps its own permissions.
TEST_F(CommandLine, APrintoutTakesTheDrawingsPermissions) {
    const struct Case {
        fs::perms drawing;
        int mask;
        bool replaced;  // a 0640 printout is there before
        fs::perms printout;
    } cases[] = {
        {fs::perms(0600), 077, false, fs::perms(0600)},
        {fs::perms(0600), 022, false, fs::perms(0600)},
        {fs::perms(0644), 077, false, fs::perms(0600)},
        {fs::perms(0664), 022, false, fs::perms(0644)},
        {fs::perms(0600), 022, true, fs::perms(0640)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const fs::path folder = dir_ / ("case" + std::to_string(n++));
        const fs::path drawing = Sample(folder / "plan.pxd");
        fs::permissions(drawing, c.drawing);
        const fs::path pdf = folder / "plan.pdf";
        if (c.replaced) {
            std::ofstream(pdf) << "old";
            fs::permissions(pdf, fs::perms(0640));
        }
        options_.mask = c.mask;
        const Outcome run = Program({"/p", drawing.string()});
        EXPECT_EQ(run.exitCode, 0) << run.says;
        ASSERT_TRUE(IsPdf(pdf));
        EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all, c.printout);
    }
}

TEST_F(CommandLine, APrintoutThatCannotBeWrittenWholeLeavesNoFile) {
    // A first run writes the user's settings; the second may write little.
    const fs::path drawing = Sample(dir_ / "sample.pxd");
    ASSERT_EQ(Program({"/p", drawing.string()}).exitCode, 0);
    fs::remove(dir_ / "sample.pdf");
    options_.fileSizeLimit = 4096;  // the disk is full after 4 KB of any file
    const Outcome run = Program({"/p", drawing.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.says.find("could not print the file " + drawing.string()), std::string::npos) << run.says;
    EXPECT_FALSE(fs::exists(dir_ / "sample.pdf"));
    ExpectNoTemporaries(dir_);
}

TEST_F(CommandLine, NamesInAnyScriptAndOfAnyLengthTheProgramTakes) {
    // Up to the host's limits: a name of NAME_MAX bytes, a path of 4,000
    // bytes in nested folders; past them, the host's limit is named.
    std::string deep;
    while (deep.size() < 4000) deep += "/" + std::string(200, 'd');
    deep.resize(4000 - dir_.string().size() - 6);  // dir_ + deep + "/a.pxd": 4,000 bytes
    if (deep.back() == '/') deep.back() = 'e';
    deep.erase(0, 1);
    fs::create_directories(dir_ / deep);
    const struct Case {
        std::string name;  // relative to the folder, as typed
        bool prints;
    } cases[] = {
        {"\xC3\xA9.pxd", true},                      // é
        {"\xE6\x97\xA5\xE6\x9C\xAC.pxd", true},      // 日本
        {"x\xE2\x80\x93y.pxd", true},                // an en dash
        {"a plan's \xC3\xA9 copy.pxd", true},         // spaces, UTF-8 and a quote
        {std::string(251, 'l') + ".pxd", true},      // 255 bytes: the longest name
        {deep + "/a.pxd", true},                     // a path of 4,000 bytes
        {std::string(252, 'l') + ".pxd", false},     // 256 bytes: longer than the host takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 80));
        const fs::path pdf = fs::path(dir_ / c.name).replace_extension(".pdf");
        if (c.prints) {
            const fs::path drawing = Sample(dir_ / c.name);
            const Outcome run = Program({"/p", c.name});
            EXPECT_EQ(run.exitCode, 0) << run.says;
            EXPECT_EQ(run.says, "");
            EXPECT_TRUE(IsPdf(pdf));
        } else {
            const Outcome run = Program({"/p", c.name});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.says.find("The file name is too long."), std::string::npos) << run.says;
        }
    }
    EXPECT_EQ((dir_ / deep / "a.pxd").string().size(), 4000u);
    // A path longer than the host takes is too long as well, not "not found".
    std::string path = dir_.string();
    while (path.size() < PATH_MAX) path += "/" + std::string(200, 'd');
    const Outcome run = Program({"/p", path + "/a.pxd"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.says.find("The file name is too long."), std::string::npos) << run.says;
}

TEST_F(CommandLine, EightCopiesPrintingAtOnceNeitherWaitNorOfferThemselves) {
    constexpr int kCopies = 8;
    Session copies[kCopies];
    for (int k = 0; k < kCopies; ++k) copies[k].Start({"/p", Sample(dir_ / ("s" + std::to_string(k) + ".pxd")).string()}, dir_, options_);
    // While they run, none of them is reachable by another copy.
    int offered = 0;
    std::vector<Outcome> runs;
    std::thread watch([&] {
        for (int i = 0; i < 200; ++i) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(Channel(), ec)) offered += e.path().extension() == ".sock";
            usleep(5000);
        }
    });
    for (Session& s : copies) runs.push_back(s.Wait());
    watch.join();
    EXPECT_EQ(offered, 0);
    for (int k = 0; k < kCopies; ++k) {
        EXPECT_EQ(runs[k].exitCode, 0) << runs[k].says;
        EXPECT_TRUE(IsPdf(dir_ / ("s" + std::to_string(k) + ".pdf"))) << k;
    }
}

TEST_F(CommandLine, AFifoIsRefusedWithoutBeingRead) {
    ASSERT_EQ(mkfifo((dir_ / "f.pxd").c_str(), 0600), 0);
    const Outcome run = Program({"/p", "f.pxd"});
    EXPECT_EQ(run.exitCode, 1);  // it ended by itself (a read would block for ever)
    EXPECT_NE(run.says.find("This is not a regular file"), std::string::npos) << run.says;
}

TEST_F(CommandLine, SigtermEndsACopyWaitingForAnother) {
    // Another copy that takes the connection and never answers.
    fs::create_directories(Channel());
    fs::permissions(Channel(), fs::perms::owner_all);
    const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string name = (Channel() / "999999.sock").string();
    ASSERT_LT(name.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, name.c_str());
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(peer, 4), 0);

    Session s;
    const pid_t copy = s.Start({"/p", Sample(dir_ / "a.pxd").string()}, dir_, options_);
    pollfd waiting{peer, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 30000), 1) << "the copy asks the others about its file";
    kill(copy, SIGTERM);
    const Outcome run = s.Wait();
    close(peer);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_ / "a.pdf")) << "it ended in the wait, before printing";
}

// What a user sees: each failure its own message, naming the file, and exit
// code 1; what was done, exit code 0. No message is "???".
TEST_F(CommandLine, EachFailureSaysWhatFailed) {
    Sample(dir_ / "a.pxd");
    Sample(dir_ / "b.pxd");
    Sample(dir_ / "-p.pxd");
    fs::create_directories(dir_ / "folder.pxd");
    for (const char* find : {"rand100_err100.pxd", "empty.pxd", "bad_disk_msg_f001.pxd", "err65535_f266.pxd",
                             "silent_nopdf.pxd", "empty_page_f039.pxd", "shapes_dropped_f017.pxd"})
        fs::copy_file(kFinds / find, dir_ / find);
    const std::string here = dir_.string() + "/";
    const struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> says;  // in this order
        const char* printout;           // a PDF that must be there, or null
    } cases[] = {
        {{"/p", "rand100_err100.pxd"}, 1,
         {"unable to open the file " + here + "rand100_err100.pxd", "it's not a PLEXA file"}, nullptr},
        {{"/p", "empty.pxd"}, 1, {"The file " + here + "empty.pxd is empty: there is nothing to print."}, nullptr},
        {{"/p", "bad_disk_msg_f001.pxd"}, 1, {"bad_disk_msg_f001.pxd is damaged: PLEXA cannot read it."}, nullptr},
        {{"/p", "err65535_f266.pxd"}, 1, {"err65535_f266.pxd is damaged: PLEXA cannot read it."}, nullptr},
        {{"/p", "silent_nopdf.pxd"}, 1, {"silent_nopdf.pxd has no pages to print."}, nullptr},
        {{"/p", "empty_page_f039.pxd"}, 1, {"empty_page_f039.pxd is damaged: PLEXA cannot read it."}, nullptr},
        {{"/p", "shapes_dropped_f017.pxd"}, 1, {"shapes_dropped_f017.pxd is damaged: PLEXA cannot read it."}, nullptr},
        {{"/p", "folder.pxd"}, 1, {"folder.pxd.", "This is not a regular file"}, nullptr},
        {{"/p", "missing.pxd"}, 1, {"missing.pxd.", "File not found."}, nullptr},
        {{"/p", ""}, 1, {"The /p switch prints a file: name the file after it."}, nullptr},
        {{"/p"}, 1, {"The /p switch prints a file: name the file after it."}, nullptr},
        {{"/p", "-p.pxd"}, 1, {"-p.pxd is taken as a switch. To name the file, write ./-p.pxd", "The /p switch prints a file"}, nullptr},
        {{"/p", "--", "-p.pxd"}, 0, {}, "-p.pdf"},
        {{"/p", "a.pxd", "b.pxd"}, 1, {here + "a.pxd was not printed: PLEXA prints one file per run"}, "b.pdf"},
        {{"/s", "/p", "a.pxd"}, 0, {}, "a.pdf"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "'" + a + "' ";
        SCOPED_TRACE(line);
        for (const char* pdf : {"a.pdf", "b.pdf", "-p.pdf"}) fs::remove(dir_ / pdf);
        const Outcome run = Program(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.says;
        size_t at = 0;
        for (const std::string& part : c.says) {
            const size_t found = run.says.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " in:\n" << run.says;
            if (found != std::string::npos) at = found + part.size();
        }
        if (c.says.empty()) EXPECT_EQ(run.says, "");
        EXPECT_EQ(run.says.find("???"), std::string::npos) << run.says;
        EXPECT_EQ(run.says.find("could not start"), std::string::npos) << run.says;
        if (c.printout) EXPECT_TRUE(IsPdf(dir_ / c.printout)) << c.printout;
        for (const char* find : {"silent_nopdf.pdf", "empty.pdf", "folder.pdf", "missing.pdf"})
            EXPECT_FALSE(fs::exists(dir_ / find)) << find;
    }
}

TEST_F(CommandLine, WithNoDisplayAStartThatOnlyOpensWindowsSaysSo) {
    Sample(dir_ / "a.pxd");
    // No display found, and a headless run asked for: the same answer.
    for (const char* backend : {"", "headless"}) {
        options_.env["PLEXA_BACKEND"] = backend;
        options_.env["DISPLAY"] = "";
        options_.env["WAYLAND_DISPLAY"] = "";
        const struct Case {
            std::vector<std::string> args;
            const char* named;  // the unknown switch the message names, "" for none
        } cases[] = {{{}, ""}, {{"a.pxd"}, ""}, {{"/x", "a.pxd"}, "/x is not a switch of PLEXA"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(*backend ? backend : "no display") + ": " + (c.args.empty() ? "(nothing)" : c.args[0]));
            const auto started = std::chrono::steady_clock::now();
            const Outcome run = Program(c.args);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "it waited";
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.says.find("PLEXA needs a display to open its windows, and there is none."), std::string::npos)
                << run.says;
            EXPECT_NE(run.says.find("plexa32 /p FILE"), std::string::npos) << "what it can do";
            EXPECT_NE(run.says.find(c.named), std::string::npos) << run.says;
        }
        // The usage asked for is shown, with or without a display.
        for (const char* ask : {"--help", "/?"}) {
            SCOPED_TRACE(ask);
            const Outcome run = Program({ask});
            EXPECT_EQ(run.exitCode, 0) << run.says;
            EXPECT_EQ(run.prints.rfind("Usage: plexa32", 0), 0u) << run.prints;
            EXPECT_NE(run.prints.find("/p FILE"), std::string::npos) << run.prints;
            EXPECT_EQ(run.says, "");
        }
        // Printing needs none.
        fs::remove(dir_ / "a.pdf");
        const Outcome run = Program({"/p", "a.pxd"});
        EXPECT_EQ(run.exitCode, 0) << run.says;
        EXPECT_TRUE(IsPdf(dir_ / "a.pdf"));
    }
}

// The program folder as installed: read-only, its binaries finding each
// other beside themselves, its settings only read; the user's settings go
// to the user's folder.
TEST_F(CommandLine, AReadOnlyProgramFolderIsOnlyRead) {
    const fs::path folder = dir_ / "program";
    fs::copy(PLEXA_PROGRAM_DIR, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // The installed default lies in the program's System folder when it has
    // one (the graphic filters' folder is in it).
    const fs::path installed = fs::is_directory(folder / "system") ? folder / "system" : folder;
    std::ofstream(installed / "PLEXA.INI") << "[application]\r\nAlreadyRanQuickTour=1\r\n";
    std::map<fs::path, fs::file_time_type> before;
    for (const auto& e : fs::recursive_directory_iterator(folder)) before[e.path()] = e.last_write_time();
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);

    options_.program = folder / "plexa32";
    const Outcome run = Program({"/p", Sample(dir_ / "a.pxd").string()});
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.exitCode, 0) << run.says;
    EXPECT_TRUE(IsPdf(dir_ / "a.pdf"));
    std::map<fs::path, fs::file_time_type> after;
    for (const auto& e : fs::recursive_directory_iterator(folder)) after[e.path()] = e.last_write_time();
    EXPECT_EQ(before, after) << "nothing in the program folder was written";
    // The user's file started from the installed one.
    const std::string user = ReadAll(dir_ / "settings/PLEXA.INI");
    EXPECT_NE(user.find("AlreadyRanQuickTour=1"), std::string::npos) << user;

    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
}

TEST(ProgramFolder, ItsBinariesCarryNoPathOfTheBuild) {
    int binaries = 0;
    for (const auto& e : fs::recursive_directory_iterator(PLEXA_PROGRAM_DIR)) {
        if (!e.is_regular_file() || ReadAll(e.path()).rfind("\x7f" "ELF", 0) != 0) continue;
        ++binaries;
        std::string dynamic;
        if (FILE* p = popen(("readelf -d '" + e.path().string() + "'").c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, p)) dynamic += buf;
            pclose(p);
        }
        std::istringstream lines(dynamic);
        for (std::string l; std::getline(lines, l);)
            if (l.find("(RUNPATH)") != std::string::npos || l.find("(RPATH)") != std::string::npos)
                EXPECT_NE(l.find("[$ORIGIN]"), std::string::npos) << e.path() << ": " << l;
    }
    EXPECT_GT(binaries, 1);
}

}  // namespace
