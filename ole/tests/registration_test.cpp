// The registration as each start runs it: what it writes for the flags and
// the platform (golden dumps of the classes root and the application path),
// when the check finds it current, what "/u" removes, UNC paths on network
// drives, and a registry that cannot be changed.
#include "ole/registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "ole/registry_lookups.h"
#include "platform/com/guid.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/network_drives.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"
#include "platform/registry/registry.h"
#include "shell/application_state.h"
#include "shell/commands/command_line.h"
#include "shell/commands/startup_alerts.h"

namespace {

// The set holds 0x8 and 0x800 but neither 0x10 nor 0x200. The tests reach the other cases by
// clearing one of the first two or adding one of the others.
constexpr DWORD kDefaultFlags = 0x1D6F;
constexpr char kProgram[] = "Z:\\opt\\Plexa\\plexa32";
constexpr char kAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// Keeps the ids in the order the alerts came. SetUp empties it, so comparing it with a one-element
// vector also proves that the alert came only once.
std::vector<UINT> g_alerts;
// Answers without recording, so g_alerts speaks only of alerts raised by string id.
int CatchText(UINT, const char*) { return 1; }  // OK
int CatchString(UINT, UINT id, va_list) {
    g_alerts.push_back(id);
    return 1;  // OK
}

// The module's own path is brought to its form on the default drive, so that Dump can find it in
// the registered values.
std::string LibraryPath() {
    char path[265] = {};
    GetModuleFileNameA(GetModuleHandleA("PLXLIB32.DLL"), path, sizeof path);
    std::string shared;
    WinPathOnDefaultDrive(path, &shared);
    return shared;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An example: in "aXbX" with "X" to "<P>" the first hit is at 1 and the next
// search starts at 4.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // An empty search text is found at every position, and the loop would not end.
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Every key below the handle, depth first in name order, with its values.
void DumpKey(HKEY key, const std::string& path, std::ostringstream& out) {
    // The handle's own key comes first, under the path passed in; the classes root is passed an
    // empty one and shows as "[]".
    out << "[" << path << "]\n";
    char name[300];
    BYTE data[600];
    for (DWORD i = 0;; ++i) {
        // Both sizes go in as the buffer's capacity and come back as the length read, so they are
        // set again for each value. Otherwise a short value would shrink the room for the next
        // one.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        std::string value(reinterpret_cast<char*>(data), dataSize);
        // String data is stored with its closing zero. One zero is dropped so that it does not end
        // up in the golden text.
        if (!value.empty() && value.back() == 0) value.pop_back();
        // A key's default value has an empty name and is shown as "@".
        out << (name[0] ? name : "@") << " = \"" << value << "\"\n";
    }
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        HKEY sub = 0;
        // ASSERT_EQ returns from the function it stands in, which must be void for that. This is
        // why the text leaves through the stream and not as a result; a failure ends this level
        // only.
        ASSERT_EQ(RegOpenKeyExA(key, name, 0, KEY_READ, &sub), ERROR_SUCCESS);
        // A key directly below the root gets its bare name, without a leading backslash; the
        // deeper ones are joined to their parent's path.
        DumpKey(sub, path.empty() ? name : path + "\\" + name, out);
        RegCloseKey(sub);
    }
}

// The classes root and the application paths, with the program's and the
// library's paths as <P> and <LIB>.
std::string Dump(const std::string& program = kProgram) {
    std::ostringstream out;
    HKEY root = 0;
    // A root that cannot be opened adds nothing to the text, not even its "[]" line.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root) == ERROR_SUCCESS) {
        DumpKey(root, "", out);
        RegCloseKey(root);
    }
    HKEY paths = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPath, 0, KEY_READ, &paths) == ERROR_SUCCESS) {
        DumpKey(paths, "HKEY_LOCAL_MACHINE\\...\\App Paths", out);
        RegCloseKey(paths);
    }
    const std::string library = LibraryPath();
    // The order matters: the library's full path must become <LIB> before its folder becomes <LF>,
    // or the folder's replacement would break up the full path and <LIB> would not appear.
    std::string text = Replaced(out.str(), program, "<P>");
    text = Replaced(text, library, "<LIB>");
    // The folder keeps its last separator. If the path has none, npos + 1 is 0, the folder is
    // empty and Replaced returns the text as it is.
    return Replaced(text, library.substr(0, library.find_last_of("\\/") + 1), "<LF>");
}

