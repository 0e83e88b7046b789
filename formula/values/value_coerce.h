// Conversion of a value to what a type letter of the function table asks for.
#pragma once

#include "formula/values/value_record.h"

struct CoercedValue {
    double number;  // B
    WORD integer;   // H, I (low 16 bits of the truncated number), A (1 or 0)
};

// Converts the value for the letter: B a double; H and I the number truncated
// toward zero, low 16 bits kept; A 1 when the number is not 0; S the record
// made a string in place (numbers, booleans and integers written as text);
// T nothing. References are dereferenced first, and strings are evaluated as
// formulas of their own for every letter but S. Returns 0, or the error kind
// of a failed conversion (the record is left as it was).
BYTE CoerceValue(ValueRecord* v, char letter, CoercedValue* out);

// What the conversion needs of the formula interpreter: the value of a text
// read as a formula, and the value of the cell a reference names. Either
// returns 0 and fills out, or an error kind. With nothing registered a string
// that needs evaluating and a reference are #VALUE! and #REF!.
struct ValueEvaluationServices {
    BYTE (*EvaluateText)(const char* text, ValueRecord* out);
    BYTE (*Dereference)(const ValueRecord* reference, ValueRecord* out);
};
void RegisterValueEvaluationServices(const ValueEvaluationServices* services);

constexpr bool IsReferenceTag(BYTE tag) { return tag >= 112 && tag <= 117; }
