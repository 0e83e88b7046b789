// The compiler's parser and its entry point. Every binary level is a loop,
// so equal operators associate to the left; each operator is written after
// its right operand.
#include "formula/compile/compiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <new>

#include "formula/compile/compiler_internal.h"
#include "formula/compile/short_circuit.h"
#include "formula/values/function_table.h"

namespace {

constexpr SHORT kLine = 24500;

void ParseExpression(ValueContext* c, int level);

// A string constant: the current string of the text as typed.
void EmitString(ValueContext* c, BYTE code) {
    CompileState* s = StateOfContext(c);
    DWORD at = c->outputPosition;
    DWORD n = s->stringLength;
    DWORD size = code == kTokString ? n + 3 : n + 4;
    if (at + size > c->outputLimit) {
        RecordCompileError(c, kErrFormulaTooLong);
        return;
    }
    BYTE* p = s->buffer + at;
    *p++ = code;
    if (code == kTokString) {
        *p++ = static_cast<BYTE>(n);
    } else {
        *p++ = static_cast<BYTE>(n & 0xFF);
        *p++ = static_cast<BYTE>(n >> 8);
    }
    std::memcpy(p, c->text + s->stringOffset, n);
    p[n] = 0;
    c->outputPosition = at + size;
}

bool IsBlankChar(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// The bytes of each token as written (strings apart): the code and its
// operands.
const std::array<BYTE, 256> kTokenSizes = [] {
    std::array<BYTE, 256> sizes{};
    for (int code = 0; code < 256; ++code) {
        ValueRecord probe;
        probe.tag = static_cast<BYTE>(code);
        sizes[code] = static_cast<BYTE>(code >= 32 && code < kTagString ? 1 + GetValuePayloadSize(&probe) : 1);
    }
    return sizes;
}();

// EmitToken, inlined in the parser.
[[gnu::always_inline]] inline void Emit(ValueContext* c, BYTE code, const ValueRecord* value) {
    CompileState* s = StateOfContext(c);
    ++s->tokens;
    if (code == kTokString || code == kTokLongString) {
        EmitString(c, code);
        return;
    }
    DWORD at = c->outputPosition;
    DWORD size = kTokenSizes[code];
    if (at + size > c->outputLimit) {
        RecordCompileError(c, kErrFormulaTooLong);
        return;
    }
    BYTE* out = s->buffer + at;
    out[0] = code;
    // The operands of the value, zeros without one. Where the buffer has room
    // for all 18 operand bytes of a record they are copied at that fixed size
    // (the bytes past the token are written over by the next one or never
    // read), which takes no call.
    if (size > 1) {
        static const BYTE kNoOperands[sizeof(ValueRecord::raw)] = {};
        const BYTE* operands = value ? value->raw : kNoOperands;
        if (at + 1 + sizeof kNoOperands <= sizeof s->buffer) {
            std::memcpy(out + 1, operands, sizeof kNoOperands);
        } else {
            std::memcpy(out + 1, operands, size - 1);
        }
    }
    c->outputPosition = at + size;
}

// The binary level of each operator, 1 (equality) to 6 (power); 0 for a
// token that is no binary operator.
constexpr std::array<BYTE, 256> kOperatorLevels = [] {
    std::array<BYTE, 256> t{};
    for (int code : {11, 14, 23, 26}) t[code] = 1;
    for (int code : {9, 13, 10, 12, 21, 25, 22, 24}) t[code] = 2;
    t[kTokCat] = 3;
    t[kTokAdd] = t[kTokSub] = 4;
    t[kTokMul] = t[kTokDiv] = 5;
    t[kTokPow] = 6;
    return t;
}();

// The tokens written as they stand when they begin an operand.
constexpr std::array<bool, 256> kOperandConstants = [] {
    std::array<bool, 256> t{};
    for (int code = 32; code <= 85; ++code) t[code] = true;
    for (int code = kTokSheetCell; code <= kTokName; ++code) t[code] = true;
    for (int code : {kTokWidth, kTokHeight, kTokBoolean, kTokInteger, kTokString, kTokLongString, kTokError})
        t[code] = true;
    return t;
}();

// Writes the current token as it stands (constants, references, strings).
void EmitCurrent(ValueContext* c) { Emit(c, c->currentToken.tag, &c->currentToken); }

void ParseArguments(ValueContext* c, ValueRecord call) {
    WORD id = call.tag == kTokCallN || call.tag == kTokContextCallN
                  ? static_cast<WORD>(call.raw[1] | (call.raw[2] << 8))
                  : static_cast<WORD>(call.raw[0] | (call.raw[1] << 8));
    FunctionRecord record;
    int minimum = 0, maximum = kMaxFunctionArguments;
    if (GetFunctionRecord(id, &record)) {
        minimum = record.minArguments;
        maximum = (record.flags & FNF_MORE_ARGS) ? kMaxFunctionArguments : record.minArguments;
    }
    ExpectToken(c, kLexOpenParen);
    int count = 0;
    if (c->currentToken.tag == kLexCloseParen) {
        if (minimum > 0) RecordCompileError(c, kErrArgumentCount);
        NextFormulaToken(c);
    } else {
        for (;;) {
            BYTE tag = c->currentToken.tag;
            if (tag == kTokListSeparator || tag == kLexCloseParen) {
                Emit(c, kTokOmitted, nullptr);
            } else {
                ParseExpression(c, 1);
            }
            ++count;
            tag = c->currentToken.tag;
            if (tag == kTokListSeparator) {
                if (count + 1 > maximum) RecordCompileError(c, kErrArgumentCount);
                NextFormulaToken(c);
                continue;
            }
            if (tag == kLexCloseParen) {
                // A fixed function given more arguments than it takes would
                // leave operands nobody consumes: refused like too few.
                if (count < minimum || count > maximum) RecordCompileError(c, kErrArgumentCount);
                NextFormulaToken(c);
                break;
            }
            RecordCompileError(c, kErrFormulaSyntax);
            break;
        }
    }
    c->argumentCount = static_cast<BYTE>(std::min(count, static_cast<int>(kMaxFunctionArguments)));
    if (call.tag == kTokCallN || call.tag == kTokContextCallN) call.raw[0] = c->argumentCount;
    if (id == kFnIf || id == kFnAnd || id == kFnOr) ++StateOfContext(c)->plainCalls;
    Emit(c, call.tag, &call);
}

void ParseOperand(ValueContext* c) {
    BYTE tag = c->currentToken.tag;
    if (kOperandConstants[tag]) {
        EmitCurrent(c);
        NextFormulaToken(c);
        return;
    }
    if (tag == kTokCall || tag == kTokCallN || tag == kTokContextCall || tag == kTokContextCallN) {
        ValueRecord call = c->currentToken;
        NextFormulaToken(c);
        ParseArguments(c, call);
        return;
    }
    if (tag == kLexOpenParen) {
        NextFormulaToken(c);
        ParseExpression(c, 1);
        ExpectToken(c, kLexCloseParen);
        Emit(c, kTokParen, nullptr);
        return;
    }
    RecordCompileError(c, kErrFormulaSyntax);
}

void ParseUnary(ValueContext* c) {
    BYTE sign = 0;
    BYTE tag = c->currentToken.tag;
    if (tag == kTokUnaryMinus || tag == kTokUnaryPlus) {
        sign = tag;
        NextFormulaToken(c);
        tag = c->currentToken.tag;
        if (tag == kTokUnaryMinus || tag == kTokUnaryPlus) {
            RecordCompileError(c, kErrFormulaSyntax);
            NextFormulaToken(c);
        }
    }
    ParseOperand(c);
    if (sign == kTokUnaryMinus) Emit(c, kTokUnaryMinus, nullptr);
    while (c->currentToken.tag == kTokPercent) {
        Emit(c, kTokPercent, nullptr);
        NextFormulaToken(c);
    }
}

// Operators of at least minLevel, by precedence climbing: an operator's right
// operand takes only the higher levels, so equal operators associate to the
// left, exactly as one loop per level would.
void ParseExpression(ValueContext* c, int minLevel) {
    ParseUnary(c);
    for (;;) {
        BYTE op = c->currentToken.tag;
        int level = kOperatorLevels[op];
        if (level == 0 || level < minLevel) return;
        NextFormulaToken(c);
        ParseExpression(c, level + 1);
        Emit(c, op, nullptr);
    }
}

}  // namespace

void ExpectToken(ValueContext* c, BYTE code) {
    if (c->currentToken.tag == code) {
        NextFormulaToken(c);
    } else {
        RecordCompileError(c, kErrFormulaSyntax);
    }
}

void EmitToken(ValueContext* c, BYTE code, const ValueRecord* value) { Emit(c, code, value); }

ErrorCode CompileFormula(const char* text, BYTE* output, WORD outputSize, BlockRef* store, WORD sheet,
                         WORD* errorPosition, WORD* secondErrorPosition) {
    if (errorPosition) *errorPosition = 0;
    if (secondErrorPosition) *secondErrorPosition = 0;
    if (!text) text = "";
    CompileState s;
    StartFormulaLexer(&s);
    const char* start = text;
    while (IsBlankChar(*start)) ++start;
    if (*start == s.chars.formulaSign) ++start;
    while (IsBlankChar(*start)) ++start;

    PushValueContext(&s.context, nullptr, store, sheet, nullptr);
    ValueContext* c = &s.context;
    s.prefix = static_cast<WORD>(start - text);
    s.signAllowed = true;
    s.stringOffset = 0;
    s.stringLength = 0;
    s.tokens = 0;
    s.plainCalls = 0;

    size_t n = std::strlen(start);
    char local[512];
    char* copy = n < sizeof local ? local : new (std::nothrow) char[n + 1];
    if (!copy) {
        PopValueContext();
        return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
    CopyUpperCase(start, n, copy);
    c->text = start;
    c->copy = copy;
    c->readPosition = copy;
    c->tokenStart = copy;
    c->outputLimit = std::min<DWORD>(outputSize, kMaxFormulaLength);  // the push cleared the other positions

    if (n == 0) {
        EmitToken(c, kTokEnd, nullptr);
    } else {
        NextFormulaToken(c);
        ParseExpression(c, 1);
        if (c->currentToken.tag != kLexEnd) RecordCompileError(c, kErrFormulaSyntax);
        EmitToken(c, kTokEnd, nullptr);
    }

    ErrorCode error = c->firstError;
    // Without IF, AND or OR calls the rewrite leaves the stream as it is; with
    // fewer tokens than operands may wait it cannot overflow its stack either.
    if (!error && s.plainCalls == 0 && s.tokens < static_cast<DWORD>(kFormulaTreeStack)) {
        std::memcpy(output, s.buffer, c->outputPosition);
    } else if (!error) {
        bool done = false;
        ErrorCode rewrite = RewriteShortCircuit(s.buffer, output, static_cast<WORD>(c->outputLimit), &done);
        if (rewrite) ReportError(rewrite, nullptr, kLine + __LINE__);
        if (rewrite || !done) std::memcpy(output, s.buffer, c->outputPosition);
    } else {
        WORD at = static_cast<WORD>((c->errorPosition ? c->errorPosition - copy : 0) + s.prefix);
        if (errorPosition) *errorPosition = at;
        if (secondErrorPosition) *secondErrorPosition = at;
        ReportError(error, nullptr, kLine + __LINE__);
    }
    c->copy = nullptr;
    c->text = nullptr;
    // The lexer's tokens own nothing: the pop need not free the last one.
    c->currentToken.tag = kTagEmpty;
    if (copy != local) delete[] copy;
    PopValueContext();
    return error;
}
