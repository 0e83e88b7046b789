// Writes small registry files into a folder, made by our own writer: keys
// nested in every hive, values of every type with names and data of any
// bytes, a deleted key and value, a volatile key that is not written.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/registry.h"

namespace {

void SetValue(HKEY key, const char* name, DWORD type, const std::string& data) {
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

HKEY Create(HKEY parent, const char* path, DWORD options = REG_OPTION_NON_VOLATILE) {
    HKEY k = 0;
    RegCreateKeyExA(parent, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    return k;
}

// The registry file as the writer left it, copied out; the next starts empty.
void Keep(const std::string& to) {
    RegFlushKey(HKEY_CURRENT_USER);
    std::error_code ec;
    std::filesystem::copy_file(RegistryFileHostPath(), to, std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::remove(RegistryFileHostPath(), ec);
    RegistryReloadForTest();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    std::string windir = dir + "/.registry-seeds";
    std::filesystem::create_directories(windir);
    setenv("PLEXA_WINDIR", windir.c_str(), 1);
    RegistryReloadForTest();

    HKEY app = Create(HKEY_CURRENT_USER, "Software\\Plexa\\Plexa\\4.0");
    SetValue(app, "Units", REG_DWORD, std::string("\x02\x00\x00\x00", 4));
    SetValue(app, "LastFile", REG_SZ, std::string("C:\\DRAWINGS\\PLAN.PXD\0", 21));
    SetValue(app, nullptr, REG_SZ, "default");
    RegCloseKey(app);
    RegSetValueA(HKEY_CLASSES_ROOT, ".pxd", REG_SZ, "Plexa.Drawing", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "Plexa.Drawing\\shell\\open\\command", REG_SZ, "plexa32 \"%1\"", 0);
    Keep(dir + "/classes.reg.txt");

    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Odd \"names\" %20 \xC9t\xE9");
    SetValue(k, "Binary", REG_BINARY, allBytes);
    SetValue(k, "Multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
    SetValue(k, "Big endian", REG_DWORD_BIG_ENDIAN, std::string("\x00\x00\x01\x02", 4));
    SetValue(k, "Empty", REG_NONE, "");
    SetValue(k, "Gone", REG_SZ, "x");
    RegDeleteValueA(k, "Gone");
    SetValue(k, "Type 1000", 1000, "custom");
    RegCloseKey(k);
    RegCloseKey(Create(HKEY_USERS, "Default\\A\\B\\C\\D"));
    RegCloseKey(Create(HKEY_USERS, "Default\\A\\Gone"));
    RegDeleteKeyA(HKEY_USERS, "Default\\A\\Gone");
    RegCloseKey(Create(HKEY_CURRENT_USER, "Volatile", REG_OPTION_VOLATILE));
    Keep(dir + "/values.reg.txt");

    std::filesystem::remove_all(windir);
    return 0;
}
