#include "formula/compile/short_circuit.h"

#include <cstring>

#include "formula/compile/compiler.h"
#include "formula/values/function_table.h"
#include "formula/values/value_record.h"

namespace {

constexpr SHORT kLine = 25000;

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// 122 and 123, 128 and 129: each call opcode pairs with its counted form.
bool IsCallToken(BYTE op) {
    BYTE pair = op & 0xFE;
    return pair == kTokContextCall || pair == kTokCall;
}
static_assert(kTokContextCallN == (kTokContextCall | 1) && kTokCallN == (kTokCall | 1));

// The function id of a call token.
WORD CallId(const BYTE* token) {
    BYTE op = token[0];
    return op == kTokCall || op == kTokContextCall ? ReadWord(token + 1) : ReadWord(token + 2);
}

// The IF, AND or OR that a call token calls, else 0.
WORD ShortCircuitCallee(const BYTE* token) {
    if (!IsCallToken(token[0])) return 0;
    WORD id = CallId(token);
    return id == kFnIf || id == kFnAnd || id == kFnOr ? id : 0;
}

bool IsShortCircuitEnd(BYTE op) { return op == kTokEndIf || op == kTokEndAnd || op == kTokEndOr; }

// What the walks need of each opcode, taken once from the token sizes and
// the operator table: the size of a token of fixed size (0 for the string
// tokens, whose size depends on their text), the operands it takes or where
// their count comes from, and the function an operator stands for.
constexpr BYTE kCountInToken = 0xFF;     // the byte after the opcode
constexpr BYTE kCountOfCall = 0xFE;      // the fewest arguments of the called function
constexpr BYTE kCountOfOperator = 0xFD;  // the fewest arguments of the operator's function

struct OpcodeFacts {
    BYTE fixedSize[256];
    BYTE operands[256];
    WORD operatorFunction[32];
    OpcodeFacts() {
        for (int op = 0; op < 256; ++op) {
            BYTE token[1] = {static_cast<BYTE>(op)};
            fixedSize[op] = op == kTokString || op == kTokLongString ? 0 : static_cast<BYTE>(GetTokenSize(token));
            operands[op] = 0;
        }
        for (int op = 3; op <= 31; ++op) {
            operands[op] = kCountOfOperator;
            operatorFunction[op] = OperatorFunctionId(static_cast<BYTE>(op));
        }
        operands[kTokCall] = operands[kTokContextCall] = kCountOfCall;
        operands[kTokCallN] = operands[kTokContextCallN] = kCountInToken;
        operands[kTokEndAnd] = operands[kTokEndOr] = kCountInToken;
        operands[kTokParen] = 1;
        operands[kTokEndIf] = 7;
    }
};

const OpcodeFacts& Facts() {
    static const OpcodeFacts facts;
    return facts;
}

WORD TokenSize(const OpcodeFacts& f, const BYTE* token) {
    BYTE size = f.fixedSize[token[0]];
    return size ? size : GetTokenSize(token);
}

// The fewest arguments of a function, from its record; 0 for an id without
// a record.
WORD MinArguments(WORD id) {
    return IsBuiltinFunctionId(id) ? BuiltinFunctionTable[id - kFunctionIdBase].minArguments : 0;
}

WORD ChildCount(const OpcodeFacts& f, const BYTE* token) {
    BYTE op = token[0];
    BYTE n = f.operands[op];
    if (n < kCountOfOperator) return n;
    if (n == kCountInToken) return token[1];
    return MinArguments(n == kCountOfCall ? ReadWord(token + 1) : f.operatorFunction[op]);
}

// Runs the operand stack over the stream as the tree is built. For each
// token but the fillers, in stream order: opened(node, offset, size, k,
// operands) with the node indexes of the k operands it takes, in argument
// order; then, once it stands on the stack, pushed(token). *nodes counts the
// nodes as they come; *root receives the one left on the stack (left as it
// is for a formula without tokens).
template <typename Opened, typename Pushed>
ErrorCode WalkFormula(const BYTE* formula, WORD* nodes, WORD* root, Opened opened, Pushed pushed) {
    const OpcodeFacts& f = Facts();
    WORD stack[kFormulaTreeStack];
    int depth = 0;
    WORD n = 0;
    ErrorCode error = 0;
    WORD at = 0;
    while (formula[at] != kTokEnd) {
        const BYTE* token = formula + at;
        WORD size = TokenSize(f, token);
        if (token[0] == kTokFiller) {
            at = static_cast<WORD>(at + size);
            continue;
        }
        if (n >= kMaxFormulaLength || at + size >= kMaxFormulaLength) {
            error = ReportError(kErrFormulaTooLong, nullptr, kLine + __LINE__);
            break;
        }
        WORD k = ChildCount(f, token);
        if (k > depth) {
            error = ReportError(kErrFormulaSyntax, nullptr, kLine + __LINE__);
            break;
        }
        depth -= k;
        opened(n, at, size, k, stack + depth);
        if (depth >= kFormulaTreeStack) {
            error = ReportError(kErrFormulaTooDeep, nullptr, kLine + __LINE__);
            break;
        }
        stack[depth++] = n++;
        pushed(token);
        at = static_cast<WORD>(at + size);
    }
    *nodes = n;
    if (error) return error;
    if (depth > 1) return ReportError(kErrFormulaSyntax, nullptr, kLine + __LINE__);
    if (depth == 1) *root = stack[0];
    return 0;
}

// Copies the bytes of a token. Most tokens are a few bytes long: those are
// moved in two fixed-size pieces, which may overlap, instead of by a call.
[[gnu::always_inline]] inline void CopyTokenBytes(BYTE* to, const BYTE* from, WORD n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(to, from, 2);
        to[n - 1] = from[n - 1];
    } else if (n == 1) {
        to[0] = from[0];
    } else {
        std::memcpy(to, from, n);
    }
}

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
        CopyTokenBytes(out + pos, bytes, n);
        pos = static_cast<WORD>(pos + n);
    }
    void Byte(BYTE b) { Put(&b, 1); }
    WORD Jump(BYTE op) {
        WORD at = pos;
        BYTE t[3] = {op, 0, 0};
        Put(t, 3);
        return at;
    }
    void Patch(WORD at, WORD target) {
        if (error) return;
        WORD d = static_cast<WORD>(target - at);
        out[at + 1] = static_cast<BYTE>(d & 0xFF);
        out[at + 2] = static_cast<BYTE>(d >> 8);
    }
    // Ends the stream: 0 and done, or the error that stopped the writing.
    ErrorCode Finish(bool* done) {
        Byte(kTokEnd);
        if (error) return ReportError(error, nullptr, kLine + __LINE__);
        *done = true;
        return 0;
    }
};

