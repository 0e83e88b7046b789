/*
 * Picks the desktop backend: a recognised PLEXA_BACKEND value wins, in any case, and otherwise the
 * presence of a display decides.
 */
#include "platform/user/backend.h"

#include <strings.h>

#include <cstdlib>

Backend ChooseBackend(const char* setting, bool haveDisplay) {
    if (setting && strcasecmp(setting, "headless") == 0) return Backend::Headless;
    if (setting && strcasecmp(setting, "sdl") == 0) return Backend::Sdl;
    return haveDisplay ? Backend::Sdl : Backend::Headless;
}

Backend CurrentBackend() {
    // A variable that is set but empty counts as absent.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return ChooseBackend(std::getenv("PLEXA_BACKEND"), set("DISPLAY") || set("WAYLAND_DISPLAY"));
}
