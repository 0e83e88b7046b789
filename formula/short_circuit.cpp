/*
 * Rewrites postfix formula tokens between two forms: plain calls of IF, AND and OR, and a form
 * with jumps that can skip arguments the result does not need. Both directions go through
 * RewriteTree, which has BuildFormulaTree turn the tokens into a tree, walks it with WriteShort or
 * WritePlain, and collects the bytes in a Writer. The tree holds offsets into the input, so the
 * input must stay unchanged until the walk ends and must not overlap the output.
 */
#include "formula/short_circuit.h"

#include <cstring>

#include "formula/compiler.h"
#include "formula/function_table.h"
#include "formula/value_record.h"

namespace {

constexpr SHORT kLine = 25000;

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The id follows the opcode directly in a fixed call, but sits one byte later in a counted call,
// where the argument count comes first.
WORD CallId(const BYTE* token) {
    BYTE op = token[0];
    if (op == kTokCall || op == kTokContextCall) return ReadWord(token + 1);
    if (op == kTokCallN || op == kTokContextCallN) return ReadWord(token + 2);
    return 0;
}

bool IsPlainCall(const BYTE* token, WORD id) {
    BYTE op = token[0];
    return (op == kTokCall || op == kTokCallN || op == kTokContextCall || op == kTokContextCallN) && CallId(token) == id;
}

// The first failure stays in error and turns later writes and patches into no-ops, so the
// recursive walks need no check after each token.
struct Writer {
    BYTE* out;
    WORD size;
    WORD pos;
    ErrorCode error;

