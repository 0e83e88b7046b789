// The table that turns request codes into the program's commands, sorted by
// code, and the commands that stand in for a request's own outside kinds 2
// and 8.
#pragma once

#include "platform/types.h"

struct RequestTableEntry {
    WORD code;
    WORD command;  // kPropertyCommand: served by a property request
    DWORD flags;
};
static_assert(sizeof(RequestTableEntry) == 8);

constexpr WORD kPropertyCommand = 1601;

// Flag bits.
constexpr DWORD kReqImplemented = 0x0001;
constexpr DWORD kReqBuffer = 0x0002;
constexpr DWORD kReqOperandService = 0x0004;
constexpr DWORD kReqSession = 0x0008;
constexpr WORD kNoAlternate = 0x25;
inline WORD RequestAlternate(DWORD flags) { return static_cast<WORD>((flags >> 4) & 0xFF); }
inline WORD RequestKindsMask(DWORD flags) { return static_cast<WORD>((flags >> 12) & 0xF); }

// Null when the table has no row for the code.
const RequestTableEntry* FindRequestEntry(WORD code);
// 0 for the index of no alternate.
WORD AlternateCommand(WORD index);
// The rows in order (for walks over the table).
const RequestTableEntry* RequestTableRows(int* count);
