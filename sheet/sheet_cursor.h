// The sheet cursor: a record that stands on one sheet, section, row and cell
// of a sheet store and holds the store references of the blocks on that path
// locked while it stands there. Every cell read and write goes through one.
//
// Results: 0 success; 1 no such sheet, section, row or cell, or the end of a
// step (never reported); other codes are failures.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "sheet/cell_ref.h"
#include "sheet/section_map.h"

struct DocumentRecord;

// Level mask bits. A mask takes effect only from the cell up to its highest
// consecutive bit: 8, 12, 14 or 15; a mask without 8 unlocks nothing.
constexpr WORD kLevelSheet = 1;
constexpr WORD kLevelSection = 2;
constexpr WORD kLevelRow = 4;
constexpr WORD kLevelCell = 8;
constexpr WORD kLevelsBelowSection = kLevelRow | kLevelCell;                 // 12
constexpr WORD kLevelsBelowSheet = kLevelSection | kLevelRow | kLevelCell;  // 14
constexpr WORD kLevelsAll = 15;

// State flag bits.
constexpr BYTE kCursorPartsWritten = 0x0F;  // set by every cell-part write
constexpr BYTE kCursorOnCell = 0xA0;        // bits 5 and 7: the cursor stands on a cell
constexpr BYTE kCursorOwnsStore = 0x01;     // ownership byte

constexpr WORD kNoPartOffset = 0xFFFF;
constexpr WORD kNoBlockType = 0xFFFF;
constexpr WORD kLastRow = 65534;  // in a seek: the last row of the section

struct SheetCursor {
    // The first six bytes are the cursor's CellRef.
    WORD sheet;
    WORD row;
    BYTE section;
    BYTE cell;
    WORD sheetType;    // block type of the locked sheet; 0xFFFF none
    WORD sectionType;  // block type of the locked section; 0xFFFF none
    WORD rowType;      // block type of the locked row; 0xFFFF none
    BYTE state;
    BYTE ownership;
    WORD access;       // passed to the store with every block the cursor opens
    BlockRef* store;
    BlockRef* sheetRef;
    BlockRef* sectionRef;
    BlockRef* rowRef;
    BlockRef* referenceRef;  // the sheet's reference record (type 40), opened by SeekSheetWithRefs
    WORD part3;              // offsets of the current cell's parts in the row's part area
    WORD part2;
    WORD part1;
    // What the part offsets were read against: the part-write generation and
    // the row's size and address then. A seek that stays on the cell keeps the
    // offsets only while all three still hold.
    DWORD partsGeneration;
    DWORD partsRowSize;
    const BYTE* partsRowAddress;
    // How the rows of section rowRunSection are placed (GetSectionRowRun),
    // read when a row seek first needs it there; from 0xFFFF: none.
    BYTE rowRunSection;
    SectionRowRun rowRun;
    // Levels (kLevelSheet, kLevelSection) whose references belong to another
    // cursor: the cursor moves them never and releases them never; a seek
    // that leaves such a level opens a reference of its own there.
    BYTE borrowed;
};
static_assert(offsetof(SheetCursor, row) == 2);
static_assert(offsetof(SheetCursor, section) == 4);
static_assert(offsetof(SheetCursor, cell) == 5);

inline const CellRef& CursorCellRef(const SheetCursor* c) { return *reinterpret_cast<const CellRef*>(c); }

// Life.
void InitSheetCursor(SheetCursor* cursor, BlockRef* store, WORD access);
ErrorCode ReleaseSheetCursor(SheetCursor* cursor);
ErrorCode NewSheetCursor(SheetCursor** out, BlockRef* store, WORD access);
ErrorCode DeleteSheetCursor(SheetCursor** cursor);
// Makes entry `entryId` of `list` the cursor's own store (nothing when it
// already is); 2301 for a null cursor, null list or id 0xFFFF.
ErrorCode RebindCursorStore(SheetCursor* cursor, BlockRef* list, WORD entryId);
// Initialises the cursor on the document's sheet store and seeks the sheet;
// 2312 when the document has no store; the cursor is released on failure.
ErrorCode OpenSheetCursorOn(SheetCursor* cursor, DocumentRecord* document, WORD sheet, WORD access);

