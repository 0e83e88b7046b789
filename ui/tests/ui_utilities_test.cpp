// Texts fitted with an ellipsis, hexadecimal texts, the wait cursor over
// other cursor requests, and the 3-D looks' colours and edges.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/system/syscolors.h"
#include "shell/application_state.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "ui/focus_and_keys.h"
#include "ui/looks.h"
#include "ui/program_cursors.h"
#include "ui/text_fitting.h"
#include "ui/tracked_blocks.h"

namespace {

// Checks small interface helpers by their visible results: fitted strings, the current cursor,
// pixels, block counts and the focus window. The tests that measure or draw share this fixture's
// 200 by 50 memory bitmap, while the others need no drawing surface. Several helpers keep state
// for the whole program, such as the start-up flag, the cursor hold, focus suppression and the
// keyboard state, so those tests put it back before they end.
class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC because a new memory DC holds a 1 by 1 monochrome bitmap, and a
        // bitmap compatible with that would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, 200, 50);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override {
        // The original bitmap goes back first, since a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(0, screen);
    }
    // Measures with the font of the same DC the fitting functions receive, so the expected widths
    // hold for whatever font is selected.
    int Width(const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    HDC screen = 0, dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
};

TEST_F(Surface, TextsAreCutWithAnEllipsisToTheirWidth) {
    char shortText[] = "ab";
    // One pixel has no room even for the ellipsis, so the text becomes empty and the length 0.
    EXPECT_EQ(FitTextWithEllipsis(shortText, 1, dc), 0);
    EXPECT_STREQ(shortText, "");

    char name[] = "Connector between rooms";
    const int width = Width("Connector...");
    const int n = FitTextWithEllipsis(name, width, dc);
    EXPECT_LE(Width(name), width);
    // The return value is the new length, so the last three characters start at n - 3.
    EXPECT_EQ(std::string(name).substr(static_cast<size_t>(n) - 3), "...");
    EXPECT_GT(n, 3);

    char fits[] = "Box";
    EXPECT_EQ(FitTextWithEllipsis(fits, 1000, dc), 3);

    char path[] = "C:\\drawings\\plans\\site\\office.pxd";
    const int pathWidth = Width("C:\\...\\office.pxd");
    FitPathWithEllipsis(path, pathWidth, dc);
    // The drive and file name are kept and the folders between them give way to one "...".
    EXPECT_STREQ(path, "C:\\...\\office.pxd");
    // A width of 1 cannot be met. The check is on length because the path is edited in place and
    // must not outgrow its buffer.
    char shortFolders[] = "C:\\a\\b.pxd";  // never longer than it was
    FitPathWithEllipsis(shortFolders, 1, dc);
    EXPECT_LE(std::strlen(shortFolders), std::strlen("C:\\a\\b.pxd"));
}

TEST(TextFitting, HexTextsAndNumbers) {
    // Each pair of digits gives one character: 41 is "A", 42 is "B". Without the 0x prefix nothing
    // is decoded, and an odd digit or a non-hex pair ends the text. Size 3 leaves room for two
    // characters and the terminator; a 00 byte ends the string early.
    const struct {
        const char* text;
        int size;
        const char* decoded;
    } cases[] = {
        {"0x4142", 16, "AB"}, {"4142", 16, ""}, {"0X41", 16, "A"}, {"0x4", 16, ""},
        {"0x414243", 3, "AB"}, {"0x410042", 16, "A"}, {"0x41zz", 16, "A"},
    };
    for (const auto& k : cases) {
        // Filled beforehand so that an empty result proves the decoder wrote a terminator.
        char out[16] = "junk";
        DecodeHexText(k.text, out, k.size);
        EXPECT_STREQ(out, k.decoded) << k.text;
    }
    // Thirteen zeros and "42" make up the 15 characters read; the final "99" is ignored.
    EXPECT_EQ(ParseShortNumber("00000000000004299"), 42);  // the first 15 characters
    EXPECT_EQ(ParseShortNumber(""), 0);
    EXPECT_EQ(ParseShortNumber("42"), 42);
    // The limit itself is already too large: 1023 passes and 1024 does not.
    EXPECT_TRUE(IsAreaUnderLimit(1023, 1024));
    EXPECT_FALSE(IsAreaUnderLimit(1024, 1024));
    EXPECT_TRUE(FitsBitmapLimit(100, 100));
    EXPECT_FALSE(FitsBitmapLimit(1024, 1024));
}

TEST(ProgramCursors, TheWaitCursorStaysOverOtherRequests) {
    App().instanceStarted = false;
    // Sets a known cursor, so later comparisons do not depend on earlier tests.
    SetCursor(ProgramCursor(kCursorArrow));
    EXPECT_EQ(SetProgramCursor(kCursorWait), 0);  // before start-up: ignored
    EXPECT_FALSE(IsWaitCursorUp());
    App().instanceStarted = true;
    EXPECT_EQ(SetProgramCursor(9999), kErrCursorId);
    ASSERT_EQ(SetProgramCursor(kCursorWait), 0);
    EXPECT_TRUE(IsWaitCursorUp());
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorWait));
    // The request succeeds but stays hidden under the wait cursor; it is remembered and appears on
    // RestoreProgramCursor.
    ASSERT_EQ(SetProgramCursor(kCursorCross), 0);
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorWait));
    RestoreProgramCursor();
    EXPECT_FALSE(IsWaitCursorUp());
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorCross));
    EXPECT_EQ(ProgramCursor(kNoCursor), 0u);
    App().instanceStarted = false;
}

