// The records of the Formgrid's commands that its dialogs fill: Insert
// Function (1382) and Insert Name (1381) text for the formula bar, the
// sections to add (1384) and to show (1380), and a geometry row's new type
// (1383).
#pragma once

#include <cstddef>

#include "platform/types.h"

// Flag bits of the section records: shown or to be added; not available.
constexpr WORD kSectionChosen = 1, kSectionUnavailable = 2;

#pragma pack(push, 1)
struct InsertFunctionRecord {
    WORD size;  // 158
    char text[150];  // the name and its argument text, or an empty pair of parentheses
    WORD functionId;
    WORD argumentStart;  // just after the opening parenthesis: the text selected after pasting
    WORD argumentEnd;    // the first comma or closing parenthesis
};
struct InsertNameRecord {
    WORD size;  // 34
    char name[32];
};
struct InsertSectionRecord {
    WORD size;  // 26
    WORD flags[12];  // boxes 10 to 21
};
struct SectionsRecord {
    WORD size;  // 60
    WORD flags[29];  // boxes 10 to 38, bit i of the window's display mask
};
struct ChangeRowTypeRecord {
    WORD size;  // 12
    WORD currentType;
    WORD newType;
    WORD section, row, column;  // the Formgrid cell the command acts on
};
#pragma pack(pop)
static_assert(sizeof(InsertFunctionRecord) == 158);
static_assert(offsetof(InsertFunctionRecord, argumentStart) == 154);
static_assert(sizeof(InsertNameRecord) == 34);
static_assert(sizeof(InsertSectionRecord) == 26);
static_assert(sizeof(SectionsRecord) == 60);
static_assert(sizeof(ChangeRowTypeRecord) == 12);