// Tells a key that cannot be opened from a value that cannot be read by two different texts, so a
// test can expect either. With a null name the key's default value is read.
std::string Value(HKEY root, const std::string& key, const char* name = nullptr) {
    HKEY k = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    char text[300] = {};
    // One byte less than the buffer is offered, so the last zero stays and the text ends even if
    // the data carries no zero of its own.
    DWORD size = sizeof text - 1, type = 0;
    const LONG r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(k);
    return r == ERROR_SUCCESS ? std::string(text) : "<no value>";
}
std::string Classes(const std::string& key) { return Value(HKEY_CLASSES_ROOT, key); }

// The platform as the control block and the layer both report it.
void OnPlatform(char kind) {
    // Both places are set together, so that code asking one of them cannot see another platform
    // than code asking the other. Any kind but 'x' is reported as Windows NT.
    rsvd_appcb.PlatformKind = kind;
    SetReportedPlatform(kind == 'x' ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32_NT);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline that ends the text adds no empty line: "a\nb\n" gives two lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test a registry and a WIN.INI of its own below a folder named by the process id, and
// puts back the process-wide state it changes: the alert catchers, the switches, the platform and
// the environment variable. What a test sets beyond these it must undo itself.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("registration_" + std::to_string(getpid()));
        // A process that ended early may have left a folder under the same id; its registry would
        // make the first check find keys.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The variable is set before the reload, so the reload already runs with the test's folder
        // in the environment.
        setenv("PLEXA_WINDIR", folder.c_str(), 1);
        RegistryReloadForTest();
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");  // the executable's resources
        OnPlatform('n');
        App().switches = StartupSwitches{};
        g_alerts.clear();
        SetAlertBoxShower(CatchText, CatchString);
    }
    void TearDown() override {
        SetAlertBoxShower(nullptr, nullptr);
        App().switches = StartupSwitches{};
        OnPlatform('n');
        RegistryReloadForTest();
        std::filesystem::remove_all(folder);
        unsetenv("PLEXA_WINDIR");
    }

    // Compares the dump with a file from the test data. With PLEXA_WRITE_GOLDEN set the dump is
    // written to that file first and then read back, so such a run records the present state and
    // does not test it.
    void ExpectGolden(const char* name) {
        const std::string dump = Dump();
        const std::string path = std::string(PLEXA_TEST_DATA) + "/" + name;
        // The stream is a temporary: it is closed at the end of this statement, before ReadFile
        // opens the same file.
        if (std::getenv("PLEXA_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << dump;
        // The first line that differs, rather than the whole dump.
        const std::vector<std::string> got = Lines(dump), want = Lines(ReadFile(path));
        // Runs to the longer of the two, so lines lacking at the end of either side count as a
        // difference; the shorter side then shows as "<end>".
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            const std::string a = i < got.size() ? got[i] : "<end>", b = i < want.size() ? want[i] : "<end>";
            if (a != b) {
                ADD_FAILURE() << name << " line " << i + 1 << ": got \"" << a << "\", want \"" << b << "\"";
                break;
            }
        }
    }

    std::filesystem::path folder;
};

