// The filter lists from the settings and the files present, the filter for a
// file name, and the filter kit run through the program's filter interface:
// pictures written by the export filters and read back by the import ones.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/filters/filter_lists.h"
#include "addonhost/filters/filter_running.h"
#include "addonhost/pictures/picture_exchange.h"
#include "document/open/open_services.h"
#include "addonhost/filters/kit/codecs.h"
#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "exchange/exchange_module.h"
#include "dialogs/files/file_types.h"
#include "platform/gdi/dc.h"
#include "shell/commands/picture_commands.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/system.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Only a source to copy from here: each test runs the filters out of its own folder, so it decides
// which ones are present.
const fs::path kKit = fs::path(PLEXA_BUILD_DIR) / "program" / "system" / "filter32";

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

// Library paths stand in the lists in lower case, so expected paths are put through this before
// comparing. The cast is needed because tolower is undefined for negative characters.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Position i in each of the three vectors describes the same list entry.
struct Names {
    std::vector<std::string> names, extensions, libraries;
};

// Copies the list into plain strings, so that it can be freed before anything is checked.
Names Read(const FilterList* list) {
    Names n;
    for (int i = 0; i < list->Count(); ++i) {
        const FilterEntry& e = list->Entry(i);
        n.names.push_back(e.name);
        // A second extension is added after a space, as in ".bmp .dib"; an entry with one
        // extension gets no trailing space.
        n.extensions.push_back(std::string(e.extension1) + (e.extension2[0] ? std::string(" ") + e.extension2 : ""));
        // Only a library entry keeps a path in this field. For a built-in format its first byte is
        // a number, shown here as "built-in 2" for bitmaps and "built-in 1" for metafiles.
        n.libraries.push_back(e.kind == kFilterKindLibrary ? e.library : "built-in " + std::to_string(e.library[0]));
    }
    return n;
}

// Gives each test an empty filters folder, cleared settings sections and a fresh object store. The
// control block and the store root are global, so TearDown puts the one back and clears the other.
class GraphicFilters : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "filters");
        filters_ = Win(folder_ / "filters");
        // Must come before the changes below, since TearDown restores the whole block from this
        // copy. Tests may therefore change any of its fields without undoing it.
        saved_ = rsvd_appcb;
        // The control block points into the fixture's own strings, so filters_ and library_ must
        // keep their buffers until TearDown has restored the block.
        rsvd_appcb.FiltersPath32 = filters_.data();
        rsvd_appcb.FilterLibrary32 = library_.data();
        rsvd_appcb.INIFileForFilters = 0;
        char ini[MAX_PATH] = {};
        GetIniFilePath(ini, sizeof ini);
        ini_ = ini;
        // A null key removes the whole section, so entries left by another test cannot replace the
        // default filters.
        WritePrivateProfileStringA("PlexaImports", nullptr, nullptr, ini_.c_str());
        WritePrivateProfileStringA("PlexaExports", nullptr, nullptr, ini_.c_str());
        // The lists are blocks under the application's store root.
        ASSERT_EQ(StartObjectStore(), 0);
        // The root block created below is of type 21, so this type has to be registered first.
        static const TypeDescriptor kRoot[] = {{21, 8, 4, kKindContainer, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kRoot, 1), 0);
        ASSERT_EQ(RegisterExchangeBlockTypes(), 0);
        ASSERT_EQ(CreateBlock(nullptr, &root_, 21, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(root_);
    }
    void TearDown() override {
        WritePrivateProfileStringA("PlexaImports", nullptr, nullptr, ini_.c_str());
        WritePrivateProfileStringA("PlexaExports", nullptr, nullptr, ini_.c_str());
        rsvd_appcb = saved_;
        SetApplicationStoreRoot(nullptr);
        // Still null when SetUp stopped at one of its assertions, in which case there is nothing
        // to count or release.
        if (root_) {
            DWORD plain = 0, ordered = 0, total = 0;
            // Every test that builds a list must free it, or it fails here. The count has to come
            // before the root is released, as the lists are looked for among its children.
            CountChildBlocks(root_, kFilterListType, &plain, &ordered, &total);
            EXPECT_EQ(total, 0u) << "a filter list was left in the store";
            ReleaseBlock(&root_, nullptr, 0);
        }
        StopObjectStore();
    }
    // Puts the kit's support library and the named filters in the filters folder.
    void Install(std::initializer_list<const char*> filters) {
        fs::copy_file(kKit / "isgdi32.so", folder_ / "filters" / "isgdi32.so", fs::copy_options::overwrite_existing);
        for (const char* f : filters)
            fs::copy_file(kKit / f, folder_ / "filters" / f, fs::copy_options::overwrite_existing);
    }
    // Builds a list, copies it out and frees it at once. It also checks that freeing sets the
    // caller's pointer to null.
    Names List(bool importing) {
        FilterList* list = nullptr;
        EXPECT_EQ((importing ? BuildImportFilterList : BuildExportFilterList)(&list), kErrNone);
        if (!list) return {};
        Names n = Read(list);
        FreeFilterList(&list);
        EXPECT_EQ(list, nullptr);
        return n;
    }
    // The full path expected for a filter that the settings or the defaults name without a folder.
    std::string Library(const char* file) { return Lower(filters_ + "\\" + file); }

    fs::path folder_;
    std::string filters_, ini_;
    std::string library_ = "ISGDI32.DLL";
    AppControlBlock saved_;
    BlockRef* root_ = nullptr;
};

