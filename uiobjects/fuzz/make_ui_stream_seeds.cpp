// Writes the seed of the stream fuzz target into the folder given: the
// built-in menus stream of the program's resources.
#include <cstdio>
#include <string>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "uiobjects/ui_sources.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HMODULE module = GetModuleHandleA("plexa32");
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kBuiltInMenusResource), MAKEINTRESOURCEA(kUIResourceType));
    if (!found) return 1;
    const void* data = LockResource(LoadResource(module, found));
    const std::string path = std::string(argv[1]) + "/builtin_2023.uis";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(data, 1, SizeofResource(module, found), f);
    std::fclose(f);
    return 0;
}
