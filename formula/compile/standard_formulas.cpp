/*
 * Turns a StandardFormula record into a postfix token stream, and classifies or decodes such a
 * stream back into a record. Building runs from BuildStandardFormula through WriteKind into a
 * Writer, whose failure and overflow flags are looked at once, after the last token. Reading
 * starts with ReadTokens, which lists the tokens; ClassifyTokens reduces them to a signature and
 * searches FormulaPatternTable, and DecodeTokens then picks operands by their position in the
 * list. The writer case, the table entries and the decoder case of a kind must therefore agree
 * token for token. A USERUI formula wraps two others, so KindOfTokens and DecodeTokens recurse
 * into the chosen one.
 */
#include "formula/compile/standard_formulas.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/values/function_table.h"
#include "formula/values/value_coerce.h"

namespace {

// Added to __LINE__ in the ReportError calls below, so inserting lines above such a call changes
// the number it reports.
constexpr SHORT kLine = 23600;

// Functions the standard formulas call.
constexpr WORD kFnPnt = 16395;
constexpr WORD kFnLoc = 16398;
constexpr WORD kFnAbs = 16399;
constexpr WORD kFnSqrt = 16401;
constexpr WORD kFnAtan2 = 16402;
constexpr WORD kFnGlueLoc = 16431;
constexpr WORD kFnGluePar = 16432;
constexpr WORD kFnRef = 16433;
constexpr WORD kFnMarker = 16434;
constexpr WORD kFnPar = 16435;
constexpr WORD kFnEllipseTheta = 16436;
constexpr WORD kFnEllipseEcc = 16437;
constexpr WORD kFnUMarker = 16438;
constexpr WORD kFnGlueLocPct = 16440;
constexpr WORD kFnGlueParPct = 16441;
constexpr WORD kFnGuard = 16449;
constexpr WORD kFnNa = 16458;
constexpr WORD kFnDefaultEvent = 16459;
constexpr WORD kFnOpenTextWin = 16460;
constexpr WORD kFnOpenGroupWin = 16461;
constexpr WORD kFnOpenSheetWin = 16462;
constexpr WORD kFnDoOleVerb = 16463;
constexpr WORD kFnGoToPage = 16464;
constexpr WORD kFnRunAddOn = 16465;
constexpr WORD kFnHelp = 16466;
constexpr WORD kFnOpenPage = 16471;
constexpr WORD kFnUserUI = 16484;
constexpr WORD kFnWalkGlue = 16496;
constexpr WORD kFnXfTrigger = 16499;

// The kinds whose outermost call names them.
struct CallKind {
    WORD kind;
    WORD functionId;
};
// Matched on the last token alone and before the pattern table, because the arguments of these
// calls may be any expression and have no fixed signature. GUARD(Width*0.5) is 52, although its
// argument by itself would be kind 5.
constexpr CallKind kCallKinds[] = {{52, kFnGuard}, {66, kFnUserUI}};

// Low byte first, as Writer::Word stores it. Reading byte by byte also avoids any alignment
// demand, since operands start right after a one-byte token.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
// Copied instead of cast because the eight bytes can lie at any offset in the stream.
double ReadDouble(const BYTE* p) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
}

// Token 32, the plain number, is left out on purpose: the signatures keep numbers with and without
// a unit apart.
bool IsUnitNumber(BYTE op) { return op == 33 || (op >= 48 && op <= 85); }

// ---- Building ----

class Writer {
public:
    // The buffer is borrowed and must outlive the writer. Both flags stay set once raised, so the
    // callers can write a whole formula without testing after each token.
    Writer(BYTE* out, size_t capacity) : out_(out), capacity_(capacity) {}
    void Byte(BYTE b) {
        if (size_ < capacity_) out_[size_] = b;
        else overflow_ = true;
        // Counted even when the byte was dropped, so size() gives the length the full formula
        // would need, while nothing is stored past the capacity.
        ++size_;
    }
    void Word(WORD w) {
        Byte(static_cast<BYTE>(w & 0xFF));
        Byte(static_cast<BYTE>(w >> 8));
    }
    void Bytes(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) Byte(static_cast<const BYTE*>(p)[i]);
    }
    // The unit is itself the token byte, so the caller must pass a byte that starts a number
    // token; NumberWithUnit makes that check for units taken from a record.
    void Number(double d, BYTE unit = 32) {
        Byte(unit);
        Bytes(&d, 8);
    }
    void Integer(WORD i) {
        Byte(kTokInteger);
        Word(i);
    }
    void Op(BYTE op) { Byte(op); }
    void Call(WORD id) {
        Byte(kTokCall);
        Word(id);
    }
    void ContextCall(WORD id) {
        Byte(kTokContextCall);
        Word(id);
    }
    // A name on the own sheet (117) or, with a sheet, on that sheet (116).
    void Name(NameId id, WORD sheet = kNoSheetGiven) {
        if (sheet == kNoSheetGiven) {
            Byte(kTokName);
            Word(id);
        } else {
            Byte(kTokSheetName);
            Word(id);
            Word(sheet);
        }
    }
    // 114 on the own sheet, else 112, flags 0; an omitted reference is 229.
    void Ref(const CellRef& r) {
        if (IsEmptyCellRef(r)) {
            Byte(kTokOmitted);
        } else if (r.sheet == kNoSheetGiven) {
            Byte(kTokCell);
            Word(r.row);
            Byte(r.section);
            Byte(r.cell);
            Byte(0);
        } else {
            Byte(kTokSheetCell);
            Word(r.sheet);
            Word(r.row);
            Byte(r.section);
            Byte(r.cell);
            Byte(0);
        }
    }
    // A string constant with its quotes doubled, as formula text stores it.
    void String(const char* text, DWORD length) {
        // The doubled quotes count towards the stored length, which also decides between the short
        // and the long token. The text a"b has length 3 and is stored with length 4 as a, two
        // quotes, b.
        DWORD stored = length;
        for (DWORD i = 0; i < length; ++i)
            if (text[i] == '"') ++stored;
        if (stored <= kMaxShortString) {
            Byte(kTokString);
            Byte(static_cast<BYTE>(stored));
        } else {
            if (stored > 0xFFFF) {
                // A long string has a 16-bit length field. Nothing of the string is written here,
                // but the raised flag makes BuildStandardFormula reject the whole formula as too
                // long.
                overflow_ = true;
                return;
            }
            Byte(kTokLongString);
            Word(static_cast<WORD>(stored));
        }
        for (DWORD i = 0; i < length; ++i) {
            Byte(static_cast<BYTE>(text[i]));
            if (text[i] == '"') Byte('"');
        }
        // The closing zero comes on top of the stored length and is not included in it.
        Byte(0);
    }
    // Marks a record that has no token form, such as an unknown kind or a bad unit. This is kept
    // apart from overflow because BuildStandardFormula reports the two with different codes and
    // leaves different output.
    void Fail() { failed_ = true; }
    bool failed() const { return failed_; }
    bool overflow() const { return overflow_; }
    size_t size() const { return size_; }

    static constexpr WORD kNoSheetGiven = 0xFFFF;

