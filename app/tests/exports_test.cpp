// The main library answers LoadLibraryA by its period name and gives its
// exports by ordinal; the program's registration names it so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "automation/proxy/proxy_object.h"
#include "ole/shell_icon_handler.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_base.h"
#include "platform/com/extract_icon.h"
#include "platform/com/persist.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/type_library.h"
#include "platform/registry/registry.h"
#include "platform/user/messages/messages.h"
#include "tests/support/test_env.h"

// Loads the built main library through the platform's own loader and checks it from outside:
// exports by ordinal and by name, class objects, type libraries found by its path, and the
// registry entries that lead to it. The first four tests set the program folder and then load the
// library by its bare name. The last one runs the program as a child process and reads back what
// that wrote, so it points this process at the child's settings folder and reloads the registry
// before each round of checks.
TEST(MainLibrary, ExportsByOrdinal) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    HMODULE lib = LoadLibraryA("PLXLIB32.DLL");
    ASSERT_NE(lib, 0u) << GetLastError();
    using FileNamePartFn = char* (*)(const char*);
    // MAKEINTRESOURCEA packs the number into the name pointer, so the look-up goes by ordinal. The
    // casts check nothing: the alias has to match the export's real signature, or the call itself
    // goes wrong.
    auto fileNamePart =
        reinterpret_cast<FileNamePartFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(19))));
    ASSERT_NE(fileNamePart, nullptr);
    EXPECT_STREQ(fileNamePart("C:\\drawings\\plan.pxd"), "plan.pxd");
    using RoundToIntFn = INT (*)(double);
    auto roundToInt =
        reinterpret_cast<RoundToIntFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(27))));
    ASSERT_NE(roundToInt, nullptr);
    // The half goes towards zero here: -2.5 gives -2, not -3.
    EXPECT_EQ(roundToInt(-2.5), -2);
    // Large values are clamped rather than wrapped, and the ceiling is 32760, a little below the
    // 16-bit maximum of 32767.
    EXPECT_EQ(roundToInt(40000.0), 32760);
    // RaiseProgramError hands its code back for the caller to stop with.
    using RaiseFn = WORD (*)(WORD);
    auto raise = reinterpret_cast<RaiseFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(14))));
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise(6), 6);
    // Presence is all this loop checks. Ordinal 19 is absent because it was called above; 3 and 24
    // are not tested either way.
    for (WORD ordinal : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 25, 26, 27, 28}) EXPECT_NE(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    // Export 16: a key offered to the container of an in-place session; not in place, none takes it.
    using TranslateFn = BOOL (*)(MSG*);
    auto translate =
        reinterpret_cast<TranslateFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(16))));
    ASSERT_NE(translate, nullptr);
    MSG key{};
    key.message = WM_KEYDOWN;
    key.wParam = 'S';
    EXPECT_EQ(translate(&key), FALSE);
    EXPECT_NE(GetProcAddress(lib, "DSPCleanDocument"), nullptr) << "exported by name";
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(999)), nullptr);
    // Read straight after the failed look-up, since a later call may replace the thread's last
    // error.
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(lib);
}

