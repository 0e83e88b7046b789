// The unattended runs of an install source made from a program folder, as
// the setup programs run: the scratch tree (program folder, source, prefix,
// HOME and XDG folders, TMPDIR), listings of trees, and the runs for the
// system (as root) and for an unprivileged user.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/setupmain/install_source.h"
#include "setup/support/run_and_wait.h"
#include "setup/tests/test_files.h"

namespace install_fixture {

using setup_test::Read;
using setup_test::Write;

// RunAs spells the same id out in its setpriv arguments, so the two must change together.
constexpr uid_t kUser = 65534;

// Returns an empty string on failure. mkdtemp fills in the X's in place, hence the writable array,
// and creates the folder for its owner alone; the chmod lets the unprivileged user pass through
// it.
inline std::string MakeRoot() {
    char name[] = "/tmp/plexa-setup-install-XXXXXX";
    if (!mkdtemp(name)) return {};
    chmod(name, 0755);
    return name;
}

struct Node {
    bool folder;
    unsigned mode;
    time_t mtime;
    std::string bytes;
    // A folder's time is ignored because creating entries in it changes that time; for files both
    // time and contents must match.
    bool operator==(const Node& o) const {
        return folder == o.folder && mode == o.mode && (folder || (mtime == o.mtime && bytes == o.bytes));
    }
};

// Keys are paths below root with a leading slash, such as "/System/PLEXA.INI"; root itself gets no
// entry. A folder that can't be opened adds nothing, so a missing tree looks like an empty one.
// lstat keeps the walk from following links to folders.
inline void Tree(const std::string& root, const std::string& rel, std::map<std::string, Node>& out) {
    DIR* d = opendir((root + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        const std::string r = rel + "/" + n;
        struct stat st {};
        lstat((root + r).c_str(), &st);
        out[r] = {S_ISDIR(st.st_mode), static_cast<unsigned>(st.st_mode & 0777), st.st_mtime,
                  S_ISDIR(st.st_mode) ? "" : Read(root + r)};
        if (S_ISDIR(st.st_mode)) Tree(root, r, out);
    }
    closedir(d);
}

inline std::set<std::string> Listing(const std::string& root) {
    std::map<std::string, Node> t;
    Tree(root, "", t);
    std::set<std::string> out;
    for (auto& [k, v] : t) out.insert(k);
    return out;
}

inline void ChownTree(const std::string& root, uid_t uid) {
    std::map<std::string, Node> t;
    Tree(root, "", t);
    // The root is changed separately because Tree leaves it out. lchown changes a link itself, not
    // its target, and uid serves as the group id too.
    lchown(root.c_str(), uid, uid);
    for (auto& [k, v] : t) lchown((root + k).c_str(), uid, uid);
}

// A small program folder: the program (a script that records how it was
// started), a library and the sample drawing.
inline void MakeProgramFolder(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    // Leaves the arguments on the first line and the working folder on the second, so a start with
    // "/s" in the prefix reads as "/s", then the prefix.
    Write(folder + "/plexa32", "#!/bin/sh\necho \"$@\" > \"$HOME/plexa-started\"\npwd >> \"$HOME/plexa-started\"\n", 0755);
    Write(folder + "/plxlib32.so", std::string(70000, 'L'), 0755);
    Write(folder + "/PXPL_EN.DAT", "english words\n");
    Write(folder + "/sample.pxd", std::string(3000, 'S'));
    // A fixed time gives the sample a known date in the install source's file lines. It is set
    // after the write, which would otherwise replace it.
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    utimensat(AT_FDCWD, (folder + "/sample.pxd").c_str(), times, 0);
}

// Owns the scratch tree and deletes it at the end of its life. Copying is barred because two
// owners would delete the same tree; moving remains for returning it from Prepare.
struct Install {
    std::string root, program, source, prefix, home, data, config, tmp;
    Install() = default;
    Install(const Install&) = delete;
    Install(Install&&) = default;
    ~Install() {
        // The prefix check keeps rm -rf away from an empty root, as a failed MakeRoot leaves, and
        // from folders elsewhere. A program folder named by the caller lies outside root and
        // survives.
        if (root.rfind("/tmp/plexa-setup-install-", 0) == 0) RunAndWait(0, {"/bin/rm", "-rf", root}, 0);
    }
};

// The program folder is made (and given the extra files) unless one is named.
inline Install Prepare(uid_t owner, const std::string& programFolder = {},
                       const std::function<void(const std::string&)>& extra = {}) {
    Install in;
    in.root = MakeRoot();
    in.program = programFolder.empty() ? in.root + "/program" : programFolder;
    in.source = in.root + "/source";
    in.prefix = in.root + "/prefix";
    in.home = in.root + "/home";
    in.data = in.root + "/data";
    in.config = in.root + "/config";
    in.tmp = in.root + "/tmp";
    if (programFolder.empty()) MakeProgramFolder(in.program);
    // Must come before MakeInstallSource, so that the source is made from a folder that already
    // holds the extra files.
    if (extra) extra(in.program);
    mkdir(in.source.c_str(), 0755);
    std::string error;
    EXPECT_TRUE(MakeInstallSource(in.program, in.source, PLEXA_SETUPMAIN, &error)) << error;
    // The prefix is not made here: setup creates it, unless a test does so first.
    for (const std::string* f : {&in.home, &in.data, &in.config, &in.tmp}) mkdir(f->c_str(), 0755);
    // Program, source and root keep their owner, so the unprivileged user gets only these four
    // folders to write in.
    if (owner != 0)
        for (const std::string* f : {&in.home, &in.data, &in.config, &in.tmp}) ChownTree(*f, owner);
    return in;
}

// This is the whole environment of a run, since RunAs starts from an empty one; the HOME and XDG
// entries steer what setup writes into the scratch tree.
inline std::vector<std::string> Env(const Install& in) {
    return {"HOME=" + in.home, "XDG_DATA_HOME=" + in.home + "/.local/share", "XDG_DATA_DIRS=" + in.data,
            "XDG_CONFIG_HOME=" + in.config, "TMPDIR=" + in.tmp, "PATH=/usr/bin:/bin", "PLEXA_BACKEND=headless"};
}

// Returns the command's exit code, or -1 if it could not be run. The final line reads: setpriv
// (for a non-zero uid), env -i, the variables, then the command.
inline int RunAs(uid_t uid, const Install& in, std::vector<std::string> command) {
    std::vector<std::string> argv;
    if (uid != 0) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.push_back("/usr/bin/env");
    argv.push_back("-i");
    for (const std::string& e : Env(in)) argv.push_back(e);
    for (std::string& c : command) argv.push_back(c);
    int code = -1;
    if (!RunAndWait(0, argv, 0, in.root, &code)) return -1;
    return code;
}

// "/s1" makes the run unattended, so no dialog waits for an answer.
inline int RunSetup(uid_t uid, const Install& in) {
    return RunAs(uid, in, {in.source + "/setupmain", "/s1", "/p", in.prefix});
}

}  // namespace install_fixture