private:
    BYTE* out_;
    size_t capacity_;
    size_t size_ = 0;
    bool overflow_ = false;
    bool failed_ = false;
};

// These are the bytes allowed to stand as the token in front of an eight-byte number. Any other
// value would be read back as a different token, and the number's bytes after it as further
// tokens.
bool IsValueUnit(BYTE u) { return (u >= 32 && u <= 85) || u == kTokWidth || u == kTokHeight; }

void NumberWithUnit(Writer& w, double n, BYTE u) {
    if (!IsValueUnit(u)) {
        w.Fail();
        return;
    }
    w.Number(n, u);
}

// (R(row+1, cell) - R(row, cell)) / (R(row+1, cell+1) - R(row, cell+1)) * k
void WriteSlopeFactor(Writer& w, const StandardFormula& f) {
    // ref1 names the lower-left cell of the four; the others are one row on, one cell on, or both.
    // The sheet and section are copied along, so all four references take the same token form.
    CellRef r = f.ref1;
    CellRef next = r;
    next.row = static_cast<WORD>(r.row + 1);
    CellRef right = r;
    right.cell = static_cast<BYTE>(r.cell + 1);
    CellRef nextRight = next;
    nextRight.cell = right.cell;
    w.Ref(next);
    w.Ref(r);
    w.Op(kTokSub);
    // The parenthesis token computes nothing, but it is part of the kind 8 signature (114, 114, 4,
    // 228, ...). Without it the formula would no longer be recognised.
    w.Op(kTokParen);
    w.Ref(nextRight);
    w.Ref(right);
    w.Op(kTokSub);
    w.Op(kTokParen);
    w.Op(kTokDiv);
    w.Number(f.k);
    w.Op(kTokMul);
    // Comes after the multiplication, so the sign of k is removed together with the sign of the
    // quotient.
    if (f.flag) w.Call(kFnAbs);
}

// Alignment offsets: kinds 11 to 16 on x, 20 to 25 on y.
void WriteAlignment(Writer& w, WORD kind) {
    // Both axes share six forms in the same order, and MakePatternTable adds its entries in that
    // order too. Kind 23 is vertical with form 3, which gives the top alignment name minus the
    // vertical pin.
    bool vertical = kind >= 20;
    int form = vertical ? kind - 20 : kind - 11;
    NameId size = vertical ? kNameHeight : kNameWidth;
    NameId pin = vertical ? kNameLocPinY : kNameLocPinX;
    // Forms 0 and 1 start from the left (bottom), 2 and 3 from the right
    // (top), 4 and 5 from the centre (middle).
    NameId align;
    if (form < 2) align = vertical ? kNameAlignBottom : kNameAlignLeft;
    else if (form < 4) align = vertical ? kNameAlignTop : kNameAlignRight;
    else align = vertical ? kNameAlignMiddle : kNameAlignCenter;
    w.Name(align);
    switch (form) {
    case 0:  // + pin
        w.Name(pin);
        w.Op(kTokAdd);
        break;
    case 1:  // + size - pin
        w.Name(size);
        w.Op(kTokAdd);
        w.Name(pin);
        w.Op(kTokSub);
        break;
    case 2:  // - size + pin
        w.Name(size);
        w.Op(kTokSub);
        w.Name(pin);
        w.Op(kTokAdd);
        break;
    case 3:  // - pin
        w.Name(pin);
        w.Op(kTokSub);
        break;
    case 4:  // - 0.5 * size + pin
    case 5:  // + 0.5 * size - pin
        w.Number(0.5);
        w.Name(size);
        w.Op(kTokMul);
        w.Op(form == 4 ? kTokSub : kTokAdd);
        w.Name(pin);
        w.Op(form == 4 ? kTokAdd : kTokSub);
        break;
    }
}

// SQRT((a1 - b1)^2 + (a2 - b2)^2), the four operands written by the callback.
template <typename Operand>
void WriteDistance(Writer& w, Operand operand) {
    for (int axis = 0; axis < 2; ++axis) {
        // End 0 is the value subtracted from, end 1 the value taken away. The square makes the
        // sign irrelevant to the result, but the order still shows in the formula text.
        operand(axis, 0);
        operand(axis, 1);
        w.Op(kTokSub);
        w.Op(kTokParen);
        w.Number(2);
        w.Op(kTokPow);
    }
    w.Op(kTokAdd);
    w.Call(kFnSqrt);
}

void WriteGlue(Writer& w, const StandardFormula& f, WORD function) {
    w.Ref(f.ref1);
    w.Ref(f.ref2);
    NumberWithUnit(w, f.x, f.xUnit);
    NumberWithUnit(w, f.y, f.yUnit);
    w.Call(kFnPnt);
    // An a of 0 means there is no second point: an omitted argument takes its place and b is not
    // written. The two shapes have 7 and 9 tokens, which is why the table checks the glue call at
    // index 6 in one and 8 in the other.
    if (f.a == 0) {
        w.Op(kTokOmitted);
    } else {
        w.Number(f.a);
        w.Number(f.b);
        w.Call(kFnPnt);
    }
    w.ContextCall(function);
}

void WriteStringOperand(Writer& w, BlockRef* string) {
    // A missing string becomes an empty string constant and is not a failure, unlike a missing
    // sub-formula below.
    const char* text = string ? reinterpret_cast<const char*>(GetBlockPayload(string)) : nullptr;
    DWORD length = text ? GetStringLength(string) : 0;
    w.String(text ? text : "", length);
}

// A sub-formula block's tokens without its end token.
void WriteSubFormula(Writer& w, BlockRef* block) {
    const BYTE* p = block ? GetBlockPayload(block) : nullptr;
    if (!p) {
        w.Fail();
        return;
    }
    // The element count of the block bounds the check, so a stream without a proper end is refused
    // before anything is copied. The end token has to stay behind: readers stop at the first one,
    // and the rest of the outer formula would be lost.
    WORD length = 0;
    size_t available = GetElementCount(block);
    if (CheckFormulaStream(p, available, &length) || length == 0) {
        w.Fail();
        return;
    }
    w.Bytes(p, length - 1u);
}

