// Short-circuit forms of IF, AND and OR. The compiler writes them as plain
// calls; before a formula is handed out it is rewritten so that the
// interpreter jumps over the arguments it does not need, and the reverse
// rewrite turns the short-circuit form back into plain calls. Both work on a
// tree built from the postfix stream.
#pragma once

#include "core/base/errors.h"
#include "formula/values/tokens.h"
#include "platform/types.h"

constexpr int kFormulaTreeStack = 63;  // operands that may wait at once

// One node per token in stream order: its offset in the stream and its
// children in argument order. The tree never leaves the process.
struct FormulaTreeNode {
    WORD offset;
    WORD childCount;
    WORD firstChild;  // index into FormulaTree::children
};
struct FormulaTree {
    const BYTE* formula;
    WORD root;          // node index; 0xFFFF for a formula without tokens
    WORD plainCalls;    // plain IF, AND and OR calls (counted when asked)
    WORD shortEnds;     // short-circuit ends 144, 145, 146 (counted when asked)
    WORD nodeCount;
    WORD childCount;
    FormulaTreeNode nodes[kMaxFormulaLength];
    WORD children[kMaxFormulaLength];  // node indexes
};

// The number of operands the token consumes.
WORD TokenChildCount(const BYTE* token);
// Builds the tree; 2316 when the operand stack would overflow, 2302 for a
// stream whose tokens do not form one expression.
ErrorCode BuildFormulaTree(FormulaTree* tree, const BYTE* formula, bool count);

// Rewrites plain IF, AND and OR calls into the short-circuit form. Without
// such calls *done stays false and nothing is written. 2307 when the output
// is too small.
ErrorCode RewriteShortCircuit(const BYTE* formula, BYTE* output, WORD outputSize, bool* done);
// The reverse: short-circuit ends back into plain calls; done only when the
// formula has such ends.
ErrorCode RestorePlainCalls(const BYTE* formula, BYTE* output, WORD outputSize, bool* done);
