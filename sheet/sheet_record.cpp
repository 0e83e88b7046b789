/*
 * Fills in a new sheet's record and finds, by sheet type, the rows such a sheet starts with.
 * Lookups return pointers into constant tables.
 */
#include "sheet/sheet_record.h"

namespace {

constexpr SheetRowItem kPageRows[] = {{1, 146}};
constexpr SheetRowItem kTransformRows[] = {{1, 155}};
constexpr SheetRowItem kStyleRows[] = {{1, 147}};
constexpr SheetRowItem kGuideRows[] = {{1, 130}};
constexpr SheetRowItem kForeignRows[] = {{1, 155}, {1, 152}};

// Indexed by type minus 70, so the empty entries must stay to keep later ones in place: type 77
// reads entry 7.
const SheetTypeEntry SheetTypeTable[] = {
    {1, kPageRows},       // 70 page
    {1, kTransformRows},  // 71 group
    {1, kTransformRows},  // 72 shape
    {0, nullptr},         // 73 none
    {1, kStyleRows},      // 74 style
    {0, nullptr},         // 75 no default rows
    {0, nullptr},         // 76 none
    {1, kGuideRows},      // 77 guide
    {2, kForeignRows},    // 78 foreign object
    {0, nullptr},         // 79 none
    {0, nullptr},         // 80 none
};

}  // namespace

void InitSheetRecord(SheetRecord* record) {
    *record = SheetRecord{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0};
}

const SheetTypeEntry* GetSheetTypeEntry(WORD sheetType) {
    if (sheetType < kFirstSheetTypeEntry || sheetType > kLastSheetTypeEntry) return nullptr;
    // Type 75 passes and gets an entry with count 0; null is kept for types without one.
    if (sheetType == 73 || sheetType == 76 || sheetType == 79 || sheetType == 80) return nullptr;
    return &SheetTypeTable[sheetType - kFirstSheetTypeEntry];
}