void WriteKind(Writer& w, const StandardFormula& f) {
    // Translates the record's mark for "no sheet" into the one Writer::Name compares with;
    // SheetOfName makes the opposite step when decoding.
    WORD sheet = f.sheet == kNoSheet ? Writer::kNoSheetGiven : f.sheet;
    switch (f.kind) {
    case 1: w.Number(f.n); break;
    case 2: NumberWithUnit(w, f.n, f.unit); break;
    case 3: w.Ref(f.ref1); break;
    case 4:
    case 46:
        // Both kinds produce the same token sequence and differ only in the function id of the
        // last call, so the table needs CheckCallPair to tell them apart.
        w.Ref(f.ref1);
        w.Ref(f.ref2);
        w.Call(kFnPnt);
        w.ContextCall(f.kind == 4 ? kFnLoc : kFnPar);
        break;
    case 5:
    case 6:
        w.Name(f.kind == 5 ? kNameWidth : kNameHeight, sheet);
        w.Number(f.k);
        w.Op(kTokMul);
        break;
    case 7:
        w.Name(kNameWidth, sheet);
        w.Name(kNameHeight, sheet);
        w.Op(kTokDiv);
        w.Number(f.k);
        w.Op(kTokMul);
        break;
    case 8: WriteSlopeFactor(w, f); break;
    case 11: case 12: case 13: case 14: case 15: case 16:
    case 20: case 21: case 22: case 23: case 24: case 25:
        WriteAlignment(w, f.kind);
        break;
    case 29: case 30: case 31: case 32: case 33: case 34: {
        static const NameId kAlign[6] = {kNameAlignLeft,   kNameAlignCenter, kNameAlignRight,
                                         kNameAlignBottom, kNameAlignMiddle, kNameAlignTop};
        w.Name(kAlign[f.kind - 29]);
        NumberWithUnit(w, f.n, f.unit);
        w.Op(kTokAdd);
        break;
    }
    case 35:
        WriteDistance(w, [&](int axis, int end) {
            w.Name(axis == 0 ? (end == 0 ? kNameEndX : kNameBeginX) : (end == 0 ? kNameEndY : kNameBeginY));
        });
        break;
    case 36:
        // The vertical difference goes first because ATAN2 takes y before x. As function arguments
        // the differences need no parenthesis tokens, and the kind 36 signature has none.
        w.Name(kNameEndY);
        w.Name(kNameBeginY);
        w.Op(kTokSub);
        w.Name(kNameEndX);
        w.Name(kNameBeginX);
        w.Op(kTokSub);
        w.Call(kFnAtan2);
        break;
    case 37:
    case 38:
        w.Name(f.kind == 37 ? kNameBeginX : kNameBeginY);
        w.Name(f.kind == 37 ? kNameEndX : kNameEndY);
        w.Op(kTokAdd);
        w.Op(kTokParen);
        w.Number(2);
        w.Op(kTokDiv);
        break;
    case 39:
    case 40:
        w.Name(f.kind == 39 ? kNameTxtWidth : kNameTxtHeight);
        w.Number(f.k);
        w.Op(kTokMul);
        break;
    case 41: WriteGlue(w, f, kFnGlueLoc); break;
    case 42: WriteGlue(w, f, kFnGluePar); break;
    case 43:
        WriteDistance(w, [&](int axis, int end) {
            // End 0 is the given row and end 1 the row before it, with cell 0 for x and cell 1 for
            // y. The row must be at least 1, since 0 minus 1 would wrap to 65535 in the WORD.
            CellRef r{Writer::kNoSheetGiven, static_cast<WORD>(end == 0 ? f.row : f.row - 1), f.section,
                      static_cast<BYTE>(axis)};
            w.Ref(r);
        });
        w.Number(f.k);
        w.Op(kTokMul);
        break;
    case 44:
        w.Ref(f.ref1);
        w.Number(f.k);
        w.Op(kTokMul);
        break;
    case 45:
        w.Integer(f.index);
        w.Call(kFnMarker);
        break;
    case 47:
    case 48:
        w.Number(f.a);
        w.Number(f.b);
        w.Number(f.c);
        w.Number(f.d);
        w.Name(kNameWidth);
        w.Name(kNameHeight);
        // Kind 48 takes one argument more than 47, cell 4 of the given row on the own sheet; that
        // extra 114 token is what separates the two signatures.
        if (f.kind == 48) w.Ref(CellRef{Writer::kNoSheetGiven, f.row, f.section, 4});
        w.Call(f.kind == 47 ? kFnEllipseTheta : kFnEllipseEcc);
        break;
    case 49:
        w.Integer(f.index);
        NumberWithUnit(w, f.n, f.unit);
        w.Call(kFnUMarker);
        break;
    case 50:
    case 51:
        w.Integer(f.index);
        w.Number(f.a);
        w.Number(f.b);
        w.ContextCall(f.kind == 50 ? kFnGlueLocPct : kFnGlueParPct);
        break;
    case 53:
        w.Name(kNameWidth, sheet);
        w.Number(f.k);
        w.Op(kTokMul);
        w.Name(kNameHeight, sheet);
        w.Number(f.k2);
        w.Op(kTokMul);
        w.Op(kTokAdd);
        break;
    case 54: w.Call(kFnRef); break;
    case 55: WriteStringOperand(w, f.string); break;
    case 56: w.Call(kFnNa); break;
    case 57: w.Call(kFnDefaultEvent); break;
    case 58: w.Call(kFnOpenTextWin); break;
    case 59: w.Call(kFnOpenGroupWin); break;
    case 60: w.Call(kFnOpenSheetWin); break;
    case 61: case 62: case 63: case 64: case 65: {
        static const WORD kFunctions[5] = {kFnDoOleVerb, kFnGoToPage, kFnRunAddOn, kFnHelp, kFnOpenPage};
        WriteStringOperand(w, f.string);
        w.Call(kFunctions[f.kind - 61]);
        break;
    }
    case 66:
        w.Integer(f.index);
        WriteSubFormula(w, f.formula1);
        WriteSubFormula(w, f.formula2);
        w.Call(kFnUserUI);
        break;
    case 67:
        w.Name(kNameEventXFMod, sheet);
        w.ContextCall(kFnXfTrigger);
        break;
    case 68: {
        // The second name is derived as the opposite of the first, which only makes sense for
        // these two ids. The given trigger is written first because decoding reads it back from
        // the first token.
        if (f.trigger != kNameBegTrigger && f.trigger != kNameEndTrigger) {
            w.Fail();
            break;
        }
        w.Name(f.trigger);
        w.Name(f.trigger == kNameBegTrigger ? kNameEndTrigger : kNameBegTrigger);
        w.Name(kNameWalkPreference);
        w.ContextCall(kFnWalkGlue);
        break;
    }
    // Reads back as kind 1, not 69: an integer token has signature 32, the same as a plain number.
    case 69: w.Integer(f.index); break;
    // Kind 52 ends here as well; it can be recognised but not built from a record.
    default: w.Fail(); break;
    }
}

// ---- Reading token streams ----

// The tokens of a formula, fillers skipped. False for a stream that runs
// past its bytes or has more tokens than the list holds.
struct TokenList {
    // The entries point into the formula's own bytes, so a list is valid only while that buffer
    // lives and is unchanged.
    static constexpr int kCapacity = 320;
    const BYTE* tokens[kCapacity];
    int count = 0;
    const BYTE* end = nullptr;  // the end token
};