// Every write that moves cell parts inside a row (through any cursor) bumps
// the generation; a cursor whose offsets were read under an older one reads
// them again when a seek stays on its cell. Inline: every seek and part
// look-up reads it.
inline DWORD g_rowPartsGeneration = 1;
inline DWORD RowPartsGeneration() { return g_rowPartsGeneration; }
inline void NoteRowPartsMoved() {
    if (++g_rowPartsGeneration == 0) g_rowPartsGeneration = 1;  // 0 stays "never read"
}
// Records the current generation and row shape with the cursor's offsets.
inline void StampCursorParts(SheetCursor* c) {
    bool row = IsBoundRef(c->rowRef);
    c->partsGeneration = row ? g_rowPartsGeneration : 0;
    c->partsRowSize = row ? c->rowRef->size : 0;
    c->partsRowAddress = row ? c->rowRef->address : nullptr;
}
// Whether the cursor's part offsets still fit its row.
inline bool CursorPartsCurrent(const SheetCursor* c) {
    return c->partsGeneration == g_rowPartsGeneration && IsBoundRef(c->rowRef) && c->rowRef->size == c->partsRowSize &&
           c->rowRef->address == c->partsRowAddress;
}
// Whether a seek to the cursor's own cell would leave it as it stands: on a
// cell of a row sought by number, every level bound, the offsets current.
// (Row 0 and the last row of a named-row section are steps, never this.)
inline bool CursorRestsOnCell(const SheetCursor* c) {
    return c->cell != kNoCell && c->row != kNoRow && c->row != kLastRow && c->section != kNoSection &&
           c->section != kSectionOfBlock && !IsNamedRowSection(c->section) && c->sheet != kNoSheetId &&
           IsBoundRef(c->sheetRef) && IsBoundRef(c->sectionRef) && CursorPartsCurrent(c);
}

// Moving.
ErrorCode SeekSheetCell(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell);
ErrorCode SeekSheet(SheetCursor* cursor, WORD sheet);
ErrorCode SeekSection(SheetCursor* cursor, BYTE section);
ErrorCode SeekRow(SheetCursor* cursor, WORD row);
ErrorCode SeekCell(SheetCursor* cursor, BYTE cell);
ErrorCode SeekRowCell(SheetCursor* cursor, WORD row, BYTE cell);
ErrorCode SeekLikeCursor(SheetCursor* cursor, const SheetCursor* other);
void GetCursorAddress(const SheetCursor* cursor, CellAddress* out);
ErrorCode SeekCellAddress(SheetCursor* cursor, const CellAddress* address);
// Puts a cursor its caller expects unmoved back at its address on leaving the scope.
struct KeptCursorPosition {
    SheetCursor* cursor;
    CellAddress address;
    explicit KeptCursorPosition(SheetCursor* c) : cursor(c) { GetCursorAddress(c, &address); }
    ~KeptCursorPosition() {
        if (address.sheet != kNoSheetId) SeekCellAddress(cursor, &address);
    }
    KeptCursorPosition(const KeptCursorPosition&) = delete;
    KeptCursorPosition& operator=(const KeptCursorPosition&) = delete;
};
ErrorCode RelockCursor(SheetCursor* cursor);
// Step codes 4 first, 5 next, 6 previous, 7 last (the store's step modes).
ErrorCode StepSection(SheetCursor* cursor, WORD step);
ErrorCode StepRow(SheetCursor* cursor, WORD step);
ErrorCode StepCell(SheetCursor* cursor, WORD step);
WORD CountRows(SheetCursor* cursor);
ErrorCode UnlockCursorLevels(SheetCursor* cursor, WORD mask);
// A cursor on the rows of another cursor's section that shares its sheet
// and section references and opens only its row, cheaper than moving the
// other there and back. A level it leaves gets a reference of its own; it is
// not released but closed, and closed before the other cursor leaves its
// section.
void OpenRowCursor(SheetCursor* row, const SheetCursor* on);
void CloseRowCursor(SheetCursor* row);
// A cursor on another cursor's sheet that shares its sheet reference, and its
// section's too when that cursor stands on `section`, and opens what lies
// below them itself: it reads there without moving the other. It seeks
// anything (a level it leaves gets a reference of its own), is not released
// but closed (CloseRowCursor), and closed before the other cursor moves.
void OpenSiblingCursor(SheetCursor* sibling, const SheetCursor* on, BYTE section);
// Whether the cursor stands on a section (bound).
inline bool CursorOnSection(const SheetCursor* c) {
    return c->section != kNoSection && IsBoundRef(c->sectionRef);
}
// Calls fn(c) with a cursor c that fn may move anywhere on the cursor's
// sheet, the cursor left where it stands: for a cursor on a section c is a
// sibling (sharing `section` when it stands there), else the cursor itself,
// put back afterwards.
template <typename Fn>
auto WithMovableCursor(SheetCursor* cursor, BYTE section, Fn fn) {
    if (!CursorOnSection(cursor)) {
        KeptCursorPosition keep(cursor);
        return fn(cursor);
    }
    SheetCursor sibling;
    OpenSiblingCursor(&sibling, cursor, section);
    auto result = fn(&sibling);
    CloseRowCursor(&sibling);
    return result;
}
ErrorCode SeekSheetWithRefs(SheetCursor* cursor, WORD sheet);

// What the cursor needs of the documents subsystem, filled in at its
// start-up. With nothing registered no document has a sheet store.
struct SheetStoreServices {
    BlockRef* (*GetDocumentSheetStore)(DocumentRecord* document);
};
void RegisterSheetStoreServices(const SheetStoreServices* services);
// The document's sheet store, null when it has none.
BlockRef* DocumentSheetStore(DocumentRecord* document);
