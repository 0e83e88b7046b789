/*
 * Describes the records of row types 130 to 183 in constant tables and answers questions about
 * them. Each row type has a descriptor that points to its cell layout and, where needed, to its
 * save ranges, while record sizes stand in a parallel table. Lookups turn the row type into an
 * index, and GetCellDescriptor goes on from there to a cell's offset and type word. The flag
 * functions at the end apply such an offset to the row a cursor holds, yielding pointers into the
 * row's own bytes.
 */
#include "sheet/row_types.h"

#include "core/store/block_types.h"

#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

using CD = CellDescriptor;
// Marks the entry that ends every layout. Its offset is that of the first of two flag bytes, and
// GetCellDescriptor relies on its being last.
constexpr WORD F = kFlagPseudoCellType;

// Cells of each row type in cell order; the flag pseudo-cell last.
constexpr CD k130[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0x4213}, {20, F}};
// No cells but the flags: the row has a cell count of 0, and bytes 0 to 3 are reached only through
// kSave131.
constexpr CD k131[] = {{4, F}};
constexpr CD k132[] = {{0, 0x0121}, {1, 0x0121}, {2, 0x0121}, {3, 0x0121}, {4, 0x0121}, {5, 0x0121}, {12, F}};
constexpr CD k133[] = {{0, 0x8C8F},  {9, 0x1112},  {10, 0x010B}, {11, 0xAC8C}, {20, 0x1114},
                       {21, 0x010B}, {22, 0x010B}, {23, 0x010B}, {24, F}};
constexpr CD k134[] = {{0, 0x1112}, {1, 0x1112}, {2, 0x010B}, {3, 0x1112}, {4, 0x1112}, {5, 0x010B}, {6, F}};
constexpr CD k135[] = {{0, 0x8C92}, {9, 0x8C92}, {18, 0x8C92}, {27, 0x8C92}, {36, 0x111D}, {37, 0x111F}, {38, F}};
constexpr CD k136[] = {{2, 0x0101}, {3, F}};
// Three cells share byte 0 and differ only in their type words, so an offset alone does not
// identify a cell.
constexpr CD k137[] = {{0, 0x0001}, {0, 0x0002}, {0, 0x0003}, {1, F}};
// Used by types 138 and 139 alike; a changed offset here moves the cells of both.
constexpr CD k138[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, F}};
constexpr CD k140[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8C}, {27, F}};
constexpr CD k141[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8C}, {27, 0xAC8C}, {36, F}};
constexpr CD k144[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8A}, {27, 0xAC8B}, {36, 0x8C8D}, {45, 0x8C91}, {54, F}};
constexpr CD k145[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8A}, {27, 0xAC8B}, {36, 0xAC8A}, {45, 0xAC8B}, {54, F}};
constexpr CD k146[] = {{0, 0xAC8C},  {9, 0xAC8C},  {18, 0x8C92}, {27, 0x8C92}, {36, 0x8C92}, {45, 0xAC8C},
                       {54, 0x0101}, {55, 0x0101}, {56, 0x0101}, {57, 0x0101}, {58, 0x0101}, {59, 0x0101},
                       {60, 0x0101}, {61, 0x0101}, {62, 0x0101}, {63, 0x0101}, {64, 0x0101}, {65, 0x0101},
                       {66, 0x0101}, {67, 0x0101}, {68, 0x0101}, {69, 0x0101}, {70, 0x0101}, {71, 0x0101},
                       {72, 0x0101}, {73, 0x0101}, {98, F}};
constexpr CD k147[] = {{0, 0x1103}, {1, 0x1103}, {2, 0x1103}, {3, F}};
constexpr CD k148[] = {{2, 0x0212}, {4, 0x1112},  {5, 0x4111},  {6, 0x111A}, {7, 0x111B},
                       {8, 0x0216}, {10, 0x1127}, {11, 0x8C8F}, {20, F}};
constexpr CD k149[] = {{2, 0x8C92},  {11, 0x8C92}, {20, 0x8C92}, {29, 0x8C8F},
                       {38, 0x8C8F}, {47, 0x8C8F}, {56, 0x111C}, {57, F}};
constexpr CD k150[] = {{2, 0x0101},  {3, 0x8C92},  {12, 0x1113}, {13, 0x010C},
                       {14, 0x8C92}, {23, 0x1113}, {24, 0x010C}, {25, F}};