// Bitmaps can be imported without any filter on disk but not exported, so the export list is left
// with metafiles alone.
TEST_F(GraphicFilters, WithNoFilterOnDiskOnlyTheBuiltInFormatsAreListed) {
    Names in = List(true), out = List(false);
    EXPECT_EQ(in.names, (std::vector<std::string>{"Windows Bitmap", "Windows Metafile"}));
    EXPECT_EQ(in.extensions, (std::vector<std::string>{".bmp .dib", ".wmf"}));
    EXPECT_EQ(in.libraries, (std::vector<std::string>{"built-in 2", "built-in 1"}));
    EXPECT_EQ(out.names, (std::vector<std::string>{"Windows Metafile"}));
}

// The order is that of the displayed names, not of the files: ibpcx9.flt comes last because its
// name begins with Z, after both Windows entries.
TEST_F(GraphicFilters, TheDefaultsListTheFiltersPresentSortedByteWise) {
    // imcgm9.flt, present, serves the converter's element import alone: no entry.
    Install({"ibpng9.flt", "ibpcx9.flt", "ebpng9.flt", "ebbmp9.flt", "imcgm9.flt"});
    Names in = List(true);
    EXPECT_EQ(in.names, (std::vector<std::string>{"PNG Format", "Windows Bitmap", "Windows Metafile",
                                                  "Zsoft PC Paintbrush Bitmap"}));
    EXPECT_EQ(in.extensions[0], ".png");
    EXPECT_EQ(in.libraries[0], Library("ibpng9.flt"));
    EXPECT_EQ(in.libraries[3], Library("ibpcx9.flt"));
    Names out = List(false);
    EXPECT_EQ(out.names, (std::vector<std::string>{"Microsoft Windows DIB", "PNG Format", "Windows Metafile"}));
    EXPECT_EQ(out.extensions[0], ".bmp");

    // The dialogs see the same list through their table.
    InstallGraphicFilters();
    // The import list comes back with its extensions turned into patterns: the two of the bitmap
    // entry become "*.bmp;*.dib", and the description takes the pattern in brackets.
    std::vector<FileType> types;
    AddGraphicTypes(false, &types);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].description, "PNG Format (*.png)");
    EXPECT_EQ(types[1].patterns, "*.bmp;*.dib");
    RegisterGraphicFilterServices(nullptr);
}

// An entry is a display name with a library and an extension. One without an extension and one
// whose library is not on disk are dropped, while the built-in formats stay. In byte order small
// letters follow capitals, so "alpha lower" comes after "Zeta pictures".
TEST_F(GraphicFilters, SettingsEntriesReplaceTheDefaults) {
    Install({"ibpng9.flt", "ibpcx9.flt", "ibjpg9.flt"});
    // Written in capitals although the file on disk has a small-letter name: it must still be
    // found, and it appears in the list in lower case.
    const std::string pcx = Win(folder_ / "filters" / "IBPCX9.FLT");
    WritePrivateProfileStringA("PlexaImports", "Zeta pictures", "ibpng9.flt,PNGX", ini_.c_str());
    WritePrivateProfileStringA("PlexaImports", "Alpha art", (pcx + ",AI").c_str(), ini_.c_str());
    WritePrivateProfileStringA("PlexaImports", "No library", "ibjpg9.flt", ini_.c_str());
    WritePrivateProfileStringA("PlexaImports", "Gone", "imgone.flt,GON", ini_.c_str());
    WritePrivateProfileStringA("PlexaImports", "alpha lower", "ibjpg9.flt,JPG", ini_.c_str());
    Names in = List(true);
    EXPECT_EQ(in.names, (std::vector<std::string>{"Alpha art", "Windows Bitmap", "Windows Metafile",
                                                  "Zeta pictures", "alpha lower"}));
    EXPECT_EQ(in.extensions[0], ".ai");
    EXPECT_EQ(in.libraries[0], Lower(pcx));  // a full path stands as given
    EXPECT_EQ(in.extensions[3], ".png");     // three characters kept
    EXPECT_EQ(in.libraries[3], Library("ibpng9.flt"));
}

