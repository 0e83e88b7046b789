#include "document/open/search_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "document/open/foreign_files.h"
#include "document/open/open_services.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"
#include "platform/tests/drive_c_fixture.h"

namespace {

// The last dot of the whole path counts, even one in a folder name: "c:\x.dxf\plan" yields
// "dxf\plan", which matches no kind. An unmatched name is kind 0, or 1 when useDefault is set.
int KindByExtension(const char* path, int useDefault) {
    const char* dot = std::strrchr(path, '.');
    std::string e = dot ? dot + 1 : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (e == "pxd") return 1;
    if (e == "pxs") return 2;
    if (e == "pxt") return 3;
    if (e == "pxw") return 4;
    return useDefault ? 1 : 0;
}

// The services are plain functions with no context argument, so their state sits at file scope and
// outlives a test; SetUp clears both flags.
bool g_cadInstalled = false;
bool g_picturesAvailable = false;
std::string g_ranWith;

bool Available(WORD command) {
    if (command == kCmdInsertPictureAsDrawing) return g_picturesAvailable;
    return command == 1520 || command == 1524 ? g_cadInstalled : false;
}
bool Bound(WORD command) { return Available(command); }
ErrorCode RunConverter(WORD, const char* path) {
    g_ranWith = path;
    return 0;
}
// Gives both rows or none. The mixed case of "BMP", "DIB" and "wmf" makes the lookup of
// "photo.Dib" depend on case being ignored.
int Pictures(PictureFilterExtensions* out, int max) {
    if (max < 2) return 0;
    std::strcpy(out[0].extension, "BMP");
    std::strcpy(out[0].second, "DIB");
    std::strcpy(out[1].extension, "wmf");
    out[1].second[0] = 0;
    return 2;
}

class SearchPaths : public DriveCFolderTest {
protected:
    void SetUp() override {
        DriveCFolderTest::SetUp();
        InitAppControlBlock();
        ASSERT_EQ(InitAppStrings(), kErrNone);
        services_.GetFileKindOfName = KindByExtension;
        services_.IsCommandAvailable = Available;
        services_.IsAddonBound = Bound;
        services_.RunBoundAddon = RunConverter;
        services_.GetPictureImportFilters = Pictures;
        RegisterOpenDocumentServices(&services_);
        g_cadInstalled = g_picturesAvailable = false;
        Make("drawings/sub");
        Make("stencils");
        ASSERT_EQ(SetAppString(APPCB_OFFSET(DrawingsPath), "c:\\drawings"), kErrNone);
        // The first stencil folder is never created, so finding a stencil also proves that the
        // search goes on past a missing folder.
        ASSERT_EQ(SetAppString(APPCB_OFFSET(StencilPath), "c:\\nosuch;c:\\stencils"), kErrNone);
        // The settings file of this test program's own run, not the one
        // beside the test programs that other programs running at the same
        // time also write.
        WriteProfileStringA("PLEXA", "INI", (TestRootDir() + "/windir").c_str());
        char ini[MAX_PATH];
        ASSERT_EQ(GetIniFilePath(ini, sizeof ini), kErrNone);
        ini_ = ini;
        // A null key deletes the whole section, so no mapping left by an earlier run reaches this
        // test.
        WritePrivateProfileStringA("CustomFNMapping", nullptr, nullptr, ini_.c_str());
    }
    void TearDown() override {
        WritePrivateProfileStringA("CustomFNMapping", nullptr, nullptr, ini_.c_str());
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        RegisterOpenDocumentServices(nullptr);
        FreeAppStrings();
        DriveCFolderTest::TearDown();
    }
    void Make(const char* folder) { std::filesystem::create_directories(root_ / folder); }
    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // call returns. The parent folder must exist already, as a stream does not create it.
    void Touch(const char* file) { std::ofstream(root_ / file) << "x"; }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // The result and the buffer after the search.
    std::pair<int, std::string> Find(const char* name) {
        // The buffer carries the name in and the result out. It is lowered afterwards so that the
        // comparison does not depend on the case in which the path comes back.
        char buffer[MAX_PATH];
        std::strcpy(buffer, name);
        int r = FindFileOnSearchPath(buffer, sizeof buffer);
        return {r, Lower(buffer)};
    }

