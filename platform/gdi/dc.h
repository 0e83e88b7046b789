// Device contexts: memory DCs over bitmaps, the display, information
// contexts and their state (mapping, origins and extents, colours, modes,
// the brush origin, saved states, device capabilities).
#pragma once

#include "platform/gdi/gdi_types.h"

// "DISPLAY" (any case) draws on the screen (as GetDC(0)), 96 dpi and 24-bit colour;
// "winspool" or a printer's device name makes a printer context (printer.h).
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const struct DEVMODEA* devMode);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const struct DEVMODEA* devMode);
// A memory DC like dc (0: the display) with a 1 x 1 monochrome bitmap selected.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A window's DC: on its top-level window's buffer, its origin the client
// area's corner, drawing only in the window's visible part (inside every
// parent's client area, less its children with WS_CLIPCHILDREN and the
// siblings above it with WS_CLIPSIBLINGS; nowhere while it or a parent is
// hidden). A class with CS_OWNDC gives each window one DC that keeps its
// state; CS_PARENTDC draws within the parent's visible part (right of and
// below its own origin: no DC draws at negative device coordinates). GetDC(0) is the
// screen: the shown top-level windows composed over the desktop colour as it
// is taken; what is drawn on it stays over the windows (an inverted outline
// drawn twice is gone). 0 for a window that is not live.
HDC GetDC(HWND hwnd);
// 1 when the DC was released (a CS_OWNDC window's DC stays).
int ReleaseDC(HWND hwnd, HDC dc);
// The window a window DC draws in; 0 for any other DC.
HWND WindowFromDC(HDC dc);

int GetDeviceCaps(HDC dc, int index);

// Mapping. Fixed modes take the device's logical inch (LOGPIXELSX/Y) with y
// upwards; MM_ISOTROPIC keeps one scale on both axes by shrinking the
// viewport extent of the larger one.
int SetMapMode(HDC dc, int mode);  // the previous mode, 0 on failure
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);  // ignored (TRUE) outside the scalable modes; 0 fails
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);  // rounded to the nearest device unit
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Colours and modes; each Set returns the previous value (CLR_INVALID or 0 on failure).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
// The brush origin is in device units: patterns and hatches repeat from it.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC dc, POINT* out);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);

// SaveDC returns the new depth (1 for the first save), 0 on failure.
// RestoreDC takes a depth, or a negative count back from the newest.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

DWORD GetObjectType(HGDIOBJ object);  // OBJ_*, 0 for no object