TEST(ProgramCursors, NothingChangesWhileTheHoldIsOn) {
    App().instanceStarted = true;
    SetCursor(ProgramCursor(kCursorArrow));
    // Static so that the lambda can read it without a capture.
    static bool held = true;
    SetProgramCursorHold([] { return held; });
    // A held request returns 0 like a successful one, so the return value does not tell whether
    // the cursor changed.
    EXPECT_EQ(SetProgramCursor(kCursorWait), 0);
    EXPECT_FALSE(IsWaitCursorUp());
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorArrow));
    held = false;
    EXPECT_EQ(SetProgramCursor(kCursorCross), 0);
    // The wait cursor asked for during the hold was dropped, not postponed; otherwise it would
    // cover the cross now.
    EXPECT_EQ(GetCursor(), ProgramCursor(kCursorCross));
    SetProgramCursorHold(nullptr);
    App().instanceStarted = false;
}

TEST(Looks, ColourArithmetic) {
    // Each channel moves halfway to 255, rounded down: (0 + 255) / 2 = 127 and (128 + 255) / 2 =
    // 191.
    EXPECT_EQ(LightenColor(RGB(0, 128, 255)), RGB(127, 191, 255));
    // The expected values agree with 2c - 255 per channel, held at 0: 128 gives 1, 255 stays 255,
    // and 100 would be negative and gives 0.
    EXPECT_EQ(StretchUpperHalf(RGB(100, 128, 255)), RGB(0, 1, 255));
}

TEST_F(Surface, EdgesShrinkTheRectangleAndTakeTheSystemColours) {
    FillSolidRect(dc, 0, 0, 199, 49, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 199, 49), RGB(1, 2, 3));  // inclusive
    // The right and bottom of a RECT are exclusive, so the outer right column is 29. The edge is
    // two pixels thick: columns 10 and 11 on the left, 28 and 29 on the right.
    RECT r{10, 10, 30, 30};
    DrawSunkenEdge(dc, &r);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.bottom, 28);
    EXPECT_EQ(GetPixel(dc, 10, 15), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, 11, 15), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 29, 15), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 28, 15), GetSysColor(COLOR_3DLIGHT));
    RECT b{40, 10, 60, 30};
    DrawButtonFace(dc, &b, 1);
    EXPECT_EQ(b.right, 57);  // raised edge 2, then in by 1
    EXPECT_EQ(GetPixel(dc, 45, 20), GetSysColor(COLOR_BTNFACE));
}

TEST(TrackedBlocks, LiveBlocksAreCounted) {
    // The count covers the whole program, so the checks compare with this starting value rather
    // than with 0.
    const DWORD before = GetLiveBlockCount();
    void* a = AllocTracked(24);
    void* b = AllocTracked(100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetLiveBlockCount(), before + 2);
    EXPECT_GE(TrackedBlockSize(b), 100u);
    // The null result lets a caller free a block and clear its pointer in one assignment.
    EXPECT_EQ(FreeTracked(a), nullptr);
    EXPECT_EQ(FreeTracked(nullptr), nullptr);  // not counted
    EXPECT_EQ(GetLiveBlockCount(), before + 1);
    FreeTracked(b);
    EXPECT_EQ(GetLiveBlockCount(), before);
}

TEST(FocusAndKeys, SuppressedFocusStaysAndKeysAreRead) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FocusTestWindow";
    RegisterClassA(&wc);
    HWND a = CreateWindowExA(0, "FocusTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    HWND b = CreateWindowExA(0, "FocusTestWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetFocusUnlessSuppressed(a);
    EXPECT_EQ(GetFocus(), a);
    // The return value is the previous setting: false here, true when suppression is lifted below.
    EXPECT_FALSE(SuppressFocusChanges(true));
    SetFocusUnlessSuppressed(b);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_TRUE(SuppressFocusChanges(false));
    SetFocusUnlessSuppressed(b);
    EXPECT_EQ(GetFocus(), b);
    // Both windows must go before the class, which cannot be unregistered while a window of it
    // exists.
    DestroyWindow(a);
    DestroyWindow(b);
    UnregisterClassA("FocusTestWindow", 0);

    BYTE keys[256] = {};
    SetKeyboardState(keys);
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsScrollLockOn());
    // The high bit of a key's byte means held down, the low bit toggled on. Shift is read by the
    // first and Scroll Lock by the second.
    keys[VK_SHIFT] = 0x80;
    keys[0x91] = 0x01;  // Scroll Lock toggled on, not held
    SetKeyboardState(keys);
    EXPECT_TRUE(IsShiftDown());
    EXPECT_TRUE(IsScrollLockOn());
    // Clears all 256 keys again, so no later code in this thread sees Shift held. The temporary
    // array lives until the call returns.
    SetKeyboardState(std::array<BYTE, 256>{}.data());
}

}  // namespace
