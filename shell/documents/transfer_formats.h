// The program's clipboard and drag formats: 33 format slots (the named ones
// registered at start-up), the 25 entries that Paste Special and the data
// objects list, the four preferred formats, and the five format sets of what
// a transfer offers and accepts (shapes, styles, masters, text, icons).
#pragma once

#include "platform/com/format_etc.h"
#include "platform/types.h"

struct ActionContext;

constexpr int kFormatSlotCount = 33;
constexpr int kPasteEntryCount = 25;
constexpr WORD kNoFormatSlot = 0xFFFF;
constexpr WORD kNoFormatSet = 99;


// Slots by their use.
constexpr int kSlotShapes = 0;
constexpr int kSlotStyles = 1;
constexpr int kSlotMasters = 2;
constexpr int kSlotText = 3;
constexpr int kSlotIcon = 4;
constexpr int kSlotEmbedSource = 9;
constexpr int kSlotEmbeddedObject = 10;
constexpr int kSlotLinkSource = 11;
constexpr int kSlotLinkSourceDescriptor = 13;
constexpr int kSlotAnsiText = 20;
constexpr int kSlotOemText = 21;

struct PasteEntry {
    FORMATETC format;
    const char* formatName;  // filled when a list is built
    const char* resultText;
    DWORD flags;
    DWORD scratch;
};

struct TransferFormatBlock {
    BYTE unused[8];
    WORD slots[kFormatSlotCount];
    PasteEntry entries[kPasteEntryCount];
    struct {
        WORD format;
        WORD unused;
    } preferred[4];
};

// Step 2008: the block, with every named format registered; 2 when out of memory.
WORD RegisterTransferFormats();
void FreeTransferFormats();
const TransferFormatBlock* GetTransferFormats();

WORD GetFormatIndex(WORD format);
// The set for a target object's block type and the command window's kind.
WORD GetFormatSetOfBlock(WORD blockType, bool haveCommandWindow, WORD source, WORD windowKind, bool editingText);
WORD GetFormatSetOfKind(WORD objectKind, bool linked);

bool IsTransferFormatAllowed(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text, WORD format);
// A zero-filled movable block of the set's allowed entries (whole entries
// with their texts behind them for Paste Special, else FORMATETCs), locked;
// 2 when out of memory.
WORD BuildTransferFormatList(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text,
                             HGLOBAL* handle, void** locked, WORD* count);
void FreeGlobalHandle(HGLOBAL* handle, void** locked);