// Stops lie 11 bytes apart: stop n, from 0, begins at 3 + 11n, so the tenth begins at 102. The
// first two lie exactly as in k150.
constexpr CD k151[] = {{2, 0x0101},   {3, 0x8C92},   {12, 0x1113},  {13, 0x010C},  {14, 0x8C92},  {23, 0x1113},
                       {24, 0x010C},  {25, 0x8C92},  {34, 0x1113},  {35, 0x010C},  {36, 0x8C92},  {45, 0x1113},
                       {46, 0x010C},  {47, 0x8C92},  {56, 0x1113},  {57, 0x010C},  {58, 0x8C92},  {67, 0x1113},
                       {68, 0x010C},  {69, 0x8C92},  {78, 0x1113},  {79, 0x010C},  {80, 0x8C92},  {89, 0x1113},
                       {90, 0x010C},  {91, 0x8C92},  {100, 0x1113}, {101, 0x010C}, {102, 0x8C92}, {111, 0x1113},
                       {112, 0x010C}, {113, F}};
constexpr CD k152[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8A}, {27, 0xAC8B}, {59, F}};
constexpr CD k153[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, F}};
// Shared by types 154, 155 and 156, so a change of layout must be followed in three places of
// kRecordSizes.
constexpr CD k154[] = {{0, 0xAC8A},  {9, 0xAC8B},  {18, 0xAC8C}, {27, 0xAC8C}, {36, 0xAC8A}, {45, 0xAC8B},
                       {54, 0x8C8D}, {63, 0x1103}, {64, 0x1103}, {65, 0x1117}, {66, F}};
constexpr CD k157[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0xAC8A}, {27, 0xAC8B}, {36, F}};
constexpr CD k158[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0x8C93}, {27, 0x8C93}, {36, 0x8C93}, {45, 0x8C93}, {54, F}};
constexpr CD k159[] = {{0, 0xAC8A}, {9, 0xAC8A}, {18, 0xAC8A}, {27, 0xAC8B}, {36, 0xAC8B}, {45, 0xAC8B}, {54, F}};
constexpr CD k160[] = {{0, 0x0101},  {1, 0x0101},  {2, 0x0101},  {3, 0x0101},  {4, 0x0101},  {5, 0x0101},  {6, 0x0101},
                       {7, 0x0101},  {8, 0x0101},  {9, 0x0101},  {10, 0x0101}, {11, 0x0101}, {12, 0x0101}, {13, 0x0101},
                       {14, 0x0101}, {15, 0x0101}, {16, 0x0101}, {17, 0x0101}, {18, 0x0101}, {19, 0x0101}, {20, F}};
constexpr CD k161[] = {{3, 0x8C93}, {12, F}};
constexpr CD k162[] = {{0, 0xAC8A},  {9, 0xAC8B},  {18, 0xAC8A}, {27, 0xAC8B},
                       {36, 0x1120}, {37, 0x1120}, {38, 0x1103}, {39, F}};
constexpr CD k163[] = {{0, 0x0217}, {2, 0x0217}, {4, 0x0217}, {6, 0x0217}, {20, F}};
constexpr CD k164[] = {{0, 0x0001}, {0, 0x0002}, {0, 0x0003}, {0, 0x0004}, {0, 0x0005}, {0, 0x0006}, {0, 0x0007},
                       {0, 0x0008}, {1, 0x1123}, {2, 0x1124}, {3, 0x1125}, {4, 0x0122}, {5, 0x0122}, {14, F}};
constexpr CD k165[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0x8C01}, {26, 0x8C01}, {34, 0x8C01}, {42, 0x0201}, {44, F}};
constexpr CD k166[] = {{0, 0xAC8A}, {9, 0xAC8B}, {18, 0x8C01}, {26, F}};
constexpr CD k167[] = {{0, 0x0217}, {2, F}};
constexpr CD k168[] = {{0, 0x0217}, {2, 0x0217},  {4, 0x1126},  {5, 0x0101},  {6, 0x0101}, {7, 0x0101},
                       {8, 0x0101}, {9, 0x0101}, {10, 0x0101}, {11, 0x0101}, {16, F}};
constexpr CD k169[] = {{0, 0x0217}, {2, 0x0217}, {4, 0x0217}, {6, 0x8C94}, {15, 0x0101}, {16, 0x0101}, {19, F}};
constexpr CD k170[] = {{0, 0xAC8A},  {9, 0xAC8B},  {18, 0xAC8A}, {27, 0xAC8B}, {36, 0x1120},
                       {37, 0x1120}, {38, 0x1103}, {39, 0x0101}, {40, 0x0217}, {42, F}};
