// The formula compiler: formula text as the user types it into compiled
// token streams. A hand-written lexer over an upper-cased copy of the text
// and a recursive-descent parser with one function per precedence level that
// writes postfix tokens as it goes; IF, AND and OR are finally rewritten
// into their short-circuit form.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/value_context.h"
#include "platform/types.h"

constexpr ErrorCode kErrFormulaName = 61;          // "#NAME?": no function, reference or keyword
constexpr ErrorCode kErrBadFraction = 301;         // "Syntax error: bad fraction."
constexpr ErrorCode kErrMissingQuote = 302;        // "Missing quote."
constexpr ErrorCode kErrZeroDenominator = 303;     // "Fraction has zero denominator."
constexpr ErrorCode kErrArgumentCount = 305;       // "Error in formula."
constexpr ErrorCode kErrUnknownFunction = 325;     // "Unknown function name."
constexpr ErrorCode kErrBadCallToken = 2301;       // a call token that is none
constexpr ErrorCode kErrFormulaSyntax = 2302;      // unexpected token, bad placeholder class, unreadable number
constexpr ErrorCode kErrValueStackEmpty = 2305;
constexpr ErrorCode kErrFormulaTooLong = 2307;     // the output would pass its limit
constexpr ErrorCode kErrFormulaTextRoom = 2308;    // a text or string constant cannot be stored
constexpr ErrorCode kErrSlotForm = 2309;           // a cell slot of an unknown size
constexpr ErrorCode kErrFormulaTooDeep = 2316;     // too many operands waiting at once

// Lexer codes that never reach the output.
constexpr BYTE kLexOpenParen = 226;
constexpr BYTE kLexCloseParen = 227;
constexpr BYTE kLexEnd = 254;

// Compiles text into the output (at most the smaller of outputSize and 306
// bytes). store null and sheet 65535 take those of the top value context. On
// failure both positions receive the offset in text of the token at which the
// first error was found, and the output holds no formula.
ErrorCode CompileFormula(const char* text, BYTE* output, WORD outputSize, BlockRef* store, WORD sheet,
                         WORD* errorPosition, WORD* secondErrorPosition);

// The steps of a compile on the context that CompileFormula pushed: read
// the next token into the context; read on when the current token has the
// code, else record 2302; write one token (the operands from the value).
void NextFormulaToken(ValueContext* context);
void ExpectToken(ValueContext* context, BYTE code);
void EmitToken(ValueContext* context, BYTE code, const ValueRecord* value);
