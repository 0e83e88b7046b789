// The state of one compile, shared by the compiler's lexer and parser: the
// value context that the compile pushes (first, so that the context the
// steps receive leads back to it) and the parse buffer.
#pragma once

#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/values/tokens.h"

struct FormulaLexerCharacters {
    char listSeparator;
    char decimal;
    char exponent;
    char fractionSeparator;
    char fractionBar;
    char comparisonLead;
    char formulaSign;
};

struct CompileState {
    ValueContext context;
    BYTE buffer[kMaxFormulaLength];
    WORD prefix;            // blanks and the formula sign before the copied text
    bool signAllowed;       // the previous token lets + and - be signs
    DWORD stringOffset;     // the current string constant in the text as typed
    DWORD stringLength;
    // What the compile has written, for the short-circuit step: the tokens,
    // and the plain IF, AND and OR calls among them.
    DWORD tokens;
    DWORD plainCalls;
    // The separators and formula characters, which hold for the whole compile.
    FormulaLexerCharacters chars;
    const BYTE* byteKinds;  // what a token starting with each byte is
    ReferenceTextSettings references;
};

inline CompileState* StateOfContext(ValueContext* context) { return reinterpret_cast<CompileState*>(context); }

// Takes the code page's byte classes and the characters above for a compile
// (kept from the compile before while the settings stay).
void StartFormulaLexer(CompileState* state);
// Copies the n bytes of text and a NUL into copy, upper-cased as
// CharUpperBuffA does it (a double-byte character kept as it is), with the
// byte classes the lexer took.
void CopyUpperCase(const char* text, size_t n, char* copy);

// Records the first error of the compile, at the current token's start.
void RecordCompileError(ValueContext* context, ErrorCode code);