// Each source holds one entry with a name of its own, so the first name in the list tells which
// source was read. Mode 0 is the program's file, 1 is win.ini and 2 is the file named in the
// control block.
TEST_F(GraphicFilters, EachSourceOfTheSettingsIsRead) {
    Install({"ibpng9.flt", "ibpcx9.flt"});
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string winIni = std::string(windows) + "\\win.ini";
    const std::string alt = Win(folder_ / "alt.ini");
    WritePrivateProfileStringA("PlexaImports", "Own", "ibpng9.flt,PNG", ini_.c_str());
    WritePrivateProfileStringA("MS Graphic Import Filters", "System", "ibpng9.flt,PNG", winIni.c_str());
    WritePrivateProfileStringA("Pictures In", "Separate", "ibpcx9.flt,PCX", alt.c_str());
    std::string altName = alt, section = "Pictures In", empty;

    // File and section are pointers to strings so that a case can leave them null, which puts null
    // into the control block.
    struct Case {
        WORD mode;
        std::string* file;
        std::string* section;
        const char* first;
    };
    std::string missing = Win(folder_ / "none.ini");
    const Case cases[] = {
        {0, nullptr, nullptr, "Own"},
        {1, nullptr, nullptr, "System"},
        {2, &altName, &section, "Separate"},
        {2, &altName, &empty, "Own"},    // its file, the program's section name: none there, so the defaults
        {2, &missing, &section, "Own"},  // no such file: the program's file
    };
    for (const Case& c : cases) {
        rsvd_appcb.INIFileForFilters = c.mode;
        rsvd_appcb.AltFilterINIFile = c.file ? c.file->data() : nullptr;
        rsvd_appcb.AltFilterINIFileImportSect = c.section ? c.section->data() : nullptr;
        Names in = List(true);
        ASSERT_FALSE(in.names.empty());
        // The case with a file but an empty section name is recognised by its two pointers. It
        // expects the default list, whose first name is "PNG Format", and the name in its table
        // row is not compared.
        const bool defaults = c.file == &altName && c.section == &empty;
        EXPECT_EQ(in.names[0], defaults ? "PNG Format" : c.first) << "mode " << c.mode;
    }
    // This section lies in the shared win.ini, which the fixture does not clear, so the test
    // removes it itself.
    WritePrivateProfileStringA("MS Graphic Import Filters", nullptr, nullptr, winIni.c_str());
}

TEST_F(GraphicFilters, AListWhoseStringsCannotBeLoadedIsNotMade) {
    rsvd_appcb.ResourceModule = 0x7777;  // no such module
    for (auto build : {BuildImportFilterList, BuildExportFilterList}) {
        // Starts as a value that is not null, so the check below proves that a failed build clears
        // the caller's pointer.
        FilterList* list = reinterpret_cast<FilterList*>(1);
        EXPECT_EQ(build(&list), kErrFilterStrings);
        EXPECT_EQ(list, nullptr);
    }
}

// The list is "A pictures", "B pictures", "Windows Bitmap", "Windows Metafile". Both settings
// entries claim JPG and the first one wins, so photo.JPG gives 0 and a .DiB file gives 2, whatever
// the case of its letters. The point in the folder name pics.d is not taken for an extension.
TEST_F(GraphicFilters, TheFilterForAFileIsFoundByItsExtension) {
    Install({"ibpng9.flt", "ibjpg9.flt"});
    WritePrivateProfileStringA("PlexaImports", "B pictures", "ibjpg9.flt,JPG", ini_.c_str());
    WritePrivateProfileStringA("PlexaImports", "A pictures", "ibpng9.flt,JPG", ini_.c_str());
    FilterList* list = nullptr;
    ASSERT_EQ(BuildImportFilterList(&list), kErrNone);
    struct Case {
        const char* file;
        bool importing;
        int index;
        ErrorCode error;
    };
    const Case cases[] = {
        {"c:\\pics\\photo.JPG", true, 0, kErrNone},  // the name sorting first wins
        {"scan.DiB", true, 2, kErrNone},
        {"c:\\pics.d\\noextension", true, -1, kErrNoImportFilter},
        {"noextension", false, -1, kErrNoExportFilter},
        {"drawing.pxd", true, -1, kErrNoImportFilter},
    };
    for (const Case& c : cases) {
        // Starts at 7, which no case expects, so that the -1 of a failed search is seen to be
        // written.
        int index = 7;
        EXPECT_EQ(FindFilterForFile(c.file, list, &index, c.importing), c.error) << c.file;
        EXPECT_EQ(index, c.index) << c.file;
    }
    // Needed for the fixture's count of lists left in the store.
    FreeFilterList(&list);
}

