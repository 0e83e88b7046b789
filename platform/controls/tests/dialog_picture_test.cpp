// A dialog with one control of every kind, shown and painted by its
// messages, its client area read back as the screen shows it (the controls'
// frames included) and compared with the picture kept beside the test, within a
// tolerance for the rasteriser's small differences. Without a kept picture
// the test writes one (to look at and keep) and fails.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

namespace {

INT_PTR PictureProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        // The owner-drawn button: a blue face with a black frame.
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(d->hDC, &d->rcItem, blue);
        FrameRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(blue);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string& path, Picture* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_strip_alpha(png);
    png_set_strip_16(png);
    png_set_expand(png);
    png_read_update_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(3 * out->width)) longjmp(png_jmpbuf(png), 1);
    out->rgb.resize(static_cast<size_t>(3 * out->width * out->height));
    for (int y = 0; y < out->height; ++y) png_read_row(png, out->rgb.data() + 3 * y * out->width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

TEST(DialogPicture, EveryKindOfControlLooksAsKept) {
    InstallWindowDrawing();
    InstallStandardControls();
    HWND dialog = CreateDialogParamA(0, "EVERYCONTROL", 0, PictureProc, 0);
    ASSERT_NE(dialog, 0u);
    // Something in each: texts, a choice, checks, items and positions.
    SetDlgItemTextA(dialog, 11, "Plan 1");
    CheckRadioButton(dialog, 13, 15, 14);
    CheckDlgButton(dialog, 17, BST_CHECKED);
    CheckDlgButton(dialog, 18, BST_INDETERMINATE);
    for (const char* item : {"Page-1\t8.5 in", "Page-2\t11 in", "Background"})
        SendDlgItemMessageA(dialog, 19, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessageA(dialog, 19, LB_SETCURSEL, 1, 0);
    for (const char* item : {"Inches", "Centimetres"})
        SendDlgItemMessageA(dialog, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessageA(dialog, 20, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(dialog, 21, "Arial");
    for (int id : {22, 23}) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 25, 40, 0};
        SendDlgItemMessageA(dialog, id, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    }
    SetDlgItemTextA(dialog, 33, "First line\r\nSecond");
    SetDlgItemTextA(dialog, 36, "Read only");
    SetFocus(GetDlgItem(dialog, 11));
    SendDlgItemMessageA(dialog, 11, EM_SETSEL, 6, 6);

    RECT client{};
    GetClientRect(dialog, &client);
    ASSERT_GT(client.right, 0);
    // As the screen shows it: shown, painted by its messages, read back.
    ShowWindow(dialog, SW_SHOWNA);
    for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    MemDc m(client.right, client.bottom);
    HDC screen = GetDC(dialog);
    BitBlt(m.dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);

    const std::string kept = std::string(PLEXA_TEST_DATA) + "/every_control.png";
    Picture want;
    if (!ReadPng(kept, &want)) {
        ASSERT_TRUE(SaveDcAsPng(m.dc, kept));
        FAIL() << "no kept picture: wrote " << kept << "; look at it and keep it";
    }
    ASSERT_EQ(want.width, client.right);
    ASSERT_EQ(want.height, client.bottom);
    // Pixels may differ a little where glyphs are smoothed; few may differ much.
    int far = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const COLORREF c = m.At(x, y);
            const uint8_t* p = &want.rgb[static_cast<size_t>(3 * (y * want.width + x))];
            const int d = std::max({std::abs(GetRValue(c) - p[0]), std::abs(GetGValue(c) - p[1]),
                                    std::abs(GetBValue(c) - p[2])});
            if (d > 48) ++far;
        }
    const int allowed = want.width * want.height / 200;  // half a percent
    if (far > allowed) SaveDcAsPng(m.dc, std::string(PLEXA_BUILD_DIR) + "/every_control_got.png");
    EXPECT_LE(far, allowed) << "pixels far from the kept picture; this run's is every_control_got.png in the build";
}

}  // namespace
