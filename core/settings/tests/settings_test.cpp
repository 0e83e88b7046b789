/*
 * Checks how the settings table, PLEXA.INI and the global control block rsvd_appcb work together.
 * The fixture gives each test its own INI folder through WIN.INI and resets switches that an
 * earlier test may have left set. A typical test plants a file with WriteIni, calls
 * ReadProgramSettings, checks or changes fields of rsvd_appcb, calls SaveIniSettings and looks at
 * the file again with IniKeys and IniValue. Other tests cover number expressions, font and
 * international fallbacks, name maps, window placements and small helpers.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/user/system/metrics.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string Str(UINT id) {
    char b[128];
    LoadResString(0, id, b, sizeof b);
    return b;
}

// Returns the first record whose key text matches, whatever its section. An unknown key records a
// failure and yields record 0, so that the caller still has a valid reference.
const SettingRecord& Setting(const char* key) {
    for (const SettingRecord& r : SettingsTable)
        if (Str(r.key) == key) return r;
    ADD_FAILURE() << "no setting " << key;
    return SettingsTable[0];
}

// Each test has its own folder for PLEXA.INI, named in WIN.INI [PLEXA] INI=.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        LoadEditionLibrary();
        rsvd_appcb.EditionLibrary = 0;
        dir_ = TestRootDir() + "/ini_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        std::string win;
        HostPathToWin(dir_.c_str(), &win);
        // PLEXA.INI is looked up through this entry, so it must be written before anything that
        // searches for the file.
        ASSERT_TRUE(WriteProfileStringA("PLEXA", "INI", win.c_str()));
        ini_ = dir_ + "/PLEXA.INI";
        ASSERT_EQ(InitAppStrings(), kErrNone);
        // The control block is global and outlives a test. Left set, INIShowAll would make a save
        // write every key, and StencilServerMode would hold ordinary settings back.
        rsvd_appcb.INIShowAll = 0;
        rsvd_appcb.StencilServerMode = 0;
        CreateErrorTrace();
    }
    void TearDown() override {
        FreeIniSectionLists();
        FreeAppStrings();
        // A null value removes just the INI key; the null key on the next line removes the whole
        // [intl] section.
        WriteProfileStringA("PLEXA", "INI", nullptr);
        WriteProfileStringA("intl", nullptr, nullptr);
    }
    // Binary mode keeps the line ends as they were written. A missing file gives an empty text.
    std::string IniText() const {
        std::ifstream in(ini_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The keys present in the file, as "section/key".
    std::set<std::string> IniKeys() const {
        std::set<std::string> keys;
        std::string section;
        std::istringstream in(IniText());
        for (std::string line; std::getline(in, line);) {
            // Drops the CR of a CR LF line end; files from WriteIni have a plain LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // For "[application]" the closing bracket is at 12, so substr(1, 11) gives the name.
            // Headers are tested first, so a section name with an equals sign is not taken for a
            // key.
            if (line.size() > 1 && line[0] == '[') section = line.substr(1, line.find(']') - 1);
            else if (line.find('=') != std::string::npos) keys.insert(section + "/" + line.substr(0, line.find('=')));
        }
        return keys;
    }
    // Tells a key written with an empty value, "", from one that is not there, "(absent)". The
    // value comes from the file itself, not from the control block.
    std::string IniValue(const char* section, const char* key) const {
        std::string v;
        std::string win;
        HostPathToWin(ini_.c_str(), &win);
        return ProfileLookup(win.c_str(), section, key, v) ? v : "(absent)";
    }
    // Replaces the whole file, so keys written earlier in the test are gone.
    void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
    std::string dir_;
    std::string ini_;
};

TEST_F(Settings, IniFileIsFoundThroughWinIni) {
    char path[MAX_PATH];
    ASSERT_EQ(GetIniFilePath(path, MAX_PATH), kErrNone);
    std::string host;
    WinPathToHost(path, &host);
    EXPECT_EQ(host, ini_);
    EXPECT_FALSE(fs::exists(ini_));  // the creation test leaves nothing behind
    // A folder that does not exist is passed over.
    WriteProfileStringA("PLEXA", "INI", "Z:\\nonexistent\\folder");
    // The search moves on to another folder but keeps the file name.
    ASSERT_EQ(GetIniFilePath(path, MAX_PATH), kErrNone);
    WinPathToHost(path, &host);
    EXPECT_NE(host, ini_);
    EXPECT_EQ(fs::path(host).filename(), "PLEXA.INI");
}

TEST_F(Settings, TableIsComplete) {
    std::set<std::string> keys;
    WORD order[] = {8002, 8003, 8001, 8004, 8005};
    // This index only moves forward. If a record of section 8002 followed one of 8003, the search
    // would run from index 1 to 5 without a match and the assertion would fail, so the records of
    // a section have to stay together and in this order.
    int section = 0;
    for (const SettingRecord& r : SettingsTable) {
        while (section < 5 && r.section != order[section]) ++section;
        ASSERT_LT(section, 5) << "sections out of order";
        std::string key = Str(r.key);
        ASSERT_FALSE(key.empty()) << r.key;
        // insert reports false for a duplicate: two records with the same section and key would
        // share one line of the file.
        EXPECT_TRUE(keys.insert(Str(r.section) + "/" + key).second) << key;
        EXPECT_TRUE(r.size == 2 || r.size == 4 || r.size == 8 || r.size == 16) << key;
    }
    EXPECT_EQ(keys.size(), 218u);
    EXPECT_EQ(Str(Setting("NetFlags").key), "NetFlags");
    // Key ids follow the position in the table: 8434 - 8359 = 75, so NetFlags has index 75. A
    // record inserted before it would shift that number.
    EXPECT_EQ(Setting("NetFlags").key, 8434);
}

TEST_F(Settings, FirstStartWritesOnlyFolderListsAndLibraryPaths) {
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    std::set<std::string> expected;
    // With no settings in the file yet, the path texts are the ones to be written, since their
    // kind is written back even when the value is still the default.
    for (const SettingRecord& r : SettingsTable)
        if (r.kind == kSettingPathText) expected.insert(Str(r.section) + "/" + Str(r.key));
    EXPECT_EQ(IniKeys(), expected);
    EXPECT_EQ(IniValue("application", "TemplatePath"), "template\\standard;template\\wizards;template");
    EXPECT_EQ(IniValue("application", "SpellLibraryPath"), "");  // no default: written empty
    EXPECT_EQ(IniValue("PlexaImports", "JPEG Format"), "ibjpg9.flt,JPG");
    EXPECT_EQ(rsvd_appcb.SnapGridX, 5);
    EXPECT_EQ(rsvd_appcb.MeasurementFlags_Dlgs, 0x8031);
    EXPECT_EQ(rsvd_appcb.SectDisplay, 0x110007EFu);
    // Red goes into the low byte: red 128, green 0 and blue 128 give 0x800080.
    EXPECT_EQ(rsvd_appcb.ColorAmbiguous, 128u | (0u << 8) | (128u << 16));
    EXPECT_EQ(rsvd_appcb.StencilHomeBorder[0], 12u);
    EXPECT_EQ(rsvd_appcb.StencilHomeBorder[1], 6u);
    EXPECT_STREQ(rsvd_appcb.InPlaceWidth, "5.5in.");
    EXPECT_STREQ(rsvd_appcb.LastFile1, "");
    EXPECT_EQ(rsvd_appcb.DragScrollInset, 11);
    EXPECT_EQ(ErrorTraceCount(), 0);

    // Changing one setting writes only that key at exit.
    std::set<std::string> before = IniKeys();
    rsvd_appcb.SnapGridX = 6;
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    std::set<std::string> after = IniKeys();
    before.insert("application/SnapGridX");
    EXPECT_EQ(after, before);
    EXPECT_EQ(IniValue("application", "SnapGridX"), "6");

    // A recent file is written once it is set.
    SetAppString(APPCB_OFFSET(LastFile1), "C:\\A.PXD");
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    EXPECT_EQ(IniValue("application", "LastFile1"), "C:\\A.PXD");
    // LastFile2 is still empty, so a save leaves its key out.
    EXPECT_EQ(IniValue("application", "LastFile2"), "(absent)");

    // A recent file of any length the host takes is written and read back whole.
    std::string deep = "Z:";
    while (deep.size() < 3990) deep += "\\" + std::string(200, 'd');
    deep.resize(3990);
    deep += "\\plan.pxd";
    SetAppString(APPCB_OFFSET(LastFile1), deep.c_str());
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    EXPECT_EQ(IniValue("application", "LastFile1"), deep);
    // Empties the field first, so that the text found afterwards can only have come from the file.
    SetAppString(APPCB_OFFSET(LastFile1), "");
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    EXPECT_EQ(std::string(rsvd_appcb.LastFile1), deep);
}

TEST_F(Settings, ShowAllWritesEverySetting) {
    WriteIni("[application]\nINIShowAll=1\n");
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    EXPECT_EQ(rsvd_appcb.INIShowAll, 1u);
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    // One key per table record, including empty recent files and INIShowAll itself.
    EXPECT_EQ(IniKeys().size(), 218u);
    EXPECT_EQ(IniValue("application", "LastFile3"), "");
    EXPECT_EQ(IniValue("colors", "ColorTipBackground"), "255 255 128");
    EXPECT_EQ(IniValue("document", "GlueState"), "0x9");
    EXPECT_EQ(IniValue("document", "SectCollapsed"), "0x0");
    EXPECT_EQ(IniValue("application", "OLEUpdateDelay"), "10000");
    // The word is written unsigned, so 0xFFFF comes out as 65535 and not as -1.
    EXPECT_EQ(IniValue("application", "DefaultFontCharset"), "65535");
}

TEST_F(Settings, FourNumberSettingRoundTrip) {
    WriteIni("[application]\nFramePosition=1 2 3 4\n");
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    // The text holds each pair the other way round from the field, so "1 2 3 4" is stored as 2 1 4
    // 3.
    EXPECT_EQ(rsvd_appcb.FramePosition[0], 2u);
    EXPECT_EQ(rsvd_appcb.FramePosition[1], 1u);
    EXPECT_EQ(rsvd_appcb.FramePosition[2], 4u);
    EXPECT_EQ(rsvd_appcb.FramePosition[3], 3u);
    char text[128];
    FormatSettingValue(Setting("FramePosition"), text, sizeof text);
    EXPECT_STREQ(text, "1 2 3 4");
    // The file had a setting: nothing was written at start, and the same value is not rewritten.
    EXPECT_EQ(IniKeys(), std::set<std::string>{"application/FramePosition"});
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    EXPECT_EQ(IniValue("application", "FramePosition"), "1 2 3 4");
    // Index 0 is the second number of the text, so 20 turns "1 2 3 4" into "1 20 3 4".
    rsvd_appcb.FramePosition[0] = 20;
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    EXPECT_EQ(IniValue("application", "FramePosition"), "1 20 3 4");
}

// A frame left of and above the screen: written signed, read back there;
// a value an earlier version wrote unsigned reads as the same position.
TEST_F(Settings, APositionLeftOfTheScreenComesBackThere) {
    rsvd_appcb.FramePosition[0] = static_cast<DWORD>(-4);
    rsvd_appcb.FramePosition[1] = static_cast<DWORD>(-4);
    rsvd_appcb.FramePosition[2] = 1288;
    rsvd_appcb.FramePosition[3] = 1032;
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    // The fields -4, -4, 1288, 1032 are swapped within each pair, which puts 1032 before 1288 in
    // the text.
    EXPECT_EQ(IniValue("application", "FramePosition"), "-4 -4 1032 1288");
    // 4294967292 is 2^32 - 4, the same 32 bits as -4, so the reader has to accept both spellings.
    for (const char* stored : {"-4 -4 1032 1288", "4294967292 4294967292 1032 1288"}) {
        SCOPED_TRACE(stored);
        WriteIni(std::string("[application]\nFramePosition=") + stored + "\n");
        ASSERT_EQ(ReadProgramSettings(), kErrNone);
        EXPECT_EQ(static_cast<LONG>(rsvd_appcb.FramePosition[0]), -4);
        EXPECT_EQ(static_cast<LONG>(rsvd_appcb.FramePosition[1]), -4);
        EXPECT_EQ(rsvd_appcb.FramePosition[2], 1288u);
        EXPECT_EQ(rsvd_appcb.FramePosition[3], 1032u);
    }
}

TEST_F(Settings, NumberExpressions) {
    // The stop offset is where parsing ended, from which a caller can read the next number: "12 6"
    // stops at 3, after the blank. The sixteen flag cuts the result to a word, so 65535 + 2 =
    // 65537 becomes 1. In "3 | 4 & 5" the result is built step by step, 3 | 4 = 7 and 7 & 5 = 5,
    // where C precedence would give 7.
    struct Case {
        const char* text;
        bool sixteen;
        DWORD value;
        int stop;
    } cases[] = {
        {"0x0001 | 0x0010 | 0x8000 | 0x0020", true, 0x8031, 33},
        {"12 6", false, 12, 3},
        {" 7+3-2", false, 8, 6},
        {"0xFF & 0x0f", false, 0x0F, 11},
        {"0XaB", false, 0xAB, 4},
        {"3 | 4 & 5", false, 5, 9},  // left to right, no precedence
        {"65535 + 2", true, 1, 9},   // 16 bits
        {"65535 + 2", false, 65537, 9},
        {"\t42;x", false, 42, 3},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(ReadNumberExpr(c.text, c.sixteen, &end), c.value) << c.text;
        // Text that does not start with a number gives 0 and stops at 0, so the offset tells "no
        // number" from a real zero.
        EXPECT_EQ(end - c.text, c.stop) << c.text;
    }
}

TEST_F(Settings, FontDefaultsByCharacterSet) {
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    // One row per character set, with the faces, sizes and family that settings without a value of
    // their own must resolve to.
    struct Case {
        BYTE charset;
        const char* face;
        const char* dialogFace;
        WORD label, name, ruler, icon, family;
    } cases[] = {
        {0, "Arial", "MS Sans Serif", 8, 8, 7, 7, 0x20},
        {2, "Arial", "MS Sans Serif", 8, 8, 7, 7, 0},
        {128, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
         10, 9, 9, 9, 0},
        {129, "\xB1\xBC\xB8\xB2", "\xB1\xBC\xB8\xB2", 9, 9, 7, 9, 0},
        {134, "\xCB\xCE\xCC\xE5", "\xCB\xCE\xCC\xE5", 9, 9, 7, 9, 0},
        {136, "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", 9, 9, 7, 9, 0},
    };
    for (const Case& c : cases) {
        // Each pass starts from the same unresolved settings, because the results go to the Eff
        // fields and the settings themselves stay as they are.
        ResolveFontSettings(c.charset);
        const AppControlBlock& cb = rsvd_appcb;
        EXPECT_STREQ(cb.EffDefaultFontName, c.face) << int(c.charset);
        EXPECT_STREQ(cb.EffFaceRuler, c.face);
        EXPECT_STREQ(cb.EffFacePIPCaption, c.face);
        EXPECT_STREQ(cb.EffFaceDialogLabel, c.dialogFace);
        EXPECT_STREQ(cb.EffFaceTip, c.dialogFace);
        EXPECT_EQ(cb.EffFontSizeToolbar, c.label);
        EXPECT_EQ(cb.EffFontSizeFormgrid, c.name);
        EXPECT_EQ(cb.EffFontSizeRuler, c.ruler);
        EXPECT_EQ(cb.EffFontSizeMasterIconAndName, c.icon);
        EXPECT_EQ(cb.EffDefaultFontFamily, c.family);
        EXPECT_EQ(cb.EffUIDefaultFontCharset, c.charset);
        EXPECT_STREQ(cb.FaceTip, "???");  // the setting itself is kept
        EXPECT_EQ(cb.EffHeightPIPCaption, GetSystemMetrics(SM_CYSMCAPTION));
        // 0xFFFF means that no height was chosen, so the system's small caption height is used for
        // the result.
        EXPECT_EQ(cb.HeightPIPCaption, 0xFFFF);
    }
    // Settings that name a value are used as they are.
    SetAppString(APPCB_OFFSET(FaceToolbar), "Tahoma");
    rsvd_appcb.FontSizeTip = 11;
    rsvd_appcb.DefaultFontFamily = 0x10;
    rsvd_appcb.HeightPIPCaption = 20;
    // The row for character set 128 lists sizes 9 and 10 and family 0, so 11 and 0x10 show that a
    // value set by the user wins.
    ResolveFontSettings(128);
    EXPECT_EQ(rsvd_appcb.EffHeightPIPCaption, 20);
    EXPECT_STREQ(rsvd_appcb.EffFaceToolbar, "Tahoma");
    EXPECT_EQ(rsvd_appcb.EffFontSizeTip, 11);
    EXPECT_EQ(rsvd_appcb.EffDefaultFontFamily, 0x10);
}

TEST_F(Settings, InternationalValuesFallBackToTheExecutable) {
    // An entry that is present but empty counts as missing, so the currency comes from the
    // executable, while the decimal separator below is taken from WIN.INI.
    ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", ""));
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
    ReadInternationalSettings();
    EXPECT_STREQ(rsvd_appcb.IntlCurrency, "$");  // string 256
    EXPECT_EQ(rsvd_appcb.IntlDecimalSep, ',');
    EXPECT_EQ(rsvd_appcb.IntlCountry, 1);
    // A single byte above 127 has to come through unchanged.
    ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", "\x80"));
    ReadInternationalSettings();
    EXPECT_STREQ(rsvd_appcb.IntlCurrency, "\x80");
}

TEST_F(Settings, FailedWriteIsReported) {
    // PLEXA.INI is a folder: it can be found, but never written.
    fs::create_directories(ini_);
    rsvd_appcb.INIShowAll = 0;
    // With no settings to read, this call goes on to write the path texts, and that is the write
    // that fails.
    ErrorCode e = ReadProgramSettings();
    EXPECT_GE(e, kErrFileBase);
    EXPECT_GT(ErrorTraceCount(), 0);
    // The first entry of the trace has to carry the same code that the call returned.
    EXPECT_EQ(ErrorTraceEntryAt(0)->code, e);
}

TEST_F(Settings, NameSectionsAndPlacements) {
    WriteIni("[PlexaCellNames]\nPinX=PosX\nWidth=Breite\n[PlexaSectionNames]\nGeometry=Form\n");
    ASSERT_EQ(ReadProgramSettings(), kErrNone);
    ASSERT_NE(rsvd_appcb.CellNameMap, nullptr);
    // The map is a chain of null-terminated strings, name then translation, closed by an empty
    // string. The loop therefore steps over two strings per turn and stops where a name would be
    // empty.
    const char* p = rsvd_appcb.CellNameMap;
    std::string pairs;
    while (*p) {
        pairs += p;
        pairs += '=';
        p += std::strlen(p) + 1;
        pairs += p;
        pairs += ';';
        p += std::strlen(p) + 1;
    }
    EXPECT_EQ(pairs, "PinX=PosX;Width=Breite;");
    ASSERT_NE(rsvd_appcb.SectionNameMap, nullptr);
    // The comparison ends at the first null, so it sees just the first name of the chain.
    EXPECT_STREQ(rsvd_appcb.SectionNameMap, "Geometry");
    char lines[256];
    DWORD n = ReadIniSection(8007, lines, sizeof lines);
    // The nulls belong to the result: 10 bytes for the first line and 13 for the second make 23.
    // Both strings need an explicit length, or they would end at the first null.
    EXPECT_EQ(std::string(lines, n), std::string("PinX=PosX\0Width=Breite\0", 23));

    DWORD placement[4] = {};
    EXPECT_FALSE(ReadWindowPlacement("Basic Shapes", placement));
    const DWORD saved[4] = {10, 20, 30, 40};
    ASSERT_EQ(WriteWindowPlacement("Basic Shapes", saved), kErrNone);
    // Placements are swapped pairwise like FramePosition, in the text only: the array read below
    // matches the one saved.
    EXPECT_EQ(IniValue("StencilServer", "Basic Shapes"), "20 10 40 30");
    ASSERT_TRUE(ReadWindowPlacement("Basic Shapes", placement));
    EXPECT_EQ(std::vector<DWORD>(placement, placement + 4), std::vector<DWORD>(saved, saved + 4));

    // In stencil-server mode only the frame position is written.
    rsvd_appcb.StencilServerMode = 1;
    SetAppString(APPCB_OFFSET(StencilServerFile), "C:\\S.PXS");
    // A change that a normal save would write, so its absence below shows that the mode held it
    // back.
    rsvd_appcb.SnapGridX = 9;
    ASSERT_EQ(SaveIniSettings(), kErrNone);
    EXPECT_EQ(IniValue("application", "SnapGridX"), "(absent)");
    // In this mode the frame position is filed under the path of the stencil file.
    EXPECT_NE(IniValue("StencilServer", "C:\\S.PXS"), "(absent)");
    rsvd_appcb.StencilServerMode = 0;
}

TEST_F(Settings, SmallHelpers) {
    char out[16];
    BytesToHex("AB", out, sizeof out);
    EXPECT_STREQ(out, "0x4142");
    // Seven bytes hold "0x", four digits and the null, so two bytes are shown and the rest
    // dropped. One byte needs five, so the four given below leave an empty text rather than a
    // partial number.
    BytesToHex("ABCDEF", out, 7);
    EXPECT_STREQ(out, "0x4142");
    BytesToHex("A", out, 4);
    EXPECT_STREQ(out, "");

    char folder[MAX_PATH];
    SetAppString(APPCB_OFFSET(FiltersPath32), "C:\\filters");
    ASSERT_EQ(GetFiltersFolder(folder, MAX_PATH), kErrNone);
    EXPECT_STREQ(folder, "C:\\filters\\");
    // The last part is a file pattern, so it is cut off and the folder before it stays.
    SetAppString(APPCB_OFFSET(FiltersPath32), "\\filters\\*.flt");
    ASSERT_EQ(GetFiltersFolder(folder, MAX_PATH), kErrNone);
    EXPECT_STREQ(folder, "\\filters\\");
    // A relative folder is completed to a full path, hence the check for the drive colon. The last
    // 16 characters are the 15 given here plus the closing backslash.
    SetAppString(APPCB_OFFSET(FiltersPath32), "system\\filter32");
    ASSERT_EQ(GetFiltersFolder(folder, MAX_PATH), kErrNone);
    std::string f = folder;
    EXPECT_EQ(f.substr(f.size() - 16), "system\\filter32\\");
    EXPECT_EQ(f[1], ':');

    ReadKeyboardType();
    EXPECT_EQ(rsvd_appcb.KeyboardWord, 0);
    EXPECT_EQ(rsvd_appcb.KeyboardLayoutNamed, 0u);
}

}  // namespace