constexpr CD k171[] = {{0, 0x1103}, {1, 0x0217}, {3, F}};
constexpr CD k172[] = {{0, 0x0201}, {2, 0x0217}, {4, F}};
constexpr CD k173[] = {{0, 0x8202}, {2, 0x0217}, {4, F}};
constexpr CD k174[] = {{0, 0x0301}, {4, 0x0217}, {6, F}};
constexpr CD k175[] = {{0, 0x8302}, {4, 0x0217}, {6, F}};
// A plain double takes 8 bytes, so the next cell begins at 8; the tagged double of k177 has a tag
// byte in front, which moves the next cell to 9.
constexpr CD k176[] = {{0, 0x8C01}, {8, 0x0217}, {10, F}};
constexpr CD k177[] = {{0, 0x8C90}, {9, 0x0217}, {11, F}};
constexpr CD k178[] = {{0, 0x0217}, {2, 0x0217}, {4, F}};
constexpr CD k180[] = {{0, 0x8C93}, {9, 0x0217}, {11, F}};
constexpr CD k182[] = {{0, 0x8C93},  {9, 0x0217},  {11, 0x0217}, {13, 0x0217}, {15, 0x0217},
                       {17, 0x0201}, {19, 0x0001}, {19, 0x0002}, {19, 0x0003}, {19, 0x0004},
                       {19, 0x0005}, {19, 0x0006}, {19, 0x0007}, {19, 0x0008}, {23, F}};
constexpr CD k183[] = {{0, 0x0101},  {1, 0x0101},  {2, 0xAC8C},  {11, 0xAC8C}, {20, 0xAC8A}, {29, 0xAC8B},
                       {38, 0x0101}, {39, 0x0101}, {40, 0xAC8C}, {49, 0xAC8C}, {58, 0xAC8A}, {67, 0xAC8B},
                       {76, F}};

// Save ranges are pairs of offset and length for record bytes that no cell covers. A range may
// start at offset 0, as here, so only a length of 0 marks the end of a list.
constexpr RowSaveRange kSave131[] = {{0, 2}, {2, 2}, {0, 0}};
constexpr RowSaveRange kSave132[] = {{6, 6}, {0, 0}};
constexpr RowSaveRange kSaveRun[] = {{0, 2}, {0, 0}};  // the run length of text rows
// Bytes 74 to 97, between the last cell of k146 at 73 and its flags at 98. If a cell is added to
// the layout, this range has to move with it.
constexpr RowSaveRange kSave146[] = {{74, 24}, {0, 0}};
constexpr RowSaveRange kSave152[] = {{36, 23}, {0, 0}};
constexpr RowSaveRange kSave161[] = {{0, 2}, {2, 1}, {0, 0}};
constexpr RowSaveRange kSave163[] = {{8, 12}, {0, 0}};
constexpr RowSaveRange kSave164[] = {{6, 8}, {0, 0}};
constexpr RowSaveRange kSave168[] = {{12, 4}, {0, 0}};
constexpr RowSaveRange kSave169[] = {{17, 2}, {0, 0}};
constexpr RowSaveRange kSave182[] = {{20, 1}, {21, 2}, {0, 0}};

// Takes the length from the array type, so a layout can grow without a count to keep in step. The
// flag entry is counted too: k130 gives 4 for its 3 cells.
template <size_t N>
constexpr BYTE Count(const CD (&)[N]) {
    return static_cast<BYTE>(N);
}

// Placement values for the table: rows marked T carry a number of their own there, rows marked E
// have 0.
constexpr WORD T = kRowFoundByType;
constexpr WORD E = kRowFoundByEntryId;

// Pairs a layout with its own count, so the two cannot disagree. It needs a real array as the
// cells argument, which is why the entry without cells is written out by hand.
#define ROW(number, placement, defaults, names, cells, save) \
    {number, placement, defaults, names, Count(cells), 0, cells, 0, save}

