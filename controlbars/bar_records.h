// The records of a control bar: the 20-byte item descriptions a row is built
// from, the items of a row's chain (variable-length records packed in one
// movable global block, ended by a record of kind 0), the kinds and their
// masks, and the parameter records that bar items hand to their commands.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Item kinds; bit 0 added to a button kind makes it latching.
constexpr SHORT kBarPushButton = 2;
constexpr SHORT kBarLatchButton = 3;
constexpr SHORT kBarPaletteButton = 4;
constexpr SHORT kBarPaletteTakeover = 5;
constexpr SHORT kBarSubButton = 8;
constexpr SHORT kBarLatchSubButton = 9;
constexpr SHORT kBarCycleButton = 16;
constexpr SHORT kBarTextButton = 32;
constexpr SHORT kBarEdit = 64;
constexpr SHORT kBarCombo = 128;
constexpr SHORT kBarDropList = 256;
constexpr SHORT kBarTextField = 512;
constexpr SHORT kBarDrawnTextField = 513;
constexpr SHORT kBarSwatch = 1024;
constexpr SHORT kBarStaticText = 2048;
constexpr SHORT kBarPane = 4096;
constexpr SHORT kBarPlaceholder = 16384;

// Masks of kinds for walking chains.
constexpr WORD kMaskAllItems = 16383;
constexpr WORD kMaskEditAndCombo = 192;
constexpr WORD kMaskControls = 960;
constexpr WORD kMaskRefreshable = 961;
constexpr WORD kMaskPainted = 7734;
constexpr WORD kMaskClickable = 5686;
constexpr WORD kMaskPressedLook = 566;
constexpr WORD kMaskPalettes = 12;
constexpr WORD kMaskButtons = 30;

// Whether an item of the kind is walked with the mask. The placeholder bit
// lies above every mask but the kind is still a bit of its own.
inline bool KindInMask(SHORT kind, DWORD mask) { return (static_cast<WORD>(kind) & mask) != 0; }
// The kinds a row may hold; descriptions of any other kind are passed over.
bool IsBarItemKind(SHORT kind);

// State bits of an item.
constexpr DWORD kItemDown = 1;
constexpr DWORD kItemHidden = 2;
constexpr DWORD kItemFramed = 4;
constexpr DWORD kItemTextLeft = 8;
constexpr DWORD kItemTextRight = 16;
inline BYTE ItemColourIndex(DWORD state) { return static_cast<BYTE>(state >> 8); }

// Spacing flags of a description.
constexpr WORD kSpaceBeforeSlack = 1;
constexpr WORD kSpaceAfterSlack = 2;
constexpr WORD kSpaceBefore = 4;
constexpr WORD kSpaceAfter = 8;
constexpr int kSpacing = 7;

// Pane flags of a kind-4096 description.
constexpr WORD kPaneFramed = 128;
constexpr WORD kPaneLeft = 1;
constexpr WORD kPaneRight = 4;

#pragma pack(push, 1)
struct BarItemDescription {
    SHORT kind;
    WORD itemId;
    WORD glyph;     // glyph index; string id (32, 2048); colour index (1024); pane flags (4096)
    SHORT priority;
    WORD spacing;
    WORD sizes;     // group for buttons; else minimum characters high byte, maximum low byte
    WORD command;
    WORD statusId;
    DWORD icon;
};
#pragma pack(pop)
static_assert(sizeof(BarItemDescription) == 20);
static_assert(offsetof(BarItemDescription, command) == 12 && offsetof(BarItemDescription, icon) == 16);

// One item of a chain. Never leaves the process: a plain record whose text
// room follows it inside the chain's block.
struct BarItem {
    SHORT kind;
    WORD length;      // bytes from this record to the next
    WORD itemId;
    WORD command;
    WORD statusId;
    LONG left, right; // bar coordinates, right inclusive
    HWND control;     // edit or combo box, or the palette window of a palette button
    SHORT glyph;
    WORD group;
    void* customCommand;
    DWORD icon;
    DWORD state;
    WORD textRoom;    // bytes of text, its NUL included
    char text[2];     // the room continues past the record
};
constexpr size_t kBarItemHeader = offsetof(BarItem, text);

inline BarItem* NextInChain(BarItem* item) {
    return reinterpret_cast<BarItem*>(reinterpret_cast<BYTE*>(item) + item->length);
}

// The record a clicked item hands with its command.
#pragma pack(push, 1)
struct ButtonParameterRecord {
    WORD size;  // 18
    LONG itemId;
    DWORD down;
    DWORD reserved;
    DWORD rightButton;
};
// A committed edit control.
struct EditParameterRecord {
    WORD size;  // 268
    DWORD itemId;
    char text[262];
};
// A committed combo box or text field.
struct ComboParameterRecord {
    WORD size;  // 80
    DWORD itemId;
    LONG selection;
    WORD itemData;
    BYTE zero[4];
    char text[64];
};
#pragma pack(pop)
static_assert(sizeof(ButtonParameterRecord) == 18 && offsetof(ButtonParameterRecord, rightButton) == 14);
static_assert(sizeof(EditParameterRecord) == 268 && offsetof(EditParameterRecord, text) == 6);
static_assert(sizeof(ComboParameterRecord) == 80 && offsetof(ComboParameterRecord, itemData) == 10 &&
              offsetof(ComboParameterRecord, text) == 16);