TEST_F(Registration, TheDefaultFlagsWriteEveryGroupOfThePlatform) {
    // With 1 the check runs first and an equal registration is left alone; with 0 it is written in
    // any case. Here the registry is still empty, so the check finds a difference and everything
    // is written.
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    ExpectGolden("registration_nt.txt");
    // The number behind the comma is negative because it names the icon by its resource id and not
    // by its position.
    EXPECT_EQ(Classes("Plexa.Drawing.4\\DefaultIcon"), std::string(kProgram) + ",-25");

    // Windows 95 adds the icon handler and the quick viewers, the handler
    // library beside the executable while the system folder lacks it.
    RegistryReloadForTest();
    // The NT registration has to go first. Its keys would otherwise stay in the second dump
    // wherever the Windows 95 run does not overwrite them.
    std::filesystem::remove(RegistryFileHostPath());
    RegistryReloadForTest();
    OnPlatform('x');
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    ExpectGolden("registration_95.txt");
    // "%1" stands for the document itself: the shell asks the icon handler for each file instead
    // of taking one icon for the type.
    EXPECT_EQ(Classes("Plexa.Drawing.4\\DefaultIcon"), "%1");
    EXPECT_EQ(Classes("CLSID\\{000D1020-0000-0000-C000-000000000046}\\InProcServer32"), "Z:\\opt\\Plexa\\Plxshe32.dll");
    EXPECT_TRUE(g_alerts.empty());
}

// Without release 4 the current class is release 3 and nothing emulates; with
// neither conversion nor emulation the older classes name no other.
TEST_F(Registration, TheFlagsChooseTheCurrentClassAndTheConversion) {
    // The release 2 class has no column of its own in the table: its AutoConvertTo is expected to
    // equal that of release 3.
    const std::string r2 = "CLSID\\{00021A00-0000-0000-C000-000000000046}\\";
    const std::string r3 = "CLSID\\{00021A01-0000-0000-C000-000000000046}\\";
    struct Case {
        DWORD flags;
        const char* curVer;
        const char* ole1ConvertsTo;
        const char* r3AutoConvert;
        const char* r3TreatAs;
        const char* r3Readable;
    } cases[] = {
        {kDefaultFlags, "Plexa.Drawing.4", "{00021A11-0000-0000-C000-000000000046}",
         "{00021A11-0000-0000-C000-000000000046}", "<no key>", "PLEXA Shapes"},
        {kDefaultFlags & ~0x800u, "Plexa.Drawing.3", "{00021A01-0000-0000-C000-000000000046}", "<no key>",
         "<no key>", "PLEXA Shapes"},
        {kDefaultFlags & ~0x8u, "Plexa.Drawing.4", "{00021A11-0000-0000-C000-000000000046}", "<no key>",
         "<no key>", "PLEXA 4.0 Shapes,PLEXA Shapes"},
        {(kDefaultFlags & ~0x8u) | 0x10, "Plexa.Drawing.4", "{00021A11-0000-0000-C000-000000000046}", "<no key>",
         "{00021A11-0000-0000-C000-000000000046}", "PLEXA 4.0 Shapes,PLEXA Shapes"},
    };
    // All cases run over the same registry, so a "<no key>" also proves a removal. The first case
    // writes AutoConvertTo for release 3 and the second, without 0x800, must find it gone. The 0
    // passed below writes without asking the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        UpdateRegistry(kProgram, 0, c.flags);
        EXPECT_EQ(Classes("Plexa.Drawing\\CurVer"), c.curVer);
        for (const char* extension : {".pxd", ".pxs", ".pxt", ".pxw"}) EXPECT_EQ(Classes(extension), c.curVer);
        // The OLE 1 class converts to the current class in every case, also with 0x8 clear: that
        // flag governs the release 2 and 3 classes only.
        EXPECT_EQ(Classes("CLSID\\{00030021-0000-0000-C000-000000000046}\\AutoConvertTo"), c.ole1ConvertsTo);
        EXPECT_EQ(Classes(r3 + "AutoConvertTo"), c.r3AutoConvert);
        EXPECT_EQ(Classes(r2 + "AutoConvertTo"), c.r3AutoConvert);
        EXPECT_EQ(Classes(r3 + "TreatAs"), c.r3TreatAs);
        EXPECT_EQ(Classes(r3 + "AutoTreatAs"), c.r3TreatAs);
        // Release 3 lists the format of release 4 as readable only where release 4 is registered
        // and its own class is not converted, as in the last two cases.
        EXPECT_EQ(Classes(r3 + "Conversion\\Readable\\Main"), c.r3Readable);
        // 0 means that the registration is current, 1 that something differs.
        EXPECT_EQ(CheckCurVer(kProgram, nullptr, c.flags), 0) << "what was written is current";
    }
}