// Indexed by row type less kFirstRowType, so the order of the entries is the numbering, and the
// numbers in the comments have no effect. The unused type 181 must keep its entry, or 182 and 183
// would be read from the wrong places. Its count of 0 and null cells are what the lookups test for
// before they touch a layout.
const RowTypeDescriptor RowTypeTable[kRowTypeCount] = {
    ROW(7, T, 200, 0, k130, nullptr),        // 130 guide position and flags
    ROW(0, 0, 201, 0, k131, kSave131),       // 131 Members
    ROW(5, T, 202, 0, k132, kSave132),       // 132 events
    ROW(2, T, 203, 0, k133, nullptr),        // 133 line
    ROW(3, T, 204, 0, k134, nullptr),        // 134 fill
    ROW(11, T, 205, 0, k135, nullptr),       // 135 text block
    ROW(0, 0, 206, 0, k136, kSaveRun),       // 136 Tabs
    ROW(0, 0, 207, 300, k137, nullptr),      // 137 geometry row 0
    ROW(0, 0, 208, 0, k138, nullptr),        // 138 geometry start
    ROW(0, 0, 209, 0, k138, nullptr),        // 139 line to
    ROW(0, 0, 210, 0, k140, nullptr),        // 140 arc to
    ROW(0, 0, 211, 0, k141, nullptr),        // 141
    ROW(0, 0, 212, 0, k141, nullptr),        // 142
    ROW(0, 0, 213, 0, k141, nullptr),        // 143
    ROW(0, 0, 214, 0, k144, nullptr),        // 144 elliptical arc to
    ROW(0, 0, 215, 0, k145, nullptr),        // 145 curve to
    ROW(10, T, 216, 0, k146, kSave146),      // 146 page properties
    ROW(8, T, 217, 0, k147, nullptr),        // 147 style includes
    ROW(0, 0, 218, 302, k148, kSaveRun),     // 148 Char
    ROW(0, 0, 219, 304, k149, kSaveRun),     // 149 Para
    ROW(0, 0, 220, 0, k150, kSaveRun),       // 150 Tabs, two stops
    ROW(0, 0, 221, 0, k151, kSaveRun),       // 151 Tabs, ten stops
    ROW(9, T, 222, 0, k152, kSave152),       // 152 image
    ROW(0, 0, 223, 0, k153, nullptr),        // 153 Connections
    ROW(13, T, 224, 0, k154, nullptr),       // 154
    ROW(1, T, 225, 0, k154, nullptr),        // 155 transform
    ROW(12, T, 226, 0, k154, nullptr),       // 156 text transform
    ROW(4, T, 227, 0, k157, nullptr),        // 157 1-D endpoints
    ROW(0, 0, 228, 0, k158, nullptr),        // 158 Scratch
    ROW(14, T, 229, 0, k159, nullptr),       // 159 alignment
    ROW(15, T, 230, 0, k160, nullptr),       // 160 protection
    ROW(0, 0, 231, 310, k161, kSave161),     // 161 Fields
    ROW(0, 0, 232, 312, k162, nullptr),      // 162 Controls, without type and prompt
    ROW(16, T, 233, 0, k163, kSave163),      // 163 help and copyright
    ROW(17, T, 234, 0, k164, kSave164),      // 164 miscellaneous and glue
    ROW(0, 0, 235, 0, k165, nullptr),        // 165 spline start
    ROW(0, 0, 236, 0, k166, nullptr),        // 166 spline knot
    ROW(6, T, 237, 0, k167, nullptr),        // 167 layer membership
    ROW(0, 0, 238, 318, k168, kSave168),     // 168 Layers
    ROW(0, 0, 239, 316, k169, kSave169),     // 169 Actions
    ROW(0, 0, 240, 314, k170, nullptr),      // 170 Controls
    ROW(0, E, 241, 306, k171, nullptr),      // 171 one-byte value
    ROW(0, E, 241, 306, k172, nullptr),      // 172 two-byte value
    ROW(0, E, 241, 306, k173, nullptr),      // 173 tagged two-byte value
    ROW(0, E, 241, 306, k174, nullptr),      // 174 four-byte value
    ROW(0, E, 241, 306, k175, nullptr),      // 175 tagged four-byte value
    ROW(0, E, 241, 306, k176, nullptr),      // 176 double
    ROW(0, E, 241, 306, k177, nullptr),      // 177 tagged double
    ROW(0, E, 242, 306, k178, nullptr),      // 178 string
    ROW(0, E, 242, 306, k178, nullptr),      // 179 string
    ROW(0, E, 241, 306, k180, nullptr),      // 180 User
    {0xFFFF, 0, 0, 0, 0, 0, nullptr, 0, nullptr},  // 181 unused
    ROW(0, E, 243, 308, k182, kSave182),     // 182 Prop
    ROW(18, T, 244, 0, k183, nullptr),       // 183 ruler and grid
};
#undef ROW

