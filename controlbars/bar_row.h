// The layout of one row of a control bar from its item descriptions: the
// items that fit the row's width by priority, the slack and the stretch
// shared out, and the chain of items built in one movable global block.
#pragma once

#include <cstddef>

#include "controlbars/bar_records.h"
#include "platform/types.h"

struct RowLayoutInputs {
    int left = 0, right = 0;  // the row's extent in bar coordinates
    int look = 1;
    int buttonWidth = 24;
    int averageCharWidth = 6;  // of the control font
    // Loads string id into text (room bytes, at most 32 characters) and
    // answers its width in pixels in the font of the kind (text buttons the
    // control font, static texts the text font), '&' not counted; null:
    // empty texts.
    int (*measureText)(void* context, SHORT kind, WORD stringId, char* text, int room) = nullptr;
    // The custom command object of a command of 0x2000 and up (referenced),
    // or null.
    void* (*customCommand)(void* context, WORD command) = nullptr;
    void* context = nullptr;
};

// Lays out the descriptions of the bytes (read only within size: a record
// past the end, or no end record, ends the row; a kind outside the table is
// passed over) and answers the chain, or 0 when the block cannot be made.
HGLOBAL LayOutBarRow(const BYTE* descriptions, size_t size, const RowLayoutInputs& in);

// The chain's items in order (the end record not included); null past it.
// Both take the chain's locked address.
BarItem* FirstChainItem(void* chain);

// Releases what a chain holds (control windows destroyed through destroy,
// custom command objects released through release) and frees the block.
void FreeBarChain(HGLOBAL chain, void (*destroy)(HWND), void (*release)(void*));

// Lays out the description block of a bar's row in the bar's current width
// and fonts; the caller keeps the chain. 0 on failure.
HGLOBAL BuildBarRow(HWND bar, HGLOBAL descriptions, WORD buildFlag);
