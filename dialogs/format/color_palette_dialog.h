// The Color Palette dialog (1082): the 24 colours of the document's table
// as colour buttons, one edited through the colour dialog, all copied from
// another open document or a built-in palette, applied without closing.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct ActionContext;
struct ColorPaletteParams;

constexpr WORD kColorPaletteLayout = 1082;
// Item data of the sources: a document's place in the list of open
// documents above 0xFFFF, else a built-in palette's id.
constexpr LPARAM kDocumentSourceBase = 0x10000;

struct ColorPaletteState {
    ColorPaletteParams* record;
    int chosen;  // the colour button chosen, 1000 to 1023
    HPALETTE palette;
    bool realise;
    HWND window;
    ActionContext* action;
    bool applied;
    UINT helpMessage;
};

INT_PTR ColorPaletteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FillPaletteSourceCombo(HWND dialog, ColorPaletteState* state);
// 1 when the colours changed.
int CopyColorsFromSelection(HWND dialog, HWND combo, ColorPaletteState* state);
int EditPaletteColor(HWND dialog, ColorPaletteState* state);
void DrawPaletteButton(HWND dialog, ColorPaletteState* state, const DRAWITEMSTRUCT* item);
// 1082: the dialog in phases 1 (not on a replay) and 8, 1349 otherwise.
WORD ColorPaletteDialogCommand(ActionContext* context, void* parameter);
