// plexa32: the program's executable.
#include <cstdio>
#include <cstring>

#include "app/startup/program_start.h"
#include "platform/types.h"

extern "C" DWORD PlexaLibraryVersion();

int main(int argc, char** argv) {
    // The whole argument list is searched before anything starts, so --version in any position
    // prints and returns 0; 0x00050000 splits into 5 and 0.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            DWORD v = PlexaLibraryVersion();
            std::printf("Plexa for Linux, library %u.%u\n", HIWORD(v), LOWORD(v));
            return 0;
        }
    return RunProgram(argc, argv);
}
