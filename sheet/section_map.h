// Sections: the section ids of a sheet, the store block type that holds each,
// the row types of their rows, and the lookups between blocks and the
// section, row and cell numbers that formulas and cursors use.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

// Section ids.
constexpr BYTE kSectionSingleRows = 1;
constexpr BYTE kSectionMembers = 2;
constexpr BYTE kSectionChar = 3;
constexpr BYTE kSectionPara = 4;
constexpr BYTE kSectionTabs = 5;
constexpr BYTE kSectionScratch = 6;
constexpr BYTE kSectionConnections = 7;
constexpr BYTE kSectionFields = 8;
constexpr BYTE kSectionControls = 9;
constexpr BYTE kFirstGeometrySection = 10;
constexpr BYTE kLastGeometrySection = 239;
constexpr BYTE kSectionActions = 240;
constexpr BYTE kSectionLayers = 241;
constexpr BYTE kSectionUser = 242;
constexpr BYTE kSectionProp = 243;
constexpr BYTE kSectionOfBlock = 252;  // a seek that takes the id of the section it lands on

// Section block types.
constexpr WORD kFirstSectionType = 100;
constexpr WORD kLastSectionType = 113;
constexpr WORD kSingleRowsSectionType = 104;
constexpr WORD kGeometrySectionType = 108;
constexpr WORD kUserSectionType = 103;
constexpr WORD kPropSectionType = 109;

constexpr WORD kFoundByBlockType = 0xFFFF;  // position base: the section is found by its block type
constexpr WORD kNotAddressable = 0xFFFE;
constexpr WORD kSectionNameCount = 14;     // names of RCDATA 143 per form

inline bool IsSectionType(WORD type) { return type >= kFirstSectionType && type <= kLastSectionType; }
inline bool IsGeometrySection(BYTE section) {
    return section >= kFirstGeometrySection && section <= kLastGeometrySection;
}
inline bool IsNamedRowSection(BYTE section) { return section == kSectionUser || section == kSectionProp; }

struct SectionTypeEntry {
    BYTE firstSection;
    BYTE reserved;
    WORD base;        // kFoundByBlockType, kNotAddressable, or the position of the first section
    BYTE rowTypeCount;
    BYTE reserved2;
    const WORD* rowTypes;  // by row number; the last serves every higher row; 0xFFFF no row
};

const SectionTypeEntry* GetSectionTypeEntry(WORD blockType);
bool IsSectionFoundByType(WORD blockType);

// The block type of a section id (0xFFFF for section 0), its position
// (0xFFFF: found by type) and entry id (0xFFFF: none).
WORD GetSectionBlockType(BYTE section, WORD* position, WORD* entryId);
// 255 for an unknown type, 0xFFFF, or a type that is not addressable.
BYTE SectionIdOfBlock(WORD blockType, WORD position, WORD entryId);
// Index into the section names (RCDATA 143); the local form with both low
// flag bits set.
WORD GetSectionNameIndex(BYTE section, WORD nameFlags);
BYTE GetSectionIdOfName(WORD index);

// The row type of a row (0xFFFF none), where it is found (position, 0xFFFF
// by type) and its entry id (User and Prop rows, through the section's name
// list; 0 without a section reference).
WORD LocateRowBlock(BlockRef* section, BYTE sectionId, WORD row, WORD* position, WORD* entryId);
// The rows of a section that LocateRowBlock places by their number alone:
// every row from `from` on has the row type and the position of its number
// plus shift (0xFFFF, found by type, when that leaves a WORD). False for the
// sections whose rows are single, named or not listed.
struct SectionRowRun {
    WORD from;
    WORD rowType;
    long shift;
};
bool GetSectionRowRun(BYTE section, SectionRowRun* out);
// The row number of a row block (0xFFFF for type 0xFFFF or no reference).
WORD RowIndexOfBlock(BlockRef* section, WORD rowType, WORD position, WORD entryId);
// Between a User or Prop row's NameId and its position in the name list;
// other sections give the number back; -1 when an argument is 0xFFFF/255,
// the sheet or section is missing or the name is not listed.
long RowPositionOfNameRow(BlockRef* store, WORD sheet, BYTE section, WORD row);
long NameRowOfPosition(BlockRef* store, WORD sheet, BYTE section, WORD position);
// The cell-names resource of the row's type (+ 1 for the local form); 0 none.
WORD GetRowNameId(BYTE section, WORD row, WORD nameFlags);
// The requested type when the section accepts it at that row, else the
// schema's type.
WORD AllowedRowType(BYTE section, WORD row, WORD requested);
// The CellRef of the element a reference stands on (cell 255); *store, when
// asked, receives the reference of the sheet's parent. 2301 without output.
ErrorCode CellRefOfBlock(BlockRef* block, CellRef* out, BlockRef** store);

// The cells that formula tokens name by a slot index 0 to 31; 2414 for any
// other index.
ErrorCode CellSlotOfIndex(WORD index, BYTE* section, WORD* row, BYTE* cell);
ErrorCode SetCellRefFromIndex(CellRef* ref, WORD index);

// Hooks of the master change replay: nothing to do here.
ErrorCode SheetReplayBeginHook(void* context);
ErrorCode SheetReplayEndHook(void* context);
