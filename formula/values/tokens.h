// Compiled formulas: postfix streams of byte tokens, each an opcode followed
// by its operands packed without alignment (little-endian), ended by the end
// token 254. A number token's opcode is its unit code; opcodes and value
// tags are one code space.
#pragma once

#include <array>
#include <cstddef>

#include "formula/values/value_record.h"
#include "platform/types.h"

constexpr BYTE kTokAdd = 3;
constexpr BYTE kTokSub = 4;
constexpr BYTE kTokMul = 5;
constexpr BYTE kTokDiv = 6;
constexpr BYTE kTokPow = 7;
constexpr BYTE kTokCat = 8;
constexpr BYTE kTokLess = 9;          // 9 to 14: <, <=, =, >=, >, <>
constexpr BYTE kTokBlank = 15;
constexpr BYTE kTokListSeparator = 16;
constexpr BYTE kTokColon = 17;
constexpr BYTE kTokUnaryPlus = 18;
constexpr BYTE kTokUnaryMinus = 19;
constexpr BYTE kTokPercent = 20;
constexpr BYTE kTokNameLT = 21;       // 21 to 26: _LT_ _LE_ _EQ_ _GT_ _GE_ _NE_
constexpr BYTE kTokString = 96;
constexpr BYTE kTokBoolean = 97;
constexpr BYTE kTokInteger = 98;
constexpr BYTE kTokLongString = 105;
constexpr BYTE kTokSheetCell = 112;
constexpr BYTE kTokSheetBlock = 113;
constexpr BYTE kTokCell = 114;
constexpr BYTE kTokBlock = 115;
constexpr BYTE kTokSheetName = 116;
constexpr BYTE kTokName = 117;
constexpr BYTE kTokWidth = 120;
constexpr BYTE kTokHeight = 121;
constexpr BYTE kTokContextCall = 122;
constexpr BYTE kTokContextCallN = 123;
constexpr BYTE kTokCall = 128;
constexpr BYTE kTokCallN = 129;
constexpr BYTE kTokEndIf = 144;
constexpr BYTE kTokEndAnd = 145;
constexpr BYTE kTokEndOr = 146;
constexpr BYTE kTokDrop = 147;
constexpr BYTE kTokJumpIfFalse = 160;
constexpr BYTE kTokJumpIfTrue = 161;
constexpr BYTE kTokJumpIfError = 162;
constexpr BYTE kTokJump = 163;
constexpr BYTE kTokError = 224;
constexpr BYTE kTokPoint = 225;
constexpr BYTE kTokParen = 228;
constexpr BYTE kTokOmitted = 229;
constexpr BYTE kTokFiller = 240;
constexpr BYTE kTokEnd = 254;

constexpr size_t kMaxFormulaLength = 306;    // end token included
constexpr size_t kRecognitionBufferSize = 86;
constexpr DWORD kMaxShortString = 255;       // longer strings are token 105

// Per token code: the size of a token with fixed operands, operands
// included; 0 for the string tokens, whose size depends on their length.
extern const std::array<BYTE, 256> kFixedTokenSizes;
inline WORD FixedTokenSize(BYTE op) { return kFixedTokenSizes[op]; }

// The size of the token at the address, operands included. An old string
// token (96) whose terminator is not 0 ends right after its text.
WORD GetTokenSize(const BYTE* token);
// The same within `available` bytes: 0 when the token runs past them.
WORD GetTokenSizeWithin(const BYTE* token, size_t available);
// The length of a formula including its end token; 0 for no formula.
WORD GetFormulaLength(const BYTE* formula);

// Checks a stream read from a cell or a file: every token lies within size
// bytes and the stream ends with the end token. Gives 0 and the length, or
// kErrBadDisk (damaged data) for a stream that runs past its bytes.
WORD CheckFormulaStream(const BYTE* formula, size_t size, WORD* length);

// The value of one token: numbers, points, integers, booleans, error kinds,
// references, calls, short-circuit counts and jumps keep their operands;
// string tokens become a new string value with doubled quotes reduced to
// one; 231 and 232 give an empty value; other codes a value of the tag only.
void TokenToValue(const BYTE* token, ValueRecord* out);
// Writes the token of a value (a string as 96 below 256 characters, else
// 105, each with its 0 byte; tags below 32 or above 231 as the bare opcode).
// The output must hold GetEmittedSize bytes. Returns the position after it.
BYTE* ValueToToken(const ValueRecord* value, BYTE* out);
WORD GetEmittedSize(const ValueRecord* value);
// The payload bytes that a value of the tag carries.
WORD GetValuePayloadSize(const ValueRecord* value);

// The text of a string token (96 or 105), or null; its stored length.
const char* GetStringTokenText(const BYTE* token);
WORD GetStringTokenLength(const BYTE* token);
// Makes the string value of a string token; with undouble every pair of
// double quotes becomes one. A failed allocation gives #VALUE!.
void ReadStringToken(const BYTE* token, ValueRecord* out, bool undouble);
