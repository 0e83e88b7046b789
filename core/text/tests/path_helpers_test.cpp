/*
 * Checks the path helpers on literal paths, mostly through tables: one sends each path through the
 * getters and CheckPathParts, the other applies an edit in place and compares the whole result.
 * Some results depend on process-wide state, namely the active code page, the multi-byte flag and
 * the platform kind. The tests that change these save the old values first and put them back at
 * the end.
 */
#include "core/text/path_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/kernel/codepage.h"

namespace {

// Gives a null result a printable form, because std::string cannot be built from a null pointer. A
// table row can then expect null as plain text.
std::string Str(const char* p) { return p ? p : "(null)"; }

struct SplitCase {
    const char* path;
    const char* root;
    const char* folder;       // "(117)" when GetFolderPart fails with 117
    const char* fileName;     // FileNamePart, "(null)" when none
    const char* baseName;     // "(117)" when empty
    const char* extension;
    ErrorCode check;          // CheckPathParts
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Parts) {
    const SplitCase& c = GetParam();
    char out[kPathBufferSize];
    ASSERT_EQ(GetRootPart(out, sizeof out, c.path), kErrNone);
    EXPECT_STREQ(out, c.root);
    // Failure with 117 is a valid outcome for some rows, so the code is turned into the marker
    // text before the comparison instead of being asserted.
    ErrorCode e = GetFolderPart(out, sizeof out, c.path);
    EXPECT_EQ(e == kErrBadFileSpec ? std::string("(117)") : std::string(out), c.folder);
    EXPECT_EQ(Str(FileNamePart(c.path)), c.fileName);
    e = GetBaseName(out, sizeof out, c.path);
    EXPECT_EQ(e == kErrBadFileSpec ? std::string("(117)") : std::string(out), c.baseName);
    ASSERT_EQ(GetExtensionPart(out, sizeof out, c.path), kErrNone);
    EXPECT_STREQ(out, c.extension);
    // In the table, 0 goes with the rows whose root, folder and base name are all present. One
    // part lacking is enough for 117.
    EXPECT_EQ(CheckPathParts(c.path), c.check);
}

// A path without a root gives an empty folder and no error, even when it has separators, as in
// a.b\c. With a root but no separator after it, as in C:plan.pxd, the folder fails instead. In
// name.html four bytes follow the dot, so there is no extension, yet the base name still stops at
// that dot. In a.tar.gz the base name ends at the first dot and the extension starts at the last,
// so ".tar" belongs to neither.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitTest,
    ::testing::Values(SplitCase{"\\\\srv\\pub\\a\\b.txt", "\\\\srv\\pub", "\\a\\", "b.txt", "b", ".txt", 0},
                      SplitCase{"C:\\plan.pxd", "C:", "\\", "plan.pxd", "plan", ".pxd", 0},
                      SplitCase{"plan.pxd", "", "", "(null)", "plan", ".pxd", 117},
                      SplitCase{"C:plan.pxd", "C:", "(117)", "(null)", "plan", ".pxd", 117},
                      SplitCase{"a.b\\c", "", "", "c", "c", "", 117},
                      SplitCase{"C:\\docs\\name.html", "C:", "\\docs\\", "name.html", "name", "", 0},
                      SplitCase{"C:\\docs\\name..", "C:", "\\docs\\", "name..", "name", "", 0},
                      SplitCase{"C:\\docs\\.cfg", "C:", "\\docs\\", ".cfg", "(117)", ".cfg", 117},
                      SplitCase{"C:\\docs\\", "C:", "\\docs\\", "", "(117)", "", 117},
                      SplitCase{"/home/ann/plan.pxd", "", "", "plan.pxd", "plan", ".pxd", 117},
                      SplitCase{"C:/home/a.tar.gz", "C:", "/home/", "a.tar.gz", "a", ".gz", 0},
                      SplitCase{"\\\\srv", "\\\\srv", "(117)", "(null)", "(117)", "", 117}));

TEST(PathHelpers, TrailBytesAreNotSeparators) {
    // A lead byte is recognised only when the code page has it and the flag is on, so the test
    // sets both.
    UINT saved = SetActiveCodePageForTesting(932);
    DWORD mode = rsvd_appcb.IsMultiByteAware;
    rsvd_appcb.IsMultiByteAware = 1;
    // The folder name is one double-byte character whose trail byte is 0x5C.
    const char path[] = "C:\\\x95\x5C";
    EXPECT_STREQ(FileNamePart(path), "\x95\x5C");
    char buffer[kPathBufferSize];
    // The text ends in byte 0x5C, so a look at the last byte alone would cut the character in
    // half.
    std::strcpy(buffer, "C:\\dir\\\x95\x5C");
    StripTrailingBackslash(buffer);
    EXPECT_STREQ(buffer, "C:\\dir\\\x95\x5C");
    rsvd_appcb.IsMultiByteAware = 0;
    EXPECT_STREQ(FileNamePart(path), "");  // byte by byte the trail byte separates
    rsvd_appcb.IsMultiByteAware = mode;
    SetActiveCodePageForTesting(saved);
}