// An end token is required: reaching size without one gives false. A stream holding only the end
// token succeeds with a count of 0, which callers must allow for before they use the last token.
bool ReadTokens(const BYTE* formula, size_t size, TokenList* list) {
    list->count = 0;
    size_t at = 0;
    while (at < size) {
        const BYTE* t = formula + at;
        if (*t == kTokEnd) {
            list->end = t;
            return true;
        }
        WORD n = GetTokenSizeWithin(t, size - at);
        // A size of 0 must stop the loop, both because the token does not fit and because the
        // position would never advance.
        if (n == 0) return false;
        if (*t != kTokFiller) {
            if (list->count >= TokenList::kCapacity) return false;
            list->tokens[list->count++] = t;
        }
        at += n;
    }
    return false;
}

// Folds the unit numbers into 64, and integers and plain numbers into 32, so that one table entry
// covers all units. A name times an integer and a name times 0.5 both become 117, 32, 5. Other
// tokens stand for themselves.
BYTE SignatureByte(BYTE op) {
    if (IsUnitNumber(op)) return 64;
    if (op == 32 || op == kTokInteger) return 32;
    return op;
}

bool IsConstantToken(BYTE op) {
    return (op >= 32 && op <= 85) || op == kTokString || op == kTokBoolean || op == kTokInteger ||
           op == kTokLongString || op == kTokError || op == kTokPoint;
}
bool IsOperatorToken(BYTE op) { return op >= kTokAdd && op <= 26; }

// The change in the depth of the value stack that a token makes, taking
// the short-circuit forms as their plain calls. False for a token that has
// no place in an expression.
bool StackEffect(const BYTE* t, int* effect) {
    BYTE op = *t;
    if (IsConstantToken(op) || (op >= kTokSheetCell && op <= kTokName) || op == kTokWidth || op == kTokHeight ||
        op == kTokOmitted) {
        *effect = 1;
    } else if ((op >= kTokAdd && op <= kTokLess + 5) || op == kTokCat || (op >= kTokNameLT && op <= 26)) {
        *effect = -1;
    } else if (op >= kTokBlank && op <= kTokPercent) {
        *effect = 0;
    } else if (op == kTokCall || op == kTokContextCall) {
        // This call form carries no argument count, so it comes from the function's record, where
        // the minimum is taken as the exact number. An unknown function is counted as having no
        // arguments and leaving one value.
        FunctionRecord record;
        *effect = GetFunctionRecord(ReadWord(t + 1), &record) ? 1 - record.minArguments : 1;
    } else if (op == kTokCallN || op == kTokContextCallN) {
        *effect = 1 - t[1];
    } else if (op == kTokEndIf || op == kTokDrop) {
        *effect = -1;
    } else if (op == kTokEndAnd || op == kTokEndOr) {
        *effect = -((t[1] - 1) / 2);
    } else if ((op >= kTokJumpIfFalse && op <= kTokJump) || op == kTokParen) {
        *effect = 0;
    } else {
        return false;
    }
    return true;
}

// The token ranges [first[i], last[i]] of the arguments of the call that is
// the list's last token.
bool SplitArguments(const TokenList& list, int arguments, int* first, int* last) {
    // For USERUI(1, a+b, c) the tokens before the call are 1, a, b, +, c, and the depths after
    // them 1, 2, 3, 2, 3. Depth was last at most 1 after token 0, at most 2 after token 3 and at
    // most 3 after token 4, so the ranges are [0,0], [1,3] and [4,4]. The caller's two arrays need
    // room for the given number of arguments, and 16 is the size of ends.
    int calls = list.count - 1;
    if (calls < arguments || arguments < 1 || arguments > 16) return false;
    int depth = 0;
    int ends[16];
    // -2 lies below every possible start, so an argument whose end was never found fails the test
    // further down.
    for (int j = 0; j < arguments; ++j) ends[j] = -2;
    for (int t = 0; t < calls; ++t) {
        int effect;
        if (!StackEffect(list.tokens[t], &effect)) return false;
        depth += effect;
        // After the first token at least one value must be waiting; a lower depth means an
        // operator lacked operands.
        if (depth < 1) return false;
        // The last point at which no more than j + 1 values were waiting
        // ends argument j.
        for (int j = 0; j < arguments; ++j)
            if (depth <= j + 1) ends[j] = t;
    }
    // The tokens before the call must leave exactly its arguments; anything over or short means
    // that the stream and the argument count disagree.
    if (depth != arguments) return false;
    int start = 0;
    for (int j = 0; j < arguments; ++j) {
        if (ends[j] < start) return false;
        first[j] = start;
        last[j] = ends[j];
        start = ends[j] + 1;
    }
    return true;
}

// Copies tokens [first, last] (with any fillers between) and an end token.
size_t CopyTokenRange(const TokenList& list, int first, int last, BYTE* out, size_t capacity) {
    // The copy is a formula of its own that ReadTokens can take again. Fillers before the first
    // and after the last token are left out. A return of 0 can only mean that it did not fit,
    // since a copied range is at least one token plus the end.
    const BYTE* from = list.tokens[first];
    const BYTE* to = list.tokens[last] + GetTokenSize(list.tokens[last]);
    size_t n = static_cast<size_t>(to - from);
    if (n + 1 > capacity) return 0;
    std::memcpy(out, from, n);
    out[n] = kTokEnd;
    return n + 1;
}

// Both name tokens hold the id straight after the token byte, so the sheet plays no part in the
// comparison.
bool IsNameWithId(const BYTE* t, NameId id) {
    return (*t == kTokName || *t == kTokSheetName) && ReadWord(t + 1) == id;
}
// The forms with a variable argument count do not match, because their second byte is that count
// and not part of the id.
bool IsCallWithId(const BYTE* t, WORD id) {
    return (*t == kTokCall || *t == kTokContextCall) && ReadWord(t + 1) == id;
}

// ---- The pattern table ----

bool CheckFirstName(const BYTE* const* tokens, WORD, WORD low) { return IsNameWithId(tokens[0], low); }
// The positions 2 and 3 are fixed, so this check suits only signatures of at least four tokens
// whose last two are calls.
bool CheckCallPair(const BYTE* const* tokens, WORD high, WORD low) {
    return IsCallWithId(tokens[2], high) && IsCallWithId(tokens[3], low);
}
// Here high is a token index, not a function id. It must lie inside the entry's signature;
// ClassifyTokens has compared the length before it runs a check.
bool CheckCallAt(const BYTE* const* tokens, WORD high, WORD low) { return IsCallWithId(tokens[high], low); }

