// The state of one compile, shared by the compiler's lexer and parser: the
// value context that the compile pushes (first, so that the context the
// steps receive leads back to it) and the parse buffer.
#pragma once

#include "formula/compiler.h"
#include "formula/tokens.h"

struct CompileState {
    ValueContext context;
    BYTE buffer[kMaxFormulaLength];
    WORD prefix;            // blanks and the formula sign before the copied text
    bool signAllowed;       // the previous token lets + and - be signs
    DWORD stringOffset;     // the current string constant in the text as typed
    DWORD stringLength;
};

inline CompileState* StateOfContext(ValueContext* context) { return reinterpret_cast<CompileState*>(context); }

// Records the first error of the compile, at the current token's start.
void RecordCompileError(ValueContext* context, ErrorCode code);