// The class-object exports answer by name as the layer's in-process server
// look-up asks for them; with nothing serving a class, none is handed out.
TEST(MainLibrary, ServesClassObjectsThroughItsExports) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    HMODULE lib = LoadLibraryA("PLXLIB32.DLL");
    ASSERT_NE(lib, 0u) << GetLastError();
    // Both look-ups must reach the same function, which pins DllGetClassObject to ordinal 2 and
    // DllCanUnloadNow to ordinal 1.
    EXPECT_EQ(GetProcAddress(lib, "DllGetClassObject"), GetProcAddress(lib, MAKEINTRESOURCEA(2)));
    EXPECT_EQ(GetProcAddress(lib, "DllCanUnloadNow"), GetProcAddress(lib, MAKEINTRESOURCEA(1)));
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(
        reinterpret_cast<void (*)()>(GetProcAddress(lib, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_OK);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const CLSID served = {0x5EC0A003, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The GUID text is written at offset 6, over the terminator of the prefix. With 38 characters
    // of braced GUID and 15 of suffix the key takes 59 and a terminator, within the 80.
    char key[80] = "CLSID\\";
    GuidToStringA(served, key + 6, sizeof(key) - 6);
    std::strcat(key, "\\InprocServer32");
    // With the class registered, the look-up gets as far as the library, so the refusal expected
    // below is the library's own answer and not that of an unregistered class.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, "PLXLIB32.DLL", 0), ERROR_SUCCESS);
    // Starts as a non-null pointer, so the null check below proves that the failed call cleared
    // it.
    void* object = &object;
    EXPECT_EQ(CoGetClassObject(served, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    // The shell's icon handler is served from the library's load, without
    // the program started: a shell asks for it so.
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(GetProcAddress(lib, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_IconHandlerShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IPersistFile* handler = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&handler)), S_OK);
    // The factory goes before the handler is used: the handler has to live on its own reference.
    factory->Release();
    ASSERT_NE(handler, nullptr);
    const std::string sample = PLEXA_PROGRAM_DIR "/sample.pxd";
    // Each byte becomes one UTF-16 unit, which is right for an ASCII path only.
    const std::u16string wide(sample.begin(), sample.end());
    EXPECT_EQ(handler->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), 0), S_OK);
    handler->Release();
    // Nothing of it draws: the drawing libraries are not loaded with the
    // library, nor for the handler.
    std::ifstream maps("/proc/self/maps");
    // The map covers the whole test process, so a drawing library linked into the test binary or
    // loaded by an earlier test would fail this too.
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    for (const char* drawing : {"libcairo", "libfreetype", "libfontconfig", "libX11"})
        EXPECT_EQ(mapped.find(drawing), std::string::npos) << drawing;
    CoUninitialize();
    FreeLibrary(lib);
}

// The proxy module inside the library: its class object from the export,
// proxies naming the library's file, and the library kept while one lives.
TEST(MainLibrary, ServesTheProxyModuleAndStaysWhileAProxyLives) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    HMODULE lib = LoadLibraryA("PLXLIB32.DLL");
    ASSERT_NE(lib, 0u) << GetLastError();
    auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void (*)()>(GetProcAddress(lib, "DllGetClassObject")));
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(reinterpret_cast<void (*)()>(GetProcAddress(lib, "DllCanUnloadNow")));
    ASSERT_TRUE(get && canUnload);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The factory alone is enough to keep the library from unloading.
    EXPECT_EQ(canUnload(), S_FALSE);
    ProxyUnwrapInterface* unwrap = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap)), S_OK);
    factory->Release();
    // A proxy fresh from the factory wraps nothing yet.
    EXPECT_EQ(unwrap->GetInnerDispatch(), nullptr);
    // The string belongs to the caller, hence the SysFreeString once it has been compared.
    BSTR path = unwrap->GetServerLibraryPath();
    ASSERT_NE(path, nullptr);
    char text[300] = {};
    ASSERT_GT(GetModuleFileNameA(lib, text, sizeof text), 0u);
    std::string named;
    for (const OLECHAR* c = path; *c; ++c) named += static_cast<char>(*c);
    EXPECT_EQ(named, text);
    SysFreeString(path);
    // Factory and string are gone by now, so the proxy is what still holds the library.
    EXPECT_EQ(canUnload(), S_FALSE);
    unwrap->Release();
    FreeLibrary(lib);
}