    OpenDocumentServices services_{};
    std::string ini_;
};

// The first three names return 1 although no such files are made here: a result of 1 for a rooted
// name says nothing about the file existing. A drive letter without a backslash counts as a root
// too.
TEST_F(SearchPaths, NamesWithRootsAreKeptAndOthersSearched) {
    Touch("drawings/sub/a.pxd");
    Touch("drawings/plan.pxd");
    struct Case {
        const char* name;
        int result;
        std::string after;
    } cases[] = {
        {"C:DRAWING.PXD", 1, "c:drawing.pxd"},
        {"\\\\server\\share\\a.pxd", 1, "\\\\server\\share\\a.pxd"},
        {"/home/ann/plan.pxd", 1, "/home/ann/plan.pxd"},
        {"sub\\a.pxd", 1, "c:\\drawings\\sub\\a.pxd"},
        {"plan.pxd", 1, "c:\\drawings\\plan.pxd"},
        {"missing.pxd", 0, "missing.pxd"},
        {"plan.xyz", 0, "plan.xyz"},  // a kind without search path
    };
    for (const Case& c : cases) {
        auto [r, after] = Find(c.name);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST_F(SearchPaths, DotDotPartsNeverLeaveTheSearchFolder) {
    // This file really exists one level above the drawings folder, so "sub\..\..\secret.pxd", one
    // level down and two up, would reach it if the parts were simply joined. The 0 therefore comes
    // from the rule and not from a missing file.
    Touch("secret.pxd");
    Touch("drawings/plan.pxd");
    for (const char* name : {"..\\secret.pxd", "..\\..\\x.pxd", "sub\\..\\..\\secret.pxd", "./../secret.pxd"}) {
        auto [r, after] = Find(name);
        EXPECT_EQ(r, 0) << name;
        EXPECT_EQ(after, Lower(name)) << name;
    }
    // Inside the folder ".." is harmless.
    EXPECT_EQ(Find("sub\\..\\plan.pxd").first, 1);
}

TEST_F(SearchPaths, NameMapsFromTheUserSettings) {
    Touch("stencils/My Basic.pxs");
    WritePrivateProfileStringA("CustomFNMapping", "basic.pxs", "My Basic.pxs", ini_.c_str());
    auto [r, after] = Find("BASIC.PXS");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(after, "c:\\stencils\\my basic.pxs");

    // True maps from the left side of a line to the right, false from right to left; case is
    // ignored in both directions.
    char out[64];
    EXPECT_STREQ(MapFileName("basic.pxs", true, out, sizeof out), "My Basic.pxs");
    EXPECT_STREQ(MapFileName("MY BASIC.PXS", false, out, sizeof out), "basic.pxs");
    EXPECT_STREQ(MapFileName("MY BASIC.PXS", false, out, 4), "bas");  // cut to size - 1
    EXPECT_EQ(MapFileName("other.pxs", true, out, sizeof out), nullptr);

    // Mapped names are held to the folder too.
    Touch("secret.pxs");
    // The target exists beside the stencils folder, so only the check on the mapped name can make
    // this search fail.
    WritePrivateProfileStringA("CustomFNMapping", "evil.pxs", "..\\secret.pxs", ini_.c_str());
    WritePrivateProfileStringA("CustomFNMapping", "empty.pxs", "", ini_.c_str());
    EXPECT_EQ(Find("evil.pxs").first, 0);
    EXPECT_EQ(MapFileName("empty.pxs", true, out, sizeof out), nullptr);  // an empty right side is skipped
}

TEST_F(SearchPaths, AUserMapLineWinsOverTheBuiltinOne) {
    const HMODULE edition = rsvd_appcb.EditionLibrary;
    rsvd_appcb.EditionLibrary = LoadLibraryA("plxmaptest");
    ASSERT_NE(rsvd_appcb.EditionLibrary, 0u);
    char out[64];
    // Checked before the user line is written, to show that the library's own map is in effect and
    // that the next result is a real override.
    EXPECT_STREQ(MapFileName("basic.pxs", true, out, sizeof out), "Basic Shapes.pxs");
    WritePrivateProfileStringA("CustomFNMapping", "basic.pxs", "My Basic.pxs", ini_.c_str());
    EXPECT_STREQ(MapFileName("basic.pxs", true, out, sizeof out), "My Basic.pxs");
    EXPECT_STREQ(MapFileName("plan.pxs", true, out, sizeof out), "Floor Plan.pxs");  // no user line: built-in
    // Both candidates exist, so the result depends on which map line wins and not on which file is
    // present.
    Touch("stencils/My Basic.pxs");
    Touch("stencils/Basic Shapes.pxs");
    EXPECT_EQ(Find("basic.pxs"), std::make_pair(1, std::string("c:\\stencils\\my basic.pxs")));
    // The control block is global, so the earlier handle is put back for later tests.
    rsvd_appcb.EditionLibrary = edition;
}

TEST_F(SearchPaths, ForeignFilesByExtension) {
    struct Case {
        const char* path;
        bool cad, pictures;
        WORD command;
    } cases[] = {
        {"plan.DXF", true, false, 1520},
        {"plan.DXF", false, false, 0},
        {"c:\\a.b\\plan.dwg", true, false, 1520},
        {"photo.bmp", false, true, 1527},
        {"photo.Dib", false, true, 1527},
        {"photo.bmp", false, false, 0},
        {"plan.", true, true, 0},
        {"plan", true, true, 0},
        {"c:\\x.dxf\\plan", true, true, 0},
    };
    for (const Case& c : cases) {
        g_cadInstalled = c.cad;
        g_picturesAvailable = c.pictures;
        EXPECT_EQ(FindForeignFileCommand(kForeignOpenDialog, c.path), c.command) << c.path;
    }
    g_cadInstalled = true;
    EXPECT_EQ(FindForeignFileCommand(kForeignSaveDialog, "plan.dxf"), 1524);
    EXPECT_EQ(IsForeignFile(kForeignOpenDialog, "plan.pxd"), 0);  // a native kind
    EXPECT_EQ(IsForeignFile(kForeignOpenDialog, "plan.dxf"), 1520);
    EXPECT_EQ(OpenForeignFile(kForeignOpenDialog, "c:\\my plans\\a b.dxf"), 0);
    EXPECT_EQ(g_ranWith, "c:\\my plans\\a b.dxf");
    g_cadInstalled = false;
    // With no command available the result is -1, distinct from the 0 that the converter returned
    // above.
    EXPECT_EQ(OpenForeignFile(kForeignOpenDialog, "plan.dxf"), -1);
}

TEST_F(SearchPaths, DialogFiltersOfAvailableRows) {
    g_cadInstalled = true;
    char buffer[256];
    char* write = buffer;
    AppendForeignFileFilters(kForeignOpenDialog, &write, buffer + sizeof buffer);
    // Built with an explicit length because the text holds embedded nulls: 21 characters and a
    // null for the label, 11 and a null for the patterns, 34 in all.
    std::string got(buffer, static_cast<size_t>(write - buffer));
    EXPECT_EQ(got, std::string("AutoCAD (*.dwg,*.dxf)\0*.dwg;*.dxf\0", 34));
    // What does not fit is left out whole.
    write = buffer;
    // Twenty bytes cannot hold even the 21-character label, and the write position must stay where
    // it was.
    AppendForeignFileFilters(kForeignOpenDialog, &write, buffer + 20);
    EXPECT_EQ(write, buffer);

    const char list[] = "Drawing\0*.pxd\0AutoCAD\0*.dwg;*.dxf\0\0";
    // The AutoCAD pair is the second in the list, hence 2. Once the converter is gone the same
    // name gives 1, while the other two names give 0.
    EXPECT_EQ(MatchForeignFileFilter("a.dxf", list, sizeof list), 2);
    g_cadInstalled = false;
    EXPECT_EQ(MatchForeignFileFilter("a.dxf", list, sizeof list), 1);
    EXPECT_EQ(MatchForeignFileFilter("a.cfl", list, sizeof list), 0);
    EXPECT_EQ(MatchForeignFileFilter("a.pxd", list, sizeof list), 0);
}

}  // namespace

namespace {

// A workspace entry's document: beside the workspace file first, then (for
// a drawing) where it was, then on the search path; a stencil takes the
// search path before where it was; only regular files count.
TEST_F(SearchPaths, AWorkspaceEntrysFileIsLookedForBesideTheWorkspaceFirst) {
    Make("ws");
    Make("old");
    Make("ws/folder.pxd");  // a folder, never opened
    // Several names exist in two places on purpose. "moved.pxs" is in ws and old, and ws wins;
    // "kept.pxs" is in stencils and old, and the search path wins because it is a stencil.
    for (const char* f : {"ws/moved.pxs", "old/moved.pxs", "old/kept.pxd", "stencils/kept.pxs", "old/kept.pxs",
                          "drawings/found.pxd", "old/folder.pxd"})
        Touch(f);
    struct {
        const char* stored;
        int result;
        const char* found;
    } cases[] = {
        {"c:\\old\\moved.pxs", 1, "c:\\ws\\moved.pxs"},
        {"c:\\old\\kept.pxd", 1, "c:\\old\\kept.pxd"},
        {"c:\\old\\kept.pxs", 1, "c:\\stencils\\kept.pxs"},
        {"c:\\elsewhere\\found.pxd", 1, "c:\\drawings\\found.pxd"},
        {"c:\\old\\folder.pxd", 1, "c:\\old\\folder.pxd"},
        {"c:\\gone\\none.pxd", 0, "none.pxd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        char path[MAX_PATH];
        std::strcpy(path, c.stored);
        EXPECT_EQ(ResolveWorkspaceDocPath("c:\\ws\\set.pxw", path, sizeof path), c.result);
        // On failure the buffer is left with the bare file name, "none.pxd", and not the stored
        // path.
        EXPECT_EQ(Lower(path), c.found);
    }
}

}  // namespace
