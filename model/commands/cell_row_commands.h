// The formula engine's commands on the selected shapes: setting or reading
// the formulas or values of a list of cells on every selected shape (1470,
// 1471), adding and deleting sections and rows and changing a row's type
// (1472 to 1476), adding a named row (1477) and renaming one (1319). They
// serve Automation's cell and row requests and the Formgrid window.
//
// Every command runs on the selection that is the action's operand, with the
// action's undo unit as its undo log; phase 2 rolls that log back. Request
// records come from outside: their sizes, entry counts and string ids are
// checked before anything is written (106 for a record that does not hold
// what it announces).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

constexpr WORD kCmdSetCellFormulas = 1470;
constexpr WORD kCmdSetCellValues = 1471;
constexpr WORD kCmdAddSection = 1472;
constexpr WORD kCmdDeleteSection = 1473;
constexpr WORD kCmdAddRows = 1474;
constexpr WORD kCmdDeleteRows = 1475;
constexpr WORD kCmdSetRowType = 1476;
constexpr WORD kCmdAddNamedRow = 1477;
constexpr WORD kCmdNameRow = 1319;

constexpr ErrorCode kErrRowOperationNotAllowed = 321;      // "Operation not allowed for this row type."
constexpr ErrorCode kErrSectionOperationNotAllowed = 322;  // "Operation not allowed for this section type."
constexpr ErrorCode kErrInvalidRowTag = 323;               // "Invalid row tag for this section."
constexpr ErrorCode kErrNoNamedRows = 327;                 // "This section type does not support named rows."

// Entry flags and result flags of the cell requests.
constexpr BYTE kCellEntrySkip = 0x01;       // set by reading when the shapes differ
constexpr BYTE kCellEntryWrite = 0x02;
constexpr BYTE kCellResultInherited = 0x02;
constexpr WORD kNoRequestString = 0xFFFF;
// The name state of 1319's read: a later shape lacks the row.
constexpr WORD kNameStateShapeLacksRow = 0x0100;

#pragma pack(push, 1)
struct CellRequestHeader {
    WORD size;
    WORD stopAtError;
    WORD reserved1;
    WORD reportMissing;
    WORD reserved2;
    DWORD checkCircular;
    DWORD allowGuarded;
    WORD firstError;
    WORD errorSheet;
    WORD errorRow;
    BYTE errorSection;
    BYTE errorCell;
    DWORD errorEntry;
    DWORD errorPosition;
    DWORD secondErrorPosition;
    DWORD count;
};
struct FormulaRequestEntry {
    WORD row;
    BYTE section;
    BYTE cell;
    BYTE unit;
    BYTE secondUnit;
    BYTE resultFlags;
    BYTE flags;
    WORD text;  // string id in the application's string pool
};
struct ValueRequestEntry {
    WORD row;
    BYTE section;
    BYTE cell;
    BYTE unit;
    BYTE secondUnit;
    BYTE resultFlags;
    BYTE flags;
    double value;
};
struct RowRequest {
    WORD size;
    BYTE section;
    WORD row;
    WORD count;
    WORD rowType;
};
struct NamedRowRequest {
    WORD size;
    BYTE section;
    WORD rollBack;
    WORD reserved;
    WORD rowType;
    char name[32];
    WORD firstError;
    WORD newRow;
};
struct RowNameRequest {
    WORD size;
    BYTE section;
    WORD nameId;  // 0 the first row, 65534 the last of the section's name list
    WORD rollBack;
    WORD reserved;
    WORD state;
    char name[32];
    WORD firstError;
    WORD handled;
};
#pragma pack(pop)
static_assert(sizeof(CellRequestHeader) == 42);
static_assert(offsetof(CellRequestHeader, checkCircular) == 10);
static_assert(offsetof(CellRequestHeader, firstError) == 18);
static_assert(offsetof(CellRequestHeader, errorSection) == 24);
static_assert(offsetof(CellRequestHeader, errorEntry) == 26);
static_assert(offsetof(CellRequestHeader, count) == 38);
static_assert(sizeof(FormulaRequestEntry) == 10);
static_assert(sizeof(ValueRequestEntry) == 16 && offsetof(ValueRequestEntry, value) == 8);
static_assert(sizeof(RowRequest) == 9 && offsetof(RowRequest, rowType) == 7);
static_assert(sizeof(NamedRowRequest) == 45 && offsetof(NamedRowRequest, rowType) == 7);
static_assert(offsetof(NamedRowRequest, name) == 9 && offsetof(NamedRowRequest, newRow) == 43);
static_assert(sizeof(RowNameRequest) == 47 && offsetof(RowNameRequest, state) == 9);
static_assert(offsetof(RowNameRequest, name) == 11 && offsetof(RowNameRequest, handled) == 45);

// Checks a cell request of `length` bytes (1470 when formulas, else 1471):
// the header, the entries its count announces and, for formulas, that every
// string id names a string of the application's pool. 0 or 106.
ErrorCode CheckCellRequest(const BYTE* record, size_t length, bool formulas);

WORD CellFormulasCommand(ActionContext* context, void* parameter);  // 1470
WORD CellValuesCommand(ActionContext* context, void* parameter);    // 1471
WORD RowsCommand(ActionContext* context, void* parameter);          // 1472 to 1476
WORD AddNamedRowCommand(ActionContext* context, void* parameter);   // 1477
WORD NameRowCommand(ActionContext* context, void* parameter);       // 1319

// The engine's ten command records (with the sheet debug dialog's 1551),
// handed to the engine's module at start-up.
const CommandTableRecord* FormulaEngineCommandRecords(int* count);