// Filled during compilation, so an entry or a signature too long for its array stops the build and
// cannot write past the end at run time.
struct PatternBuilder {
    std::array<FormulaPattern, kFormulaPatternCount + 1> table{};  // ended by kind 0
    int n = 0;
    constexpr void Add(WORD kind, std::initializer_list<BYTE> signature,
                       bool (*check)(const BYTE* const*, WORD, WORD) = nullptr, WORD high = 0, WORD low = 0) {
        FormulaPattern& p = table[n++];
        p.kind = kind;
        p.length = static_cast<WORD>(signature.size());
        p.checkHigh = high;
        p.checkLow = low;
        int i = 0;
        for (BYTE b : signature) p.signature[i++] = b;
        p.check = check;
    }
};

// The first entry that matches wins, and several kinds share a signature: 117, 32, 5 serves kinds
// 5, 6, 39 and 40, which only the id of the first name tells apart. An entry without a check
// matches on its signature alone.
constexpr PatternBuilder MakePatternTable() {
    PatternBuilder b;
    b.Add(1, {32});
    b.Add(2, {64});
    b.Add(3, {112});
    b.Add(3, {114});
    b.Add(4, {114, 114, 128, 122}, CheckCallPair, kFnPnt, kFnLoc);
    b.Add(4, {112, 112, 128, 122}, CheckCallPair, kFnPnt, kFnLoc);
    b.Add(5, {117, 32, 5}, CheckFirstName, 0, kNameWidth);
    b.Add(5, {116, 32, 5}, CheckFirstName, 0, kNameWidth);
    b.Add(6, {117, 32, 5}, CheckFirstName, 0, kNameHeight);
    b.Add(6, {116, 32, 5}, CheckFirstName, 0, kNameHeight);
    b.Add(7, {117, 117, 6, 32, 5});
    b.Add(7, {116, 116, 6, 32, 5});
    b.Add(8, {114, 114, 4, 228, 114, 114, 4, 228, 6, 32, 5});
    b.Add(8, {114, 114, 4, 228, 114, 114, 4, 228, 6, 32, 5, 128});
    b.Add(8, {112, 112, 4, 228, 112, 112, 4, 228, 6, 32, 5});
    b.Add(8, {112, 112, 4, 228, 112, 112, 4, 228, 6, 32, 5, 128});
    // The offsets base to base + 5 are the forms of WriteAlignment. Only the first name is
    // checked; the pin and size names count merely as name tokens.
    for (int axis = 0; axis < 2; ++axis) {
        WORD base = axis == 0 ? 11 : 20;
        NameId left = axis == 0 ? kNameAlignLeft : kNameAlignBottom;
        NameId right = axis == 0 ? kNameAlignRight : kNameAlignTop;
        NameId center = axis == 0 ? kNameAlignCenter : kNameAlignMiddle;
        b.Add(base, {117, 117, 3}, CheckFirstName, 0, left);
        b.Add(base + 1, {117, 117, 3, 117, 4}, CheckFirstName, 0, left);
        b.Add(base + 2, {117, 117, 4, 117, 3}, CheckFirstName, 0, right);
        b.Add(base + 3, {117, 117, 4}, CheckFirstName, 0, right);
        b.Add(base + 4, {117, 32, 117, 5, 4, 117, 3}, CheckFirstName, 0, center);
        b.Add(base + 5, {117, 32, 117, 5, 3, 117, 4}, CheckFirstName, 0, center);
    }
    const NameId align[6] = {kNameAlignLeft,   kNameAlignCenter, kNameAlignRight,
                             kNameAlignBottom, kNameAlignMiddle, kNameAlignTop};
    // The order of these names has to equal that of kAlign in WriteKind, because both sides use
    // the position as the offset from 29.
    for (WORD i = 0; i < 6; ++i) b.Add(29 + i, {117, 64, 3}, CheckFirstName, 0, align[i]);
    b.Add(35, {117, 117, 4, 228, 32, 7, 117, 117, 4, 228, 32, 7, 3, 128});
    b.Add(36, {117, 117, 4, 117, 117, 4, 128});
    b.Add(37, {117, 117, 3, 228, 32, 6}, CheckFirstName, 0, kNameBeginX);
    b.Add(38, {117, 117, 3, 228, 32, 6}, CheckFirstName, 0, kNameBeginY);
    b.Add(39, {117, 32, 5}, CheckFirstName, 0, kNameTxtWidth);
    b.Add(40, {117, 32, 5}, CheckFirstName, 0, kNameTxtHeight);
    // Either reference may be omitted (229), but own-sheet (114) and other-sheet (112) references
    // are not mixed within a pair. The two 64s that follow mean that x and y must carry a unit to
    // be recognised.
    const BYTE pairs[7][2] = {{114, 114}, {114, 229}, {229, 114}, {112, 112}, {112, 229}, {229, 112}, {229, 229}};
    for (WORD kind = 41; kind <= 42; ++kind) {
        WORD fn = kind == 41 ? kFnGlueLoc : kFnGluePar;
        for (const auto& p : pairs) {
            b.Add(kind, {p[0], p[1], 64, 64, 128, 229, 122}, CheckCallAt, 6, fn);
            b.Add(kind, {p[0], p[1], 64, 64, 128, 32, 32, 128, 122}, CheckCallAt, 8, fn);
        }
    }
    b.Add(43, {114, 114, 4, 228, 32, 7, 114, 114, 4, 228, 32, 7, 3, 128, 32, 5});
    b.Add(44, {114, 32, 5});
    b.Add(44, {112, 32, 5});
    b.Add(45, {32, 128}, CheckCallAt, 1, kFnMarker);
    b.Add(46, {114, 114, 128, 122}, CheckCallPair, kFnPnt, kFnPar);
    b.Add(46, {112, 112, 128, 122}, CheckCallPair, kFnPnt, kFnPar);
    b.Add(47, {32, 32, 32, 32, 117, 117, 128});
    b.Add(48, {32, 32, 32, 32, 117, 117, 114, 128});
    b.Add(49, {32, 64, 128}, CheckCallAt, 2, kFnUMarker);
    b.Add(50, {32, 32, 32, 122}, CheckCallAt, 3, kFnGlueLocPct);
    b.Add(51, {32, 32, 32, 122}, CheckCallAt, 3, kFnGlueParPct);
    b.Add(53, {117, 32, 5, 117, 32, 5, 3});
    b.Add(53, {116, 32, 5, 116, 32, 5, 3});
    b.Add(54, {128}, CheckCallAt, 0, kFnRef);
    b.Add(55, {96});
    b.Add(55, {105});
    const WORD events[5] = {kFnNa, kFnDefaultEvent, kFnOpenTextWin, kFnOpenGroupWin, kFnOpenSheetWin};
    for (WORD i = 0; i < 5; ++i) b.Add(56 + i, {128}, CheckCallAt, 0, events[i]);
    const WORD actions[5] = {kFnDoOleVerb, kFnGoToPage, kFnRunAddOn, kFnHelp, kFnOpenPage};
    for (WORD i = 0; i < 5; ++i) b.Add(61 + i, {96, 128}, CheckCallAt, 1, actions[i]);
    // Needs the name token with a sheet, so this kind is recognised only when the name carries
    // one.
    b.Add(67, {116, 122}, CheckCallAt, 1, kFnXfTrigger);
    b.Add(68, {117, 117, 117, 122}, CheckCallAt, 3, kFnWalkGlue);
    return b;
}