// In the same order as RowTypeTable, one size for each type with 0 for 181. A size is not simply
// the flag offset plus 2: type 130 has flags at 20 and size 22, but type 146 has flags at 98 and
// size 103. A new layout therefore needs its size entered here by hand. A value left out would
// shift the later ones and leave 0 at the end without a compile error.
constexpr WORD kRecordSizes[kRowTypeCount] = {
    22, 6,  14, 26, 8,  40, 5,  3,  20, 20, 29, 38, 38, 38, 56, 56, 103, 5,  23, 59, 27, 118, 62, 20, 69, 69, 69,
    38, 56, 56, 24, 14, 41, 22, 17, 46, 28, 4,  19, 21, 45, 5,  6,  6,  8,  8,  12,  13, 6,  6,  13, 0,   26, 79,
};

}  // namespace

// Null for a number outside the row types. A non-null result can still be the unused entry, so
// callers have to test descriptorCount or cells before reading a layout.
const RowTypeDescriptor* GetRowTypeDescriptor(WORD rowType) {
    return IsRowType(rowType) ? &RowTypeTable[rowType - kFirstRowType] : nullptr;
}

// Null has two meanings here: the row type is unknown, or it has no ranges to save.
const RowSaveRange* GetRowSaveRanges(WORD rowType) {
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    return d ? d->saveRanges : nullptr;
}

// Gives 0 for an unknown type as well as for the unused one.
WORD RowRecordSize(WORD rowType) { return IsRowType(rowType) ? kRecordSizes[rowType - kFirstRowType] : 0; }

// Looks up a cell by its number, or the row's flags by one of the high numbers. In type 130, cell
// 2 gives offset 18 and type word 0x4213, while cell 3 fails, since the flag entry is not
// reachable by its position. Either output may be null, and on an error neither is written.
ErrorCode GetCellDescriptor(WORD rowType, BYTE cell, WORD* offset, WORD* typeWord) {
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    // Without the test for a count of 0, a flag cell number on the unused type would index before
    // a null array.
    if (!d || d->descriptorCount == 0) return kErrUnknownRowType;
    const CellDescriptor* e;
    WORD extra = 0;
    if (cell >= kFlagCellFirst && cell <= 254) {
        e = &d->cells[d->descriptorCount - 1];
        // The flag entry stands for two bytes: kFlagCellFirst means the second and the higher
        // numbers the first. With type 130 that is 21 against 20.
        if (cell == kFlagCellFirst) extra = 1;
    } else if (cell < d->descriptorCount - 1) {
        e = &d->cells[cell];
    } else {
        return kErrNoElement;
    }
    if (offset) *offset = static_cast<WORD>(e->offset + extra);
    if (typeWord) *typeWord = e->typeWord;
    return kErrNone;
}

// Leaves out the flag pseudo-cell, so type 130 gives 3 and type 131 gives 0. Unknown and unused
// types give 0 too. SetRowDefaults uses the result as the number of default texts to skip.
WORD GetRowCellCount(WORD rowType) {
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    return (d && d->descriptorCount) ? static_cast<WORD>(d->descriptorCount - 1) : 0;
}

// Goes by the block type stored in the reference, not by a row type number, and so reads the
// store's table. The 0 for a null row or a type beyond that table makes the bounds test in
// GetRowFlagBytes fail.
WORD GetRowFixedSize(const BlockRef* row) {
    return row && row->type < kBlockTypeCount ? TypeDescriptorTable[row->type].fixedSize : 0;
}

// No layout has its flags at offset 0 (the lowest is 1, in k137), so a result of 0 means that
// there is no cursor or no usable row type.
WORD GetRowFlagsOffset(const SheetCursor* cursor) {
    if (!cursor) return 0;
    WORD offset = 0;
    if (GetCellDescriptor(cursor->rowType, 253, &offset, nullptr)) return 0;
    return offset;
}

// Both outputs are optional and are set to null before the checks, so they never keep an old
// pointer after a failure. The pointers lead into the row block itself: writing through them
// changes the row, and they hold only as long as its bytes stay at that address.
ErrorCode GetRowFlagBytes(const SheetCursor* cursor, BYTE** first, BYTE** second) {
    if (first) *first = nullptr;
    if (second) *second = nullptr;
    if (!cursor || !IsBoundRef(cursor->rowRef) || !cursor->rowRef->address) return kErrNoCursorTarget;
    WORD offset = GetRowFlagsOffset(cursor);
    // Both flag bytes must fit the fixed part of the block type and also the bytes the block
    // really has. With flags at 20, each of the two sizes must be at least 22.
    if (DWORD(offset) + 2 > GetRowFixedSize(cursor->rowRef) || DWORD(offset) + 2 > cursor->rowRef->size)
        return kErrNoCursorTarget;
    if (first) *first = cursor->rowRef->address + offset;
    if (second) *second = cursor->rowRef->address + offset + 1;
    return kErrNone;
}