// The library's path names its type libraries: the Automation model's
// first, the user-interface objects' second.
TEST(MainLibrary, ItsPathLoadsTheModelsAndTheUserInterfacesTypeLibraries) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    HMODULE lib = LoadLibraryA("PLXLIB32.DLL");
    ASSERT_NE(lib, 0u) << GetLastError();
    char path[300] = {};
    ASSERT_GT(GetModuleFileNameA(lib, path, sizeof path), 0u);
    const IID application = {0x000D0700, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    struct Case {
        const char* suffix;
        const char* name;
        UINT interfaces;
    } cases[] = {{"", "Plexa", 1}, {"\\2", "UIObject", 16}};
    for (const Case& c : cases) {
        // A trailing "\2" on the path asks LoadTypeLib for the second type library in the file;
        // the bare path gives the first.
        const std::string named = std::string(path) + c.suffix;
        std::vector<OLECHAR> wide(named.begin(), named.end());
        wide.push_back(0);
        ITypeLib* library = nullptr;
        ASSERT_EQ(LoadTypeLib(wide.data(), &library), S_OK) << named;
        BSTR name = nullptr;
        // Member id -1 asks for the name of the library itself, not of one of its types.
        ASSERT_EQ(library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(std::string(name, name + SysStringLen(name)), c.name);
        SysFreeString(name);
        EXPECT_GE(library->GetTypeInfoCount(), c.interfaces);
        ITypeInfo* info = nullptr;
        // The interfaces field does double duty: it is the least type count, and the value 1 marks
        // the model's library, where this GUID must be found. Raising that minimum would also turn
        // this expectation round.
        EXPECT_EQ(SUCCEEDED(library->GetTypeInfoOfGuid(application, &info)), c.interfaces == 1) << named;
        if (info) info->Release();
        library->Release();
    }
    FreeLibrary(lib);
}

// The program registers itself at its first start: its server is the
// program, and the in-process servers named by the library's period name
// load the library. "/u" takes it all away again.
TEST(MainLibrary, TheProgramsRegistrationNamesItAndItsLibrary) {
    const std::string settings = TestRootDir() + "/registration-settings";
    // Emptied so that the run below is a first start, which is when the program registers itself.
    std::filesystem::remove_all(settings);
    std::filesystem::create_directories(settings);
    const auto run = [&](const std::string& arguments) {
        // The variables are set for the child alone; this process keeps its own until the setenv
        // below.
        const std::string command = "PLEXA_WINDIR='" + settings + "' PLEXA_BACKEND=headless '" PLEXA_PROGRAM_DIR
                                    "/plexa32' " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str());
    };
    const std::string sample = std::string(PLEXA_PROGRAM_DIR) + "/sample.pxd";
    const std::string copy = TestRootDir() + "/registered.pxd";
    std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
    run("/p '" + copy + "'");

    const char* previous = std::getenv("PLEXA_WINDIR");
    // Copied because setenv may invalidate the pointer getenv returned. After that, previous
    // serves only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    setenv("PLEXA_WINDIR", settings.c_str(), 1);
    RegistryReloadForTest();
    std::string program;
    // The registry holds the Windows form of the path, so the host path is converted before
    // comparing.
    HostPathToWin(PLEXA_PROGRAM_DIR "/plexa32", &program);
    const auto value = [](const char* key) {
        char text[300] = {};
        LONG size = sizeof text;
        return RegQueryValueA(HKEY_CLASSES_ROOT, key, text, &size) == ERROR_SUCCESS ? std::string(text) : "<none>";
    };
    EXPECT_EQ(value("CLSID\\{00021A11-0000-0000-C000-000000000046}\\LocalServer32"), program);
    const std::string server = value("CLSID\\{00021A03-0000-0000-C000-000000000046}\\InprocServer32");
    EXPECT_EQ(server.substr(server.find_last_of('\\') + 1), "PLXLIB32.DLL");
    HMODULE lib = LoadLibraryA(server.c_str());
    EXPECT_NE(lib, 0u) << server;
    if (lib) FreeLibrary(lib);

    run("/u");
    // The removal also happened in another process, so the registry is read afresh.
    RegistryReloadForTest();
    EXPECT_EQ(value("Plexa.Drawing.4"), "<none>");
    EXPECT_EQ(value("CLSID\\{00021A03-0000-0000-C000-000000000046}"), "<none>");
    if (previous) setenv("PLEXA_WINDIR", kept.c_str(), 1);
    else unsetenv("PLEXA_WINDIR");
    // Puts this process back on its own registry for the tests that follow.
    RegistryReloadForTest();
}