// ---- Decoding ----

// A number operand: a number token as it stands, anything else read as a
// function argument of letter B.
bool ReadNumber(const BYTE* t, double* n, BYTE* unit = nullptr) {
    if (*t >= 32 && *t <= 85) {
        *n = ReadDouble(t + 1);
        if (unit) *unit = *t;
        return true;
    }
    // Tokens such as integers go through the general coercion and count as having no unit. The
    // value record is freed before the error is tested, so both outcomes release it; on failure
    // the caller's number is left as it was.
    ValueRecord v;
    InitValue(&v);
    TokenToValue(t, &v);
    CoercedValue c{};
    BYTE err = CoerceValue(&v, 'B', &c);
    FreeValue(&v);
    if (err) return false;
    *n = c.number;
    if (unit) *unit = 32;
    return true;
}

bool ReadInteger(const BYTE* t, WORD* i) {
    ValueRecord v;
    InitValue(&v);
    TokenToValue(t, &v);
    CoercedValue c{};
    BYTE err = CoerceValue(&v, 'H', &c);
    FreeValue(&v);
    if (err) return false;
    *i = c.integer;
    return true;
}

// The offsets mirror Writer::Ref: the sheet form has two more bytes in front of the row. Any other
// token, the omitted argument among them, gives an empty reference.
void ReadRef(const BYTE* t, CellRef* r) {
    switch (*t) {
    case kTokSheetCell: *r = CellRef{ReadWord(t + 1), ReadWord(t + 3), t[5], t[6]}; break;
    case kTokCell: *r = CellRef{0xFFFF, ReadWord(t + 1), t[3], t[4]}; break;
    default: MakeEmptyCellRef(r); break;
    }
}

WORD SheetOfName(const BYTE* t) { return *t == kTokSheetName ? ReadWord(t + 3) : kNoSheet; }

bool ReadString(const BYTE* t, BlockRef** out) {
    ValueRecord v;
    InitValue(&v);
    ReadStringToken(t, &v, true);
    if (v.tag != kTagString) {
        FreeValue(&v);
        return false;
    }
    *out = v.string;  // the record's block is handed over
    // Resets the record without freeing it, since the block now belongs to the caller. FreeValue
    // at this point would release a block the caller still uses.
    InitValue(&v);
    return true;
}

// The value of a constant expression of plain numbers, or false when it
// holds anything else or has no finite value.
bool EvaluateConstant(const TokenList& list, double* value) {
    // A token pushes at most one value, so as many slots as the list has tokens can never run out.
    // For 1+2*3 the tokens 1, 2, 3, *, + leave 1, 6 and then 7.
    double stack[TokenList::kCapacity];
    int depth = 0;
    for (int i = 0; i < list.count; ++i) {
        const BYTE* t = list.tokens[i];
        BYTE op = *t;
        if ((op >= 32 && op <= 85) || op == kTokInteger || op == kTokBoolean) {
            if (!ReadNumber(t, &stack[depth])) return false;
            ++depth;
            continue;
        }
        if (op == kTokParen) continue;
        // These work in place on the top value; they pop nothing and so need only one value
        // waiting.
        if (op == kTokUnaryPlus || op == kTokUnaryMinus || op == kTokPercent) {
            if (depth < 1) return false;
            double& x = stack[depth - 1];
            if (op == kTokUnaryMinus) x = -x;
            else if (op == kTokPercent) x /= 100.0;
            continue;
        }
        if (depth < 2) return false;
        // The right operand is on top, and the result replaces the left one. Subtraction, division
        // and powers depend on this order.
        double b = stack[--depth];
        double& a = stack[depth - 1];
        switch (op) {
        case kTokAdd: a += b; break;
        case kTokSub: a -= b; break;
        case kTokMul: a *= b; break;
        case kTokDiv:
            if (b == 0) return false;
            a /= b;
            break;
        case kTokPow: {
            double r = std::pow(a, b);
            // A zero result from a non-zero base is an underflow, as with 0.1^400, and counts as
            // no value. The test needs the old base, so the result is stored only afterwards. A
            // negative base with a fractional exponent gives NaN and is refused too.
            if ((r == 0 && a != 0) || std::isnan(r) || std::isinf(r)) return false;
            a = r;
            break;
        }
        default: return false;
        }
    }
    // More than one value left means that the tokens did not form one expression. The finite test
    // also catches a sum or product that overflowed and is still infinite here.
    if (depth != 1 || !std::isfinite(stack[0])) return false;
    *value = stack[0];
    return true;
}

constexpr PatternBuilder kBuiltPatterns = MakePatternTable();
// The count has to be changed together with the table: a missing entry would put the kind 0
// terminator early, and a surplus one would take its place.
static_assert(kBuiltPatterns.n == kFormulaPatternCount, "the pattern table has 96 entries");

bool SignatureMatches(const FormulaPattern& p, const BYTE* signature, int length) {
    return p.length == length && std::memcmp(p.signature, signature, static_cast<size_t>(length)) == 0;
}

}  // namespace

const std::array<FormulaPattern, kFormulaPatternCount + 1> FormulaPatternTable = kBuiltPatterns.table;

