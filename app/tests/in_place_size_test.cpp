// The in-place size of an embedding without an extent, from its settings,
// in the started program (the formula engine reads them).
#include "ole/in_place_size.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/tests/started_drawing.h"
#include "core/base/app_control_block.h"

namespace {

class InPlaceSize : public started_drawing::StartedDrawing {};

TEST_F(InPlaceSize, SettingsReadAsDistancesInInches) {
    double w = 0, h = 0;
    GetInPlaceDefaultSize(&w, &h);
    EXPECT_DOUBLE_EQ(w, 5.5) << "the settings' defaults";
    EXPECT_DOUBLE_EQ(h, 3.0);

    // The loop points these global settings at a buffer local to each pass, so the original
    // pointers are kept to be put back.
    char* const keptWidth = rsvd_appcb.InPlaceWidth;
    char* const keptHeight = rsvd_appcb.InPlaceHeight;
    struct Case {
        const char* text;
        double inches;
    };
    // 144 pt at 72 to the inch is 2 inches. A bare number, empty or null text, a word, an angle
    // and a division by zero each give 1 inch, not the 5.5 by 3 defaults.
    for (const Case& c : {Case{"2.54 cm", 1.0}, Case{"144 pt", 2.0}, Case{"4", 1.0}, Case{"", 1.0}, Case{nullptr, 1.0},
                          Case{"wide", 1.0}, Case{"90 deg", 1.0}, Case{"1/0", 1.0}}) {
        char text[32] = {};
        if (c.text) std::snprintf(text, sizeof text, "%s", c.text);
        rsvd_appcb.InPlaceWidth = c.text ? text : nullptr;
        rsvd_appcb.InPlaceHeight = c.text ? text : nullptr;
        GetInPlaceDefaultSize(&w, &h);
        // EXPECT, unlike ASSERT, carries on after a mismatch, so the settings are still restored
        // below.
        EXPECT_NEAR(w, c.inches, 1e-9) << (c.text ? c.text : "(none)");
        EXPECT_NEAR(h, c.inches, 1e-9) << (c.text ? c.text : "(none)");
    }
    rsvd_appcb.InPlaceWidth = keptWidth;
    rsvd_appcb.InPlaceHeight = keptHeight;
}

}  // namespace
