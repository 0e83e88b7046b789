// The conversion driver, the import type table and the protocol entry, in
// the started program, with the converter library's strings and import list.
#include <filesystem>
#include <fstream>

#include "addons/addonsupport/addon_support.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/converter_entry.h"
#include "addons/flowconv/file_names.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"

namespace flowconv_test {
namespace {

namespace fs = std::filesystem;

// The converter library loaded for its resources.
HMODULE ConverterModule() {
    // The static local makes the load happen once, at the first call; later calls return the same
    // handle, so the tests in this program share one copy of the library's strings.
    static HMODULE module = LoadLibraryA(PLEXA_CONVERTER_LIBRARY);
    return module;
}

// Both overrides lean on the base class's order. The program has to be running before the
// converter's entry is filled in, and still running when the documents a test opened are closed.
class Driver : public StartedConverter {
protected:
    void SetUp() override {
        StartedConverter::SetUp();
        ConverterApp().module = ConverterModule();
        // LoadImportTypes leaves an already loaded table alone, so an empty one is put in to make
        // each test's first run read the list again.
        ConverterApp().importTypes = ImportTypeTable{};
        Boxes().clear();
        SetHeadlessMessageBoxAnswerForTest(&RecordBox);
    }
    void TearDown() override {
        // This comes before the base TearDown, which stops the program that owns these documents.
        // The sample drawing itself is kept open.
        CloseOtherDocuments(program.doc);
        StartedConverter::TearDown();
    }
    fs::path Folder() {
        const fs::path f = fs::path(TestRootDir()) / "driver files";
        fs::create_directories(f);
        return f;
    }
};

// A word starting with a slash can be a switch or an absolute path. In these cases a single letter
// is a switch and is dropped even when unknown, as with /x, while /plans/x.pxd stays whole as the
// file. Blanks between switch and name are skipped, but a trailing blank stays part of the name.
TEST(ConverterArguments, SwitchesAndPaths) {
    const struct {
        const char* arguments;
        const char* file;
        bool quiet;
    } cases[] = {
        {"/Q C:\\a b\\c.af3", "C:\\a b\\c.af3", true},
        {"/q  chart.af2 ", "chart.af2 ", true},
        {"/x name", "name", false},
        {"/Q", "", true},
        {"/home/a b/c.af3", "/home/a b/c.af3", false},
        {"/plans/x.pxd", "/plans/x.pxd", false},
        {"/Q /x /home/ann/c.cfl", "/home/ann/c.cfl", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The flag lives in the entry shared by the whole process. Without this reset, the true
        // left by the /q case would make the /x case fail.
        ConverterApp().quiet = false;
        std::string file;
        EXPECT_EQ(ParseConverterArgs(c.arguments, &file), 0);
        EXPECT_EQ(file, c.file) << c.arguments;
        EXPECT_EQ(ConverterApp().quiet, c.quiet) << c.arguments;
    }
    ConverterApp().quiet = false;
}

// Only a dot behind the last slash or backslash counts, so /a.b/c has no extension. With several
// dots the last one decides, the letter case is kept, and a dot at the very end gives an empty
// extension.
TEST(ConverterFileNames, ExtensionBehindTheLastSeparator) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {{"c.AF3", "AF3"}, {"/a.b/c", ""}, {"C:\\dir.x\\file", ""}, {"a.", ""},
                 {"/x/y.tar.pxd", "pxd"}, {"noext", ""}};
    for (const auto& c : cases) EXPECT_EQ(ConverterFileExtension(c.path), c.extension) << c.path;
    EXPECT_TRUE(IsPlainFileName("imcgm9.flt"));
    // Both kinds of separator, the parent folder and a drive prefix are refused. The profile's
    // Sneaky entry further down is dropped by this same rule.
    for (const char* bad : {"", "..", "a/b.flt", "..\\x.flt", "C:x.flt"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST_F(Driver, OutcomesOfARunByExtension) {
    const fs::path f = Folder();
    std::ofstream(f / "Chart.AF3") << "x";
    std::ofstream(f / "drawing.xyz") << "x";
    std::ofstream(f / "broken.pxd") << "not a drawing";
    fs::create_directories(f / "dir.d");
    // The only dot is in the folder's name, so this file must come out as having no type.
    std::ofstream(f / "dir.d" / "plain") << "x";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", f / "plan.pxd", fs::copy_options::overwrite_existing);
    const struct {
        fs::path file;
        int result;
    } cases[] = {
        {f / "Chart.AF3", kFlowConversionFailed},  // the chart reader registers later
        {f / "drawing.xyz", kFlowInvalidFileType},
        {f / "dir.d" / "plain", kFlowInvalidFileType},
        {f / "broken.pxd", kFlowCannotOpenFile},
    };
    for (const auto& c : cases) {
        // Clearing for each case ties the emptiness check to this run alone.
        Boxes().clear();
        EXPECT_EQ(FileOpen(("/Q " + c.file.string()).c_str()), c.result) << c.file;
        EXPECT_TRUE(Boxes().empty()) << "a quiet run showed a box";
        // A failed run must not leave its drawing context behind in the shared entry.
        EXPECT_EQ(ConverterApp().context, nullptr);
    }
    // Not quiet: one box a run, the quiet switch of the run before forgotten.
    Boxes().clear();
    EXPECT_EQ(FileOpen((f / "drawing.xyz").c_str()), kFlowInvalidFileType);
    // An ASSERT, because the next line reads element 0 and would run past an empty list.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Invalid file type.");
    // A drawing of the program's own opens as it stands.
    const int before = DocumentCount();
    Boxes().clear();
    EXPECT_EQ(FileOpen((f / "plan.pxd").c_str()), kFlowOk);
    // The drawing opens beside those already there and replaces none of them.
    EXPECT_EQ(DocumentCount(), before + 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "File conversion completed. Be sure to save your Plexa drawing.");
}

// The import list with every filter file installed, or one left out.
fs::path FilterFolder(const char* leftOut) {
    // Each variant has a folder of its own, such as "filters all" and "filters imcgm9.flt". In a
    // shared folder, a file written for one variant would still be there for the one that leaves
    // it out.
    const fs::path folder = fs::path(TestRootDir()) / (std::string("filters ") + (leftOut ? leftOut : "all"));
    fs::create_directories(folder);
    // Empty files are enough, since the import list is built with all its types from them.
    for (const char* name : {"imps_9.flt", "imcgm9.flt", "imcdr9.flt", "imigs9.flt", "ibjpg9.flt", "impct9.flt",
                             "imdrw9.flt", "ibpng9.flt", "ibtif9.flt", "imwmf9.flt", "ibpcx9.flt"})
        if (!leftOut || std::string(name) != leftOut) std::ofstream(folder / name) << "";
    return folder;
}

// The folder is passed in Windows form, as the filter path setting is written. The program path
// stays unset; it serves to complete a relative filter folder.
ImportTypeSources SourcesFor(const fs::path& folder, const std::string& profile = "") {
    ImportTypeSources s;
    s.module = ConverterModule();
    HostPathToWin(folder.c_str(), &s.filterPaths);
    s.profileName = profile;
    return s;
}

TEST(ImportTypes, FifteenTypesInDescriptionOrderAndTheirFilter) {
    ImportTypeTable table;
    std::string filter;
    ASSERT_EQ(BuildImportFilter(&table, SourcesFor(FilterFolder(nullptr)), &filter), 0);
    ASSERT_EQ(table.types.size(), 15u);
    const char* order[] = {"ABC FlowCharter", "Adobe Illustrator File", "Computer Graphics Metafile",
                           "CorelDRAW! Drawing File Format", "CorelFLOW", "Encapsulated Postscript File",
                           "IGES Drawing File Format", "JPEG Format", "Macintosh PICT Format",
                           "Micrografx Designer Version 3.1", "PNG Format", "Tag Image File Format", "Windows Bitmap",
                           "Windows Metafile", "Zsoft PC Paintbrush Bitmap"};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(table.types[i].description, order[i]);
    // Each type adds "description (patterns)|patterns|", with several patterns joined by a
    // semicolon as in *.AF3;*.AF2. The All Files entry comes last, and one more bar ends the whole
    // string.
    EXPECT_EQ(filter,
              "ABC FlowCharter (*.AF3;*.AF2)|*.AF3;*.AF2|Adobe Illustrator File (*.AI)|*.AI|"
              "Computer Graphics Metafile (*.CGM)|*.CGM|CorelDRAW! Drawing File Format (*.CDR)|*.CDR|"
              "CorelFLOW (*.CFL)|*.CFL|Encapsulated Postscript File (*.EPS)|*.EPS|"
              "IGES Drawing File Format (*.IGS)|*.IGS|JPEG Format (*.JPG)|*.JPG|Macintosh PICT Format (*.PCT)|*.PCT|"
              "Micrografx Designer Version 3.1 (*.DRW)|*.DRW|PNG Format (*.PNG)|*.PNG|"
              "Tag Image File Format (*.TIF)|*.TIF|Windows Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB|"
              "Windows Metafile (*.WMF)|*.WMF|Zsoft PC Paintbrush Bitmap (*.PCX)|*.PCX|All Files (*.*)|*.*||");
    // Patterns match whole, without case: F3 is no extension of a chart.
    ASSERT_NE(FindImportType(table, "af2"), nullptr);
    EXPECT_EQ(FindImportType(table, "af2")->description, "ABC FlowCharter");
    EXPECT_EQ(FindImportType(table, "F3"), nullptr);
    EXPECT_EQ(FindImportType(table, "cgm")->filterFile, "imcgm9.flt");
    // Bitmaps are listed without a filter file, so no missing file can drop this type.
    EXPECT_TRUE(FindImportType(table, "bmp")->filterFile.empty());
    // Loaded once: a second load changes nothing.
    EXPECT_EQ(LoadImportTypes(&table, SourcesFor(FilterFolder("imcgm9.flt"))), 0);
    // Reading the second folder, which lacks imcgm9.flt, would have given 14. To load again, a
    // caller needs a new table.
    EXPECT_EQ(table.types.size(), 15u);
}

TEST(ImportTypes, AMissingFilterDropsItsTypeAndTheProfileAddsOrReplaces) {
    const fs::path folder = FilterFolder("imcgm9.flt");
    const fs::path profile = fs::path(TestRootDir()) / "imports.ini";
    // Each profile line reads description=filter file,extension. The extension decides whether a
    // line replaces a listed type or adds a new one.
    std::ofstream(profile) << "[PlexaImports]\nVector Pictures=imwmf2.flt,WMF\nNew Kind=imnew.flt,NEW\n"
                              "Sneaky=..\\evil.flt,EVL\n";
    std::string profileName;
    HostPathToWin(profile.c_str(), &profileName);
    ImportTypeTable table;
    ASSERT_EQ(LoadImportTypes(&table, SourcesFor(folder, profileName)), 0);
    // 15 listed types less CGM make 14. The WMF line replaces a type in place, and the other two
    // lines are dropped, so the profile adds nothing to the count.
    EXPECT_EQ(table.types.size(), 14u);
    EXPECT_EQ(FindImportType(table, "CGM"), nullptr);
    // The listed WMF type takes the profile's filter and name, installed or not.
    ASSERT_NE(FindImportType(table, "wmf"), nullptr);
    EXPECT_EQ(FindImportType(table, "wmf")->filterFile, "imwmf2.flt");
    EXPECT_EQ(FindImportType(table, "wmf")->description, "Vector Pictures");
    EXPECT_EQ(FindImportType(table, "NEW"), nullptr);  // its filter is not there
    EXPECT_EQ(FindImportType(table, "EVL"), nullptr);  // not a plain file name
}

// A relative folder is joined to the program's own folder, with the program's name cut off. Of a
// list divided by semicolons the first entry is taken, one starting with a backslash stands as it
// is, and a found folder ends in exactly one backslash.
TEST(ImportTypes, FilterFolderFromThePrograms) {
    const struct {
        const char* paths;
        const char* program;
        const char* folder;
    } cases[] = {
        {"Filters", "C:\\Prog\\plexa32", "C:\\Prog\\Filters\\"},
        {"D:\\Filters\\", "C:\\Prog\\plexa32", "D:\\Filters\\"},
        {"\\srv\\f;system\\filter32", "C:\\Prog\\plexa32", "\\srv\\f\\"},
        {"", "C:\\Prog\\plexa32", ""},
    };
    for (const auto& c : cases) {
        ImportTypeTable table;
        ImportTypeSources s;
        s.filterPaths = c.paths;
        s.programPath = c.program;
        EXPECT_EQ(GetFilterFolder(&table, s), c.folder) << c.paths;
    }
    ImportTypeTable table;
    // With no folder known, the library's bare name is returned.
    EXPECT_EQ(GetFilterLibraryPath(&table, ImportTypeSources{}), "ISGDI32.DLL");
}

// The protocol entry: what the host sends and what the library answers.
std::vector<std::string>& Registered() {
    static std::vector<std::string> names;
    return names;
}
// HostA is passed as a plain function pointer and can capture nothing, so the answer it should
// give is set here. Zero accepts a registration.
WORD g_refuse = 0;
WORD HostA(WORD code, WORD, void* record) {
    if (code != HOSTCB_REGISTER_ADDON) return 0;
    const auto* r = static_cast<const AddonRecord*>(record);
    Registered().push_back(std::to_string(r->number) + " " + std::to_string(r->actionFlags) + " " + r->name);
    return g_refuse;
}
WORD HostB(WORD, WORD, void*) { return 0; }

// The order matters: the load hands over the host function that the enumeration then calls.
TEST(ConverterProtocol, MessagesAndAnswers) {
    ConverterApp().module = ConverterModule();
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&HostA)), 0x0202);
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&HostA)), 0x0202);
    // A different host is turned away while HostA is held. The enumeration below still reaches
    // HostA, so the refused load has not replaced it.
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&HostB)), 0x4000);
    AddonRequest request{};
    request.sessionId = 7;
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_ENUMERATE, 0, &request), 0);
    EXPECT_EQ(Registered(), (std::vector<std::string>{"128 17 Plexa File Converter", "129 17 Plexa Flowchart Converter"}));
    // The host refuses the first: the second is not offered.
    Registered().clear();
    g_refuse = 3137;
    // The host's refusal code is passed back unchanged as the answer.
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_ENUMERATE, 0, &request), 3137);
    EXPECT_EQ(Registered().size(), 1u);
    g_refuse = 0;
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_QUERY, 128, nullptr), 0x5000);
    // 130 is neither of the registered numbers, 128 and 129, and the run still answers 0.
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_RUN, 130, &request), 0);
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_ABOUT, 128, nullptr), 0);
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_CLOSE, 0, &request), 0);
    EXPECT_EQ(ConverterLibMain(0x1234, 0, nullptr), 0x5005);
    EXPECT_EQ(ConverterLibMain(ADDON_MSG_UNLOAD, 0, nullptr), 0);
}

}  // namespace
}  // namespace flowconv_test
