// The formula interpreter: runs a compiled formula on a stack of value
// records. Constants and references are pushed; operators and calls take
// their arguments from the stack, convert them as the function's record asks,
// call the built-in routine and push the result; the short-circuit jumps of
// IF, AND and OR skip what needs no evaluation. Errors in data become error
// values and the evaluation succeeds; only failures of the machinery give a
// code.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/value_context.h"
#include "formula/values/value_record.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

// The value stack of an evaluation.
struct ValueStack;

ErrorCode CreateValueStack(ValueStack** out);
void DeleteValueStack(ValueStack* stack);
// Push hands the value to the stack (the caller's record becomes empty).
ErrorCode PushValue(ValueStack* stack, ValueRecord* value);
// 2305 when the stack is empty; without out the value is freed.
ErrorCode PopValue(ValueStack* stack, ValueRecord* out);
ValueRecord* PeekValue(ValueStack* stack);
WORD ValueStackDepth(const ValueStack* stack);

// Evaluates the formula in the store and sheet; source is the inheritance
// mask the formula came from (0x10000000 the sheet's own). A given stack is
// left empty; without one the evaluation takes one of the interpreter's own.
ErrorCode EvaluateFormula(const BYTE* formula, DWORD source, ValueStack* stack, BlockRef* store, WORD sheet,
                          ValueRecord* out, UndoLog* undoLog);
// The same for a formula that CheckFormulaStream passed with that length,
// on a stack of the interpreter's own and without an undo log.
ErrorCode EvaluateCheckedFormula(const BYTE* formula, WORD length, DWORD source, BlockRef* store, WORD sheet,
                                 ValueRecord* out);
// Runs one operator or call token (decoded into the record) and leaves the
// result in the same record. 2301 for a token that is no call.
ErrorCode CallBuiltinFunction(ValueStack* stack, ValueRecord* value);
// Makes the value a boolean in place: 1 when it now is one; an error stays
// and gives 0.
int ValueToBoolean(ValueRecord* value);
// Replaces a reference (tags 112 to 121) by the value of the cell it names;
// returns 0 or the error kind (#REF! for a cell no sheet supplies).
BYTE DereferenceValue(ValueRecord* value, bool useStoredValue);
// The first cell a reference value names, its sheet translated as the value
// conversions do for formulas that come from a master; false for a value
// that is no cell, block or name reference, or without a current context.
bool FirstCellOfValue(const ValueRecord* value, CellRef* out);

// A 9-byte record {tag, 8 payload bytes}.
#pragma pack(push, 1)
struct NumberRecord {
    BYTE tag;
    BYTE payload[8];
};
#pragma pack(pop)
static_assert(sizeof(NumberRecord) == 9);

void ValueToNumberRecord(ValueRecord* value, NumberRecord* out);
ErrorCode EvaluateFormulaToNumber(const BYTE* formula, DWORD source, BlockRef* store, WORD sheet, NumberRecord* out);
// The code, or the error kind when the evaluation gave an error value.
ErrorCode EvaluateFormulaStatus(const BYTE* formula, DWORD source, BlockRef* store, WORD sheet, BYTE* tag);
// Compiles the text (256 bytes) and evaluates it with source 0x10000000, with
// no more standing than the evaluation in progress: a compile error becomes
// its error value.
ErrorCode EvaluateText(const char* text, BlockRef* store, WORD sheet, ValueRecord* out);
ErrorCode EvaluateTextToNumber(const char* text, BlockRef* store, WORD sheet, NumberRecord* out);

// What the interpreter needs of the sheets: the value of a cell, sought in
// its sheet or in the sheet that supplies it through inheritance; with
// useStoredValue the cell's value part when it has one, else its slot read
// by its cell descriptor (ReadSlotValue). Returns 0 with the value and the
// supplying sheet, or an error kind. With nothing registered every cell is
// #REF!.
struct CellReadServices {
    BYTE (*ReadCell)(BlockRef* store, const CellRef& cell, bool useStoredValue, ValueRecord* out, WORD* supplier);
};
void RegisterCellReadServices(const CellReadServices* services);

// Hands the interpreter's evaluation of texts and references to the value
// conversions (engine start-up).
void StartFormulaInterpreter();
