// The palette window of a stencil set ("PLEXAO"): its name bars painted
// above the active stencil's view, the view kept over the area below them,
// and the presses on bars and on the splitter.
#pragma once

#include "platform/types.h"

class CVBDRStencilWindow;
struct HDC__;

constexpr UINT kStringCannotOpenStencil = 25525;
constexpr WORD kIconStencilBar = 12034;
constexpr WORD kMenuSetStencilDocked = 21;
// Asks a stencil host for its docked set: the parameter is the
// CVBDRStencilWindow* to fill.
constexpr DWORD kMsgDockedWindowOf = 2221;
constexpr DWORD kHelpContextDockedStencil = 1097;

// Creates the set's window under the parent: titled with the first
// stencil's title, the active index brought into the set and its view
// shown. 0 (nothing left) on failure.
HWND CreateDockedStencilWindow(CVBDRStencilWindow* set, HWND parent);
// The bar band, the bars (the active one sunken) and, under the view, the
// message of a stencil that cannot be opened.
// The bar menu's items enabled or greyed by the set's command states for
// the menu target.
void SetDockedMenuStates(CVBDRStencilWindow* set, HMENU menu);

void PaintDockedStencilWindow(CVBDRStencilWindow* set, HDC dc);