// A second start from the same place finds everything equal: nothing is
// written, not even a value the check does not look at. "/r" writes anyway.
TEST_F(Registration, ASecondStartWritesNothing) {
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    // Marks a value that the check does not read. If the mark survives, nothing was written; if it
    // is gone, everything was written again.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Plexa.Drawing", REG_SZ, "changed by hand", 0), ERROR_SUCCESS);
    const std::string file = ReadFile(RegistryFileHostPath());
    struct stat before {};
    ASSERT_EQ(stat(RegistryFileHostPath().c_str(), &before), 0);
    EXPECT_EQ(CheckCurVer(kProgram, nullptr, kDefaultFlags), 0);
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    struct stat after {};
    ASSERT_EQ(stat(RegistryFileHostPath().c_str(), &after), 0);
    // The time is compared as well as the content, since a rewrite with the same bytes would leave
    // the content equal. The nanoseconds catch a rewrite within the same second.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(ReadFile(RegistryFileHostPath()), file);
    EXPECT_EQ(Classes("Plexa.Drawing"), "changed by hand");

    // With 0 the check is not asked, so the changed value is written over although the check still
    // finds the registration current.
    UpdateRegistry(kProgram, 0, kDefaultFlags);  // "/r" or "/s"
    EXPECT_EQ(Classes("Plexa.Drawing"), "PLEXA Drawing");
}

// What the check finds different, and the rewrite that follows.
TEST_F(Registration, TheCheckFindsWhatDiffersAndTheNextStartRewrites) {
    const std::string r2 = "CLSID\\{00021A00-0000-0000-C000-000000000046}\\";
    UpdateRegistry(kProgram, 1, kDefaultFlags);

    // The program moved: every server path follows it.
    const char moved[] = "Z:\\opt\\Moved\\plexa32";
    // The check only reports and leaves the registry as it is; the update that follows makes the
    // change.
    EXPECT_EQ(CheckCurVer(moved, nullptr, kDefaultFlags), 1);
    UpdateRegistry(moved, 1, kDefaultFlags);
    EXPECT_EQ(Classes("CLSID\\{00021A11-0000-0000-C000-000000000046}\\LocalServer32"), moved);
    EXPECT_EQ(Classes("TarnwightPLEXA10\\protocol\\StdFileEditing\\server"), moved);
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, std::string(kAppPath) + "\\plexa32"), moved);
    // The folder is written without a backslash at its end.
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, std::string(kAppPath) + "\\plexa32", "Path"), "Z:\\opt\\Moved");
    EXPECT_EQ(Classes("CLSID\\{00021AA3-0000-0000-C000-000000000046}\\InprocServer32"), "Z:\\opt\\Moved\\shapedb32.so");

    // From conversion to emulation: the AutoConvertTo keys left behind are found.
    const DWORD emulate = (kDefaultFlags & ~0x8u) | 0x10;
    // The path is unchanged here, so the 1 comes from the flags alone: 0x8 is cleared and 0x10
    // set.
    EXPECT_EQ(CheckCurVer(moved, nullptr, emulate), 1);
    UpdateRegistry(moved, 1, emulate);
    EXPECT_EQ(Classes(r2 + "AutoConvertTo"), "<no key>");
    EXPECT_EQ(Classes(r2 + "TreatAs"), "{00021A11-0000-0000-C000-000000000046}");
    EXPECT_EQ(CheckCurVer(moved, nullptr, emulate), 0);
    // Back: the TreatAs keys are found.
    EXPECT_EQ(CheckCurVer(moved, nullptr, kDefaultFlags), 1);

    // Each value the check reads, differing alone.
    const char* const kChecked[] = {
        "TarnwightPLEXA20\\protocol\\StdFileEditing\\server",
        "CLSID\\{00021A01-0000-0000-C000-000000000046}\\LocalServer32",
        "Plexa.Drawing\\CurVer",
        "CLSID\\{00021AA3-0000-0000-C000-000000000046}\\InprocServer32",
    };
    for (const char* key : kChecked) {
        // The 0 restores what the round before has deleted. Together with the check for 0 on the
        // next line it makes sure that the 1 further down rests on this one key.
        UpdateRegistry(moved, 0, kDefaultFlags);
        ASSERT_EQ(CheckCurVer(moved, nullptr, kDefaultFlags), 0);
        ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, key), ERROR_SUCCESS) << key;
        EXPECT_EQ(CheckCurVer(moved, nullptr, kDefaultFlags), 1) << key;
    }
    // Case does not matter.
    UpdateRegistry(moved, 0, kDefaultFlags);
    // Only the letters' case differs from the registered path, and the check takes both as the
    // same program.
    EXPECT_EQ(CheckCurVer("z:\\OPT\\MOVED\\PLEXA32", nullptr, kDefaultFlags), 0);
}

