// Cell descriptors: where a cell lies in its row record and how its value is
// kept there, given by a 16-bit cell type word.
//
// Type word: bits 8-10 the slot size code (0 no slot of its own, a bit cell;
// 1, 2, 3, 4, 5 a slot of 1, 2, 4, 8, 18 bytes; 6 and 7 count as no slot);
// low byte bit 7 set: the slot starts with a one-byte tag (a unit code or 232
// for a pooled string) before the payload; a bit cell's low byte 1 to 8 names
// bit (low byte - 1) of the byte at its offset; bit 13 gives the default
// length unit. The word 0x007F marks a row's flag pseudo-cell.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "text/units.h"  // the placeholder unit codes cells default to

#pragma pack(push, 1)
struct CellDescriptor {
    WORD offset;    // of the cell's slot in the row record
    WORD typeWord;
};
#pragma pack(pop)
static_assert(sizeof(CellDescriptor) == 4);
static_assert(offsetof(CellDescriptor, typeWord) == 2);

constexpr WORD kFlagPseudoCellType = 0x007F;
constexpr WORD kCellStringId = 0x0217;        // a two-byte string id (0xFFFE: no string)
constexpr WORD kCellNumberOrString = 0x8C93;  // a tagged double that may hold a string
constexpr WORD kNoStringId = 0xFFFE;
constexpr BYTE kPooledStringTag = 232;
constexpr BYTE kFlagCellFirst = 252;          // 252, 253 and 254 select the flag pseudo-cell


inline BYTE CellSlotSizeCode(WORD typeWord) { return static_cast<BYTE>((typeWord >> 8) & 7); }
// Bytes of the payload (0 for bit cells and the codes that count as no slot).
DWORD CellPayloadSize(WORD typeWord);
inline bool IsTaggedCell(WORD typeWord) { return CellPayloadSize(typeWord) != 0 && (typeWord & 0x80) != 0; }
// Bytes the slot takes in the row record, tag included.
inline DWORD CellSlotSize(WORD typeWord) { return CellPayloadSize(typeWord) + (IsTaggedCell(typeWord) ? 1 : 0); }
// A bit cell and the bit (0 to 7) it names of the byte at its offset.
bool IsBitCell(WORD typeWord);
inline BYTE CellBitIndex(WORD typeWord) { return static_cast<BYTE>((typeWord & 0xFF) - 1); }
// The cell's default unit code: 64, 63, 48 or 80, or 0 when the caller
// supplies the unit.
BYTE CellDefaultUnit(WORD typeWord);
// Cells whose stored value always counts as changed.
bool IsAlwaysChangedCell(WORD typeWord);
