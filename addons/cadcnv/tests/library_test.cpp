// The names a library and a batch run give their masters, drawings, log
// and template, and the exclusive making of the log and template files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "addons/cadcnv/convert/library.h"
#include "platform/kernel/paths.h"

namespace {

TEST(CadLibrary, NamesOfMastersDrawingsAndTemplates) {
    EXPECT_EQ(LibraryMasterName("C:\\symbols\\valve.dxf"), "valve");
    EXPECT_EQ(LibraryMasterName("/home/ann/pump.dwg.old"), "pump");
    EXPECT_EQ(LibraryMasterName("/home/ann/PUMP.DXF"), "PUMP.DXF");  // as written, lower case only
    const struct {
        const char* folder;
        const char* source;
        const char* drawing;
    } drawings[] = {
        {"C:\\out", "D:\\cad\\a.dwg", "C:\\out\\a.pxd"},
        {"C:\\out\\", "b.dxf", "C:\\out\\b.pxd"},  // no second separator
        {"/tmp/out/", "/src/plan.v2.dxf", "/tmp/out/plan.v2.pxd"},
        {"C:\\out", "D:\\cad\\noext", "C:\\out\\noext"},
    };
    for (const auto& d : drawings) EXPECT_EQ(ConvertedDrawingPath(d.folder, d.source), d.drawing) << d.source;
    EXPECT_EQ(TemplateNamePattern("C:\\t\\abc.pxt"), "abcXXXXX");
    EXPECT_EQ(TemplateNamePattern("cadcnvt.pxt"), "cadXXXXX");
    EXPECT_EQ(TemplateNamePattern("C:\\t\\engineering.pxt"), "engineXXXXX");
}

TEST(CadLibrary, LogAndTemplateFilesAreMadeExclusively) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "cadcnv_unique";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string win;
    HostPathToWin(folder.c_str(), &win);
    const std::string a = CreateUniqueFile(win, "cnvtXXXX", ".log"), b = CreateUniqueFile(win, "cnvtXXXX", ".log");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    std::string host;
    ASSERT_EQ(WinPathToHost(a.c_str(), &host), 0u);
    struct stat st {};
    ASSERT_EQ(lstat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::path(host).filename().string().size(), 12u);  // cnvt, four letters, .log
    // A pattern without X's names one file: the second is refused, not reused.
    EXPECT_FALSE(CreateUniqueFile(win, "fixed", ".pxt").empty());
    EXPECT_TRUE(CreateUniqueFile(win, "fixed", ".pxt").empty());
    fs::remove_all(folder);
}

}  // namespace