    bool Room(WORD n) {
        if (error) return false;
        if (pos + n > size) {
            error = kErrFormulaTooLong;
            return false;
        }
        return true;
    }
    void Put(const BYTE* bytes, WORD n) {
        if (!Room(n)) return;
        std::memcpy(out + pos, bytes, n);
        pos = static_cast<WORD>(pos + n);
    }
    void Byte(BYTE b) { Put(&b, 1); }
    WORD Jump(BYTE op) {
        WORD at = pos;
        BYTE t[3] = {op, 0, 0};
        Put(t, 3);
        return at;
    }
    // The distance counts from the jump's own opcode byte and is stored low byte first: a jump at
    // 8 with its target at 19 stores 11. After a failed write the position may lie outside the
    // output, hence the test of error.
    void Patch(WORD at, WORD target) {
        if (error) return;
        WORD d = static_cast<WORD>(target - at);
        out[at + 1] = static_cast<BYTE>(d & 0xFF);
        out[at + 2] = static_cast<BYTE>(d >> 8);
    }
};

const BYTE* TokenOf(const FormulaTree& t, WORD node) { return t.formula + t.nodes[node].offset; }
WORD Child(const FormulaTree& t, WORD node, WORD i) { return t.children[t.nodes[node].firstChild + i]; }

void CopyToken(const FormulaTree& t, WORD node, Writer& w) {
    const BYTE* token = TokenOf(t, node);
    w.Put(token, GetTokenSize(token));
}

void WriteShort(const FormulaTree& t, WORD node, Writer& w);

// An IF argument; an omitted one becomes the boolean constant.
void WriteIfArgument(const FormulaTree& t, WORD node, bool omittedValue, Writer& w) {
    if (TokenOf(t, node)[0] == kTokOmitted) {
        BYTE b[2] = {kTokBoolean, static_cast<BYTE>(omittedValue ? 1 : 0)};
        w.Put(b, 2);
        return;
    }
    WriteShort(t, node, w);
}

void WriteShort(const FormulaTree& t, WORD node, Writer& w) {
    if (w.error) return;
    const BYTE* token = TokenOf(t, node);
    WORD n = t.nodes[node].childCount;
    // With three arguments of 5 bytes each, the condition is at 0, its jumps at 5 and 8, the
    // second argument at 11, the closing jump at 16, the drop at 19, the third argument at 20 and
    // the end token at 25. A false condition goes from 8 to 19; an error, or a finished second
    // argument, goes to 26, past the end token.
    if (IsPlainCall(token, kFnIf) && n == 3) {
        WriteIfArgument(t, Child(t, node, 0), false, w);
        WORD onError = w.Jump(kTokJumpIfError);
        WORD onFalse = w.Jump(kTokJumpIfFalse);
        // IF(c,,x) yields TRUE when c holds, while an omitted condition or third argument counts
        // as FALSE.
        WriteIfArgument(t, Child(t, node, 1), true, w);
        WORD toEnd = w.Jump(kTokJump);
        WORD drop = w.pos;
        w.Byte(kTokDrop);
        WriteIfArgument(t, Child(t, node, 2), false, w);
        w.Byte(kTokEndIf);
        w.Patch(onFalse, drop);
        w.Patch(onError, w.pos);
        w.Patch(toEnd, w.pos);
        return;
    }
    bool isAnd = IsPlainCall(token, kFnAnd);
    if ((isAnd || IsPlainCall(token, kFnOr)) && n >= 1) {
        WORD jumps[kMaxFunctionArguments];
        WORD count = 0;
        for (WORD i = 0; i < n; ++i) {
            WriteShort(t, Child(t, node, i), w);
            if (i + 1 < n && count < kMaxFunctionArguments) jumps[count++] = w.Jump(isAnd ? kTokJumpIfFalse : kTokJumpIfTrue);
        }
        // The end token counts the arguments and the jumps between them as its children: three
        // arguments and two jumps give 5.
        BYTE end[2] = {isAnd ? kTokEndAnd : kTokEndOr, static_cast<BYTE>(2 * (n - 1) + 1)};
        w.Put(end, 2);
        for (WORD i = 0; i < count; ++i) w.Patch(jumps[i], w.pos);
        return;
    }
    for (WORD i = 0; i < n; ++i) WriteShort(t, Child(t, node, i), w);
    CopyToken(t, node, w);
}

void WritePlain(const FormulaTree& t, WORD node, Writer& w) {
    if (w.error) return;
    const BYTE* token = TokenOf(t, node);
    BYTE op = token[0];
    WORD n = t.nodes[node].childCount;
    // Jumps and drops are leaves of the tree, so returning here removes them from the output. The
    // range test relies on the jump opcodes being consecutive.
    if (op == kTokDrop || (op >= kTokJumpIfFalse && op <= kTokJump)) return;
    for (WORD i = 0; i < n; ++i) WritePlain(t, Child(t, node, i), w);
    if (op == kTokEndIf) {
        BYTE call[3] = {kTokCall, static_cast<BYTE>(kFnIf & 0xFF), static_cast<BYTE>(kFnIf >> 8)};
        w.Put(call, 3);
    } else if (op == kTokEndAnd || op == kTokEndOr) {
        WORD id = op == kTokEndAnd ? kFnAnd : kFnOr;
        // Undoes the count made by WriteShort: 5 / 2 + 1 gives the three arguments back.
        BYTE call[4] = {kTokCallN, static_cast<BYTE>(token[1] / 2 + 1), static_cast<BYTE>(id & 0xFF),
                        static_cast<BYTE>(id >> 8)};
        w.Put(call, 4);
    } else {
        CopyToken(t, node, w);
    }
}

}  // namespace

WORD TokenChildCount(const BYTE* token) {
    BYTE op = token[0];
    FunctionRecord record;
    if (op >= 3 && op <= 31) {
        GetFunctionRecord(OperatorFunctionId(op), &record);
        return record.minArguments;
    }
    switch (op) {
    case kTokCall:
    case kTokContextCall:
        GetFunctionRecord(ReadWord(token + 1), &record);
        return record.minArguments;
    case kTokCallN:
    case kTokContextCallN: return token[1];
    case kTokParen: return 1;
    // Three arguments, three jumps and one drop, as WriteShort lays them out; the two must change
    // together.
    case kTokEndIf: return 7;
    case kTokEndAnd:
    case kTokEndOr: return token[1];
    default: return 0;
    }
}

