/*
 * Pins the system metrics, system parameters and reported Windows version that the layer gives to
 * programs. Screen size and platform are settings shared by the whole process, so a test that
 * changes one puts it back before it ends.
 */
#include "platform/user/system/metrics.h"

#include <gtest/gtest.h>

#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"

namespace {

// The maximised width is the screen plus a 4 pixel frame on both sides: 1024 + 2 * 4 = 1032. The
// unknown index 9999 gives 0.
TEST(Metrics, TheValuesOfA96DpiDesktop) {
    const struct {
        int index, value;
    } cases[] = {
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16},    {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 19},
        {SM_CXBORDER, 1},    {SM_CXDLGFRAME, 3}, {SM_CXFRAME, 4},       {SM_CYMENU, 19},        {SM_CXICON, 32},
        {SM_CXSMICON, 16},   {SM_CYSMCAPTION, 15}, {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},  {SM_CXDOUBLECLK, 4},
        {SM_CXEDGE, 2},      {SM_CMOUSEBUTTONS, 3}, {SM_MOUSEPRESENT, 1}, {SM_SWAPBUTTON, 0},   {SM_CXMAXIMIZED, 1032},
        {SM_CXFULLSCREEN, 1024}, {9999, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    SetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1280);
    EXPECT_EQ(work.bottom, 1024);
    // The other values here are stated for 1024 x 768, so the size must not leak into later tests.
    SetScreenSize(1024, 768);
}

TEST(Metrics, ParametersAndTheirRecords) {
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof m;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
    EXPECT_EQ(m.iScrollWidth, 16);
    EXPECT_EQ(m.iSmCaptionHeight, 14);
    // A negative height asks for a character height instead of a cell height: 8 points at 96 dpi
    // is 8 * 96 / 72, about 11 pixels.
    EXPECT_EQ(m.lfStatusFont.lfHeight, -11);
    EXPECT_STREQ(m.lfMessageFont.lfFaceName, "MS Sans Serif");
    // The record states its own size, and a size that fits no known layout is refused.
    m.cbSize = 300;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 300, &m, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Starts as TRUE so that the FALSE below proves the call wrote it.
    BOOL full = TRUE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0));
    EXPECT_FALSE(full);
    LOGFONTA icon{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
    EXPECT_EQ(icon.lfHeight, -11);
    EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &full, 0));
}

TEST(Metrics, TheLayerReportsNt4AndTestsCanAskForWindows95) {
    // The mask keeps the major and minor version and the top bit, and drops the build number. A
    // clear top bit means NT, so 4 is NT 4.0.
    EXPECT_EQ(GetVersion() & 0x8000FFFFu, 4u);
    SetReportedPlatform(VER_PLATFORM_WIN32_WINDOWS);
    // Here the minor version is masked out too: major version 4 with the top bit set, as the
    // Windows 95 family reports.
    EXPECT_EQ(GetVersion() & 0x800000FFu, 0x80000004u);
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    SetReportedPlatform(VER_PLATFORM_WIN32_NT);
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

}  // namespace
