// A document's font table: text names its fonts by small ids into it, so a
// document keeps its fonts when it moves between machines. Entry 0 is the
// reference device's default font; entries are marked with what the device
// offers, and fonts nobody uses can be dropped.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct LOGFONTA;

constexpr WORD kFontEntryType = 25;
constexpr ErrorCode kErrNoDeviceFont = 2519;
constexpr ErrorCode kErrFontNotInMap = 0xFFFF;  // a sheet names a font the renumbering map lacks

// Flags byte of an entry.
constexpr BYTE kFontNotUsed = 0x01;
constexpr BYTE kFontOffered = 0x04;
constexpr BYTE kFontOnDemand = 0x08;
constexpr BYTE kFontRaster = 0x10;
constexpr BYTE kFontDevice = 0x20;
constexpr BYTE kFontTrueType = 0x40;
constexpr BYTE kFontSecondMatch = 0x80;

// Stored in the file: flags, 0, character set, pitch and family, then the
// face name and its NUL.
constexpr DWORD kFontEntryFixedBytes = 4;

// Renumbering of font references.
struct FontIdPair {
    WORD oldId;
    WORD newId;
};

// Finds the entry matching the description (same character set, face name
// equal ignoring case, and the family nibble when the asked pitch-and-family
// byte is above 15) and gives its id. With *mode 1 a match of entry 0 looks on
// for a second match (answered with mode 2), and no usable match adds an
// entry with the requested *id (0xFFFF any free id; flag 0x08 when added on
// demand), mode 2 when entry 0 had matched, else 1. With mode 0 the answer
// is the match or 0xFFFF.
ErrorCode FindOrAddFont(BlockRef* fontTable, const LOGFONTA* font, WORD* id, bool onDemand, int* mode);
// The first four bytes of the entry; 1 when the document or entry is missing.
ErrorCode GetFontEntryFlags(BlockRef* anyRef, WORD id, BYTE out[4]);
// The id of the first entry flagged as a second match, or -1.
int FindFlaggedSiblingId(BlockRef* fontTable);

// Marks the table with what the reference device offers and, in full mode,
// drops the fonts that are neither used nor offered.
ErrorCode MatchDocumentFonts(DocumentRecord* document, bool full);
// Before a save: the default entry added to an empty table, every entry
// flagged unused in the store (the save's usage pass clears what is used).
ErrorCode EnsureFontTableReady(DocumentRecord* document);
// The save's usage pass: a used entry loses the store's unused mark; with
// id 0xFFFF every entry does (a pass that failed keeps every font).
void KeepFontEntry(BlockRef* fontTable, WORD id);
// Clears bits of the flags byte of one entry.
void ClearFontEntryFlags(BlockRef* fontTable, WORD id, BYTE bits);
// A new table (in the application store) holding only the used fonts under
// new ids, and the map from old ids to new ones (MemAllocCounted; *count pairs).
ErrorCode CompactFontTable(DocumentRecord* document, BlockRef** newTable, FontIdPair** map, DWORD* count);
// Renumbers every sheet's font references by the map and puts the new table
// in the old one's place (the reference to the new table is then released);
// on failure the old table stays and the new one is the caller's. A font a
// sheet names that the map lacks (0xFFFF), or no renumbering in the sheets'
// table (2100), fails before any sheet changes. Frees the map either way.
ErrorCode ReplaceFontTable(DocumentRecord* document, BlockRef* newTable, FontIdPair* map, DWORD count);
