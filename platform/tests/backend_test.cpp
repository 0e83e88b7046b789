/*
 * Runs ChooseBackend over a table pairing a setting with whether a display exists: with none set
 * the display decides, while a named backend wins, as "SDL" without a display shows.
 */
#include <gtest/gtest.h>

#include "platform/user/windows/backend.h"

TEST(Backend, NoDisplayMeansHeadless) {
    struct Case {
        const char* setting;
        bool display;
        Backend want;
    } cases[] = {
        {nullptr, false, Backend::Headless}, {nullptr, true, Backend::Sdl},    {"", false, Backend::Headless},
        {"headless", true, Backend::Headless}, {"SDL", false, Backend::Sdl},  {"other", true, Backend::Sdl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBackend(c.setting, c.display), c.want) << (c.setting ? c.setting : "(none)") << c.display;
}