// The short-circuit form of a node: an IF of three arguments and an AND or
// OR of at least one are rewritten, every other node is copied.
enum ShortForm : BYTE { kCopied, kShortIf, kShortAnd, kShortOr };

// Where a node stands among the arguments of a rewritten call: what stands
// in for it when it is omitted and which jumps follow it.
enum ArgumentRole : BYTE {
    kNoRole,
    kIfCondition,  // omitted: false; then the jumps on an error and on false
    kIfThen,       // omitted: true; then the jump to the end and the drop
    kIfElse,       // omitted: false
    kAndJump,      // then the jump on false
    kOrJump,       // then the jump on true
};

struct ShortNode {
    WORD offset;
    WORD size;
    WORD childCount;
    BYTE form;
    BYTE role;
};

// The form of a call of IF, AND or OR with its count of arguments.
ShortForm ShortFormOf(WORD callee, WORD childCount) {
    if (callee == kFnIf) return childCount == 3 ? kShortIf : kCopied;
    if (callee == kFnAnd) return childCount >= 1 ? kShortAnd : kCopied;
    return childCount >= 1 ? kShortOr : kCopied;
}

// Marks the arguments of a rewritten call with the jumps that follow them:
// every argument of an AND or OR but the last, up to the most a call takes.
void MarkArguments(ShortNode* nodes, const ShortNode& call, const WORD* operands) {
    if (call.form == kShortIf) {
        nodes[operands[0]].role = kIfCondition;
        nodes[operands[1]].role = kIfThen;
        nodes[operands[2]].role = kIfElse;
    } else if (call.form != kCopied) {
        BYTE role = call.form == kShortAnd ? kAndJump : kOrJump;
        for (WORD k = 0; k + 1 < call.childCount && k < kMaxFunctionArguments; ++k) nodes[operands[k]].role = role;
    }
}

// The short-circuit form keeps the postfix order: each node is copied or
// replaced where it stands, the jumps are written after the arguments they
// follow and patched at their call's end token. A call's jumps wait on a
// stack, above those of the calls around it, until its end.
void WriteShortStream(const BYTE* formula, const ShortNode* nodes, WORD count, Writer& w) {
    WORD pending[2 * kMaxFormulaLength];  // at most two jumps follow a node
    WORD waiting = 0;
    for (WORD i = 0; i < count && !w.error; ++i) {
        const ShortNode& node = nodes[i];
        const BYTE* token = formula + node.offset;
        if (node.form == kCopied && node.role == kNoRole) {
            w.Put(token, node.size);
            continue;
        }
        if (node.form == kShortIf) {
            w.Byte(kTokEndIf);
            WORD drop = pending[--waiting];
            WORD toEnd = pending[--waiting];
            WORD onFalse = pending[--waiting];
            WORD onError = pending[--waiting];
            w.Patch(onFalse, drop);
            w.Patch(onError, w.pos);
            w.Patch(toEnd, w.pos);
        } else if (node.form != kCopied) {
            WORD n = node.childCount;
            BYTE end[2] = {node.form == kShortAnd ? kTokEndAnd : kTokEndOr, static_cast<BYTE>(2 * (n - 1) + 1)};
            w.Put(end, 2);
            WORD jumps = n - 1 < kMaxFunctionArguments ? static_cast<WORD>(n - 1) : kMaxFunctionArguments;
            for (WORD k = 0; k < jumps; ++k) w.Patch(pending[--waiting], w.pos);
        } else if (token[0] == kTokOmitted && node.role >= kIfCondition && node.role <= kIfElse) {
            BYTE b[2] = {kTokBoolean, static_cast<BYTE>(node.role == kIfThen ? 1 : 0)};
            w.Put(b, 2);
        } else {
            w.Put(token, node.size);
        }
        switch (node.role) {
        case kIfCondition:
            pending[waiting++] = w.Jump(kTokJumpIfError);
            pending[waiting++] = w.Jump(kTokJumpIfFalse);
            break;
        case kIfThen:
            pending[waiting++] = w.Jump(kTokJump);
            pending[waiting++] = w.pos;
            w.Byte(kTokDrop);
            break;
        case kAndJump: pending[waiting++] = w.Jump(kTokJumpIfFalse); break;
        case kOrJump: pending[waiting++] = w.Jump(kTokJumpIfTrue); break;
        default: break;
        }
    }
}

