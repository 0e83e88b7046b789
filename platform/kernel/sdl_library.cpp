// Loading the desktop library by its name, as the system's loader finds it.
#define PLEXA_SDL_LIBRARY_TABLE
#include "platform/kernel/sdl_library.h"

#include <dlfcn.h>

namespace {

SdlLibrary g_sdl;

bool Load() {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool all = true;
#define PLEXA_SDL_FIND(name)                                                     \
    g_sdl.name = reinterpret_cast<decltype(g_sdl.name)>(dlsym(library, #name)); \
    all = all && g_sdl.name;
    PLEXA_SDL_FUNCTIONS(PLEXA_SDL_FIND)
#undef PLEXA_SDL_FIND
    return all;  // the library stays loaded: it is not safe to unload SDL
}

}  // namespace

bool LoadSdlLibrary() {
    static const bool loaded = Load();
    return loaded;
}

const SdlLibrary& SdlLib() { return g_sdl; }
