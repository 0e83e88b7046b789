// Formula text from tokens: a compiled formula written back as infix text,
// and the text of one token or value. The text compiles back to the same
// tokens: parentheses come only from the stored parenthesis markers,
// references are written by name and numbers through the value formatter
// with their units.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

// Text flags: both low bits set select the local names; the low bits are
// also the unit name style; 4 keeps placeholder units in the bracket form;
// 256 shows every number in the unit override.
constexpr WORD kTextLocalNames = 0x0003;
constexpr WORD kTextKeepPlaceholders = 0x0004;
constexpr WORD kTextUnitOverride = 0x0100;

constexpr bool IsLocalTextFlags(WORD flags) { return (flags & kTextLocalNames) == kTextLocalNames; }

// Writes the formula as text into output (at most size - 1 characters and
// the terminator). 2308 when it does not fit or a function has no name: the
// output is then empty.
ErrorCode FormulaToText(const BYTE* formula, char* output, WORD size, WORD numberFormat, BYTE unitOverride,
                        WORD textFlags, BlockRef* store, WORD sheet);
// The text of one value or single token; always terminated. Returns the
// position after the text.
char* TokenToText(const ValueRecord* value, char* output, int remaining, WORD numberFormat, BYTE unitOverride,
                  WORD textFlags, bool noQuotes);
// The text of a token (a string token as stored, doubled quotes kept).
char* TokenText(const BYTE* token, char* output, int size, WORD numberFormat, BYTE unitOverride, WORD textFlags);
// The debug listing: each token's text, ':' after tokens 32 to 111, a blank.
char* TokenListText(const BYTE* formula, char* output, int size);
char* FormatDecimal(WORD n, char* output);
char* FormatHex(WORD n, char* output);
