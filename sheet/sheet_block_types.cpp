/*
 * Holds the table that describes each block type of the sheet module to the object store and hands
 * it over for registration. The row types are listed with size 0, and their real sizes are copied
 * in from the row-type table the first time the list is asked for. Registration goes through
 * SheetBlockTypeList, so the store does not get to see the unfilled sizes.
 */
#include "sheet/sheet_block_types.h"

#include "sheet/row_types.h"

namespace {

// Short aliases for the block kinds, which keep each table entry on one line.
constexpr BYTE kC = kKindContainer;
constexpr BYTE kO = kKindOrderedContainer;
constexpr BYTE kP = kKindPackedList;
constexpr BYTE kA = kKindArray;
constexpr BYTE kA9 = kKindArray9;

// One row type with a placeholder size of 0; FillRowSizes replaces it.
#define ROWTYPE(t) {t, 0, 1, kA9, 1, nullptr, nullptr}

// Not const, because FillRowSizes writes into it. The array has room for exactly
// kSheetBlockTypeCount entries and the end record, so adding or removing a type means changing
// that constant too: with too few entries the tail would be zero-filled and the end record would
// sit inside the counted part. Type 181 has no entry, as it is the unused row type. User and Prop
// sections are containers because their rows are opened by entry id.
TypeDescriptor g_list[kSheetBlockTypeCount + 1] = {
    // Blocks hanging off sheets.
    {14, 8, 1, kA9, 1, nullptr, nullptr},
    {kReferenceRecordType, 34, 2, kA9, 1, nullptr, nullptr},
    {44, 0, 0, kC, 1, nullptr, nullptr},  // string pool
    {45, 0, 1, kA9, 1, nullptr, nullptr},  // string
    {50, 4, 0, kP, 0, nullptr, nullptr},
    {51, 2, 1, kA, 0, nullptr, nullptr},
    {52, 0, 4, kA9, 1, nullptr, nullptr},  // unsorted name list of old files
    {53, 0, 9, kA, 0, nullptr, nullptr},
    {54, 0, 24, kA, 0, nullptr, nullptr},
    // Sheets: the 18-byte sheet record.
    {70, 18, 0, kO, 3, nullptr, nullptr},
    {71, 18, 0, kO, 3, nullptr, nullptr},
    {72, 18, 0, kO, 3, nullptr, nullptr},
    {74, 18, 0, kO, 3, nullptr, nullptr},
    {75, 18, 0, kO, 3, nullptr, nullptr},
    {77, 18, 0, kO, 3, nullptr, nullptr},
    {78, 18, 0, kO, 3, nullptr, nullptr},
    // Sections.
    {100, 2, 0, kP, 1, nullptr, nullptr},
    {101, 2, 0, kP, 0, nullptr, nullptr},
    {102, 2, 0, kP, 1, nullptr, nullptr},
    {103, 2, 0, kC, 1, nullptr, nullptr},  // User rows, keyed by entry id
    {104, 2, 0, kP, 0, nullptr, nullptr},
    {105, 2, 0, kP, 1, nullptr, nullptr},
    {106, 2, 0, kP, 1, nullptr, nullptr},
    {107, 2, 0, kP, 1, nullptr, nullptr},
    {108, 2, 0, kP, 0, nullptr, nullptr},
    {109, 2, 0, kC, 1, nullptr, nullptr},  // Prop rows, keyed by entry id
    {110, 2, 0, kP, 1, nullptr, nullptr},
    {111, 2, 0, kP, 1, nullptr, nullptr},
    {112, 2, 0, kP, 1, nullptr, nullptr},
    {113, 2, 0, kP, 1, nullptr, nullptr},
    // Rows: the row record as the fixed part, the cell parts as bytes (sizes
    // filled from the row-type table).
    ROWTYPE(130), ROWTYPE(131), ROWTYPE(132), ROWTYPE(133), ROWTYPE(134), ROWTYPE(135), ROWTYPE(136),
    ROWTYPE(137), ROWTYPE(138), ROWTYPE(139), ROWTYPE(140), ROWTYPE(141), ROWTYPE(142), ROWTYPE(143),
    ROWTYPE(144), ROWTYPE(145), ROWTYPE(146), ROWTYPE(147), ROWTYPE(148), ROWTYPE(149), ROWTYPE(150),
    ROWTYPE(151), ROWTYPE(152), ROWTYPE(153), ROWTYPE(154), ROWTYPE(155), ROWTYPE(156), ROWTYPE(157),
    ROWTYPE(158), ROWTYPE(159), ROWTYPE(160), ROWTYPE(161), ROWTYPE(162), ROWTYPE(163), ROWTYPE(164),
    ROWTYPE(165), ROWTYPE(166), ROWTYPE(167), ROWTYPE(168), ROWTYPE(169), ROWTYPE(170), ROWTYPE(171),
    ROWTYPE(172), ROWTYPE(173), ROWTYPE(174), ROWTYPE(175), ROWTYPE(176), ROWTYPE(177), ROWTYPE(178),
    ROWTYPE(179), ROWTYPE(180), ROWTYPE(182), ROWTYPE(183),
    // Name lists, reference lists and the module's other arrays.
    {201, 2, 4, kA9, 1, nullptr, nullptr},
    {202, 22, 84, kA, 0, nullptr, nullptr},
    {206, 0, 1, kA9, 1, nullptr, nullptr},
    {208, 0, 6, kA, 0, nullptr, nullptr},
    {209, 4, 1024, kP, 0, nullptr, nullptr},
    {210, 19, 1, kA, 0, nullptr, nullptr},
    {211, 0, 1, kA, 0, nullptr, nullptr},
    {212, 0, 4, kA, 0, nullptr, nullptr},
    {213, 0, 13, kA, 0, nullptr, nullptr},  // reference list
    // Undo entry kinds.
    {324, 10, 1, kA, 0, nullptr, nullptr},
    {325, 10, 1, kA, 0, nullptr, nullptr},
    {326, 16, 1, kA, 0, nullptr, nullptr},
    {329, 12, 1, kA, 0, nullptr, nullptr},
    {330, 12, 1, kA, 0, nullptr, nullptr},
    {331, 14, 1, kA, 0, nullptr, nullptr},
    {332, 10, 1, kA, 0, nullptr, nullptr},
    {333, 10, 1, kA, 0, nullptr, nullptr},
    {334, 24, 1, kA, 0, nullptr, nullptr},
    {335, 12, 1, kA, 0, nullptr, nullptr},
    {338, 87, 1, kA, 0, nullptr, nullptr},
    {343, 8, 1, kA, 0, nullptr, nullptr},
    {344, 10, 1, kA, 0, nullptr, nullptr},
    {345, 8, 1, kA, 0, nullptr, nullptr},
    {346, 38, 1, kA, 0, nullptr, nullptr},
    {347, 14, 1, kA, 0, nullptr, nullptr},
    {348, 10, 1, kA, 0, nullptr, nullptr},
    {351, 12, 1, kA, 0, nullptr, nullptr},
    {352, 10, 1, kA, 0, nullptr, nullptr},
    {353, 10, 1, kA, 0, nullptr, nullptr},
    {354, 28, 1, kA, 0, nullptr, nullptr},
    {362, 20, 1, kA, 0, nullptr, nullptr},
    {363, 12, 1, kA, 0, nullptr, nullptr},
    {364, 8, 1, kA, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};
#undef ROWTYPE

// Set once the sizes are in place, so later calls return at once.
bool g_sized = false;

void FillRowSizes() {
    if (g_sized) return;
    // The bound stops before the end record. Entries that are not row types keep the size written
    // in the table.
    for (DWORD i = 0; i < kSheetBlockTypeCount; ++i)
        if (IsRowType(g_list[i].typeCode)) g_list[i].fixedSize = RowRecordSize(g_list[i].typeCode);
    g_sized = true;
}

}  // namespace

// The way to reach the table from outside; reading it by another path could show rows of size 0.
const TypeDescriptor* SheetBlockTypeList() {
    FillRowSizes();
    return g_list;
}

// Passes the count without the end record, so the terminator is not registered as a type.
ErrorCode RegisterSheetBlockTypes() { return RegisterBlockTypes(SheetBlockTypeList(), kSheetBlockTypeCount); }
