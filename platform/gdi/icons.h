// Icons and cursors: a colour (or monochrome) image with a monochrome mask,
// drawn as (screen AND mask) XOR image; cursors have a hot spot. The current
// cursor and its show count are kept for the headless screen.
#pragma once

#include "platform/gdi/gdi_types.h"

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // the AND mask; for a monochrome icon without colour image, twice the height: mask then image
    HBITMAP hbmColor;  // may be 0
};

// Built-in icons and cursors, loaded with a null instance.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

// andBits: 1 bit per pixel, rows padded to WORDs; xorBits: 1 bit per pixel
// likewise, or 32 bits per pixel (0x00RRGGBB) for a colour icon.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits);
HCURSOR CreateCursor(HINSTANCE instance, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane);
// Copies the bitmaps it is given; GetIconInfo gives new copies, the caller's to delete.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* out);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// From the module's RT_GROUP_ICON / RT_GROUP_CURSOR (the image nearest 32 x 32),
// or the built-in ones for a null instance.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// An icon image as an .ico entry stores it (BITMAPINFOHEADER of twice the
// height, colour table, image rows, mask rows), read within size bytes.
HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);

HCURSOR SetCursor(HCURSOR cursor);  // the previous cursor; 0 hides it
HCURSOR GetCursor();
int ShowCursor(BOOL show);  // the new show count; the cursor shows at 0 and above
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* out);
