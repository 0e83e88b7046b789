// plexa32: the program's executable.
#include <cstdio>
#include <cstring>

#include "platform/types.h"

extern "C" DWORD PlexaLibraryVersion();

int main(int argc, char** argv) {
    DWORD v = PlexaLibraryVersion();
    std::printf("Plexa for Linux, library %u.%u\n", HIWORD(v), LOWORD(v));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) return 0;
    }
    std::printf("The drawing windows are not built yet; nothing to open.\n");
    return 0;
}