// The plain form, token by token: the jumps and drops go, the end tokens
// become the calls again.
void WritePlainStream(const BYTE* formula, Writer& w) {
    const OpcodeFacts& f = Facts();
    for (WORD at = 0; formula[at] != kTokEnd && !w.error;) {
        const BYTE* token = formula + at;
        BYTE op = token[0];
        WORD size = TokenSize(f, token);
        at = static_cast<WORD>(at + size);
        if (op == kTokFiller || op == kTokDrop || (op >= kTokJumpIfFalse && op <= kTokJump)) continue;
        if (op == kTokEndIf) {
            BYTE call[3] = {kTokCall, static_cast<BYTE>(kFnIf & 0xFF), static_cast<BYTE>(kFnIf >> 8)};
            w.Put(call, 3);
        } else if (op == kTokEndAnd || op == kTokEndOr) {
            WORD id = op == kTokEndAnd ? kFnAnd : kFnOr;
            BYTE call[4] = {kTokCallN, static_cast<BYTE>(token[1] / 2 + 1), static_cast<BYTE>(id & 0xFF),
                            static_cast<BYTE>(id >> 8)};
            w.Put(call, 4);
        } else {
            w.Put(token, size);
        }
    }
}

}  // namespace

WORD TokenChildCount(const BYTE* token) { return ChildCount(Facts(), token); }

ErrorCode BuildFormulaTree(FormulaTree* tree, const BYTE* formula, bool count) {
    tree->formula = formula;
    tree->root = 0xFFFF;
    tree->plainCalls = 0;
    tree->shortEnds = 0;
    tree->nodeCount = 0;
    tree->childCount = 0;
    return WalkFormula(
        formula, &tree->nodeCount, &tree->root,
        [tree](WORD index, WORD at, WORD, WORD k, const WORD* operands) {
            FormulaTreeNode& node = tree->nodes[index];
            node.offset = at;
            node.childCount = k;
            node.firstChild = tree->childCount;
            for (WORD i = 0; i < k; ++i) tree->children[tree->childCount++] = operands[i];
        },
        [tree, count](const BYTE* token) {
            if (!count) return;
            if (ShortCircuitCallee(token)) ++tree->plainCalls;
            if (IsShortCircuitEnd(token[0])) ++tree->shortEnds;
        });
}

ErrorCode RewriteShortCircuit(const BYTE* formula, BYTE* output, WORD outputSize, bool* done) {
    *done = false;
    ShortNode nodes[kMaxFormulaLength];
    WORD count = 0;
    WORD root = 0xFFFF;
    WORD plainCalls = 0;
    ErrorCode error = WalkFormula(
        formula, &count, &root,
        [&](WORD index, WORD at, WORD size, WORD k, const WORD* operands) {
            ShortNode& node = nodes[index];
            WORD callee = ShortCircuitCallee(formula + at);
            node.offset = at;
            node.size = size;
            node.childCount = k;
            node.form = kCopied;
            node.role = kNoRole;
            if (callee) {
                ++plainCalls;
                node.form = ShortFormOf(callee, k);
                MarkArguments(nodes, node, operands);
            }
        },
        [](const BYTE*) {});
    if (error) return error;
    if (plainCalls == 0) return 0;
    Writer w{output, outputSize, 0, 0};
    WriteShortStream(formula, nodes, count, w);
    return w.Finish(done);
}

ErrorCode RestorePlainCalls(const BYTE* formula, BYTE* output, WORD outputSize, bool* done) {
    *done = false;
    WORD count = 0;
    WORD root = 0xFFFF;
    WORD shortEnds = 0;
    ErrorCode error = WalkFormula(
        formula, &count, &root, [](WORD, WORD, WORD, WORD, const WORD*) {},
        [&](const BYTE* token) {
            if (IsShortCircuitEnd(token[0])) ++shortEnds;
        });
    if (error) return error;
    if (shortEnds == 0) return 0;
    Writer w{output, outputSize, 0, 0};
    WritePlainStream(formula, w);
    return w.Finish(done);
}
