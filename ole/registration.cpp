/*
 * Writes, checks and removes the program's registration: its keys under the classes root, its App
 * Paths entry and, on removal, its old profile entries. Flag bits choose the groups of keys
 * concerned. UpdateRegistryAtStart decides whether a start touches the registry at all;
 * UpdateRegistry settles the program and library paths, then removes the keys, or lets CheckCurVer
 * compare them and RegisterAllKeys rewrite them. A rewrite removes the flagged groups first and
 * then writes them, and some later writers replace values of earlier ones. Check and write must
 * build values alike, or every checked start would register again.
 */
#include "ole/registration.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/component/class_catalogue.h"
#include "core/text/resource_loaders.h"
#include "platform/com/guid.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/network_drives.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "shell/application_state.h"
#include "shell/commands/command_line.h"
#include "shell/commands/startup_alerts.h"

namespace {

constexpr size_t kPathBuffer = 265;
constexpr size_t kCompared = 256;  // values compare on their first 256 characters

// Strings of the executable's table.
constexpr UINT kStrVersionIndependentType = 5021, kStrAutomationType = 5022, kStrRelease3Automation = 5026,
               kStrRelease4Automation = 5028, kStrEditVerb = 5030, kStrOpenVerb = 5031, kStrEditClassVerb = 5033,
               kStrOpenClassVerb = 5034, kStrShortType = 5036, kStrLibraryFile = 5038, kStrProxy16File = 5039,
               kStrFirstExtension = 5040, kStrDefaultExtension = 5171, kStrShellHandlerFile = 5176,
               kStrUIObjectType = 5180;

constexpr char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr char kVersionIndependentProgId[] = "Plexa.Drawing";
constexpr char kFiguresFormat[] = "PLEXA Figures";
constexpr char kShapesFormat[] = "PLEXA Shapes";
constexpr char kRelease4Format[] = "PLEXA 4.0 Shapes";
constexpr char kRelease4Readable[] = "PLEXA 4.0 Shapes,PLEXA Figures,PLEXA Shapes";

// A drawing class of one release.
struct DrawingClass {
    // The flag that selects this class for writing, checking and removal.
    DWORD bit;
    const char* progId;
    DWORD id;       // first field of the class id {xxxxxxxx-0000-0000-C000-000000000046}
    UINT userType;  // string
    const char* ownFormat;
};
// It has no format of its own, and WriteDataFormats and WriteConversion build strings from
// ownFormat, so this class is written by WriteOle1Class and not by WriteDrawingClass.
const DrawingClass kRelease1 = {kRegisterOle1Class, "TarnwightPLEXA10", 0x00030021, 5025, nullptr};
const DrawingClass kRelease2 = {kRegisterRelease2, "TarnwightPLEXA20", 0x00021A00, 5024, kFiguresFormat};
const DrawingClass kRelease3 = {kRegisterRelease3, "Plexa.Drawing.3", 0x00021A01, 5023, kShapesFormat};
const DrawingClass kRelease4 = {kRegisterRelease4, "Plexa.Drawing.4", 0x00021A11, 5027, kRelease4Format};

constexpr DWORD kAutomationClass = 0x00021A20, kProxyClass = 0x00021A03, kProxyClass2 = 0x00021A90,
                kUIObjectClass = 0x000D0201, kIconHandlerClass = 0x000D1020;
// The shape database server beside the library, found by its class id.
constexpr DWORD kShapeDataClass = 0x00021AA3;
constexpr char kShapeDataType[] = "Shape Data Object", kShapeDataFile[] = "shapedb32.so";

// The one source of class id text for keys and values, so that what is written, checked and
// removed always has the same spelling.
std::string ClassKey(DWORD id) {
    char text[kGuidTextLength + 1] = {};
    GuidToStringA(FrameworkGuid(id), text, sizeof text);
    return text;
}
std::string ClsidPath(DWORD id) { return "CLSID\\" + ClassKey(id); }
std::string Text(UINT id) { return LoadResText(id); }

// The newest drawing class the flags register, null for none.
const DrawingClass* CurrentClass(DWORD flags) {
    // Tested newest first: with the bits of releases 2 and 4 both set the answer is release 4. The
    // OLE 1 class is never current, so its bit alone gives null.
    if (flags & kRegisterRelease4) return &kRelease4;
    if (flags & kRegisterRelease3) return &kRelease3;
    if (flags & kRegisterRelease2) return &kRelease2;
    return nullptr;
}
// Empty when no current class is flagged; callers then write or compare an empty value.
std::string CurrentProgId(DWORD flags) {
    const DrawingClass* c = CurrentClass(flags);
    return c ? c->progId : "";
}
std::string CurrentClassKey(DWORD flags) {
    const DrawingClass* c = CurrentClass(flags);
    return c ? ClassKey(c->id) : "";
}

bool Windows95() { return rsvd_appcb.PlatformKind == 'x'; }

// The pieces of the two paths the values are built from.
struct Paths {
    std::string program;        // P
    std::string programFolder;  // PF, without a trailing separator
    std::string exeName;        // EXE
    std::string libraryFolder;  // LF, with its trailing separator
    std::string library;
};
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }
// Cuts at the last separator of either kind: "C:\Plexa\plexa.exe" gives the folder "C:\Plexa" and
// the name "plexa.exe", while a library "C:\Plexa\x.dll" gives "C:\Plexa\" with its separator. A
// path without a separator has an empty folder, and null counts as an empty path.
Paths SplitPaths(const char* program, const char* library) {
    Paths p;
    p.program = program ? program : "";
    p.library = library ? library : "";
    const size_t cut = LastSeparator(p.program);
    p.programFolder = cut == std::string::npos ? "" : p.program.substr(0, cut);
    p.exeName = cut == std::string::npos ? p.program : p.program.substr(cut + 1);
    const size_t libraryCut = LastSeparator(p.library);
    p.libraryFolder = libraryCut == std::string::npos ? "" : p.library.substr(0, libraryCut + 1);
    return p;
}

