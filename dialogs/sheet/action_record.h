// The record of the shape action command (1445): a row of a sheet's Actions section,
// which the Action dialog edits and the Formgrid window writes.
#pragma once

#include <cstddef>

#include "platform/types.h"

#pragma pack(push, 1)
struct ActionRecord {
    WORD size;  // 24
    WORD sheet;
    WORD row;
    WORD kind;  // the action's bit
    WORD menuFlags, menuText;  // string block ids of the row's texts (65535 none)
    WORD promptFlags, promptText;
    WORD helpFlags, helpText;
    WORD spare;
    WORD argumentText;
};
#pragma pack(pop)
static_assert(sizeof(ActionRecord) == 24);
static_assert(offsetof(ActionRecord, argumentText) == 22);