TEST(PathHelpers, ReplacingParts) {
    using Edit = ErrorCode (*)(char* path, int size, const char* part);
    // The rows also cover separators that the caller leaves out: ReplaceExtension takes "PXD" or
    // ".vsd", SetFileNamePart puts a backslash after a bare C:, and SetRootPart puts one between
    // D: and a\b.txt.
    struct Case {
        Edit edit;
        const char* before;
        const char* part;
        const char* after;
    } cases[] = {
        {ReplaceExtension, "plan", "PXD", "plan.PXD"},
        {ReplaceExtension, "plan.PXD", ".vsd", "plan.vsd"},
        {SetFileNamePart, "C:\\a\\b.txt", "c.pxd", "C:\\a\\c.pxd"},
        {SetFileNamePart, "C:", "c.pxd", "C:\\c.pxd"},
        {SetFileNamePart, "old.txt", "new.txt", "new.txt"},
        {SetRootPart, "C:\\a\\b.txt", "\\\\srv\\pub", "\\\\srv\\pub\\a\\b.txt"},
        {SetRootPart, "a\\b.txt", "D:", "D:\\a\\b.txt"},
        {SetFolderPart, "C:\\a\\b.txt", "x\\y\\", "C:\\x\\y\\b.txt"},
    };
    char p[kPathBufferSize];
    for (const Case& c : cases) {
        std::strcpy(p, c.before);
        ASSERT_EQ(c.edit(p, sizeof p, c.part), kErrNone) << c.before << " + " << c.part;
        EXPECT_STREQ(p, c.after) << c.before << " + " << c.part;
    }

    std::strcpy(p, "C:\\a\\b.txt");
    EXPECT_EQ(GetFolderPartLength(p), 5);
    EXPECT_STREQ(p, "C:\\a\\");
    StripTrailingBackslash(p);
    EXPECT_STREQ(p, "C:\\a");
}

TEST(PathHelpers, BufferErrorsAreReportedAndClearTheBuffer) {
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(GetFolderPart(small, sizeof small, "C:\\folder\\b.txt"), kErrBadArgument);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(GetRootPart(nullptr, 10, "C:\\"), kErrNullPointer);
    EXPECT_EQ(GetRootPart(small, sizeof small, nullptr), kErrNullPointer);
    char p[10] = "C:\\a.txt";
    // C:\a.longer takes 11 bytes and its end, and p holds 10.
    EXPECT_EQ(ReplaceExtension(p, sizeof p, "longer"), kErrBadArgument);
    EXPECT_STREQ(p, "C:\\a.txt");  // unchanged when it does not fit
}

TEST(PathHelpers, SplitPathFillsWhatIsAsked) {
    char root[kPathBufferSize], folder[kPathBufferSize], base[kPathBufferSize], ext[kPathBufferSize];
    ASSERT_EQ(SplitPath("C:\\a\\b.txt", root, folder, base, ext), kErrNone);
    EXPECT_STREQ(root, "C:");
    EXPECT_STREQ(folder, "\\a\\");
    EXPECT_STREQ(base, "b");
    EXPECT_STREQ(ext, ".txt");
    ASSERT_EQ(SplitPath("C:\\a\\", nullptr, nullptr, base, nullptr), kErrNone);  // no base name: no error
    EXPECT_STREQ(base, "");
}

TEST(PathHelpers, CaseOfNamesForDisplay) {
    char saved = rsvd_appcb.PlatformKind;
    char p[kPathBufferSize];
    // With this kind an all upper-case path is recased, while a name that is already mixed, such
    // as Plan.PXD, is left as it is.
    rsvd_appcb.PlatformKind = 'x';
    std::strcpy(p, "C:\\MY FILES\\PLAN.PXD");
    NormalizePathCase(p, false, false);
    EXPECT_STREQ(p, "C:\\My Files\\Plan.pxd");
    std::strcpy(p, "Plan.PXD");
    NormalizePathCase(p, false, false);
    EXPECT_STREQ(p, "Plan.PXD");
    // With kind 'n' and force off the path stays as it is, but DisplayNameFromPath still recases
    // it and drops the extension.
    rsvd_appcb.PlatformKind = 'n';
    std::strcpy(p, "C:\\MY FILES\\PLAN.PXD");
    NormalizePathCase(p, false, false);
    EXPECT_STREQ(p, "C:\\MY FILES\\PLAN.PXD");
    DisplayNameFromPath(p);
    EXPECT_STREQ(p, "C:\\My Files\\Plan");
    rsvd_appcb.PlatformKind = saved;

    EXPECT_TRUE(IsMixedCaseText("Plan.PXD"));
    EXPECT_FALSE(IsMixedCaseText("PLAN.PXD"));
    // Text in lower case alone is not mixed; both cases must occur.
    EXPECT_FALSE(IsMixedCaseText("plan"));
    EXPECT_TRUE(IsShortFileName("PLAN.PXD"));
    EXPECT_FALSE(IsShortFileName("MY PLAN.PXD"));
    EXPECT_FALSE(IsShortFileName("LONGERNAME.PXD"));
}

TEST(PathHelpers, RootsAndSystemFolder) {
    const char* unc = "\\\\srv\\pub\\a";
    EXPECT_STREQ(SkipUncRoot(unc), "\\a");
    // A path that is all root gives its end, an empty string; null is kept for a path without a
    // root.
    EXPECT_STREQ(SkipUncRoot("\\\\srv\\pub"), "");
    EXPECT_STREQ(SkipUncRoot("C:x"), "x");
    EXPECT_EQ(SkipUncRoot("\\a"), nullptr);
    EXPECT_EQ(HasRootPart("/home"), nullptr);
    EXPECT_EQ(HasRootPart(unc), unc);
    char out[kPathBufferSize];
    ASSERT_EQ(GetSystemFolder(1, out, sizeof out), kErrNone);
    EXPECT_EQ(out[std::strlen(out) - 1], '\\');
    EXPECT_EQ(GetSystemFolder(3, out, sizeof out), kErrBadArgument);
    // The buffer still held the folder from the first call, so an empty string shows that the
    // failure cleared it.
    EXPECT_STREQ(out, "");
    // Three bytes leave room for two characters, fewer than even a drive root with its backslash.
    EXPECT_EQ(GetSystemFolder(1, out, 3), kErrBadArgument);
}

}  // namespace
