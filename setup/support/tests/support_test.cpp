/*
 * Exercises the setup support helpers on real files, folders and child processes. Tests that call
 * Scratch each pass a different name, so their files do not meet. State that outlives a test, such
 * as the active code page or the private temporary folder, is put back or removed by the test that
 * changed it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/system.h"
#include "setup/support/lz_copy.h"
#include "setup/support/platform_flags.h"
#include "setup/support/private_temp.h"
#include "setup/support/reboot_renames.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/support/support_strings.h"
#include "setup/tests/test_files.h"
#include "tests/support/test_env.h"

namespace {

using setup_test::Read;
using setup_test::Write;

// The prefix keeps these folders apart from those of other setup tests that share the same root.
std::string Scratch(const std::string& name) { return setup_test::Scratch("support-" + name); }

TEST(SupportStrings, CaselessPrefixCompare) {
    // The count n is in bytes. With 0 nothing is compared, so the texts are equal; ab against abc
    // fails at the third byte, a zero against c; Setup against SETUPP passes because the count of
    // 5 ends before the extra P.
    struct Case {
        const char *a, *b;
        int n, want;
    } cases[] = {
        {"ABC", "abd", 0, 1}, {"ABC", "abd", 2, 1}, {"ABC", "abd", 3, 0}, {"ab", "abc", 5, 0},
        {"ab", "AB", 5, 1},   {"", "", 3, 1},       {"x", "", 1, 0},      {"Setup", "SETUPP", 5, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(__fstrnisame(c.a, c.b, c.n), c.want) << c.a << " " << c.b << " " << c.n;
}

TEST(SupportStrings, DoubleByteSearchSkipsTrailBytes) {
    // The code page is shared by the whole process, so the old one is kept and restored below. The
    // checks in between are EXPECT, which do not leave the test early.
    const UINT old = SetActiveCodePageForTesting(932);
    // 0x83 0x5C is one double-byte character whose trail byte is '\'.
    const char text[] = "a\\\x83\x5C" "b";
    // The bytes are a at 0, the separator at 1, the pair at 2 and 3, and b at 4. Byte 3 has the
    // value of a separator but is a trail byte, so the last match is at 1.
    EXPECT_EQ(__mbcsstrrchr(text, '\\'), text + 1);
    EXPECT_EQ(__mbcsstrchr(text, 'b'), text + 4);
    EXPECT_EQ(__mbcsstrchr(text + 2, '\\'), nullptr);
    // A trail byte compares exactly, not folded.
    EXPECT_EQ(__fstrnisame("\x83\x61", "\x83\x41", 2), 0);
    // The pair matches byte for byte, then x and X are single bytes again and fold to the same
    // letter.
    EXPECT_EQ(__fstrnisame("\x83\x61x", "\x83\x61X", 3), 1);
    SetActiveCodePageForTesting(old);
    // The same bytes now hold a second separator at 3, which shows that the earlier result came
    // from the code page.
    EXPECT_EQ(__mbcsstrrchr(text, '\\'), text + 3) << "without lead bytes every byte is a character";
}

TEST(SupportPlatform, NtFourOnIntel) {
    // Clears what an earlier call may have left, so the flags are worked out afresh.
    ResetPlatformFlagsForTesting();
    EXPECT_EQ(GetPlatformFlags(), PF_WINNT | PF_VERSION4 | PF_INTEL);
}

TEST(SupportRun, WaitsForTheProgramAndRefusesWhatIsNoProgram) {
    const std::string dir = Scratch("run");
    const std::string marker = dir + "/ran";
    int code = -1;
    // For sh -c, the first word after the script becomes $0, so the marker path reaches the shell
    // as data and not as script text. The exit status 3 must come back in code, while the return
    // value 1 says that the program was run.
    ASSERT_EQ(RunAndWait(0, {"/bin/sh", "-c", "echo x > \"$0\"; exit 3", marker}, 1, {}, &code), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(Read(marker), "x\n") << "the program had ended when RunAndWait returned";
    // An argument is a word, not shell text.
    ASSERT_EQ(RunAndWait(0, {"/bin/echo", "a; touch " + dir + "/injected"}, 1), 1);
    // Had the argument gone through a shell, the part after the semicolon would have made this
    // file.
    EXPECT_NE(access((dir + "/injected").c_str(), F_OK), 0);
    // The refused forms are a bare name, which would need a search path, a relative path, an
    // absolute path that does not exist, and a folder.
    for (const char* refused : {"sh", "relative/prog", "/nonexistent/prog", "/tmp"})
        EXPECT_EQ(RunAndWait(0, {refused}, 1), 0) << refused;
    EXPECT_EQ(RunAndWait(0, {}, 1), 0);
}

TEST(SupportPaths, JoinTrimAndExists) {
    EXPECT_EQ(JoinPath("C:\\A", "b"), "C:\\A\\b");
    EXPECT_EQ(JoinPath("C:\\A\\", "\\b"), "C:\\A\\b");
    EXPECT_EQ(JoinPath("/opt/x/", "/y"), "/opt/x/y");
    EXPECT_EQ(TrimTrailingSeparators("C:\\A\\\\"), "C:\\A");
    EXPECT_EQ(TrimTrailingSeparators("C:\\"), "C:\\");
    EXPECT_EQ(TrimTrailingSeparators("/"), "/");
    const std::string dir = Scratch("paths");
    // The literal adds two backslashes to a host path; the folder is found only if both are
    // removed before the lookup.
    EXPECT_EQ(PathExists((dir + "\\\\").c_str()), 1);
    EXPECT_EQ(PathExists((dir + "/none").c_str()), 0);
    EXPECT_EQ(CreateMarkerFile((dir + "/RESTART.___").c_str()), 1);
    SetupFileStatus st;
    ASSERT_EQ(GetFileStatus((dir + "/RESTART.___").c_str(), &st), 1);
    EXPECT_EQ(st.size, 0);
    EXPECT_EQ(CanCreateFileIn(dir), 1);
    mkdir((dir + "/empty").c_str(), 0755);
    EXPECT_EQ(RemoveFolder((dir + "/empty/").c_str()), 1);
    // The folder still holds RESTART.___ from above, so its removal must fail.
    EXPECT_EQ(RemoveFolder(dir.c_str()), 0) << "a folder with files stays";
}

TEST(SupportPaths, LongFormSpellsStoredNames) {
    const std::string dir = Scratch("long");
    mkdir((dir + "/Drawings").c_str(), 0755);
    Write(dir + "/Drawings/Plan.pxd", "x");
    char out[260];
    // Each part below the scratch folder differs in case from the stored name, so both the folder
    // and the file have to be looked up.
    ASSERT_EQ(GetLongPathForm((dir + "/DRAWINGS/plan.PXD").c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir + "/Drawings/Plan.pxd");
    ASSERT_EQ(GetLongPathForm((dir + "/missing/Plan").c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir + "/missing/Plan") << "a path that does not exist stays as given";
    EXPECT_EQ(GetLongPathForm(nullptr, out, sizeof out), 0);
}

TEST(SupportPaths, FileTextHasSpareBytesAndFolderWalkStops) {
    const std::string dir = Scratch("text");
    Write(dir + "/a.inf", "[x]");
    struct Seen {
        std::string text;
        bool zeroed = true;
    } seen;
    // The callback runs inside the call, so a pointer to the local seen is enough. The file has 3
    // bytes, so the loop checks bytes 3 to 1026 for zero.
    ASSERT_EQ(ProcessFileText((dir + "/a.inf").c_str(),
                              [](const char*, char* text, size_t n, void* user) {
                                  auto* s = static_cast<Seen*>(user);
                                  s->text.assign(text, n);
                                  for (size_t i = n; i < n + 1024; ++i) s->zeroed = s->zeroed && text[i] == 0;
                              },
                              &seen),
              1);
    EXPECT_EQ(seen.text, "[x]");
    EXPECT_TRUE(seen.zeroed);
    EXPECT_EQ(ProcessFileText((dir + "/none").c_str(), [](const char*, char*, size_t, void*) {}, nullptr), 0);
    Write(dir + "/b", "yy");
    int count = 0;
    // The folder holds a.inf and b. The first call returns 0 and the walk goes on; the second
    // returns 7, which must become the result of the walk.
    EXPECT_EQ(ForEachFolderEntry(dir.c_str(),
                                 [](const std::string&, const SetupFindRecord& r, void* user) {
                                     return ++*static_cast<int*>(user) == 2 ? 7 : 0;
                                 },
                                 &count),
              7);
    EXPECT_EQ(count, 2);
}

TEST(SupportRenames, ActAtOnceAndNothingStaysPending) {
    const std::string dir = Scratch("renames");
    Write(dir + "/new.tmp", "new");
    Write(dir + "/target", "old");
    // The target already exists, so the rename has to replace it. The new text can be read
    // straight afterwards, without a restart.
    EXPECT_EQ(RenameOnReboot((dir + "/new.tmp").c_str(), (dir + "/target").c_str()), 1);
    EXPECT_EQ(Read(dir + "/target"), "new");
    EXPECT_EQ(DeleteOnReboot((dir + "/target").c_str()), 1);
    EXPECT_NE(access((dir + "/target").c_str(), F_OK), 0);
    // The deletion has already been carried out, so there is nothing to cancel. A second deletion
    // fails because the file is gone.
    EXPECT_EQ(CancelRenameOnReboot((dir + "/target").c_str()), 0);
    EXPECT_EQ(DeleteOnReboot((dir + "/target").c_str()), 0);
}

TEST(SupportLz, CopiesPlainFilesAndRefusesCompressedOnes) {
    const std::string dir = Scratch("lz");
    Write(dir + "/plain", "plain bytes");
    // The explicit length of 10 keeps the zero byte that ends the header; a plain C string would
    // lose it.
    Write(dir + "/packed", std::string("SZDD\x88\xF0\x27\x33\x41\x00", 10) + "data");
    EXPECT_EQ(LzCopyFile((dir + "/plain").c_str(), (dir + "/out").c_str()), 1);
    EXPECT_EQ(Read(dir + "/out"), "plain bytes");
    EXPECT_EQ(LzCopyFile((dir + "/packed").c_str(), (dir + "/out2").c_str()), 0);
    // A refused copy must leave no target behind, not even an empty one.
    EXPECT_NE(access((dir + "/out2").c_str(), F_OK), 0);
}

TEST(SupportTemp, PrivateFolderAndExclusiveFiles) {
    const std::string& folder = SetupPrivateTempFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    // Unlike stat, lstat does not follow a symbolic link, so a link to a folder would fail the
    // next check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same prefix is used twice, and both names must differ. The files already exist when the
    // names are returned, as the lstat below relies on.
    const std::string a = SetupTempFileName("setupp"), b = SetupTempFileName("setupp");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    ASSERT_EQ(lstat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Searching backwards from position 0 can match only at the start, so this tests that the name
    // begins with the folder.
    EXPECT_EQ(a.rfind(folder + "/", 0), 0u);
    // A prefix with path parts could place the file outside the folder, so it gives an empty name.
    EXPECT_TRUE(SetupTempFileName("../escape").empty());
    RemoveSetupPrivateTempFolder();
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
}

}  // namespace
