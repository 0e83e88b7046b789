// The program's logical palette: 48 entries of the interface's own colours,
// then the 24 colours of each open document that has a drawing view, and
// the colour references of document colours.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;
struct PAINTSTRUCT;

constexpr WORD kInterfaceColours = 48;
constexpr WORD kDocumentPaletteColours = 24;
constexpr UINT kMsgPaletteChanged = 2046;

// Which documents have a drawing view, from the drawing windows when they
// register it; with nothing registered no document has one.
struct PaletteDocumentServices {
    bool (*HasDrawingView)(DocumentRecord* document);
    // The active drawing view (0 when none).
    HWND (*ActiveView)();
};
void RegisterPaletteDocumentServices(const PaletteDocumentServices* services);

// RGB mode: the display shows more than 8 bits a pixel, and document colours
// are given as RGB values rather than palette indexes.
bool IsRgbMode();

// Rebuilds the palette and its document list (each document's palette base
// from 48, in the order of the document list) and marks it changed. 2 when
// memory runs out, the previous palette then deleted.
ErrorCode CreateAppPalette();
void DeleteAppPalette();
HPALETTE AppPalette();
// The entries of the palette last built.
WORD AppPaletteEntries(BYTE (*out)[4], WORD max);
// Rebuilds the palette when the document is not in it yet.
ErrorCode EnsureDocumentInPalette(DocumentRecord* document);
// Its place in the list is marked free when it closes.
void ForgetDocumentPalette(DocumentRecord* document);
// The document's palette base (48 when it is not listed).
WORD DocumentPaletteBase(DocumentRecord* document);
// On a display of more than 8 bits a pixel the colour table's RGB value,
// else the index into the program palette.
COLORREF GetDocumentColorRef(WORD index, DocumentRecord* document);
// Selects the program palette (or the default one) into the context.
HPALETTE SelectAppPalette(HDC dc, HPALETTE palette);
// Selects the program palette and, when the palette is in use (not while
// the application is inactive on an RGB display), realises it. When its
// colours changed: while the application is active the top bar (not on an
// RGB display) and the active view are sent 2046, else the frame and every
// window under it. *changed (may be null) says whether they changed. The
// previous palette.
HPALETTE RealizeAppPalette(HDC dc, bool* changed);
// The frame's palette messages: the program palette realised in a context of
// the window (whether its colours changed; false without a palette), and
// the palette made again when there is one.
bool RealizeAppPaletteInWindow(HWND window);
void RebuildAppPalette();

// The window-manager calls with the program palette selected and realised
// after the context is got, and the default palette put back before it is
// released.
HDC BeginPaintWithPalette(HWND window, PAINTSTRUCT* paint);
void EndPaintWithPalette(HWND window, const PAINTSTRUCT* paint);
HDC GetWindowDCWithPalette(HWND window);
void ReleaseWindowDC(HWND window, HDC dc);
// A memory context compatible with dc (0: the screen), the palette selected.
HDC CreateMemoryDC(HDC dc);
void DeleteMemoryDC(HDC memory);