namespace {

WORD ClassifyTokens(const TokenList& list, const FormulaPattern** entry) {
    if (entry) *entry = nullptr;
    // An empty formula gets its own result, distinct from 0, which stands for tokens that fit no
    // kind. It also protects the access to the last token below.
    if (list.count == 0) return kNoFormulaKind;
    const BYTE* outermost = list.tokens[list.count - 1];
    for (const CallKind& c : kCallKinds)
        if (IsCallWithId(outermost, c.functionId)) return c.kind;
    // Longer formulas cannot match an entry and would not fit the signature array, so they go
    // straight to the test for constants.
    if (list.count <= kMaxSignatureTokens) {
        BYTE signature[kMaxSignatureTokens];
        for (int i = 0; i < list.count; ++i) signature[i] = SignatureByte(*list.tokens[i]);
        for (const FormulaPattern& p : FormulaPatternTable) {
            if (p.kind == 0) break;
            if (!SignatureMatches(p, signature, list.count)) continue;
            // A failed check only moves on to the next entry, since a later kind may share the
            // same signature.
            if (p.check && !p.check(list.tokens, p.checkHigh, p.checkLow)) continue;
            if (entry) *entry = &p;
            return p.kind;
        }
    }
    // Constant expressions have no table entry, so the entry pointer stays null for them. 1+2 and
    // -5 end up as kind 1, and one number with a unit anywhere makes the result 2. The first token
    // that is not a constant, operator or parenthesis gives 0.
    bool withUnit = false;
    for (int i = 0; i < list.count; ++i) {
        BYTE op = *list.tokens[i];
        if (IsConstantToken(op)) {
            if (IsUnitNumber(op)) withUnit = true;
        } else if (!IsOperatorToken(op) && op != kTokParen) {
            return 0;
        }
    }
    return withUnit ? 2 : 1;
}

// The choice and the two sub-formulas of a USERUI formula (the list's last
// token is its call). The choice is 0 when it is not a single constant.
bool SplitUserUI(const TokenList& list, WORD* choice, int first[3], int last[3]) {
    // Range 0 is the choice; ranges 1 and 2 are the sub-formulas.
    if (!SplitArguments(list, 3, first, last)) return false;
    *choice = 0;
    if (first[0] == last[0] && !ReadInteger(list.tokens[first[0]], choice)) *choice = 0;
    return true;
}

WORD KindOfTokens(const BYTE* formula, size_t size, int depth) {
    TokenList list;
    if (!formula) return kNoFormulaKind;
    if (!ReadTokens(formula, size, &list)) return 0;
    WORD kind = ClassifyTokens(list, nullptr);
    // The depth limit bounds the recursion, which matters because each level keeps a token list
    // and a formula buffer on the stack. Beyond it the answer stays 66.
    if (kind != 66 || depth > 8) return kind;
    WORD choice;
    int first[3], last[3];
    if (!SplitUserUI(list, &choice, first, last)) return kind;
    // These are argument ranges: a choice of 1 selects the second sub-formula (range 2), any other
    // value the first. DecodeTokens follows the same rule with indexes 1 and 0 into its own
    // copies.
    int which = choice == 1 ? 2 : 1;
    BYTE sub[kMaxFormulaLength + 1];
    size_t n = CopyTokenRange(list, first[which], last[which], sub, sizeof sub);
    if (!n) return kind;
    return KindOfTokens(sub, n, depth + 1);
}

BlockRef* NewFormulaBlock(const BYTE* tokens, size_t length) {
    BlockRef* block = nullptr;
    if (CreateBlock(nullptr, &block, kFormulaBlockType, kNoId, kNoIndex)) return nullptr;
    // The payload must have its size before the tokens are copied in. The length includes the end
    // token, and WriteSubFormula later uses the same count as its reading limit.
    if (SetElementCount(block, static_cast<DWORD>(length))) {
        ReleaseBlock(&block, nullptr, 0);
        return nullptr;
    }
    std::memcpy(GetBlockPayload(block), tokens, length);
    return block;
}

// Accepts a null block and clears the pointer, so it can follow a half-finished creation and may
// be repeated on the same field.
void ReleaseFormulaBlock(BlockRef** block) {
    if (*block) ReleaseBlock(block, nullptr, 0);
    *block = nullptr;
}

ErrorCode DecodeTokens(const BYTE* formula, size_t size, StandardFormula* out, WORD expected, int depth) {
    *out = StandardFormula{};
    // The record has just been overwritten without releasing anything, so blocks from an earlier
    // decode must be freed by the caller before it is used again.
    MakeEmptyCellRef(&out->ref1);
    MakeEmptyCellRef(&out->ref2);
    out->sheet = kNoSheet;
    out->kind = kNoFormulaKind;
    TokenList list;
    if (!formula) return kErrNotStandardFormula;
    if (!ReadTokens(formula, size, &list)) {
        out->kind = 0;
        return kErrNotStandardFormula;
    }
    const FormulaPattern* entry = nullptr;
    WORD kind = ClassifyTokens(list, &entry);
    out->kind = kind;
    // An expected kind of 0 accepts any. 66 passes in spite of a mismatch because the wanted kind
    // may be inside the wrapper. The kind found has already been stored, so a caller can read it
    // after the error.
    if (expected && kind != expected && kind != 66) return kErrNotStandardFormula;
    const BYTE* const* t = list.tokens;
    bool ok = true;
    switch (kind) {
    case 1:
        // A single number is read as it stands; a constant expression
        // (1+2, -5) gives its value, not its first number.
        ok = list.count == 1 ? ReadNumber(t[0], &out->n) : EvaluateConstant(list, &out->n);
        out->unit = 32;
        break;
    // These kinds are recognised but have no decoding; the separate code distinguishes them from a
    // formula that did not fit.
    case 2: case 7: case 8: case 53: return kErrNoFormulaDecoder;
    case 3: ReadRef(t[0], &out->ref1); break;
    case 4:
    case 46:
        ReadRef(t[0], &out->ref1);
        ReadRef(t[1], &out->ref2);
        break;
    case 5: case 6: case 39: case 40:
        out->sheet = SheetOfName(t[0]);
        ok = ReadNumber(t[1], &out->k);
        break;
    case 29: case 30: case 31: case 32: case 33: case 34: ok = ReadNumber(t[1], &out->n, &out->unit); break;
    case 41:
    case 42:
        ReadRef(t[0], &out->ref1);
        ReadRef(t[1], &out->ref2);
        ok = ReadNumber(t[2], &out->x, &out->xUnit) && ReadNumber(t[3], &out->y, &out->yUnit);
        // With the second point omitted, a and b keep their initial values. Otherwise tokens 5 and
        // 6 are its coordinates, as WriteGlue lays them out.
        if (ok && *t[5] != kTokOmitted) ok = ReadNumber(t[5], &out->a) && ReadNumber(t[6], &out->b);
        break;
    case 44:
        ReadRef(t[0], &out->ref1);
        ok = ReadNumber(t[1], &out->k);
        break;
    case 49: ok = ReadInteger(t[0], &out->index) && ReadNumber(t[1], &out->n, &out->unit); break;
    // On success the string block belongs to the caller. FreeUserUIRecord does not release it, as
    // it handles only the two sub-formulas.
    case 55: case 61: case 62: case 63: case 64: case 65: ok = ReadString(t[0], &out->string); break;
    case 66: {
        WORD choice;
        int first[3], last[3];
        if (!SplitUserUI(list, &choice, first, last)) return kErrNotStandardFormula;
        BYTE sub[2][kMaxFormulaLength + 1];
        size_t n[2];
        for (int i = 0; i < 2; ++i) {
            n[i] = CopyTokenRange(list, first[i + 1], last[i + 1], sub[i], sizeof sub[i]);
            if (!n[i]) return kErrNotStandardFormula;
        }
        // Only a caller that asks for 66 gets the wrapper itself with both sub-formulas as new
        // blocks. In every other case the chosen sub-formula is decoded in its place, and nothing
        // in the record shows the wrapper.
        if (expected == 66) {
            out->index = choice;
            out->formula1 = NewFormulaBlock(sub[0], n[0]);
            out->formula2 = NewFormulaBlock(sub[1], n[1]);
            if (!out->formula1 || !out->formula2) {
                // One of the two blocks may exist; the release handles either field being null.
                FreeUserUIRecord(out);
                return kErrOutOfMemory;
            }
            return 0;
        }
        if (depth > 8) return kErrNotStandardFormula;
        int which = choice == 1 ? 1 : 0;
        // The call starts the record afresh, so it finally describes the inner formula and its
        // kind. The copy lives on this stack frame and is gone after the return.
        return DecodeTokens(sub[which], n[which], out, expected, depth + 1);
    }
    case 67: out->sheet = SheetOfName(t[0]); break;
    case 68: out->trigger = ReadWord(t[0] + 1); break;
    // Kinds that have a pattern but no case here, such as 35 or 54, also arrive at this point;
    // their number is still in the record's kind field.
    default: return kErrNotStandardFormula;
    }
    return ok ? 0 : kErrNotStandardFormula;
}

}  // namespace

