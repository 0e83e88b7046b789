// The style and font lists inside bars, filled from the active document,
// and the lists of the drawing view's format state: style lists, font list,
// zoom and size boxes showing what the view's selection has.
#pragma once

#include "controlbars/bar_services.h"
#include "controlbars/control_bar.h"
#include "platform/types.h"

// Style lists (200 to 203 and 220 to 223): the document's styles that have
// the list's part, sorted, item data the style's index, the entry of style
// selected. Font lists (205, 225): the faces of the document's font table,
// item data the font id. Both are made when missing or forced and filled
// anew when the document changed; otherwise only the selection moves.
WORD FillBarStyleList(ControlBar* bar, WORD itemId, DocumentRecord* document, WORD style, bool force);
WORD FillBarFontList(ControlBar* bar, WORD itemId, DocumentRecord* document, WORD fontId, bool force);
// Every list and box of the format state in the bar.
void SetBarFormatLists(ControlBar* bar, const BarFormatState& state, bool force);
// The document a list control was filled from, or null.
DocumentRecord* BarListDocument(HWND control);
