// Value records: the one form in which the formula engine holds a value.
//
// A record is a tag byte and 18 payload bytes. Its tag uses the codes of the
// formula tokens, so a constant token and its value share tag and operands.
// A string value (tag 231) owns its string block; every operation that
// overwrites a record frees what it owns first. Records are never shared.
#pragma once

#include <cstddef>

#include "core/store/block_ref.h"
#include "platform/types.h"

// Tags beyond the number codes 32 to 85 (which are unit codes).
constexpr BYTE kTagWidth = 120;
constexpr BYTE kTagHeight = 121;
constexpr BYTE kTagBoolean = 97;
constexpr BYTE kTagUInt16 = 98;
constexpr BYTE kTagInt16 = 99;
constexpr BYTE kTagUInt8 = 100;
constexpr BYTE kTagInt8 = 101;
constexpr BYTE kTagUInt32 = 102;
constexpr BYTE kTagUInt32b = 103;
constexpr BYTE kTagFloat = 104;
constexpr BYTE kTagValueForm = 230;
constexpr BYTE kTagError = 224;
constexpr BYTE kTagPoint = 225;
constexpr BYTE kTagOmitted = 229;
constexpr BYTE kTagString = 231;
constexpr BYTE kTagPooledString = 232;  // cell slots only: a string id of the sheet's pool
constexpr BYTE kTagEmpty = 255;

constexpr bool IsNumberTag(BYTE tag) { return tag >= 32 && tag <= 85; }

// Error kinds; the message of kind k is string 25000 + k.
constexpr BYTE kErrorNull = 32;     // #NULL!
constexpr BYTE kErrorDiv0 = 39;     // #DIV/0!
constexpr BYTE kErrorValue = 47;    // #VALUE!
constexpr BYTE kErrorRef = 55;      // #REF!
constexpr BYTE kErrorName = 61;     // #NAME?
constexpr BYTE kErrorNum = 68;      // #NUM!
constexpr BYTE kErrorNA = 74;       // #N/A

#pragma pack(push, 1)
struct ValuePoint {
    BYTE xUnit;
    double x;
    BYTE yUnit;
    double y;
};
struct ValueRecord {
    BYTE tag;
    union {
        double number;       // 32-85, 120, 121
        BYTE byte;           // 97, 100, 224 (the error kind)
        signed char int8;    // 101
        WORD word;           // 98
        SHORT int16;         // 99
        DWORD dword;         // 102, 103
        float single;        // 104
        BlockRef* string;    // 231: the owned string block (in-process only)
        ValuePoint point;    // 225
        BYTE raw[18];        // the operands of other token codes
    };
};
#pragma pack(pop)
static_assert(sizeof(ValuePoint) == 18);
static_assert(offsetof(ValuePoint, x) == 1);
static_assert(offsetof(ValuePoint, yUnit) == 9);
static_assert(offsetof(ValuePoint, y) == 10);
static_assert(sizeof(ValueRecord) == 19);
static_assert(offsetof(ValueRecord, number) == 1);

inline void InitValue(ValueRecord* v) {
    *v = ValueRecord{};
    v->tag = kTagEmpty;
}

// Deletes the string block a string record owns (the record keeps its bytes).
void DeleteValueString(ValueRecord* v);

// Frees the string block of a string record; the record becomes empty.
inline void FreeValue(ValueRecord* v) {
    if (!v) return;
    if (v->tag == kTagString && v->string) DeleteValueString(v);
    InitValue(v);
}
// Frees the record and makes it the error of that kind; returns the kind.
inline BYTE SetErrorValue(ValueRecord* v, BYTE kind) {
    FreeValue(v);
    v->tag = kTagError;
    v->byte = kind;
    return kind;
}
bool IsErrorKind(BYTE kind);
// 0 stays 0, the seven kinds stay, anything else is #N/A.
BYTE NormalizeErrorKind(BYTE kind);

inline void SetNumberValue(ValueRecord* v, double number, BYTE unit) {
    FreeValue(v);
    v->tag = unit;
    v->number = number;
}
inline void SetBooleanValue(ValueRecord* v, bool value) {
    FreeValue(v);
    v->tag = kTagBoolean;
    v->byte = value ? 1 : 0;
}
// Frees the record and makes it a new string in the application's string
// pool. False (and #VALUE!) when the string cannot be made.
bool SetStringValue(ValueRecord* v, const char* text, DWORD length);
// The text of a string record (null for other tags) and its length.
const char* ValueStringText(const ValueRecord* v);
DWORD ValueStringLength(const ValueRecord* v);

// Copies a record; a string gets a string block of its own. The target is
// freed first. A string that cannot be copied makes the target #VALUE! and
// gives false.
bool CopyValue(ValueRecord* to, const ValueRecord* from);
// Hands the record over: the target is freed and takes the source's bytes;
// the source becomes empty.
void MoveValue(ValueRecord* to, ValueRecord* from);

// Makes the record a string (type letter S). On failure: with errorOnFailure
// the record becomes the coercion's error, else an empty string; both give
// false. caseOption 1 upper-cases, 2 lower-cases. A null record gives true.
bool ValueToString(ValueRecord* v, bool errorOnFailure, int caseOption);
// Makes the record a number (type letter B). An error record stays and gives
// false; a failed conversion makes it the error. keepUnits: tags 48-85 and
// 33 stay and others become 64; else 32-85 stay and others become 32.
bool ValueToNumber(ValueRecord* v, bool keepUnits);
// Makes the record an angle (tag 80); tags 80-85 are angles already. Without
// keepValue the number is taken as degrees and converted to radians.
bool ValueToAngle(ValueRecord* v, bool keepValue);

// The built-in function id that carries an operator token (3 to 26);
// 0x4000 (_NYI) for 15, 16, 17 and every other code.
WORD OperatorFunctionId(BYTE op);

// Gives the value its unit: a value that is not a number with a unit (tags
// 33, 48-85) is read as a number and, unless u is 32, taken in unit u and
// converted to the internal unit. The record then holds the number with tag
// t (32 when t lies outside 32 to 85). Returns 0 or the error kind, which the
// record then holds.
BYTE SetValueUnits(ValueRecord* v, BYTE u, BYTE t);
// The value as a number (0 when it cannot be read) expressed in the main unit
// of the code, as a plain number (tag 32). Returns the error kind of a failed
// reading, else 0.
BYTE ValueInUnit(ValueRecord* v, BYTE unit);

// The sheet a cell reference value names (0xFFFF for a value that is no
// reference or without a current context) or, for the second, the current
// context's sheet when it is no reference. Formulas that come from a master
// have their other-sheet references translated through the instance map.
WORD ReferencedSheetOfValue(const ValueRecord* v);
WORD ReferencedSheetOrCurrent(const ValueRecord* v);

// What value records need of the sheet subsystem: the translation of a
// master's sheet id through the instance map of the sheet in work. With
// nothing registered ids are not translated.
struct ValueSheetServices {
    WORD (*MapSheetThroughInstance)(void* store, WORD instanceSheet, WORD masterSheet);
};
void RegisterValueSheetServices(const ValueSheetServices* services);
