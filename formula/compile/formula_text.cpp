/*
 * Turns stored formulas and single values back into readable text. FormulaToText builds a tree
 * from the token sequence, and Writer walks it recursively, putting operators between their
 * operands and arguments inside their calls; whatever it has no special form for goes to
 * ValueText. TokenToText and TokenText send one value or token straight to ValueText, without a
 * tree, so a call shows only its name and "()". Text is gathered in an Out, which stops at the
 * first piece that does not fit. Sheet and store come from the top value context: FormulaToText
 * pushes its own, while the single-token functions use whichever is on top when they are called.
 */
#include "formula/compile/formula_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/names/name_tables.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/function_names.h"
#include "formula/compile/short_circuit.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/resources.h"
#include "text/format_flags.h"
#include "text/number_settings.h"
#include "text/units.h"
#include "text/value_format.h"

namespace {

constexpr SHORT kLine = 26000;
constexpr ErrorCode kErrFormulaTextNoRoom = 2308;
constexpr UINT kStringUnknownFunction = 225;
constexpr UINT kStringUnknownCell = 226;
constexpr UINT kStringUnknownToken = 227;
// First of four consecutive strings: true, false, then the local forms of both. A local false is
// 228 + 1 + 2 = 231.
constexpr UINT kStringTrue = 228;
// The closing tokens of IF, AND and OR are written without reading an id from them, so these ids
// supply the function names.
constexpr WORD kFnIfId = 16406;
constexpr WORD kFnAndId = 16413;
constexpr WORD kFnOrId = 16414;
constexpr WORD kFnPntId = 16395;

// Low byte first, read bytewise so that the operand needs no alignment: bytes 0x16, 0x40 give
// 0x4016, which is 16406.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// A bounded text being written forwards; a write that does not fit marks it
// full and writes nothing more.
struct Out {
    char* p;
    char* end;  // the place of the terminator
    bool full;
    void Put(const char* text, size_t n) {
        // Once one piece has been refused, shorter later ones are refused too; otherwise the text
        // could have a gap in the middle instead of just ending early.
        if (full) return;
        // The terminator's place is not counted as room: with a 10-byte buffer, end is output + 9
        // and nine characters fit.
        if (static_cast<size_t>(end - p) < n) {
            full = true;
            return;
        }
        std::memcpy(p, text, n);
        p += n;
        *p = 0;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Char(char c) { Put(&c, 1); }
};

// The fallback is used when the string cannot be loaded or is empty, and is cut to the buffer's
// size if it is longer.
void LoadText(UINT id, const char* fallback, char* buffer, int size) {
    if (LoadCachedString(id, buffer, size) <= 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", fallback);
}

// Null means that the code is no operator with a fixed text; ValueText relies on this to go on to
// its other cases. Codes 18 and 19 are the signs and share their text with the binary 3 and 4.
const char* OperatorText(BYTE op) {
    switch (op) {
    case 3:
    case 18: return "+";
    case 4:
    case 19: return "-";
    case 5: return "*";
    case 6: return "/";
    case 7: return "^";
    case 8: return "&";
    case 9: return "<";
    case 10: return "<=";
    case 11: return "=";
    case 12: return ">=";
    case 13: return ">";
    case 14: return "<>";
    case 15: return " ";
    case 17: return ":";
    case 20: return "%";
    default: return nullptr;
    }
}

// The codes whose payload ValueText may read as a double and pass to NumberText. Adding a code
// whose payload is something else would print its bytes as a number.
bool IsShownNumberCode(BYTE tag) {
    return tag == 32 || tag == 33 || tag == 40 || (tag >= 48 && tag <= 54) || (tag >= 63 && tag <= 75) ||
           (tag >= 80 && tag <= 83);
}

// The override bit is handled in this file, by replacing the unit code, so it is removed before
// the flags reach the formatter.
WORD FormatterFlags(WORD flags) { return static_cast<WORD>(flags & ~kTextUnitOverride); }

// Whether the value is a whole number and a fraction of denominator 2 to 125
// exactly, so that its fraction form reads back as the same number.
bool IsExactFraction(double n) {
    // The sign and whole part are dropped first. For 2.375 the fraction is 0.375, and d = 8 gives
    // 3, so it passes; 0.001 reaches only 0.125 at d = 125 and fails. The 1e-9 tolerance absorbs
    // rounding in values such as thirds.
    double f = std::fabs(n) - std::floor(std::fabs(n));
    if (f == 0) return true;
    for (int d = 2; d <= 125; ++d) {
        double x = f * d;
        if (std::fabs(x - std::round(x)) < 1e-9) return true;
    }
    return false;
}

void NumberText(double n, BYTE code, Out& o, WORD format, BYTE unitOverride, WORD flags) {
    char buffer[kValueTextMax];
    if (flags & kTextUnitOverride) code = unitOverride;
    WORD f = FormatterFlags(flags);
    // Numbers written with a fraction are written back as one, so that they
    // keep their unit code; only exact fractions, so that none changes value.
    BYTE resolved = (f & kTextKeepPlaceholders) ? code : ResolveUnitCode(code);
    // The value is held in base units, so it is converted to the shown unit before its fraction is
    // tested. With kTextKeepPlaceholders a placeholder code stays unresolved and does not get the
    // fraction form here.
    if ((resolved == kUnitFracInches || resolved == kUnitFracMiles) &&
        IsExactFraction(ConvertFromBaseUnits(n, resolved, format, f)))
        f |= kFmtFractions;
    FormatValueWithUnits(n, code, buffer, format, f);
    o.Put(buffer);
}

WORD SheetInWork() {
    const ValueContext* top = TopValueContext();
    // 0xFFFF stands for no sheet, as it does in a CellRef without a sheet of its own.
    return top ? top->sheet : 0xFFFF;
}
BlockRef* StoreInWork() {
    const ValueContext* top = TopValueContext();
    return top ? top->store : nullptr;
}

void CellText(const CellRef& ref, Out& o, bool local) {
    char buffer[kMaxReferenceText + 1];
    // A reference that cannot be turned into text adds nothing, and the failure is not passed on
    // to the caller.
    if (CellRefToText(StoreInWork(), ref, SheetInWork(), local, buffer, sizeof buffer) == 0) o.Put(buffer);
}

void NameText(WORD id, Out& o, bool local) {
    // Zeroed so that the test of buffer[0] also catches a lookup that succeeds but leaves the text
    // empty.
    char buffer[kMaxNameLength + 1] = {};
    if (GetNameText(nullptr, id, local ? 1 : 0, buffer, sizeof buffer) == 0 && buffer[0]) {
        o.Put(buffer);
        return;
    }
    char unknown[40];
    LoadText(kStringUnknownCell, "UNKNOWN_CELL_", unknown, sizeof unknown);
    o.Put(unknown);
    // Eight bytes are enough for any WORD: 65535 takes five digits and a terminator.
    char digits[8];
    o.Put(digits, static_cast<size_t>(FormatDecimal(id, digits) - digits));
}

// The function's name; false when it has none.
bool FunctionName(WORD id, Out& o, bool local) {
    // Nothing is written when the lookup fails, so each caller can choose its own substitute or
    // report the failure.
    char buffer[kMaxNameLength + 1];
    if (FunctionNameOfId(id, local, buffer, sizeof buffer) <= 0) return false;
    o.Put(buffer);
    return true;
}

// Writes one value by its tag: operators first, then codes holding a double, then the switch.
// Unknown names, functions and tags become a label followed by their number, so this function
// reports no error itself; a lack of room shows only in o.full.
void ValueText(const ValueRecord* v, Out& o, WORD format, BYTE unitOverride, WORD flags, bool noQuotes) {
    const bool local = IsLocalTextFlags(flags);
    BYTE tag = v->tag;
    if (const char* t = OperatorText(tag)) {
        o.Put(t);
        return;
    }
    if (IsShownNumberCode(tag)) {
        NumberText(v->number, tag, o, format, unitOverride, flags);
        return;
    }
    char buffer[64];
    switch (tag) {
    case kTokListSeparator: o.Char(GetNumberTextSettings().listSeparator); return;
    case 21: case 22: case 23: case 24: case 25: case 26: {
        const char* name = ComparisonName(tag, local);
        // At most four bytes are taken, the same width the lexer compares when it reads these
        // names.
        if (name) o.Put(name, strnlen(name, 4));
        return;
    }
    case kTagBoolean:
        LoadText(kStringTrue + (v->byte ? 0 : 1) + (local ? 2 : 0), v->byte ? "TRUE" : "FALSE", buffer, sizeof buffer);
        o.Put(buffer);
        return;
    case kTagUInt16:
    case kTagUInt8: {
        // Small unsigned values are written as bare digits, untouched by the number format and the
        // unit override.
        WORD n = tag == kTagUInt16 ? v->word : v->byte;
        o.Put(buffer, static_cast<size_t>(FormatDecimal(n, buffer) - buffer));
        return;
    }
    // The plain numeric types below are all written with code 32; the override bit is removed so
    // that NumberText cannot replace that code with a unit.
    case kTagInt16: NumberText(v->int16, 32, o, format, unitOverride, flags & ~kTextUnitOverride); return;
    case kTagInt8: NumberText(v->int8, 32, o, format, unitOverride, flags & ~kTextUnitOverride); return;
    case kTagUInt32: NumberText(v->dword, 32, o, format, unitOverride, flags & ~kTextUnitOverride); return;
    case kTagUInt32b:
        // The same four bytes are taken as signed here: 0xFFFFFFFF becomes -1, where the case
        // above gives 4294967295.
        NumberText(static_cast<int32_t>(v->dword), 32, o, format, unitOverride, flags & ~kTextUnitOverride);
        return;
    case kTagFloat: NumberText(v->single, 32, o, format, unitOverride, flags & ~kTextUnitOverride); return;
    case kTokSheetCell:
    case kTokCell:
    case kTokSheetBlock:
    case kTokBlock: {
        const BYTE* r = v->raw;
        bool other = tag == kTokSheetCell || tag == kTokSheetBlock;
        // With a sheet the operands are sheet, row, section, cell at offsets 0, 2, 4 and 5;
        // without one they start at the row, two bytes earlier. These are the layouts the lexer
        // writes in LexReference.
        CellRef first{other ? ReadWord(r) : static_cast<WORD>(0xFFFF), ReadWord(r + (other ? 2 : 0)),
                      r[other ? 4 : 2], r[other ? 5 : 3]};
        CellText(first, o, local);
        if (tag == kTokSheetBlock || tag == kTokBlock) {
            const BYTE* last = r + (other ? 6 : 4);
            // The end of a block stores only its row and cell. It takes the section of the first
            // corner and no sheet, so the sheet is not repeated after the colon.
            CellRef second{0xFFFF, ReadWord(last), first.section, last[2]};
            o.Char(':');
            CellText(second, o, local);
        }
        return;
    }
    case kTokSheetName: {
        char prefix[kMaxNameLength + 4];
        SheetPrefixText(StoreInWork(), ReadWord(v->raw + 2), SheetInWork(), prefix, local);
        o.Put(prefix);
        NameText(ReadWord(v->raw), o, local);
        return;
    }
    case kTokName: NameText(ReadWord(v->raw), o, local); return;
    case kTagWidth:
    case kTagHeight: {
        char number[kValueTextMax];
        // These two go directly to the formatter, so neither the unit override nor the fraction
        // form applies to them.
        FormatValueWithUnits(v->number, tag, number, format, FormatterFlags(flags));
        o.Put(number);
        return;
    }
    case kTokCall:
    case kTokContextCall:
    case kTokCallN:
    case kTokContextCallN:
    case kTokEndIf:
    case kTokEndAnd:
    case kTokEndOr: {
        // The forms with a variable argument count have one byte before the id, hence raw + 1 for
        // them and raw for the fixed forms.
        WORD id = tag == kTokEndIf    ? kFnIfId
                  : tag == kTokEndAnd ? kFnAndId
                  : tag == kTokEndOr  ? kFnOrId
                  : (tag == kTokCall || tag == kTokContextCall) ? ReadWord(v->raw)
                                                                : ReadWord(v->raw + 1);
        if (!FunctionName(id, o, local)) {
            LoadText(kStringUnknownFunction, "UNKNOWN_FUNC_", buffer, sizeof buffer);
            o.Put(buffer);
            char digits[8];
            o.Put(digits, static_cast<size_t>(FormatDecimal(id, digits) - digits));
            return;
        }
        o.Put("()");
        return;
    }
    // Jumps, fillers and the end marker have no written form, so they add nothing to the text.
    case kTokDrop:
    case kTokJumpIfFalse:
    case kTokJumpIfTrue:
    case kTokJumpIfError:
    case kTokJump:
    case kTokOmitted:
    case kTokFiller:
    case kTokEnd: return;
    case kTagError: {
        static const struct {
            BYTE kind;
            const char* text;
        } kErrors[] = {{32, "#NULL!"}, {39, "#DIV/0!"}, {47, "#VALUE!"}, {55, "#REF!"},
                       {61, "#NAME?"}, {68, "#NUM!"},  {74, "#N/A"}};
        const char* fallback = "#N/A";
        for (const auto& e : kErrors)
            if (e.kind == v->byte) fallback = e.text;
        // Each error kind has its string at 25000 plus the kind: kind 39 loads 25039, or "#DIV/0!"
        // if that is missing. A kind outside the table falls back to "#N/A".
        LoadText(25000u + v->byte, fallback, buffer, sizeof buffer);
        o.Put(buffer);
        return;
    }
    case kTagPoint: {
        if (!FunctionName(kFnPntId, o, local)) o.Put("PNT");
        o.Char('(');
        const ValuePoint& pt = v->point;
        WORD f = flags;
        // Unit code 64 in a coordinate means that the caller's unit is used, even when the
        // override flag is not set.
        NumberText(pt.x, pt.xUnit == 64 ? unitOverride : pt.xUnit, o, format, unitOverride, f);
        o.Char(GetNumberTextSettings().listSeparator);
        NumberText(pt.y, pt.yUnit == 64 ? unitOverride : pt.yUnit, o, format, unitOverride, f);
        o.Char(')');
        return;
    }
    case kTokParen: o.Put("()"); return;
    case kTagString: {
        const char* text = ValueStringText(v);
        if (!noQuotes) o.Char('"');
        o.Put(text ? text : "", ValueStringLength(v));
        if (!noQuotes) o.Char('"');
        return;
    }
    default:
        LoadText(kStringUnknownToken, "UNKNOWN_TOKEN_", buffer, sizeof buffer);
        o.Put(buffer);
        char digits[8];
        o.Put(digits, static_cast<size_t>(FormatDecimal(tag, digits) - digits));
        return;
    }
}

// The sub-expression of a tree node.
struct Writer {
    const FormulaTree& tree;
    Out& o;
    WORD format;
    BYTE unitOverride;
    WORD flags;
    bool missingName = false;

    WORD Child(WORD node, WORD i) const { return tree.children[tree.nodes[node].firstChild + i]; }
    const BYTE* Token(WORD node) const { return tree.formula + tree.nodes[node].offset; }

    void Call(WORD id, WORD node, const WORD* args, WORD count) {
        // Unlike ValueText, no substitute name is written: the flag makes FormulaToText discard
        // the whole text and report an error.
        if (!FunctionName(id, o, IsLocalTextFlags(flags))) {
            missingName = true;
            return;
        }
        o.Char('(');
        for (WORD i = 0; i < count; ++i) {
            if (i) o.Char(GetNumberTextSettings().listSeparator);
            Write(args[i]);
        }
        o.Char(')');
    }

    // No parentheses are added for precedence. Grouping comes only from kTokParen nodes: in
    // (1+2)*3 the left operand of the product is such a node, and leaving it out would change the
    // meaning.
    void Write(WORD node) {
        const BYTE* token = Token(node);
        BYTE op = token[0];
        WORD n = tree.nodes[node].childCount;
        // Each level needs its own array, because Call is still reading it while the arguments
        // inside are being written. Stack use therefore grows with the nesting of the formula.
        WORD args[kMaxFormulaLength / 2];
        if (op == kTokParen) {
            o.Char('(');
            if (n) Write(Child(node, 0));
            o.Char(')');
        } else if ((op == kTokUnaryMinus || op == kTokUnaryPlus) && n == 1) {
            o.Put(OperatorText(op));
            Write(Child(node, 0));
        } else if (op == kTokPercent && n == 1) {
            Write(Child(node, 0));
            o.Char('%');
        } else if (op >= 3 && op <= 31 && n == 2) {
            Write(Child(node, 0));
            ValueRecord v{};
            v.tag = op;
            ValueText(&v, o, format, unitOverride, flags, false);
            Write(Child(node, 1));
        } else if (op == kTokCall || op == kTokContextCall || op == kTokCallN || op == kTokContextCallN) {
            // Here the token starts with its tag byte, so both offsets are one higher than those
            // into raw in ValueText.
            WORD id = (op == kTokCall || op == kTokContextCall) ? ReadWord(token + 1) : ReadWord(token + 2);
            for (WORD i = 0; i < n; ++i) args[i] = Child(node, i);
            Call(id, node, args, n);
        } else if (op == kTokEndIf && n == 7) {
            // Of the seven children only 0, 3 and 6 are the condition and the two results; the
            // others are left out of the text.
            args[0] = Child(node, 0);
            args[1] = Child(node, 3);
            args[2] = Child(node, 6);
            Call(kFnIfId, node, args, 3);
        } else if (op == kTokEndAnd || op == kTokEndOr) {
            WORD count = 0;
            // Operands are the even children: five children give three arguments, from 0, 2 and 4.
            for (WORD i = 0; i < n; i += 2) args[count++] = Child(node, i);
            Call(op == kTokEndAnd ? kFnAndId : kFnOrId, node, args, count);
        } else {
            // Anything else is written after its children, in stored order; a leaf simply has
            // none. An IF whose child count is not seven also ends up here and shows as its parts
            // followed by the name and "()".
            for (WORD i = 0; i < n; ++i) Write(Child(node, i));
            ValueRecord v;
            InitValue(&v);
            if (op == kTokString || op == kTokLongString) {
                ReadStringToken(token, &v, false);
            } else {
                TokenToValue(token, &v);
            }
            ValueText(&v, o, format, unitOverride, flags, false);
            FreeValue(&v);
        }
    }
};

}  // namespace

// Returns the position of the terminator, so the length is the result minus output. The buffer
// needs at least 6 bytes; FormatHex needs 7, for "0xFFFF".
char* FormatDecimal(WORD n, char* output) { return output + std::sprintf(output, "%u", n); }
char* FormatHex(WORD n, char* output) { return output + std::sprintf(output, "0x%X", n); }

char* TokenToText(const ValueRecord* value, char* output, int remaining, WORD numberFormat, BYTE unitOverride,
                  WORD textFlags, bool noQuotes) {
    // With no room at all the output is left untouched, without even a terminator. Otherwise the
    // result points at the terminator, and text that did not fit is dropped with no sign to the
    // caller.
    if (remaining <= 0) return output;
    output[0] = 0;
    Out o{output, output + remaining - 1, false};
    ValueText(value, o, numberFormat, unitOverride, textFlags, noQuotes);
    return o.p;
}

char* TokenText(const BYTE* token, char* output, int size, WORD numberFormat, BYTE unitOverride, WORD textFlags) {
    ValueRecord v;
    InitValue(&v);
    if (token[0] == kTokString || token[0] == kTokLongString) {
        ReadStringToken(token, &v, false);
    } else {
        TokenToValue(token, &v);
    }
    char* end = TokenToText(&v, output, size, numberFormat, unitOverride, textFlags, false);
    // Must follow the formatting, since ValueText may still read a string through the value.
    FreeValue(&v);
    return end;
}

// Lists the tokens in stored order, without a tree, each followed by a space and those with tags
// 32 to 111 by a colon before it. A null formula gives an empty text.
char* TokenListText(const BYTE* formula, char* output, int size) {
    if (size <= 0) return output;
    output[0] = 0;
    char* p = output;
    char* end = output + size - 1;
    for (const BYTE* t = formula; t && *t != kTokEnd; t += GetTokenSize(t)) {
        char text[kValueTextMax + 80];
        char* e = TokenText(t, text, sizeof text, 14, 65, 2);
        if (*t >= 32 && *t <= 111) *e++ = ':';
        *e++ = ' ';
        size_t n = static_cast<size_t>(e - text);
        // The list ends before the first token that does not fit whole, so it never shows part of
        // one.
        if (static_cast<size_t>(end - p) < n) break;
        std::memcpy(p, text, n);
        p += n;
        *p = 0;
    }
    return p;
}

ErrorCode FormulaToText(const BYTE* formula, char* output, WORD size, WORD numberFormat, BYTE unitOverride,
                        WORD textFlags, BlockRef* store, WORD sheet) {
    if (size > 0) output[0] = 0;
    // A null formula is an empty text and no error, but a size of 0 is an error even then, as
    // there is no place for the terminator.
    if (!formula || size == 0) return size ? 0 : ReportError(kErrFormulaTextNoRoom, nullptr, kLine + __LINE__);
    ValueContext context;
    // CellText and the sheet prefix look up the sheet and store through the top context, so this
    // must come before writing, and every path from here on must reach the matching pop.
    PushValueContext(&context, nullptr, store, sheet, nullptr);
    static thread_local int depth = 0;
    FormulaTree local;
    FormulaTree* tree = &local;
    ++depth;
    ErrorCode error = BuildFormulaTree(tree, formula, false);
    // A root of 0xFFFF means that the tree has no nodes; the text stays empty and the result is 0.
    if (!error && tree->root != 0xFFFF) {
        Out o{output, output + size - 1, false};
        Writer w{*tree, o, numberFormat, unitOverride, textFlags};
        w.Write(tree->root);
        // All or nothing: a cut text could read as a different formula, so it is emptied. A
        // function without a name is reported with the same code as a lack of room.
        if (o.full || w.missingName) {
            output[0] = 0;
            error = ReportError(kErrFormulaTextNoRoom, nullptr, kLine + __LINE__);
        }
    }
    --depth;
    PopValueContext();
    return error;
}