// "/u" removes every key and WIN.INI entry of the flags and writes nothing,
// also when the check would find the registration current; on both platforms.
TEST_F(Registration, UnregisteringRemovesEverythingAndWritesNothing) {
    for (char platform : {'n', 'x'}) {
        SCOPED_TRACE(platform);
        OnPlatform(platform);
        // The first round leaves the removing switch set. Without this the second round's first
        // update would remove and not write, and there would be nothing to unregister.
        App().switches = StartupSwitches{};
        UpdateRegistry(kProgram, 1, kDefaultFlags);
        // The entries that go are named after classes of the program or its extension; "Other"
        // stands in the same section and must survive.
        WriteProfileStringA("embedding", "TarnwightPLEXA10", "old server");
        WriteProfileStringA("embedding", "Plexa.Drawing.4", "old server");
        WriteProfileStringA("embedding", "Other", "kept");
        WriteProfileStringA("Extensions", "pxd", "plexa32 ^.pxd");
        RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 0);  // not the program's
        // This bit turns the next update into a removal, although that call passes 1 and the
        // registration is current.
        App().switches.bits = kSwitchUnattended;
        UpdateRegistry(kProgram, 1, kDefaultFlags);
        // The parents of what was removed stay.
        EXPECT_EQ(Dump(), std::string("[]\n[.txt]\n@ = \"txtfile\"\n[CLSID]\n[FileType]\n") +
                              (platform == 'x' ? "[QuickView]\n" : "") + "[HKEY_LOCAL_MACHINE\\...\\App Paths]\n");
        char value[32];
        // The result is the number of characters copied without the zero: 4 for the default
        // "gone", which proves the entry is absent. An entry left in place would give 10 for "old
        // server".
        EXPECT_EQ(GetProfileStringA("embedding", "TarnwightPLEXA10", "gone", value, sizeof value), 4u);
        EXPECT_EQ(GetProfileStringA("embedding", "Plexa.Drawing.4", "gone", value, sizeof value), 4u);
        EXPECT_EQ(GetProfileStringA("Extensions", "pxd", "gone", value, sizeof value), 4u);
        GetProfileStringA("embedding", "Other", "", value, sizeof value);
        EXPECT_STREQ(value, "kept");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt");
    }
}

