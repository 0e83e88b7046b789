// Loading the drawing libraries by their names, as the system's loader finds them.
#define PLEXA_DRAWING_LIBRARY_TABLE
#include "platform/gdi/drawing_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

DrawingLibraries g_table;

[[noreturn]] void Missing(const char* what) {
    std::fprintf(stderr, "PLEXA: the drawing library %s could not be loaded (%s)\n", what, dlerror());
    std::abort();
}

void* Open(const char* name) {
    // Global, so that Cairo's own use of FreeType and fontconfig meets the
    // same copies the gdi's calls reach.
    void* library = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (!library) Missing(name);
    return library;
}

void* Find(void* library, const char* name) {
    void* f = dlsym(library, name);
    if (!f) Missing(name);
    return f;
}

bool Load() {
    void* freetype = Open("libfreetype.so.6");
    void* fontconfig = Open("libfontconfig.so.1");
    void* cairo = Open("libcairo.so.2");
#define PLEXA_DRAWING_FIND(library) \
    [&](auto& slot, const char* name) { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(Find(library, name)); }
#define PLEXA_FIND_CAIRO(name) PLEXA_DRAWING_FIND(cairo)(g_table.name, #name);
#define PLEXA_FIND_FREETYPE(name) PLEXA_DRAWING_FIND(freetype)(g_table.name, #name);
#define PLEXA_FIND_FONTCONFIG(name) PLEXA_DRAWING_FIND(fontconfig)(g_table.name, #name);
    PLEXA_CAIRO_FUNCTIONS(PLEXA_FIND_CAIRO)
    PLEXA_FREETYPE_FUNCTIONS(PLEXA_FIND_FREETYPE)
    PLEXA_FONTCONFIG_FUNCTIONS(PLEXA_FIND_FONTCONFIG)
#undef PLEXA_FIND_CAIRO
#undef PLEXA_FIND_FREETYPE
#undef PLEXA_FIND_FONTCONFIG
#undef PLEXA_DRAWING_FIND
    return true;  // the libraries stay loaded for the rest of the process
}

}  // namespace

const DrawingLibraries& DrawingLib() {
    static const bool loaded = Load();
    (void)loaded;
    return g_table;
}
