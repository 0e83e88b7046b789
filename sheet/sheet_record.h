// Sheets: the sheet types, the rows a new sheet starts with, and the 18-byte
// sheet record at the start of every sheet block.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kSheetPage = 70;
constexpr WORD kSheetGroup = 71;
constexpr WORD kSheetShape = 72;
constexpr WORD kSheetStyle = 74;
constexpr WORD kSheetPlain = 75;  // registered, without default rows
constexpr WORD kSheetGuide = 77;
constexpr WORD kSheetForeign = 78;  // an embedded object or a picture
constexpr WORD kFirstSheetTypeEntry = 70;
constexpr WORD kLastSheetTypeEntry = 80;

inline bool IsSheetBlockType(WORD type) { return type >= 70 && type <= 78 && type != 73 && type != 76; }

#pragma pack(push, 1)
struct SheetRecord {
    WORD sectionCount;  // sections created in the sheet
    WORD parent;        // the group or page sheet holding this sheet as a member; 0xFFFF none
    WORD refHolder;     // the sheet carrying the reference record (type 40); 0xFFFF none
    WORD masterId;      // the master in the document's master list; 0xFFFF none
    WORD masterSheet;   // the master's sheet inside the master's store; 0xFFFF none
    WORD lineStyle;
    WORD fillStyle;
    WORD textStyle;
    WORD state;  // bit 0 style walk mark; bits 1 and 3 set on a master's sheets when it is copied
};
// One row a new sheet is created with.
struct SheetRowItem {
    BYTE section;
    WORD rowType;
};
#pragma pack(pop)
static_assert(sizeof(SheetRecord) == 18);
static_assert(offsetof(SheetRecord, parent) == 2);
static_assert(offsetof(SheetRecord, refHolder) == 4);
static_assert(offsetof(SheetRecord, masterId) == 6);
static_assert(offsetof(SheetRecord, masterSheet) == 8);
static_assert(offsetof(SheetRecord, lineStyle) == 10);
static_assert(offsetof(SheetRecord, fillStyle) == 12);
static_assert(offsetof(SheetRecord, textStyle) == 14);
static_assert(offsetof(SheetRecord, state) == 16);
static_assert(sizeof(SheetRowItem) == 3);

constexpr WORD kSheetStateWalkMark = 0x0001;

struct SheetTypeEntry {
    WORD count;
    const SheetRowItem* rows;
};

// A new sheet record: parent, holder, master and master sheet 0xFFFF; the
// three style ids, the section count and the state 0.
void InitSheetRecord(SheetRecord* record);
// The entry of sheet types 70 to 80; null for the types without an entry
// (73, 76, 79, 80) and outside the range.
const SheetTypeEntry* GetSheetTypeEntry(WORD sheetType);