TEST_F(GraphicFilters, ThePictureCommandsFindTheirFiltersInTheLists) {
    Install({"ebpng9.flt", "ibpng9.flt"});
    InstallPictureExchange();
    const PictureExchangeServices* x = PictureExchange();
    ASSERT_TRUE(x && x->FindExportFilter && x->GetImportFilterEntry);
    ExportRequest request = {};
    ASSERT_EQ(x->FindExportFilter("c:\\out\\page.PNG", request.filter), kErrNone);
    FilterEntry entry;
    // The request carries the filter entry as plain bytes, so it is copied into a FilterEntry
    // before its fields are read.
    std::memcpy(&entry, request.filter, sizeof entry);
    EXPECT_EQ(entry.kind, kFilterKindGraphics);
    EXPECT_EQ(std::string(entry.library), Library("ebpng9.flt"));
    // The metafile format is built in, so it is found with no library and marked as the other
    // kind. A .bmp has no export filter here, because only ebpng9.flt was installed.
    EXPECT_EQ(x->FindExportFilter("c:\\out\\page.wmf", request.filter), kErrNone);
    EXPECT_EQ(request.filter[0], kFilterKindOther);
    EXPECT_EQ(x->FindExportFilter("c:\\out\\page.bmp", request.filter), kErrNoExportFilter);
    // The import list: PNG Format, Windows Bitmap, Windows Metafile.
    ASSERT_EQ(x->GetImportFilterEntry(1, request.filter), kErrNone);
    std::memcpy(&entry, request.filter, sizeof entry);
    EXPECT_STREQ(entry.name, "Windows Bitmap");
    // The list has three entries, so 3 is the first index past its end.
    EXPECT_EQ(x->GetImportFilterEntry(3, request.filter), kErrNoImportFilter);
    // File > Open's picture files: the same list's extensions, without points.
    PictureFilterExtensions extensions[4] = {};
    ASSERT_EQ(GetPictureImportFilters(extensions, 4), 3);
    EXPECT_STREQ(extensions[0].extension, "png");
    EXPECT_STREQ(extensions[1].extension, "bmp");
    EXPECT_STREQ(extensions[1].second, "dib");
    EXPECT_STREQ(extensions[2].extension, "wmf");
    // The result is the number of entries filled in, not the number there are: with room for one
    // it is 1.
    EXPECT_EQ(GetPictureImportFilters(extensions, 1), 1);
    RegisterPictureExchangeServices(nullptr);
}

TEST(GraphicFilterResults, MapToTheProgramsErrors) {
    struct Case {
        int result;
        ErrorCode import, exported;
    };
    // Each row is a filter result with its import and export errors. 5303 counts as success like
    // 0. Only 5342 and 5399 depend on the direction: exporting turns both into 920, while
    // importing tells them apart as 933 and 929.
    const Case cases[] = {
        {0, 0, 0}, {5303, 0, 0}, {5301, 918, 918}, {5318, 918, 918}, {5302, 919, 919}, {5313, 919, 919},
        {5311, 2, 2}, {5342, 933, 920}, {5355, 13, 13}, {5399, 929, 920},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapFilterResult(c.result, true), c.import) << c.result;
        EXPECT_EQ(MapFilterResult(c.result, false), c.exported) << c.result;
    }
}

// A test picture: gradients in each colour, as a metafile of one bitmap.
struct Pattern {
    int width, height;
    std::vector<BYTE> rgb;  // top-down
    Pattern(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = &rgb[(size_t(y) * w + x) * 3];
                // Each colour runs over the whole range from 0 to 255: at 33 pixels wide, x = 16
                // gives 16 * 255 / 32 = 127. Width and height must be at least 2, or these
                // divisions are by zero.
                p[0] = static_cast<BYTE>(x * 255 / (w - 1));
                p[1] = static_cast<BYTE>(y * 255 / (h - 1));
                p[2] = static_cast<BYTE>(255 - (x + y) * 255 / (w + h - 2));
            }
    }
};

// The positive height makes the rows run from the bottom up, which is why both PatternPicture and
// Pixels turn them over.
BITMAPINFO Info(int w, int h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return info;
}

// Rounds a row of 24-bit pixels up to a multiple of four bytes: 33 pixels take 99 bytes and become
// 100, and 5 pixels take 15 and become 16.
size_t Stride(int w) { return (size_t(w) * 3 + 3) & ~size_t{3}; }