// Writing. A failing write of one value is not checked: the next start's
// check finds the registration different and writes it again.
void Set(HKEY root, const std::string& key, const std::string& value) {
    // Sets the key's default value. RegSetValueA makes the missing keys of the path itself, so
    // writers need not create parents first.
    RegSetValueA(root, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
}
void SetNamed(HKEY root, const std::string& key, const char* name, const std::string& value) {
    HKEY k = 0;
    if (RegCreateKeyA(root, key.c_str(), &k) != ERROR_SUCCESS) return;
    // Here the size counts the ending zero, unlike the length that Set passes to RegSetValueA.
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
}
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Classes are told apart by address, here and in the writers below, so they must be passed as
// references or pointers to the constants above; a copy would match none of them.
bool Insertable(const DrawingClass& c) { return &c == &kRelease4; }
const char* Mark(const DrawingClass& c) { return Insertable(c) ? "Insertable" : "NotInsertable"; }

// The keys under the class's program id: type name, class id, shell commands and the OLE 1 editing
// protocol. WriteOle1Class uses them too, so nothing here may need ownFormat.
void WriteProgIdKeys(HKEY root, const DrawingClass& c, const Paths& p) {
    const std::string k = c.progId;
    Set(root, k, Text(c.userType));
    Set(root, k + "\\" + Mark(c), "");
    if (Insertable(c)) Set(root, k + "\\DocObject", "");
    Set(root, k + "\\CLSID", ClassKey(c.id));
    // A negative number after the comma names an icon by its resource id, a positive one or 0 by
    // its position.
    Set(root, k + "\\DefaultIcon", p.program + ",-25");
    // Both paths are quoted because either may hold spaces.
    Set(root, k + "\\Shell\\Open\\Command", Quoted(p.program) + " \"%1\"");
    Set(root, k + "\\Shell\\Print\\Command", Quoted(p.program) + " /p \"%1\"");
    // ClassDiffers compares this value with the bare program path; quotes or switches added here
    // would make every check find a difference.
    Set(root, k + "\\protocol\\StdFileEditing\\server", p.program);
    Set(root, k + "\\protocol\\StdFileEditing\\verb\\0", Text(kStrEditVerb));
    Set(root, k + "\\protocol\\StdFileEditing\\verb\\1", Text(kStrOpenVerb));
}

// The keys under the class id, for releases 2 to 4. LocalServer32 must stay the bare path, since
// ClassDiffers compares it as well.
void WriteClassKeys(HKEY root, const DrawingClass& c, const Paths& p) {
    const std::string k = ClsidPath(c.id);
    Set(root, k, Text(c.userType));
    Set(root, k + "\\" + Mark(c), "");
    if (&c == &kRelease4) {
        Set(root, k + "\\DocObject", "0");
        Set(root, k + "\\Printable", "");
    }
    Set(root, k + "\\ProgID", c.progId);
    Set(root, k + "\\MiscStatus", "0");
    // The in-process handler is OLE's own default one, so containers can show an object without
    // starting the program.
    Set(root, k + "\\InprocHandler32", "ole32.dll");
    Set(root, k + "\\LocalServer32", p.program);
    Set(root, k + "\\DefaultIcon", p.program + ", 0");
    Set(root, k + "\\DefaultExtension", Text(kStrDefaultExtension));
    Set(root, k + "\\VersionIndependentProgID", kVersionIndependentProgId);
    Set(root, k + "\\verb\\0", Text(kStrEditClassVerb));
    Set(root, k + "\\verb\\1", Text(kStrOpenClassVerb));
    Set(root, k + "\\AuxUserType\\2", Text(kStrShortType));
    Set(root, k + "\\AuxUserType\\3", Text(c.userType));
    // The native file's signature begins with "Plexa": bytes 0 to 4.
    if (&c == &kRelease2) Set(root, "FileType\\" + ClassKey(c.id) + "\\0", "0,5,FFFFFFFFFF,506C657861");
}

// Each GetSet value lists format, aspect, medium and direction, where direction 1 means the data
// can be fetched. Entries 0 and 1 are common to the three releases; those from 2 on are the
// class's native formats.
void WriteDataFormats(HKEY root, const DrawingClass& c) {
    const std::string k = ClsidPath(c.id) + "\\DataFormats\\";
    Set(root, k + "GetSet\\0", "3,1,32,1");
    Set(root, k + "GetSet\\1", "Embed Source,1,8,1");
    if (&c == &kRelease4) {
        // Release 4 also offers the formats of releases 2 and 3, so older programs can take its
        // data.
        Set(root, k + "GetSet\\2", std::string(kFiguresFormat) + ",1,1,1");
        Set(root, k + "GetSet\\3", std::string(kShapesFormat) + ",1,1,1");
        Set(root, k + "GetSet\\4", std::string(kRelease4Format) + ",1,1,1");
        Set(root, k + "PriorityCacheFormats\\0", kRelease4Format);
    } else {
        Set(root, k + "GetSet\\2", std::string(c.ownFormat) + ",1,1,1");
    }
    Set(root, k + "DefaultFile", c.ownFormat);
}

// States which formats the class can read and which it can also write back. For release 3 without
// conversion Readable is "PLEXA 4.0 Shapes,PLEXA Shapes"; with conversion it is "PLEXA Shapes"
// alone.
void WriteConversion(HKEY root, const DrawingClass& c, DWORD flags) {
    const std::string k = ClsidPath(c.id) + "\\Conversion\\";
    const bool convert = (flags & kRegisterAutoConvert) != 0;
    if (&c == &kRelease4) {
        Set(root, k + "Readable\\Main", kRelease4Readable);
        // With conversion on, older objects become release-4 objects, so only the release-4 format
        // is kept in place; otherwise all three can be.
        Set(root, k + "Readwritable\\Main", convert ? kRelease4Format : kRelease4Readable);
        return;
    }
    Set(root, k + "Readable\\Main", convert ? c.ownFormat : std::string(kRelease4Format) + "," + c.ownFormat);
    Set(root, k + "Readwritable\\Main", c.ownFormat);
}

// An older class converts to the release-4 class or is emulated by it.
void WriteEmulation(HKEY root, const DrawingClass& c, DWORD flags) {
    // Without release 4 among the flags there is no class to point to, and nothing is written.
    if (CurrentClass(flags) != &kRelease4) return;
    const std::string k = ClsidPath(c.id) + "\\";
    const std::string current = ClassKey(kRelease4.id);
    // Conversion wins when both bits are set. ClassDiffers follows the same precedence, so the two
    // must change together.
    if (flags & kRegisterAutoConvert) {
        Set(root, k + "AutoConvertTo", current);
    } else if (flags & kRegisterTreatAs) {
        Set(root, k + "TreatAs", current);
        Set(root, k + "AutoTreatAs", current);
    }
}

void WriteNotesFormats(HKEY root, const DrawingClass& c, DWORD flags) {
    if (!(flags & kRegisterNotesFormats)) return;
    const std::string protocol = std::string(c.progId) + "\\protocol\\StdFileEditing\\";
    Set(root, protocol + "SetDataFormats", "NotesDocInfo");
    Set(root, protocol + "RequestDataFormats", "NoteshNote,NotesDocAction");
    // The numbers start at 5 because WriteDataFormats uses up to 4 for release 4; a lower number
    // would overwrite one of its entries.
    const std::string k = ClsidPath(c.id) + "\\DataFormats\\GetSet\\";
    Set(root, k + "5", "NotesDocInfo,1,1,2");
    Set(root, k + "6", "NoteshNote,1,1,1");
    Set(root, k + "7", "NotesDocAction,1,1,1");
}

// Needs a class with an ownFormat, thus release 2, 3 or 4.
void WriteDrawingClass(HKEY root, const DrawingClass& c, const Paths& p, DWORD flags) {
    WriteProgIdKeys(root, c, p);
    WriteClassKeys(root, c, p);
    WriteDataFormats(root, c);
    WriteConversion(root, c, flags);
    // Release 4 is the target of conversion and emulation, so it is left out; it would otherwise
    // point to itself.
    if (&c != &kRelease4) WriteEmulation(root, c, flags);
    WriteNotesFormats(root, c, flags);
}

void WriteOle1Class(HKEY root, const Paths& p, DWORD flags) {
    WriteProgIdKeys(root, kRelease1, p);
    Set(root, kRelease1.progId, Text(kRelease1.userType));
    const std::string k = ClsidPath(kRelease1.id);
    Set(root, k, Text(kRelease1.userType));
    Set(root, k + "\\ProgID", kRelease1.progId);
    // OLE 1 objects convert to the newest flagged release whatever the conversion bit says; with
    // none flagged there is no target.
    if (CurrentClass(flags)) Set(root, k + "\\AutoConvertTo", CurrentClassKey(flags));
    Set(root, k + "\\Ole1Class", kRelease1.progId);
}

// Written on every registration. CheckCurVer compares CurVer, so adding release 4 to a release-3
// registration shows up as "Plexa.Drawing.3" against "Plexa.Drawing.4".
void WriteVersionIndependent(HKEY root, DWORD flags) {
    const std::string k = kVersionIndependentProgId;
    Set(root, k, Text(kStrVersionIndependentType));
    Set(root, k + "\\CurVer", CurrentProgId(flags));
    Set(root, k + "\\CLSID", CurrentClassKey(flags));
}

void WriteExtensions(HKEY root, DWORD flags) {
    // Four consecutive strings, 5040 to 5043, hold the extensions without their dot. RemoveAll
    // walks the same range, so a fifth extension has to be added in both places.
    for (UINT id = kStrFirstExtension; id < kStrFirstExtension + 4; ++id)
        Set(root, "." + Text(id), CurrentProgId(flags));
    const std::string shellNew = "." + Text(kStrFirstExtension) + "\\ShellNew";
    Set(root, shellNew, "");
    // An empty NullFile value makes the shell's New menu create an empty file; only the first
    // extension gets one.
    SetNamed(root, shellNew, "NullFile", "");
}

// The shape database server in the program folder.
std::string ShapeDataServerPath(const Paths& p) { return p.programFolder + "\\" + kShapeDataFile; }

// Writes the automation class, its program ids, two proxy classes and the shape database server.
// RemoveAll deletes the same keys under kRegisterAutomation, so a key added here needs its removal
// there.
void WriteAutomation(HKEY root, const Paths& p, DWORD flags) {
    const std::string app = ClsidPath(kAutomationClass), appKey = ClassKey(kAutomationClass);
    Set(root, app, Text(kStrRelease4Automation));
    Set(root, app + "\\LocalServer", p.program + " /Automation");
    Set(root, app + "\\ProgID", "Plexa.Application.4");
    Set(root, app + "\\VersionIndependentProgID", "Plexa.Application");
    Set(root, "Plexa.Application", Text(kStrAutomationType));
    Set(root, "Plexa.Application\\CLSID", appKey);
    Set(root, "Plexa.Application\\CurVer", "Plexa.Application.4");
    // Both proxy classes are served by the same two files, for 32-bit and 16-bit callers;
    // libraryFolder already ends in a separator.
    for (DWORD proxy : {kProxyClass, kProxyClass2}) {
        Set(root, ClsidPath(proxy), "");
        Set(root, ClsidPath(proxy) + "\\InprocServer32", p.libraryFolder + Text(kStrLibraryFile));
        Set(root, ClsidPath(proxy) + "\\InprocServer", p.libraryFolder + Text(kStrProxy16File));
    }
    // The ids of both releases lead to the one automation class, so clients asking for release 3
    // reach the same server.
    if (flags & kRegisterRelease3) {
        Set(root, "Plexa.Application.3", Text(kStrRelease3Automation));
        Set(root, "Plexa.Application.3\\CLSID", appKey);
    }
    if (flags & kRegisterRelease4) {
        Set(root, "Plexa.Application.4", Text(kStrRelease4Automation));
        Set(root, "Plexa.Application.4\\CLSID", appKey);
    }
    Set(root, ClsidPath(kShapeDataClass), kShapeDataType);
    // CheckCurVer builds this path with the same ShapeDataServerPath; both sides must go on
    // sharing it.
    Set(root, ClsidPath(kShapeDataClass) + "\\InprocServer32", ShapeDataServerPath(p));
}

// Served in process by the library itself, unlike the drawing classes, which start the program.
void WriteUIObjectClass(HKEY root, const Paths& p) {
    const std::string type = Text(kStrUIObjectType), id = ClassKey(kUIObjectClass);
    Set(root, "Plexa.UIObject", type);
    Set(root, "Plexa.UIObject\\CLSID", id);
    Set(root, ClsidPath(kUIObjectClass), type);
    Set(root, ClsidPath(kUIObjectClass) + "\\InprocServer32", p.library);
}

// The handler library: in the system folder when it is there, else beside
// the executable.
std::string ShellHandlerPath(const Paths& p) {
    const std::string name = Text(kStrShellHandlerFile);
    char system[kPathBuffer] = {};
    const UINT n = GetSystemDirectoryA(system, sizeof system);
    // GetSystemDirectoryA gives 0 on failure and the size it needs when the buffer is too small;
    // both cases fall through to the program folder. Past this test the text is not empty, so
    // back() is valid.
    if (n > 0 && n < sizeof system) {
        std::string h = system;
        if (h.back() != '\\' && h.back() != '/') h += '\\';
        h += name;
        // The system folder counts only when the file is really there.
        if (GetFileAttributesA(h.c_str()) != INVALID_FILE_ATTRIBUTES) return h;
    }
    return p.programFolder + "\\" + name;
}

void WriteShellExtensions(HKEY root, DWORD flags, const Paths& p) {
    const std::string handler = ShellHandlerPath(p);
    // The shell loads its extensions in process and calls them from apartment threads, hence the
    // ThreadingModel value beside the path.
    auto server = [&](DWORD id) {
        const std::string k = ClsidPath(id) + "\\InProcServer32";
        Set(root, k, handler);
        SetNamed(root, k, "ThreadingModel", "Apartment");
    };
    const std::string progId = CurrentProgId(flags);
    server(kIconHandlerClass);
    // With no current class the program id is empty, and the keys would begin with a bare
    // separator.
    if (!progId.empty()) {  // the current class's files show their own icons
        Set(root, progId + "\\shellex\\IconHandler", ClassKey(kIconHandlerClass));
        // Replaces the ",-25" icon that WriteProgIdKeys wrote, so this has to run after the
        // drawing classes. "%1" hands the choice of icon to the handler, file by file.
        Set(root, progId + "\\DefaultIcon", "%1");
    }
    const struct {
        const char* extension;
        const char* type;
        DWORD viewer;
    } kViewers[] = {{".pxd", "Plexa 4 Drawing", 0x000D1000},
                    {".pxt", "Plexa 4 Template", 0x000D1001},
                    {".pxs", "Plexa 4 Stencil", 0x000D1002}};
    // Each extension's QuickView key names its viewer class, and all viewers come from the same
    // handler library.
    for (const auto& v : kViewers) {
        const std::string k = std::string("QuickView\\") + v.extension;
        Set(root, k, v.type);
        Set(root, k + "\\" + ClassKey(v.viewer), std::string(v.type) + " Viewer");
        server(v.viewer);
    }
}

// Lets the shell find the program by its file name alone. The key lies under the local machine,
// not under the classes root that the other writers are given.
void WriteApplicationPath(const Paths& p) {
    const std::string k = kAppPathsKey + p.exeName;
    Set(HKEY_LOCAL_MACHINE, k, p.program);
    SetNamed(HKEY_LOCAL_MACHINE, k, "Path", p.programFolder);
}

// Removing. On Windows NT a key goes after its subkeys, depth first; on
// Windows 95 the system removes them with it.
void DeleteTree(HKEY root, const std::string& path) {
    if (Windows95()) {
        RegDeleteKeyA(root, path.c_str());
        return;
    }
    HKEY k = 0;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    std::vector<std::string> names;
    char name[kRegMaxKeyName + 1];
    // The names are gathered before anything is deleted: deleting during the enumeration would
    // shift the indices and skip subkeys.
    for (DWORD i = 0; RegEnumKeyA(k, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
    for (const std::string& sub : names) DeleteTree(k, sub);
    // The handle was needed to reach the subkeys; it is closed before the key itself is deleted
    // through its parent.
    RegCloseKey(k);
    RegDeleteKeyA(root, path.c_str());
}

// Conversion and emulation keys lie under the class id and go with its tree, which is how a
// rewrite clears those of an earlier setting.
void RemoveDrawingClass(HKEY root, const DrawingClass& c) {
    DeleteTree(root, ClsidPath(c.id));
    DeleteTree(root, c.progId);
    RemoveOle1Registration(root, c.progId);
}

// Removes only the groups whose bits are set, apart from the version-independent id, the Windows
// 95 shell keys and the application path, which go in any case.
void RemoveAll(HKEY root, DWORD flags, const Paths& p) {
    if (flags & kRegisterOle1Class) RemoveDrawingClass(root, kRelease1);
    if (flags & kRegisterRelease2) {
        RemoveDrawingClass(root, kRelease2);
        // The FileType entry lies outside the class id's tree and needs its own removal;
        // WriteClassKeys makes it for release 2 only.
        DeleteTree(root, "FileType\\" + ClassKey(kRelease2.id));
    }
    if (flags & kRegisterRelease3) RemoveDrawingClass(root, kRelease3);
    if (flags & kRegisterRelease4) RemoveDrawingClass(root, kRelease4);
    if (flags & kRegisterExtensions) {
        for (UINT id = kStrFirstExtension; id < kStrFirstExtension + 4; ++id) {
            const std::string extension = Text(id);
            DeleteTree(root, "." + extension);
            // A null value deletes the extension's entry from the profile's section.
            WriteProfileStringA("Extensions", extension.c_str(), nullptr);
        }
    }
    if (flags & kRegisterAutomation) {
        DeleteTree(root, ClsidPath(kAutomationClass));
        DeleteTree(root, "Plexa.Application");
        DeleteTree(root, ClsidPath(kProxyClass));
        DeleteTree(root, ClsidPath(kProxyClass2));
        DeleteTree(root, ClsidPath(kShapeDataClass));
        if (flags & kRegisterRelease3) DeleteTree(root, "Plexa.Application.3");
        if (flags & kRegisterRelease4) DeleteTree(root, "Plexa.Application.4");
    }
    // No flag guards this because RegisterAllKeys writes the key without one too.
    DeleteTree(root, kVersionIndependentProgId);
    if (flags & kRegisterUIObject) {
        DeleteTree(root, ClsidPath(kUIObjectClass));
        DeleteTree(root, "Plexa.UIObject");
        RemoveOle1Registration(root, "Plexa.UIObject");
    }
    // Removed whatever kRegisterShellExtensions says, so turning that bit off leaves no handlers
    // behind at the next rewrite.
    if (Windows95()) {
        DeleteTree(root, ClsidPath(kIconHandlerClass));
        DeleteTree(root, "QuickView\\.pxd");
        DeleteTree(root, ClsidPath(0x000D1000));
        DeleteTree(root, "QuickView\\.pxt");
        DeleteTree(root, ClsidPath(0x000D1001));
        DeleteTree(root, "QuickView\\.pxs");
        DeleteTree(root, ClsidPath(0x000D1002));
    }
    // With an empty name the path would be the App Paths key itself, and the entries of every
    // other program would go with it.
    if (!p.exeName.empty()) DeleteTree(HKEY_LOCAL_MACHINE, kAppPathsKey + p.exeName);
}

// The classes root, or the alert and 0.
HKEY OpenClassesRoot(REGSAM access) {
    // The caller closes the key. The user has already been told of a failure, so callers just
    // return.
    HKEY root = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, access, &root) == ERROR_SUCCESS) return root;
    AlertByStringId(kStrRegistryCorrupt);
    return 0;
}

// Checking: the key's default value equals the text, without case, on the
// first 256 characters; a missing key or value differs.
bool ValueEquals(HKEY root, const std::string& key, const std::string& expected) {
    HKEY k = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    char value[kCompared + 1] = {};
    // The size leaves out the last byte of the buffer, which stays free for the ending zero set
    // below.
    DWORD size = kCompared, type = 0;
    const LONG r = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(k);
    // A value longer than 256 characters gives ERROR_MORE_DATA, which does not count as a failure,
    // since only its beginning is of interest.
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return false;
    value[kCompared] = 0;
    return strncasecmp(value, expected.c_str(), kCompared) == 0;
}
// Any failure to open counts as absent, not only a missing key.
bool KeyAbsent(HKEY root, const std::string& key) {
    HKEY k = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return true;
    RegCloseKey(k);
    return false;
}

// Looks only at values that a moved program or changed flags would alter; the remaining keys are
// taken to be as they were written with them.
bool ClassDiffers(HKEY root, const DrawingClass& c, const std::string& program, DWORD flags) {
    if (!ValueEquals(root, std::string(c.progId) + "\\protocol\\StdFileEditing\\server", program)) return true;
    // WriteOle1Class makes no LocalServer32 key, so there is nothing more to compare.
    if (&c == &kRelease1) return false;
    const std::string k = ClsidPath(c.id) + "\\";
    if (!ValueEquals(root, k + "LocalServer32", program)) return true;
    const bool noConvert = KeyAbsent(root, k + "AutoConvertTo");
    const bool noEmulation = KeyAbsent(root, k + "TreatAs") && KeyAbsent(root, k + "AutoTreatAs");
    // Release 4 never gets either kind of key, so finding one means that something else redirected
    // the class.
    if (&c == &kRelease4) return !noConvert || !noEmulation;
    // What the registration writes decides what must be gone: conversion
    // wins over emulation when both bits are set.
    if (flags & kRegisterAutoConvert) return !noEmulation;
    if (flags & kRegisterTreatAs) return !noConvert;
    return false;
}

// With 0x200: a path on a network drive in its UNC form.
std::string UncPath(const char* path) {
    std::string p = path;
    // Only a path with a drive letter can be translated; one already in UNC form, or too short,
    // comes back unchanged.
    if (p.size() < 2 || p[1] != ':') return p;
    // GetDriveTypeA wants the root with its separator, "Z:\", while WNetGetConnectionA below wants
    // the bare "Z:".
    const char root[] = {p[0], ':', '\\', 0};
    if (GetDriveTypeA(root) != DRIVE_REMOTE) return p;
    const char drive[] = {p[0], ':', 0};
    char name[kPathBuffer] = {};
    DWORD length = sizeof name;
    if (WNetGetConnectionA(drive, name, &length) != ERROR_SUCCESS || !name[0]) return p;
    // Only the two characters of the drive are replaced: with Z: connected to \\srv\share,
    // "Z:\Apps\plexa.exe" becomes "\\srv\share\Apps\plexa.exe".
    return name + p.substr(2);
}

}  // namespace

