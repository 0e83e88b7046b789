// Standard formulas: the fixed formula shapes that shape code writes into
// cells and reads back without formula text (a constant, a factor of the
// width, an alignment offset, a glue location ...). A StandardFormula record
// holds the kind and its operands; the builder writes the token stream
// directly and the classifier recognises a stream by its token signature and
// a table of patterns, so that the operands can be read back.
#pragma once

#include <array>
#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/cell_ref.h"
#include "formula/values/tokens.h"
#include "platform/types.h"

constexpr ErrorCode kErrNoFormulaDecoder = 2300;    // the kind has no operands that can be read back
constexpr ErrorCode kErrNotStandardFormula = 2314;  // not of the kind asked for, or no such kind

constexpr WORD kNoFormulaKind = 65534;  // ClassifyFormula of no formula
constexpr WORD kLastStandardKind = 69;
constexpr WORD kFormulaBlockType = 211;
constexpr WORD kFormulaBlockSize = 512;
constexpr WORD kMaxSignatureTokens = 19;
constexpr WORD kFormulaPatternCount = 96;

using NameId = WORD;

// Built-in cell names the standard formulas write: the names of table 3 of
// the name tables (bits 15-13 the table, 12-0 the index).
constexpr NameId CellNameIdOf(WORD index) { return static_cast<NameId>((3u << 13) | index); }
constexpr NameId kNamePinX = CellNameIdOf(0);
constexpr NameId kNamePinY = CellNameIdOf(1);
constexpr NameId kNameWidth = CellNameIdOf(2);
constexpr NameId kNameHeight = CellNameIdOf(3);
constexpr NameId kNameLocPinX = CellNameIdOf(4);
constexpr NameId kNameLocPinY = CellNameIdOf(5);
constexpr NameId kNameBeginX = CellNameIdOf(10);
constexpr NameId kNameBeginY = CellNameIdOf(11);
constexpr NameId kNameEndX = CellNameIdOf(12);
constexpr NameId kNameEndY = CellNameIdOf(13);
constexpr NameId kNameAlignLeft = CellNameIdOf(23);
constexpr NameId kNameAlignCenter = CellNameIdOf(24);
constexpr NameId kNameAlignRight = CellNameIdOf(25);
constexpr NameId kNameAlignTop = CellNameIdOf(26);
constexpr NameId kNameAlignMiddle = CellNameIdOf(27);
constexpr NameId kNameAlignBottom = CellNameIdOf(28);
constexpr NameId kNameTxtWidth = CellNameIdOf(31);
constexpr NameId kNameTxtHeight = CellNameIdOf(32);
constexpr NameId kNameEventXFMod = CellNameIdOf(78);
constexpr NameId kNameWalkPreference = CellNameIdOf(101);
constexpr NameId kNameBegTrigger = CellNameIdOf(102);
constexpr NameId kNameEndTrigger = CellNameIdOf(103);

// A standard formula: its kind and the operands the kind uses (the others
// are ignored). Numbers are in the internal unit; a reference whose parts are
// all 0xFFFF/255 is omitted, and a reference or sheet of 0xFFFF names the
// formula's own sheet.
struct StandardFormula {
    WORD kind;
    WORD sheet;          // 5, 6, 7, 53, 67
    CellRef ref1;        // R (3, 8, 44), R1 (4, 41, 42, 46)
    CellRef ref2;        // R2 (4, 41, 42, 46)
    BYTE unit;           // n u: 2, 29 to 34, 49
    double n;
    double k;            // 5 to 8, 39, 40, 43, 44; k1 of 53
    double k2;           // 53
    DWORD flag;          // 8: the whole in ABS( )
    BYTE xUnit;          // 41, 42: PNT(x, y), PNT(a, b)
    double x;
    BYTE yUnit;
    double y;
    double a, b, c, d;   // 41, 42 (a, b), 47, 48, 50, 51 (a, b)
    BYTE section;        // 43, 48
    WORD row;            // 43, 48
    WORD index;          // 45, 49, 50, 51, 69; the choice of 66
    NameId trigger;      // 68: BegTrigger or EndTrigger
    BlockRef* string;    // 55, 61 to 65: a string block
    BlockRef* formula1;  // 66: blocks of type 211 holding token streams
    BlockRef* formula2;
};