// With 0x200 a program on a network drive is registered by its UNC name.
TEST_F(Registration, PathsOnANetworkDriveAreWrittenInUncForm) {
    // The share is a plain folder. The mount table written below says that //server/tools is
    // mounted there, so no network is needed.
    const std::filesystem::path share = folder / "share";
    std::filesystem::create_directories(share);
    const std::string table = (folder / "mounts").string();
    // The temporary stream is closed at the end of the statement, so the table is complete before
    // it is made known.
    std::ofstream(table) << "//server/tools " << share.string() << " cifs rw 0 0\n";
    SetMountTableForTest(table.c_str());
    // With N: on the share, N:\Plexa\plexa32 lies in the mounted folder, and the mount's name
    // takes the place of the drive: \\server\tools\Plexa\plexa32.
    ASSERT_TRUE(SetDriveMapping('N', share.c_str()));
    const char program[] = "N:\\Plexa\\plexa32";
    UpdateRegistry(program, 1, kDefaultFlags | 0x200);
    const char unc[] = "\\\\server\\tools\\Plexa\\plexa32";
    EXPECT_EQ(Classes("CLSID\\{00021A11-0000-0000-C000-000000000046}\\LocalServer32"), unc);
    // Program and document are quoted separately, so that a path with spaces stays one argument.
    EXPECT_EQ(Classes("Plexa.Drawing.4\\Shell\\Open\\Command"), std::string("\"") + unc + "\" \"%1\"");
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, std::string(kAppPath) + "\\plexa32", "Path"), "\\\\server\\tools\\Plexa");
    // The check is given the UNC form, the same text as was registered.
    EXPECT_EQ(CheckCurVer(unc, nullptr, kDefaultFlags | 0x200), 0);
    // Without the flag the path is taken on the default drive, as every
    // process reads it.
    UpdateRegistry(program, 1, kDefaultFlags);
    // Z: stands for the root of the host's file system, so the host path follows the drive
    // directly and only its slashes have to be turned.
    std::string onZ = "Z:" + (share / "Plexa" / "plexa32").string();
    for (char& ch : onZ)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(Classes("CLSID\\{00021A11-0000-0000-C000-000000000046}\\LocalServer32"), onZ);
    // TearDown resets neither the drive nor the mount table, so both are undone here for the tests
    // that follow.
    SetDriveMapping('N', nullptr);
    SetMountTableForTest(nullptr);
}

// A registry that cannot be changed: alert 26400 once, nothing written, and
// the start goes on.
TEST_F(Registration, AClassesRootThatCannotBeOpenedAlertsAndWritesNothing) {
    // A folder in the place of the registry file cannot be opened as a file, not even by root,
    // whom missing permissions would not stop.
    std::filesystem::create_directories(RegistryFileHostPath());
    RegistryReloadForTest();
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    EXPECT_EQ(g_alerts, std::vector<UINT>{26400});
    EXPECT_EQ(Classes("Plexa.Drawing"), "<no key>");
    EXPECT_TRUE(std::filesystem::is_directory(RegistryFileHostPath()));
    g_alerts.clear();
    // The removal meets the same folder and must alert just as the writing does.
    App().switches.bits = kSwitchUnattended;
    UpdateRegistry(kProgram, 1, kDefaultFlags);
    EXPECT_EQ(g_alerts, std::vector<UINT>{26400});
}

// The start decides: embedding, "noreg" and flags 0 leave the registry alone;
// no switch checks first; "r" writes.
TEST_F(Registration, TheStartRegistersOnlyWhenItMay) {
    struct Case {
        bool embedding;
        DWORD bits;
        DWORD flags;
        // Whether Plexa.Drawing\CurVer is there after the start.
        bool writes;
    } cases[] = {
        {true, 0, kDefaultFlags, false},
        {false, kSwitchNoReg, kDefaultFlags, false},
        {false, 0, 0, false},
        {false, 0, kDefaultFlags, true},
        {false, kSwitchRegister, kDefaultFlags, true},
    };
    for (const Case& c : cases) {
        // The subkeys go first, since on Windows NT RegDeleteKeyA refuses a key that still has
        // some. The absent CurVer also gives the check a difference, so the case without switches
        // has a reason to write.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Plexa.Drawing\\CurVer");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Plexa.Drawing\\CLSID");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Plexa.Drawing");
        App().switches = StartupSwitches{};
        App().switches.embedding = c.embedding;
        App().switches.bits = c.bits;
        // The start takes its flags from the control block and not from an argument.
        rsvd_appcb.RegistrationFlags = c.flags;
        UpdateRegistryAtStart();
        // If nothing was written, Classes answers "<no key>", the comparison is false and must
        // equal writes.
        EXPECT_EQ(Classes("Plexa.Drawing\\CurVer") == "Plexa.Drawing.4", c.writes) << c.embedding << c.bits << c.flags;
    }
    // TearDown leaves this field alone, so it is cleared here.
    rsvd_appcb.RegistrationFlags = 0;
}