// Each token takes its children off the stack and pushes itself, so a complete formula leaves one
// node, the root. An empty formula succeeds with root 0xFFFF, which callers must test before using
// it as an index.
ErrorCode BuildFormulaTree(FormulaTree* tree, const BYTE* formula, bool count) {
    tree->formula = formula;
    tree->root = 0xFFFF;
    tree->plainCalls = 0;
    tree->shortEnds = 0;
    tree->nodeCount = 0;
    tree->childCount = 0;
    WORD stack[kFormulaTreeStack];
    int depth = 0;
    WORD at = 0;
    while (formula[at] != kTokEnd) {
        const BYTE* token = formula + at;
        WORD size = GetTokenSize(token);
        if (token[0] == kTokFiller) {
            at = static_cast<WORD>(at + size);
            continue;
        }
        if (tree->nodeCount >= kMaxFormulaLength || at + size >= kMaxFormulaLength)
            return ReportError(kErrFormulaTooLong, nullptr, kLine + __LINE__);
        WORD k = TokenChildCount(token);
        if (k > depth) return ReportError(kErrFormulaSyntax, nullptr, kLine + __LINE__);
        FormulaTreeNode& node = tree->nodes[tree->nodeCount];
        node.offset = at;
        node.childCount = k;
        node.firstChild = tree->childCount;
        // Stack order is argument order: with depth 3 and two children, entries 1 and 2 become the
        // first and second argument.
        for (WORD i = 0; i < k; ++i) tree->children[tree->childCount++] = stack[depth - k + i];
        depth -= k;
        if (depth >= kFormulaTreeStack) return ReportError(kErrFormulaTooDeep, nullptr, kLine + __LINE__);
        stack[depth++] = tree->nodeCount++;
        if (count) {
            if (IsPlainCall(token, kFnIf) || IsPlainCall(token, kFnAnd) || IsPlainCall(token, kFnOr)) ++tree->plainCalls;
            if (token[0] == kTokEndIf || token[0] == kTokEndAnd || token[0] == kTokEndOr) ++tree->shortEnds;
        }
        at = static_cast<WORD>(at + size);
    }
    if (depth > 1) return ReportError(kErrFormulaSyntax, nullptr, kLine + __LINE__);
    if (depth == 1) tree->root = stack[0];
    return 0;
}

namespace {

template <typename WriteFn>
ErrorCode RewriteTree(const BYTE* formula, BYTE* output, WORD outputSize, bool* done, bool toShort, WriteFn write) {
    *done = false;
    // One tree per thread, reused by each call, so a write function must not start another
    // rewrite.
    static thread_local FormulaTree tree;
    ErrorCode error = BuildFormulaTree(&tree, formula, true);
    if (error) return error;
    // With nothing to convert, done stays false and the output is untouched; the caller goes on
    // with its input.
    if ((toShort ? tree.plainCalls : tree.shortEnds) == 0) return 0;
    Writer w{output, outputSize, 0, 0};
    if (tree.root != 0xFFFF) write(tree, tree.root, w);
    w.Byte(kTokEnd);
    if (w.error) return ReportError(w.error, nullptr, kLine + __LINE__);
    *done = true;
    return 0;
}

}  // namespace

ErrorCode RewriteShortCircuit(const BYTE* formula, BYTE* output, WORD outputSize, bool* done) {
    return RewriteTree(formula, output, outputSize, done, true, WriteShort);
}

// The result need not equal the bytes once given to RewriteShortCircuit: fillers are gone, omitted
// IF arguments stay booleans, and AND and OR come back as counted calls.
ErrorCode RestorePlainCalls(const BYTE* formula, BYTE* output, WORD outputSize, bool* done) {
    return RewriteTree(formula, output, outputSize, done, false, WritePlain);
}