ErrorCode BuildStandardFormula(BYTE* output, size_t capacity, const StandardFormula& record) {
    if (!output || capacity == 0) return ReportError(kErrFormulaTooLong, nullptr, kLine + __LINE__);
    Writer w(output, capacity);
    WriteKind(w, record);
    // Failure is tested before overflow, so a record that cannot be expressed leaves an error
    // formula instead of an empty one. With fewer than three bytes there is room only for the end
    // token.
    if (w.failed()) {
        // An error token of the kind 2314 stands for.
        output[0] = kTokError;
        if (capacity >= 3) {
            output[1] = ErrorKindOfCode(kErrNotStandardFormula);
            output[2] = kTokEnd;
        } else {
            output[0] = kTokEnd;
        }
        return ReportError(kErrNotStandardFormula, nullptr, kLine + __LINE__);
    }
    w.Op(kTokEnd);
    // The size includes the end token, and the length limit applies even when the buffer is
    // larger. The output is cut to an empty formula so that no half-written stream can be read.
    if (w.overflow() || w.size() > kMaxFormulaLength) {
        output[0] = kTokEnd;
        return ReportError(kErrFormulaTooLong, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode BuildStandardFormulaBlock(BlockRef** out, const StandardFormula& record) {
    if (!out) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    *out = nullptr;
    BlockRef* block = nullptr;
    ErrorCode err = CreateBlock(nullptr, &block, kFormulaBlockType, kNoId, kNoIndex);
    if (!err) err = SetElementCount(block, kFormulaBlockSize);
    // Only a failure to create or size the block leaves the caller with null.
    if (err) {
        ReleaseFormulaBlock(&block);
        return err;
    }
    // The block is handed over whatever this returns, so the caller must release it on an error
    // too. It then holds the error or empty formula, and its element count stays at the full block
    // size, not the formula's length.
    ErrorCode built = BuildStandardFormula(GetBlockPayload(block), kFormulaBlockSize, record);
    *out = block;
    return built;
}

WORD ClassifyFormula(const BYTE* formula, const FormulaPattern** entry, size_t size) {
    if (entry) *entry = nullptr;
    if (!formula) return kNoFormulaKind;
    TokenList list;
    if (!ReadTokens(formula, size, &list)) return 0;
    // A USERUI formula is reported as 66 here; GetFormulaKind goes on to the kind of the chosen
    // sub-formula.
    return ClassifyTokens(list, entry);
}

WORD GetFormulaKind(const BYTE* formula, size_t size) { return KindOfTokens(formula, size, 0); }

ErrorCode DecodeStandardFormula(const BYTE* formula, StandardFormula* out, WORD expectedKind, size_t size) {
    if (!out) return kErrNullPointer;
    return DecodeTokens(formula, size, out, expectedKind, 0);
}

void FreeUserUIRecord(StandardFormula* record) {
    if (!record) return;
    // Safe to call with either block missing; index, string and the other fields stay as they are.
    ReleaseFormulaBlock(&record->formula1);
    ReleaseFormulaBlock(&record->formula2);
}

int StripGuard(BYTE* formula, size_t size) {
    if (!formula) return 0;
    int stripped = 0;
    // Each pass removes one outermost guard, so GUARD(GUARD(x)) becomes x, yet the result is still
    // 1 and not a count. In GUARD(x)+1 the last token is the addition, and nothing changes.
    for (;;) {
        TokenList list;
        if (!ReadTokens(formula, size, &list) || list.count == 0) return stripped;
        // Works in place: in postfix order the argument stands complete before the call, so
        // turning the call's first byte into the end token is enough. The two id bytes stay behind
        // the new end, where readers do not look.
        BYTE* last = const_cast<BYTE*>(list.tokens[list.count - 1]);
        if (!IsCallWithId(last, kFnGuard)) return stripped;
        *last = kTokEnd;
        stripped = 1;
    }
}

BYTE ErrorKindOfCode(ErrorCode code) {
    // Codes that are already error kinds pass through. Everything else becomes kErrorNA, including
    // the codes too large for one byte, such as 2314.
    if (code <= 0xFF && IsErrorKind(static_cast<BYTE>(code))) return static_cast<BYTE>(code);
    return kErrorNA;
}

ErrorCode AppendPaddedToken(BYTE* output, ErrorCode code, WORD length) {
    BYTE kind = ErrorKindOfCode(code);
    // A reference error is written as a call of kFnRef and needs three bytes; the other kinds are
    // an error token and its kind. The length is checked before any byte is written, so a refusal
    // leaves the output unchanged.
    WORD size = kind == kErrorRef ? 3 : 2;
    if (!output || length < size) return ReportError(kErrFormulaTooLong, nullptr, kLine + __LINE__);
    if (kind == kErrorRef) {
        output[0] = kTokCall;
        output[1] = static_cast<BYTE>(kFnRef & 0xFF);
        output[2] = static_cast<BYTE>(kFnRef >> 8);
    } else {
        output[0] = kTokError;
        output[1] = kind;
    }
    // Fills up to exactly length bytes, so tokens after this place keep their offsets. With length
    // 5, a reference error gets 2 fillers and another kind 3. ReadTokens skips them.
    std::memset(output + size, kTokFiller, length - size);
    return 0;
}

bool IsNameToken(const BYTE* token, NameId id) { return token && IsNameWithId(token, id); }
bool IsCallToken(const BYTE* token, WORD functionId) { return token && IsCallWithId(token, functionId); }

const BYTE* NthToken(const BYTE* formula, int n, size_t size) {
    if (!formula || n < 0) return nullptr;
    TokenList list;
    // n counts from 0 and ignores fillers. The whole stream has to be readable up to its end
    // token, even when the wanted token comes early. The result points into the caller's formula.
    if (!ReadTokens(formula, size, &list) || n >= list.count) return nullptr;
    return list.tokens[n];
}