// A formula of the kind on the formula's own sheet with no references, its
// other operands zero.
inline StandardFormula StandardFormulaOfKind(WORD kind) {
    StandardFormula f{};
    f.kind = kind;
    f.sheet = kNoSheetId;
    f.ref1 = kEmptyCellRef;
    f.ref2 = kEmptyCellRef;
    return f;
}

// One entry of the pattern table. The signature has one byte per token
// (fillers skipped): 64 a number with a unit (codes 33, 48 to 85), 32 a
// unitless number or an integer token, every other token its opcode.
struct FormulaPattern {
    WORD kind;
    WORD length;
    WORD checkHigh;
    WORD checkLow;
    BYTE signature[kMaxSignatureTokens];
    bool (*check)(const BYTE* const* tokens, WORD high, WORD low);
};
// The 96 patterns in the order they are tried, ended by kind 0.
extern const std::array<FormulaPattern, kFormulaPatternCount + 1> FormulaPatternTable;

// Writes the kind's token stream and the end token into output (capacity
// bytes). An unknown kind writes an error token and gives 2314; a stream
// that does not fit leaves an empty formula and gives 2307. Both reported.
ErrorCode BuildStandardFormula(BYTE* output, size_t capacity, const StandardFormula& record);
// The same into a new block of type 211 of 512 bytes, with no parent; the
// block is made (and is the caller's) also when the build fails.
ErrorCode BuildStandardFormulaBlock(BlockRef** out, const StandardFormula& record);

// The kind of a formula of at most size bytes: 65534 for no formula (none,
// or only the end token); 52 or 66 when the outermost call is GUARD or
// USERUI; else the first pattern whose signature and check fit; else 1 or 2
// for a formula of constants, operators and parentheses only (2 when a
// number has a unit); else 0. A stream that runs past its bytes is 0.
WORD ClassifyFormula(const BYTE* formula, const FormulaPattern** entry = nullptr, size_t size = kMaxFormulaLength);
// ClassifyFormula, and for USERUI the kind of the sub-formula its first
// argument selects (the second when the argument is 1, else the first).
WORD GetFormulaKind(const BYTE* formula, size_t size = kMaxFormulaLength);

// Classifies the formula and reads the kind's operands into the record
// (which is zeroed first). 2300 for kinds 2, 7, 8 and 53; 2314 for other
// kinds without operands, a kind other than the expected one (0 accepts
// any) and a formula that is none. USERUI with expected kind 66 gives the
// choice and both sub-formulas as new blocks (FreeUserUIRecord); with
// another expected kind the chosen sub-formula is decoded instead. A string
// operand is a new string block of the application's pool that the caller
// deletes. Kind 1 from a constant expression (1+2, -5) gives its value.
// Failures are returned, not reported.
ErrorCode DecodeStandardFormula(const BYTE* formula, StandardFormula* out, WORD expectedKind,
                                size_t size = kMaxFormulaLength);
void FreeUserUIRecord(StandardFormula* record);

// Removes outer GUARD calls: while the last token is a call of GUARD it is
// replaced by the end token. 1 when one was removed.
int StripGuard(BYTE* formula, size_t size = kMaxFormulaLength);

// Writes REF() when the code stands for #REF!, else an error token of the
// code's error kind, then filler tokens up to length bytes. 2307 (nothing
// written) when length cannot hold the token.
ErrorCode AppendPaddedToken(BYTE* output, ErrorCode code, WORD length);
// The error kind a code stands for: the seven kinds stand for themselves,
// every other code for #N/A.
BYTE ErrorKindOfCode(ErrorCode code);

// Token tests of the checks.
bool IsNameToken(const BYTE* token, NameId id);     // 117 or 116 naming the id
bool IsCallToken(const BYTE* token, WORD functionId);  // 128 or 122 of the id
// The n-th token of a formula (0 the first), or null past its end.
const BYTE* NthToken(const BYTE* formula, int n, size_t size = kMaxFormulaLength);