// Appends to the text already in the buffer, which must be zero-terminated on entry. With "CLSID\"
// in a buffer of 64, 6 are used and 58 remain; a full buffer is left alone.
void GuidToString(char* buffer, size_t size, REFCLSID id) {
    const size_t used = std::strlen(buffer);
    if (size <= used) return;
    GuidToStringA(id, buffer + used, static_cast<int>(size - used));
}

// Writing a null value deletes the entry from the profile's "embedding" section. The key parameter
// is not used, since the profile is no part of the tree.
void RemoveOle1Registration(HKEY, const char* name) { WriteProfileStringA("embedding", name, nullptr); }

// Works on the caller's root when given one, which stays open and is not flushed here; with 0 it
// opens, flushes and closes its own. No library path is needed, as removal goes by key names.
void UnregisterOldKeys(HKEY key, DWORD flags, const char* programPath) {
    HKEY root = key ? key : OpenClassesRoot(KEY_ALL_ACCESS);
    if (!root) return;
    RegDeferWrites(true);
    RemoveAll(root, flags, SplitPaths(programPath, nullptr));
    if (!key) {
        RegFlushKey(root);
        RegCloseKey(root);
    }
    RegDeferWrites(false);
}

void RegisterAllKeys(const char* programPath, const char* libraryPath, DWORD flags) {
    HKEY root = OpenClassesRoot(KEY_ALL_ACCESS);
    if (!root) return;
    const Paths p = SplitPaths(programPath, libraryPath);
    RegDeferWrites(true);  // the registry file is written once, at the flush
    // Removing first clears what writing alone would leave, such as a TreatAs key after a change
    // to conversion. Groups whose bits are not set are left in place.
    UnregisterOldKeys(root, flags, programPath);
    // The OLE 1 class has a writer of its own; the loop below covers only the classes with a
    // native format.
    if (flags & kRegisterOle1Class) WriteOle1Class(root, p, flags);
    for (const DrawingClass* c : {&kRelease2, &kRelease3, &kRelease4})
        if (flags & c->bit) WriteDrawingClass(root, *c, p, flags);
    WriteVersionIndependent(root, flags);
    if (flags & kRegisterExtensions) WriteExtensions(root, flags);
    if (flags & kRegisterAutomation) WriteAutomation(root, p, flags);
    if (flags & kRegisterUIObject) WriteUIObjectClass(root, p);
    // Comes after the drawing classes because it replaces the current class's DefaultIcon, and
    // needs both the flag and Windows 95.
    if ((flags & kRegisterShellExtensions) && Windows95()) WriteShellExtensions(root, flags, p);
    RegFlushKey(root);
    RegCloseKey(root);
    // It goes to the local machine's tree, so it does not need the classes root, which is closed
    // by now.
    WriteApplicationPath(p);
    RegDeferWrites(false);
}