// The picture holds a metafile handle that the caller must delete with DeleteMetaFile.
FilterPicture PatternPicture(const Pattern& p) {
    std::vector<BYTE> bits(Stride(p.width) * p.height);
    // Turns the rows over and swaps red with blue, since the pattern is top-down red, green, blue
    // and the bitmap bottom-up blue, green, red. Row 0 goes to the last row, and k = 0 takes the
    // byte at 2.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int k = 0; k < 3; ++k)
                bits[size_t(p.height - 1 - y) * Stride(p.width) + 3 * x + k] = p.rgb[(size_t(y) * p.width + x) * 3 + 2 - k];
    const BITMAPINFO info = Info(p.width, p.height);
    HDC dc = CreateMetaFileA(nullptr);
    StretchDIBits(dc, 0, 0, p.width, p.height, 0, 0, p.width, p.height, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    FilterPicture picture = {};
    // Closing ends the recording context and gives the metafile handle, so there is no context
    // left to delete.
    picture.metafile = static_cast<DWORD>(CloseMetaFile(dc));
    picture.right = p.width;
    picture.bottom = p.height;
    picture.unitsPerInch = 96;
    return picture;
}

// Goes through the metafile without drawing it, counting its records. The number of bitmap records
// is returned and the number of all records goes to the second argument, so a caller can tell
// whether the bitmap stands alone.
int CountStretchDibs(HMETAFILE mf, int* records) {
    struct Counts {
        int all = 0, dibs = 0;
    } counts;
    HDC dc = CreateCompatibleDC(0);
    EnumMetaFile(
        dc, mf,
        [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
            // The callback captures nothing, as it must convert to a plain function pointer; the
            // counters come through the last argument instead. Returning 1 keeps the enumeration
            // going.
            auto* c = reinterpret_cast<Counts*>(data);
            ++c->all;
            c->dibs += r->rdFunction == META_STRETCHDIB;
            return 1;
        },
        reinterpret_cast<LPARAM>(&counts));
    DeleteDC(dc);
    *records = counts.all;
    return counts.dibs;
}

// The picture drawn at its own size, top-down red, green and blue.
std::vector<BYTE> Pixels(const FilterPicture& picture, int w, int h) {
    HDC dc = CreateCompatibleDC(0);
    void* bits = nullptr;
    BITMAPINFO info = Info(w, h);
    // At 32 bits a row is exactly w * 4 bytes, with no padding to allow for when reading it back.
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Has to come before the extents, which are ignored in the mapping modes with fixed units.
    SetMapMode(dc, MM_ANISOTROPIC);
    // Maps the picture's own extent onto w by h pixels, so a picture whose units match its pixels
    // is drawn one to one.
    SetWindowExtEx(dc, picture.right - picture.left, picture.bottom - picture.top, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    PlayMetaFile(dc, static_cast<HMETAFILE>(picture.metafile));
    std::vector<BYTE> rgb(size_t(w) * h * 3);
    const BYTE* b = static_cast<const BYTE*>(bits);
    // Turns the bitmap back into the pattern's form: the last row is read first, and k = 0 takes
    // byte 2 of a pixel, its red. The fourth byte is left out.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) rgb[(size_t(y) * w + x) * 3 + k] = b[size_t(h - 1 - y) * w * 4 + 4 * x + 2 - k];
    // A bitmap cannot be deleted while it is selected in a context. Its pixels go with it, which
    // is why they were copied out before this.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rgb;
}

FilterEntry Entry(const std::string& library, const char* extension) {
    FilterEntry e = {};
    e.kind = kFilterKindLibrary;
    // The entry starts as zeros and the copy stops one byte short of the field, so even a long
    // path stays terminated.
    std::strncpy(e.library, Lower(library).c_str(), sizeof e.library - 1);
    // Four characters take the point and three letters, as in ".png".
    std::strncpy(e.extension1, extension, 4);
    return e;
}

// Writes the pattern with the export filter, reads the file with the import filter and compares
// the two pixel by pixel. At 33 pixels a row is 99 bytes, so the padding at the end of rows is
// tested too.
TEST_F(GraphicFilters, EachFormatWrittenByItsExportFilterReadsBackThroughItsImportFilter) {
    Install({"ibpng9.flt", "ibjpg9.flt", "ibtif9.flt", "ibpcx9.flt", "ebpng9.flt", "ebjpg9.flt", "ebtif9.flt",
             "ebpcx9.flt"});
    struct Case {
        const char* format;
        int tolerance;  // JPEG loses a little
    };
    const Case cases[] = {{"png", 0}, {"jpg", 40}, {"tif", 0}, {"pcx", 0}};
    const Pattern pattern(33, 17);
    FilterPicture source = PatternPicture(pattern);
    const UINT modeBefore = SEM_FAILCRITICALERRORS;
    // SetErrorMode returns the mode it replaces. Setting the same value again after each run
    // therefore shows whether the run left the process's error mode as it found it.
    SetErrorMode(modeBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = Win(folder_ / (std::string("picture.") + c.format));
        const std::string ext = std::string(".") + c.format;
        FilterRunContext context;
        ASSERT_EQ(RunExportFilter(Entry(filters_ + "\\eb" + c.format + "9.flt", ext.c_str()), file.c_str(), context,
                                  &source),
                  kErrNone);
        EXPECT_EQ(SetErrorMode(modeBefore), modeBefore);
        FilterPicture picture;
        ASSERT_EQ(RunImportFilter(Entry(filters_ + "\\ib" + c.format + "9.flt", ext.c_str()), file.c_str(), context,
                                  &picture),
                  kErrNone);
        EXPECT_EQ(SetErrorMode(modeBefore), modeBefore);
        EXPECT_EQ(picture.right - picture.left, pattern.width);
        EXPECT_EQ(picture.bottom - picture.top, pattern.height);
        EXPECT_EQ(picture.unitsPerInch, 96u);
        int records = 0;
        // An imported raster picture must be a metafile of a single record, the bitmap itself.
        EXPECT_EQ(CountStretchDibs(static_cast<HMETAFILE>(picture.metafile), &records), 1);
        EXPECT_EQ(records, 1);
        const std::vector<BYTE> back = Pixels(picture, pattern.width, pattern.height);
        int worst = 0;
        for (size_t i = 0; i < back.size(); ++i) worst = std::max(worst, std::abs(int(back[i]) - int(pattern.rgb[i])));
        EXPECT_LE(worst, c.tolerance);
        // The imported metafile belongs to the caller, so each round deletes its own.
        DeleteMetaFile(static_cast<HMETAFILE>(picture.metafile));
    }
    DeleteMetaFile(static_cast<HMETAFILE>(source.metafile));
}

TEST_F(GraphicFilters, TheBitmapExportIsAWindowsBitmapOfThePicture) {
    Install({"ebbmp9.flt"});
    const Pattern pattern(5, 3);
    FilterPicture source = PatternPicture(pattern);
    const std::string file = Win(folder_ / "picture.bmp");
    ASSERT_EQ(RunExportFilter(Entry(filters_ + "\\ebbmp9.flt", ".bmp"), file.c_str(), {}, &source), kErrNone);
    std::ifstream in(folder_ / "picture.bmp", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
    // The headers take 14 + 40 = 54 bytes, and each of the three rows of 15 bytes is padded to 16,
    // which makes 102 in all.
    ASSERT_EQ(bytes.size(), 54u + 16 * 3);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "BM");
    // Low bytes of the width, the height and the bits per pixel, at their fixed places in the
    // bitmap headers. The values are small enough for one byte each.
    EXPECT_EQ(bytes[18], 5);
    EXPECT_EQ(bytes[22], 3);
    EXPECT_EQ(bytes[28], 24);
    // The top row is the file's last; blue, green, red.
    const BYTE* top = bytes.data() + 54 + 2 * 16;
    // Offset 3 * 4 is the fifth and last pixel of the row. Its red is third in the file but first
    // in the pattern.
    EXPECT_EQ(top[3 * 4 + 2], pattern.rgb[3 * 4]);
    EXPECT_EQ(top[3 * 4 + 0], pattern.rgb[3 * 4 + 2]);
    DeleteMetaFile(static_cast<HMETAFILE>(source.metafile));
}

TEST_F(GraphicFilters, AnExportWithoutExtentWritesNoFile) {
    Install({"ebpng9.flt"});
    FilterPicture source = PatternPicture(Pattern(4, 4));
    // Leaves the picture with no width. The export must fail without leaving even an empty file
    // behind.
    source.right = source.left;
    const std::string file = Win(folder_ / "flat.png");
    EXPECT_EQ(RunExportFilter(Entry(filters_ + "\\ebpng9.flt", ".png"), file.c_str(), {}, &source), kErrExportFailed);
    EXPECT_FALSE(fs::exists(folder_ / "flat.png"));
    DeleteMetaFile(static_cast<HMETAFILE>(source.metafile));
}

// Each format is written whole once and then cut to 20 bytes, to half and to nothing. Every cut
// must be refused by the import filter, and no partial picture may be handed out.
TEST_F(GraphicFilters, DamagedFilesAreNotRecognised) {
    Install({"ibpng9.flt", "ibjpg9.flt", "ibtif9.flt", "ibpcx9.flt", "ebpng9.flt", "ebjpg9.flt", "ebtif9.flt",
             "ebpcx9.flt"});
    FilterPicture source = PatternPicture(Pattern(20, 12));
    for (const char* format : {"png", "jpg", "tif", "pcx"}) {
        SCOPED_TRACE(format);
        const fs::path host = folder_ / (std::string("whole.") + format);
        const std::string ext = std::string(".") + format;
        ASSERT_EQ(RunExportFilter(Entry(filters_ + "\\eb" + format + "9.flt", ext.c_str()), Win(host).c_str(), {},
                                  &source),
                  kErrNone);
        std::ifstream in(host, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        struct Damage {
            const char* name;
            size_t keep;
        };
        for (const Damage& d : {Damage{"header only", 20}, Damage{"half", bytes.size() / 2}, Damage{"empty", 0}}) {
            const fs::path cut = folder_ / (std::string("cut.") + format);
            // Opening the stream empties the file of the round before, so each cut starts from
            // nothing.
            std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(d.keep));
            FilterPicture picture;
            EXPECT_EQ(RunImportFilter(Entry(filters_ + "\\ib" + format + "9.flt", ext.c_str()), Win(cut).c_str(), {},
                                      &picture),
                      kErrFilterUnrecognised)
                << d.name;
            // With no metafile handed out there is nothing to delete after a failed import.
            EXPECT_EQ(picture.metafile, 0u);
        }
    }
    DeleteMetaFile(static_cast<HMETAFILE>(source.metafile));
}

// Tells a filter that is missing from one that does not load. The picture x.png is never created,
// yet the errors concern the filter, so the filter is looked at first.
TEST_F(GraphicFilters, AFilterNoLongerThereOrNotAFullPathIsMissing) {
    const UINT before = SEM_FAILCRITICALERRORS;
    SetErrorMode(before);
    FilterPicture picture;
    EXPECT_EQ(RunImportFilter(Entry(filters_ + "\\ibpng9.flt", ".png"), "x.png", {}, &picture), kErrFilterMissing);
    Install({"ibpng9.flt"});
    // The file is now present, but the entry names it without a folder and counts as missing all
    // the same.
    EXPECT_EQ(RunImportFilter(Entry("ibpng9.flt", ".png"), "x.png", {}, &picture), kErrFilterMissing);
    EXPECT_EQ(SetErrorMode(before), before);
    // Not a library at all: it does not load.
    std::ofstream(folder_ / "filters" / "fake.flt") << "not a library";
    EXPECT_EQ(RunImportFilter(Entry(filters_ + "\\fake.flt", ".png"), "x.png", {}, &picture), kErrFilterLoad);
    // The error mode must be restored on the failing ways out as well.
    EXPECT_EQ(SetErrorMode(before), before);
}

// Puts a known palette into the 48 bytes from offset 16 of the header and adds the data as given.
// The caller writes the run-length bytes itself, which makes damaged runs possible.
std::vector<BYTE> PcxFile(int w, int h, int bits, int planes, int bytesPerLine, std::vector<BYTE> data) {
    std::vector<BYTE> b = PcxHeader(w, h, bits, planes, bytesPerLine, 96);
    for (int i = 0; i < 48; ++i) b[16 + i] = static_cast<BYTE>(i * 5);  // colour k: 15k, 15k + 5, 15k + 10
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Adds the 769 bytes that end a 256-colour file: a mark and 256 colours. Colour k is 3k, 3k + 1,
// 3k + 2 in the low byte, so colour 7 is 21, 22, 23. Without the mark the length stays the same
// and only that byte differs.
std::vector<BYTE> WithPalette(std::vector<BYTE> file, bool mark) {
    file.push_back(mark ? 0x0C : 0x00);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<BYTE>(i % 256));
    return file;
}

TEST_F(GraphicFilters, ThePcxFilterReadsEachKindAndRefusesDamage) {
    Install({"ibpcx9.flt"});
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        ErrorCode error;
        int width;
        std::vector<BYTE> firstRow;  // red, green, blue of its first pixels
    };
    // A data byte with its two top bits set is a run, with the count in the other six: 0xC1
    // repeats the next byte once and 0xC8 eight times. The case with rows past the data thus holds
    // 8 of the 72 bytes it needs, and 0xC6 ends the file before the byte to repeat. In the
    // three-plane case each plane's line is two bytes, so 9, 8 and 7 are each followed by padding.
    const std::vector<Case> cases = {
        // 1 bit: 0xAA then a run of two 0x55 bytes (the second is padding).
        {"mono", PcxFile(10, 1, 1, 1, 2, {0xAA, 0xC1, 0x55}), kErrNone, 10, {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        // Four planes of 1 bit: pixel 0 has bits of planes 0 and 2 (colour 5).
        {"16 colours", PcxFile(8, 1, 1, 4, 1, {0x80, 0x00, 0x80, 0x00}), kErrNone, 8, {75, 80, 85, 0, 5, 10}},
        {"256 colours", WithPalette(PcxFile(2, 1, 8, 1, 2, {7, 0xC1, 2}), true), kErrNone, 2, {21, 22, 23, 6, 7, 8}},
        {"three planes", PcxFile(1, 1, 8, 3, 2, {9, 0, 8, 0, 7, 0}), kErrNone, 1, {9, 8, 7}},
        {"no palette mark", WithPalette(PcxFile(2, 1, 8, 1, 2, {7, 7}), false), kErrFilterUnrecognised, 0, {}},
        {"line shorter than the width", PcxFile(40, 1, 1, 1, 2, {0, 0}), kErrFilterUnrecognised, 0, {}},
        {"rows past the data", PcxFile(8, 3, 8, 3, 8, {0xC8, 1}), kErrFilterUnrecognised, 0, {}},
        {"run without its byte", PcxFile(2, 1, 8, 3, 2, {0xC6}), kErrFilterUnrecognised, 0, {}},
        {"4 bits", PcxFile(2, 1, 4, 1, 2, {0, 0}), kErrFilterUnsupported, 0, {}},
        {"not a PCX", {'B', 'M', 0, 0}, kErrFilterUnrecognised, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> file = c.file;
        // Byte 8 begins the right edge, which counts from 0, so 39 stands for 40 pixels. At 1 bit
        // these need five bytes to a line, and the header gives two.
        if (std::string(c.name) == "line shorter than the width") file[8] = 39;
        std::ofstream(folder_ / "in.pcx", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        FilterPicture picture;
        ASSERT_EQ(RunImportFilter(Entry(filters_ + "\\ibpcx9.flt", ".pcx"), Win(folder_ / "in.pcx").c_str(), {},
                                  &picture),
                  c.error);
        // A refused file gives no picture, so there are no pixels to compare and no metafile to
        // delete.
        if (c.error) continue;
        EXPECT_EQ(picture.right, c.width);
        const std::vector<BYTE> px = Pixels(picture, c.width, 1);
        // Only the pixels listed in the case are compared; the mono row lists 3 of its 10.
        EXPECT_EQ(std::vector<BYTE>(px.begin(), px.begin() + c.firstRow.size()), c.firstRow);
        DeleteMetaFile(static_cast<HMETAFILE>(picture.metafile));
    }
}

// The test filter hands out a pointer to a block of its own that is read through this type, so the
// order and types of the fields must agree with those in the module. The tests set the answers,
// and the filter reports its calls and the file type.
struct TestFilterControl {
    int info, result;
    bool givePreferences, giveMetafile;
    int preferenceCalls, importCalls, exportCalls;
    char lastType[4];
};

// The test filters, copied into the filters folder and held loaded so that
// their control block lives across the runs.
class TestFilters : public GraphicFilters {
protected:
    void SetUp() override {
        // Comes first because it creates the filters folder and sets filters_, both used below.
        GraphicFilters::SetUp();
        const fs::path modules = fs::path(PLEXA_BUILD_DIR) / "tests" / "modules";
        for (const char* f : {"tstfilter.flt", "tstbare.flt"})
            fs::copy_file(modules / f, folder_ / "filters" / f, fs::copy_options::overwrite_existing);
        // While this handle is held, the module stays loaded when a run frees its own. The block,
        // and the answers put in it, would otherwise not last from one run to the next.
        held_ = LoadLibraryA((filters_ + "\\tstfilter.flt").c_str());
        ASSERT_NE(held_, 0u);
        using Block = TestFilterControl* (*)();
        // The block belongs to the module, so the pointer is good only until held_ is freed.
        control_ = reinterpret_cast<Block>(reinterpret_cast<void*>(GetProcAddress(held_, "TestFilterControlBlock")))();
    }
    void TearDown() override {
        FreeLibrary(held_);
        GraphicFilters::TearDown();
    }
    // Returns the program's error for one run and deletes the picture, if there is one. The file
    // named is not created, as the test filter's answers come from the control block.
    ErrorCode Import(const char* library, FilterRunContext context = {}) {
        FilterPicture picture;
        const ErrorCode e = RunImportFilter(Entry(filters_ + "\\" + library, ".tst"), "c:\\in.tst", context, &picture);
        if (picture.metafile) DeleteMetaFile(static_cast<HMETAFILE>(picture.metafile));
        return e;
    }
    // The picture is left empty, since only the answer and the presence of the output file matter
    // to the callers.
    ErrorCode Export(const char* library, FilterRunContext context = {}) {
        FilterPicture picture = {};
        return RunExportFilter(Entry(filters_ + "\\" + library, ".tst"), Win(folder_ / "out.tst").c_str(), context,
                               &picture);
    }
    HMODULE held_ = 0;
    TestFilterControl* control_ = nullptr;
};

TEST_F(TestFilters, TheFiltersAnswersBecomeTheProgramsErrors) {
    struct Case {
        const char* name;
        int info, result;
        bool metafile;
        ErrorCode import;
    };
    // The filter must answer 2 to be taken as an import filter; 3 gives a load error even though a
    // result and a metafile are on offer. In the last two cases the result alone would pass, but
    // without a metafile the import still fails.
    const Case cases[] = {
        {"success", 2, 0, true, kErrNone},
        {"not an import filter", 3, 0, true, kErrFilterLoad},
        {"cancelled", 2, kFilterCancelled, true, kErrCancel},
        {"unrecognised", 2, 5309, true, kErrFilterUnrecognised},
        {"no metafile", 2, 0, false, kErrImportFailed},
        {"success code without picture", 2, 5317, false, kErrImportFailed},
    };
    const UINT before = SEM_FAILCRITICALERRORS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block keeps its values between runs, so each case sets all three answers.
        control_->info = c.info;
        control_->result = c.result;
        control_->giveMetafile = c.metafile;
        SetErrorMode(before);
        EXPECT_EQ(Import("tstfilter.flt"), c.import);
        EXPECT_EQ(SetErrorMode(before), before);
    }
    // A filter without ImportGR gives no picture; one without ExportGR exports nothing, and that is no failure.
    EXPECT_EQ(Import("tstbare.flt"), kErrImportFailed);
    // The export is skipped without an error, and no output file appears.
    EXPECT_EQ(Export("tstbare.flt"), kErrNone);
    EXPECT_FALSE(fs::exists(folder_ / "out.tst"));
    // One of the results that importing and exporting turn into different errors, used here for
    // the export side.
    control_->result = 5342;
    EXPECT_EQ(Export("tstfilter.flt"), kErrExportFailed);
    // The type passed was ".tst". Only its first three characters, the point among them, fit
    // beside the terminator.
    EXPECT_STREQ(control_->lastType, ".ts");
}

// Options are shown once in a run when the filter has some and the context does not skip them.
// Each case makes an import and an export, hence twice the calls for one run.
TEST_F(TestFilters, TheFiltersOptionsShowOnlyWhenItHasSomeAndTheyAreNotSkipped) {
    struct Case {
        bool preferences, skip;
        int calls;
    };
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, 0}}) {
        control_->givePreferences = c.preferences;
        // The counter lives in the loaded module and would otherwise carry over from the case
        // before.
        control_->preferenceCalls = 0;
        FilterRunContext context;
        context.skipOptions = c.skip;
        EXPECT_EQ(Import("tstfilter.flt", context), kErrNone);
        EXPECT_EQ(Export("tstfilter.flt", context), kErrNone);
        EXPECT_EQ(control_->preferenceCalls, 2 * c.calls);
    }
}

}  // namespace
