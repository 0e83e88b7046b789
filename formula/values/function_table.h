// The built-in function table: one record per function and operator a
// formula can call. A function's id is 16384 plus its index; the operators
// are records of the same table.
#pragma once

#include <cstddef>

#include "core/names/name_tables.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

constexpr WORD kFunctionCount = 131;
constexpr WORD kFunctionIdBase = 0x4000;
constexpr WORD kMaxFunctionArguments = 14;

// Flags.
constexpr BYTE FNF_MORE_ARGS = 1;     // more arguments than the minimum, up to 14
constexpr BYTE FNF_CONTEXT = 2;       // depends on more than its arguments: context call tokens
constexpr BYTE FNF_BUILTIN = 4;
constexpr BYTE FNF_TAKES_ERRORS = 8;  // error arguments are passed like any other

// Ids the engine names.
constexpr WORD kFnNyi = 0x4000;
constexpr WORD kFnPnt = 16395;
constexpr WORD kFnIf = 16406;
constexpr WORD kFnAnd = 16413;
constexpr WORD kFnOr = 16414;

// One argument place of a call, as its type letter asks.
union FunctionArgument {
    double number;       // B
    WORD integer;        // H, I, A
    ValueRecord* value;  // S, T
};

// A call as the interpreter hands it to a routine: for result letter V the
// record to fill; for FNF_MORE_ARGS the actual count; the argument places
// left to right.
struct FunctionCall {
    ValueRecord* result;
    BYTE count;
    FunctionArgument args[kMaxFunctionArguments];
};

// What the routine gives: a double (B), a 16-bit value (A, H, I) or a
// record pointer (S, T, V).
union FunctionResult {
    double number;
    WORD integer;
    ValueRecord* value;
};

using FunctionRoutine = FunctionResult (*)(const FunctionCall& call);

// 22 bytes, as the name tables copy it. The routine is kept in 32 bits as
// the number of its slot in the routine table (index + 1); 0 is none.
#pragma pack(push, 1)
struct FunctionRecord {
    DWORD implementation;  // 0 until the function's family registers its routine
    BYTE minArguments;
    BYTE flags;
    char letters[16];  // the result's letter, then one per argument, NUL padded
};
#pragma pack(pop)
static_assert(sizeof(FunctionRecord) == 22);
static_assert(offsetof(FunctionRecord, letters) == 6);

extern FunctionRecord BuiltinFunctionTable[kFunctionCount];

constexpr WORD FunctionIdOfIndex(WORD index) { return static_cast<WORD>(kFunctionIdBase + index); }
constexpr bool IsBuiltinFunctionId(WORD id) { return id >= kFunctionIdBase && id < kFunctionIdBase + kFunctionCount; }

// Copies the record of a function id; false (and a zeroed record) for an id
// with no record.
bool GetFunctionRecord(WORD id, FunctionRecord* out);
// The letter that converts argument `position` (0 the first argument): its
// own letter, or the last letter for arguments beyond the letters.
char ArgumentLetter(const FunctionRecord& record, int position);
// Whether a call with `count` arguments is accepted: exactly the minimum, or
// the minimum to 14 with FNF_MORE_ARGS.
bool IsValidArgumentCount(const FunctionRecord& record, int count);

// Sets the routine of a function (the families of functions register theirs
// at the engine's start-up); the routine of a record, or null.
void SetFunctionRoutine(WORD id, FunctionRoutine routine);
FunctionRoutine GetFunctionRoutine(const FunctionRecord& record);

// Names: the universal name of index i is text i of RCDATA 902 (the name
// tables' kResFunctionNames), the local name text i of RCDATA 903, the
// argument help text i of RCDATA 915 (kResFunctionArgHelp).
constexpr WORD kResFunctionLocalNames = kResFunctionNames + 1;

// Copies text `index` of a name list resource of the executable (texts
// separated by NUL, the list ended by the byte 4), cut to size - 1 and
// terminated. Returns its length, or -1 when the list or the text is missing.
int GetFunctionListText(WORD resource, WORD index, char* buffer, int size);
// The function id of a name, universal or local, in any letter case
// (compared over at most 31 bytes); 0 when no function has that name.
WORD FindFunctionByName(const char* name);