// Returns 1 when the registration must be written again and 0 when it matches, stopping at the
// first difference.
int CheckCurVer(const char* programPath, const char* libraryPath, DWORD flags) {
    (void)libraryPath;  // the library's entries follow the program's
    HKEY root = OpenClassesRoot(KEY_READ);
    // An unreadable root counts as matching: the alert has been shown, and a rewrite could not
    // open it either.
    if (!root) return 0;
    const std::string program = programPath ? programPath : "";
    bool differs = false;
    for (const DrawingClass* c : {&kRelease1, &kRelease2, &kRelease3, &kRelease4})
        if (!differs && (flags & c->bit)) differs = ClassDiffers(root, *c, program, flags);
    if (!differs) differs = !ValueEquals(root, std::string(kVersionIndependentProgId) + "\\CurVer", CurrentProgId(flags));
    // The shape database server came later than the other keys: a
    // registration without it is written again.
    if (!differs && (flags & kRegisterAutomation))
        differs = !ValueEquals(root, ClsidPath(kShapeDataClass) + "\\InprocServer32",
                               ShapeDataServerPath(SplitPaths(programPath, nullptr)));
    RegCloseKey(root);
    return differs ? 1 : 0;
}

void UpdateRegistry(const char* programPath, int checkFirst, DWORD flags) {
    char program[kPathBuffer] = {}, library[kPathBuffer] = {};
    if (programPath) {
        // The copy stops one short of the zeroed buffer, so even a path cut at 264 characters
        // keeps its ending zero.
        std::strncpy(program, programPath, sizeof program - 1);
    } else {
        GetModuleFileNameA(0, program, sizeof program);
    }
    GetModuleFileNameA(GetModuleHandleA("PLXLIB32.DLL"), library, sizeof library);
    // With 0x200 a path on a network drive is named by its connection; any
    // other goes on the default drive, which every process reads alike.
    std::string programText = program, libraryText = library;
    // The paths take their final form before the check, because CheckCurVer compares them with
    // what an earlier run wrote in that same form.
    if (flags & kRegisterUncPaths) {
        programText = UncPath(program);
        libraryText = UncPath(library);
    }
    for (std::string* path : {&programText, &libraryText}) {
        std::string shared;
        // When the call fails the path stays as it was.
        if (WinPathOnDefaultDrive(path->c_str(), &shared) == ERROR_SUCCESS) *path = shared;
    }
    // With this switch the call only removes the keys and writes none.
    if (App().switches.bits & kSwitchUnattended) {
        UnregisterOldKeys(0, flags, programText.c_str());
        return;
    }
    // Any checkFirst other than 1 writes without comparing.
    if (checkFirst == 1 && !CheckCurVer(programText.c_str(), libraryText.c_str(), flags)) return;
    RegisterAllKeys(programText.c_str(), libraryText.c_str(), flags);
}

void UpdateRegistryAtStart() {
    const StartupSwitches& s = App().switches;
    const DWORD flags = rsvd_appcb.RegistrationFlags;
    // A start for embedding, the kSwitchNoReg switch or an empty flag set leaves the registry
    // alone.
    if (s.embedding || (s.bits & kSwitchNoReg) || !flags) return;
    // A start without switches compares first and mostly writes nothing; any other switch bit
    // forces the rewrite, or the removal that UpdateRegistry does for kSwitchUnattended.
    UpdateRegistry(nullptr, s.bits == 0 ? 1 : 0, flags);
}
