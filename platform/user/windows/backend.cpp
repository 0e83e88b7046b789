/*
 * Picks the backend from the environment, read afresh on each call; case in the setting does not
 * matter.
 */
#include "platform/user/windows/backend.h"

#include <strings.h>

#include <cstdlib>

// An unrecognised setting counts as none: "other" gives Sdl with a display and Headless without.
Backend ChooseBackend(const char* setting, bool haveDisplay) {
    if (setting && strcasecmp(setting, "headless") == 0) return Backend::Headless;
    if (setting && strcasecmp(setting, "sdl") == 0) return Backend::Sdl;
    return haveDisplay ? Backend::Sdl : Backend::Headless;
}

namespace {

bool HaveDisplay() {
    // A variable set to an empty string counts as unset.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

Backend CurrentBackend() { return ChooseBackend(std::getenv("PLEXA_BACKEND"), HaveDisplay()); }

bool HeadlessForWantOfDisplay() {
    const char* setting = std::getenv("PLEXA_BACKEND");
    return (!setting || !*setting) && !HaveDisplay();
}
