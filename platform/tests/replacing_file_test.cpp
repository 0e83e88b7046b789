// A file written beside its target and put in its place when complete: what
// an existing target lets it replace, the name taken as written or looked up
// without case, a link written through, and nothing left when abandoned.
#include "platform/kernel/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/tests/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

class ReplacingFileTest : public DriveCFolderTest {
protected:
    std::string Get(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        if (!in) return "<missing>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The folder holds `files` entries and no temporary.
    void ExpectFiles(size_t files) const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(root_)) {
            ++n;
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
        }
        EXPECT_EQ(n, files);
    }
};

TEST_F(ReplacingFileTest, ReplacesOnlyWhatMayBeReplaced) {
    enum Target { Missing, Writable, ReadOnly, Folder, Fifo, Link, OtherCase };
    const struct Case {
        Target target;
        ReplacingFile::Name name;
        DWORD error;           // 0: it opens
        const char* written;   // the file that gets the new bytes
    } cases[] = {
        {Missing, ReplacingFile::Name::Exact, 0, "out.pdf"},
        {Writable, ReplacingFile::Name::Exact, 0, "out.pdf"},
        {ReadOnly, ReplacingFile::Name::Exact, ERROR_ACCESS_DENIED, nullptr},
        {Folder, ReplacingFile::Name::Exact, ERROR_BAD_FILE_TYPE, nullptr},
        {Fifo, ReplacingFile::Name::Exact, ERROR_BAD_FILE_TYPE, nullptr},
        {Link, ReplacingFile::Name::Exact, 0, "real.pdf"},
        {OtherCase, ReplacingFile::Name::Exact, 0, "out.pdf"},     // OUT.PDF is another file
        {OtherCase, ReplacingFile::Name::Lookup, 0, "OUT.PDF"},    // the Windows way: the same file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path out = root_ / "out.pdf";
        switch (c.target) {
        case Missing: break;
        case Writable: std::ofstream(out) << "old"; fs::permissions(out, fs::perms(0640)); break;
        case ReadOnly: std::ofstream(out) << "old"; fs::permissions(out, fs::perms(0444)); break;
        case Folder: fs::create_directories(out); break;
        case Fifo: ASSERT_EQ(mkfifo(out.c_str(), 0600), 0); break;
        case Link: std::ofstream(root_ / "real.pdf") << "old"; fs::create_symlink("real.pdf", out); break;
        case OtherCase: std::ofstream(root_ / "OUT.PDF") << "old"; break;
        }
        ReplacingFile f;
        SetLastError(0);
        const bool opened = f.Open("C:\\out.pdf", c.name);
        EXPECT_EQ(opened, c.error == 0);
        if (!opened) {
            EXPECT_EQ(GetLastError(), c.error);
            if (c.target == ReadOnly) EXPECT_EQ(Get(out), "old");
            continue;
        }
        ASSERT_TRUE(f.Write("new", 3));
        ASSERT_TRUE(f.Commit());
        EXPECT_EQ(Get(root_ / c.written), "new");
        if (c.target == Link) EXPECT_TRUE(fs::is_symlink(out));
        if (c.target == OtherCase) EXPECT_EQ(Get(root_ / (c.name == ReplacingFile::Name::Exact ? "OUT.PDF" : "out.pdf")),
                                             c.name == ReplacingFile::Name::Exact ? "old" : "<missing>");
        // The replaced file keeps its permissions; a new one gets 0644.
        const auto mode = fs::status(root_ / c.written).permissions() & fs::perms::all;
        EXPECT_EQ(mode, c.target == Writable ? fs::perms(0640) : fs::perms(0644));
        ExpectFiles(c.target == Link || (c.target == OtherCase && c.name == ReplacingFile::Name::Exact) ? 2 : 1);
    }
}

TEST_F(ReplacingFileTest, AnAbandonedOrEndedWriteLeavesNoTemporary) {
    std::ofstream(root_ / "out.pdf") << "old";
    {
        ReplacingFile f;
        ASSERT_TRUE(f.Open("C:\\out.pdf"));
        ASSERT_TRUE(f.Write("half", 4));
    }  // abandoned
    EXPECT_EQ(Get(root_ / "out.pdf"), "old");
    ExpectFiles(1);
    // A process ending at once removes what it was writing.
    ReplacingFile f;
    ASSERT_TRUE(f.Open("C:\\second.pdf"));
    RemoveReplacingTemporaries();
    ExpectFiles(1);
}

}  // namespace