// An OLE 1 class's server: its LocalServer, else its ProgID's server.
const CLSID kOle1 = {0x00030021, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Counts as an OLE 1 class for IsOle1 but is registered nowhere, which leads the search to its
// failure.
const CLSID kOther = {0x00030099, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The first field is enough to tell these two from the OLE 2 class 00021A11 used below.
BOOL IsOle1(REFCLSID id) { return id.Data1 == kOle1.Data1 || id.Data1 == kOther.Data1; }
const Ole1ClassServices kOle1Classes = {&IsOle1};

TEST_F(Registration, AnOle1ClassesServerIsFoundByItsClassOrItsProgId) {
    // Ole1ServerPath is one of the control block's strings, so they are set up before the first
    // search and freed after the last.
    ASSERT_EQ(InitAppStrings(), 0);
    RegisterOle1ClassServices(&kOle1Classes);
    UpdateRegistry(kProgram, 1, kDefaultFlags);  // the ProgID's server only
    // 0 means no error; the path found is left in Ole1ServerPath.
    EXPECT_EQ(FindOle1Server(kOle1), 0);
    EXPECT_STREQ(rsvd_appcb.Ole1ServerPath, kProgram);
    // The ProgID's server is still registered, so the result below shows that the class's own
    // LocalServer goes first.
    RegSetValueA(HKEY_CLASSES_ROOT, "CLSID\\{00030021-0000-0000-C000-000000000046}\\LocalServer", REG_SZ,
                 "C:\\Old\\server.exe", 0);
    EXPECT_EQ(FindOle1Server(kOle1), 0);
    EXPECT_STREQ(rsvd_appcb.Ole1ServerPath, "C:\\Old\\server.exe");
    EXPECT_EQ(FindOle1Server(kOther), 1401);  // registered nowhere
    // A failed search empties the path, so the server found before is not taken for this class.
    EXPECT_STREQ(rsvd_appcb.Ole1ServerPath, "");
    // A marker: for a class that is not OLE 1 the search returns 0 and must leave the string
    // untouched.
    SetAppString(APPCB_OFFSET(Ole1ServerPath), "kept");
    const CLSID ole2 = {0x00021A11, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    EXPECT_EQ(FindOle1Server(ole2), 0);
    EXPECT_STREQ(rsvd_appcb.Ole1ServerPath, "kept");
    RegisterOle1ClassServices(nullptr);
    EXPECT_EQ(FindOle1Server(kOther), 0);  // nothing tells OLE 1 classes apart: none is one
    FreeAppStrings();

    EXPECT_STREQ(UnknownTypeText(0), "DontKnow");
    EXPECT_STREQ(UnknownTypeText(5), "DontKnow");
    EXPECT_NE(UnknownTypeText(0), UnknownTypeText(1));
    // GuidToString appends to the text already there, and the size is that of the whole buffer.
    // The result takes 6 + 38 characters and the zero, 45 bytes in all.
    char key[64] = "CLSID\\";
    GuidToString(key, sizeof key, kOle1);
    EXPECT_STREQ(key, "CLSID\\{00030021-0000-0000-C000-000000000046}");
    // Ten bytes cannot hold those 45, so nothing is appended and the prefix stays as it was.
    char small[10] = "CLSID\\";
    GuidToString(small, sizeof small, kOle1);
    EXPECT_STREQ(small, "CLSID\\");
}

}  // namespace
