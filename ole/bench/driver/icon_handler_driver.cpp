// What a shell does for one file: loads the main library by its name, asks
// its DllGetClassObject for the icon handler's class object, makes the
// handler, loads the file, asks for the icon's location and extracts it.
// Prints the index, the flags, the result and the milliseconds the library's
// load and the handler's work took; exits 0 when both icons came.
//   ole_icon_handler_driver <program folder> <file>
#include <chrono>
#include <cstdio>
#include <string>

#include "ole/shell_icon_handler.h"
#include "platform/com/class_objects.h"
#include "platform/kernel/modules.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ole_icon_handler_driver <program folder> <file>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    PlexaSetProgramFolder(argv[1]);
    HMODULE library = LoadLibraryA("PLXLIB32.DLL");
    const auto loaded = std::chrono::steady_clock::now();
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(library ? GetProcAddress(library, "DllGetClassObject") : nullptr));
    if (!get) return 3;
    IClassFactory* factory = nullptr;
    if (get(CLSID_IconHandlerShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return 4;
    IPersistFile* file = nullptr;
    factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&file));
    factory->Release();
    if (!file) return 5;
    const std::string name = argv[2];
    const std::u16string wide(name.begin(), name.end());
    file->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), 0);
    IExtractIconA* extract = nullptr;
    file->QueryInterface(IID_IExtractIconA, reinterpret_cast<void**>(&extract));
    file->Release();
    if (!extract) return 6;
    char location[MAX_PATH] = {};
    int index = 0;
    UINT flags = 0;
    extract->GetIconLocation(0, location, sizeof location, &index, &flags);
    HICON large = 0, small = 0;
    const HRESULT hr = extract->Extract(location, index, &large, &small, MAKELONG(32, 16));
    extract->Release();
    const auto done = std::chrono::steady_clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    std::printf("index %d flags 0x%X extract 0x%lX load %.2f ms handler %.2f ms\n", index, flags,
                static_cast<unsigned long>(hr), Ms(loaded - start).count(), Ms(done - loaded).count());
    return hr == S_OK && large && small ? 0 : 1;
}
