/*
 * Measures, checks and converts the byte tokens of compiled formulas. A table built at compile
 * time gives the size of each token with fixed operands, and only the two string tokens have to be
 * measured from their own length field. Value records keep their payload in the same layout as
 * token operands, so conversion is a plain copy in both directions, except for strings, which live
 * in blocks of their own. GetTokenSize and GetFormulaLength read without any bound, so a stream
 * from a cell or file has to pass CheckFormulaStream before they are used on it.
 */
#include "formula/values/tokens.h"

#include <array>
#include <cstring>

#include "core/base/errors.h"
#include "core/store/string_block.h"

namespace {

// Added to __LINE__, so that positions reported from here lie above 23000.
constexpr SHORT kLine = 23000;

// Reads byte by byte, because operands are not aligned in the stream; the low byte comes first, so
// 5, 1 gives 261.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Sizes of the tokens with fixed operands; 0 for the string tokens, whose
// size depends on their length.
constexpr BYTE FixedTokenSizeOf(BYTE op) {
    // The opcode and an 8-byte double; the opcode itself is the unit.
    if (op >= 32 && op <= 85) return 9;
    switch (op) {
    case kTokString:
    case kTokLongString: return 0;
    case kTokBoolean: return 2;
    case kTokInteger: return 3;
    case kTokSheetCell: return 8;
    case kTokSheetBlock: return 11;
    case kTokCell: return 6;
    case kTokBlock: return 9;
    case kTokSheetName: return 5;
    case kTokName: return 3;
    case kTokWidth:
    case kTokHeight: return 9;
    case kTokContextCall:
    case kTokCall: return 3;
    case kTokContextCallN:
    case kTokCallN: return 4;
    case kTokEndAnd:
    case kTokEndOr: return 2;
    case kTokError: return 2;
    case kTokPoint: return 19;
    default:
        // The whole range has a two-byte operand, not just the four named jumps. Everything else
        // is a bare opcode.
        if (op >= 160 && op <= 175) return 3;
        return 1;
    }
}

// Whether TokenToValue keeps the operands of the code.
constexpr bool KeepsOperands(BYTE op) {
    // Must list only codes with a fixed size. Of the range 160 to 175 only the four jumps are
    // included, so 164 to 175 are measured as three bytes but give a value of the tag alone.
    return (op >= 32 && op <= 85) || op == kTokBoolean || op == kTokInteger || (op >= kTokSheetCell && op <= kTokName) ||
           op == kTokWidth || op == kTokHeight || op == kTokContextCall || op == kTokContextCallN || op == kTokCall ||
           op == kTokCallN || op == kTokEndAnd || op == kTokEndOr || (op >= kTokJumpIfFalse && op <= kTokJump) ||
           op == kTokError || op == kTokPoint;
}

// Per code: the operand bytes TokenToValue copies.
constexpr std::array<BYTE, 256> MakeOperandBytes() {
    std::array<BYTE, 256> t{};
    for (int op = 0; op < 256; ++op) {
        BYTE b = static_cast<BYTE>(op);
        // The size less the opcode byte, 19 - 1 = 18 for a point. The string tokens have size 0
        // and would wrap to 255 here if KeepsOperands accepted them.
        t[op] = KeepsOperands(b) ? static_cast<BYTE>(FixedTokenSizeOf(b) - 1) : 0;
    }
    return t;
}

constexpr std::array<BYTE, 256> kOperandBytes = MakeOperandBytes();

// Copies text into a new string value, reducing doubled quotes when asked.
void MakeStringValue(const char* text, DWORD length, ValueRecord* out, bool undouble) {
    // Text without a quote cannot contain a doubled one and is copied in a single step.
    if (!undouble || !std::memchr(text, '"', length)) {
        SetStringValue(out, text, length);
        return;
    }
    // Reserves the full length first, since removing quotes can only shorten the text; it is then
    // written straight into the block.
    if (!SetStringValue(out, nullptr, length)) return;
    char* p = const_cast<char*>(ValueStringText(out));
    DWORD n = 0;
    for (DWORD i = 0; i < length; ++i) {
        p[n++] = text[i];
        // Skips the second quote of a pair, so a""b (4 characters) becomes a"b (3). Three quotes
        // in a row give two: one pair and a single one.
        if (text[i] == '"' && i + 1 < length && text[i + 1] == '"') ++i;
    }
    p[n] = 0;
    BlockRef* s = out->string;
    // Cuts the block to the length really used. The block pointer is passed by address through a
    // local variable, so it has to be stored back below.
    if (n != length && !SetStringBlockText(&s, p, n)) {
        // Cleared first, because SetErrorValue frees a string that the record still holds.
        out->string = nullptr;
        SetErrorValue(out, kErrorValue);
        return;
    }
    out->string = s;
}

}  // namespace

constexpr std::array<BYTE, 256> MakeFixedTokenSizes() {
    std::array<BYTE, 256> t{};
    for (int op = 0; op < 256; ++op) t[op] = FixedTokenSizeOf(static_cast<BYTE>(op));
    return t;
}
// A constexpr variable has internal linkage by default; extern makes this the definition of the
// table that the header declares.
extern constexpr std::array<BYTE, 256> kFixedTokenSizes = MakeFixedTokenSizes();

WORD GetTokenSize(const BYTE* token) {
    BYTE op = token[0];
    if (WORD fixed = FixedTokenSize(op)) return fixed;
    if (op == kTokString) {
        WORD len = token[1];
        // Three characters take 2 + 3 + 1 = 6 bytes with the terminator and 5 without it.
        return token[2 + len] == 0 ? static_cast<WORD>(len + 3) : static_cast<WORD>(len + 2);
    }
    // Opcode, two length bytes, the text and its 0 byte.
    return static_cast<WORD>(ReadWord(token + 1) + 4);
}

WORD GetTokenSizeWithin(const BYTE* token, size_t available) {
    if (!token || available == 0) return 0;
    BYTE op = token[0];
    size_t size = FixedTokenSize(op);
    if (!size) {
        if (op == kTokString) {
            // The length byte itself must be available before it is read.
            if (available < 2) return 0;
            size_t len = token[1];
            if (available < len + 2) return 0;
            // The terminator is looked at only where it lies within the stream.
            size = (available >= len + 3 && token[2 + len] == 0) ? len + 3 : len + 2;
        } else {
            if (available < 3) return 0;
            size = static_cast<size_t>(ReadWord(token + 1)) + 4;
        }
    }
    // Covers the fixed sizes too: a number token with only five bytes left gives 0 instead of 9.
    return size <= available ? static_cast<WORD>(size) : 0;
}

// Steps from token to token instead of searching for the byte 254, which may also occur inside an
// operand. The end token is not counted in the loop, hence the 1 added at the end.
WORD GetFormulaLength(const BYTE* formula) {
    if (!formula) return 0;
    DWORD length = 0;
    const BYTE* p = formula;
    while (*p != kTokEnd) {
        WORD n = GetTokenSize(p);
        p += n;
        length += n;
    }
    return static_cast<WORD>(length + 1);
}

WORD CheckFormulaStream(const BYTE* formula, size_t size, WORD* length) {
    // Set before any check, so the length is 0 on every failure.
    if (length) *length = 0;
    if (!formula) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    size_t at = 0;
    while (at < size) {
        BYTE op = formula[at];
        if (op == kTokEnd) {
            // The length is returned as a word, so a stream with its end token beyond 65535 bytes
            // is refused.
            if (at + 1 > 0xFFFF) break;
            if (length) *length = static_cast<WORD>(at + 1);
            return 0;
        }
        size_t n = FixedTokenSize(op);
        if (!n) n = GetTokenSizeWithin(formula + at, size - at);
        // Since at is below size, the subtraction cannot wrap. For 98, 5, 0, 254 the integer takes
        // three bytes, the end token is found at 3 and the length is 4; with only the first two
        // bytes, 3 > 2 ends the loop.
        if (n == 0 || n > size - at) break;
        at += n;
    }
    // Also reached when the bytes run out exactly at a token boundary without an end token.
    return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
}

void TokenToValue(const BYTE* token, ValueRecord* out) {
    BYTE op = token[0];
    // The record must be initialised, since its old content is freed. The token is read after
    // that, so it must not lie in a string the record owns.
    FreeValue(out);
    if (op == kTokString || op == kTokLongString) {
        ReadStringToken(token, out, true);
        return;
    }
    // As tags, these two stand for a string held through the record. An opcode brings no such
    // string, so storing the tag would leave a record whose string field means nothing.
    if (op == kTagString || op == kTagPooledString) return;  // empty
    out->tag = op;
    if (BYTE n = kOperandBytes[op]) std::memcpy(out->raw, token + 1, n);
}

// Also knows the tags for small integers and floats, which the token table does not treat as
// having operands. For codes in both lists the sizes must agree: 7 here for a sheet cell, 8 there
// with the opcode.
WORD GetValuePayloadSize(const ValueRecord* value) {
    BYTE tag = value->tag;
    if (IsNumberTag(tag)) return 8;
    switch (tag) {
    case kTagWidth:
    case kTagHeight:
    case kTokBlock: return 8;
    case kTagBoolean:
    case kTagUInt8:
    case kTagInt8:
    case kTokEndAnd:
    case kTokEndOr:
    case kTagError: return 1;
    case kTagUInt16:
    case kTagInt16:
    case kTokName:
    case kTokContextCall:
    case kTokCall:
    case kTokJumpIfFalse:
    case kTokJumpIfTrue:
    case kTokJumpIfError:
    case kTokJump: return 2;
    case kTagUInt32:
    case kTagUInt32b:
    case kTagFloat:
    case kTokSheetName:
    case kTagValueForm: return 4;
    case kTagString: return sizeof(BlockRef*);  // the block reference held in the record
    case kTokSheetCell: return 7;
    case kTokSheetBlock: return 10;
    case kTokCell: return 5;
    case kTokContextCallN:
    case kTokCallN: return 3;
    case kTagPoint: return 18;
    default: return 0;
    }
}

namespace {

// A string value's length as a token can carry it.
DWORD EmittedStringLength(const ValueRecord* v) {
    DWORD n = ValueStringLength(v);
    // A token stores the length in at most two bytes, so longer text is cut to 65535 characters.
    return n > 0xFFFF ? 0xFFFF : n;
}

}  // namespace

WORD GetEmittedSize(const ValueRecord* value) {
    BYTE tag = value->tag;
    if (tag == kTagString) {
        DWORD n = EmittedStringLength(value);
        // Up to 255 characters one length byte is enough: 255 take 258 bytes, while 256 need the
        // long form and 260 bytes.
        DWORD size = n <= kMaxShortString ? n + 3 : n + 4;
        return size > 0xFFFF ? 0xFFFF : static_cast<WORD>(size);
    }
    // The same range test as in ValueToToken; the two have to change together, or callers would
    // reserve the wrong size.
    if (tag < 32 || tag > kTagString) return 1;
    return static_cast<WORD>(1 + GetValuePayloadSize(value));
}

BYTE* ValueToToken(const ValueRecord* value, BYTE* out) {
    BYTE tag = value->tag;
    if (tag == kTagString) {
        DWORD n = EmittedStringLength(value);
        const char* text = ValueStringText(value);
        if (n <= kMaxShortString) {
            *out++ = kTokString;
            *out++ = static_cast<BYTE>(n);
        } else {
            *out++ = kTokLongString;
            *out++ = static_cast<BYTE>(n & 0xFF);
            *out++ = static_cast<BYTE>(n >> 8);
        }
        // The text pointer may be null for an empty string, and memcpy must not be given null even
        // for zero bytes.
        if (n) std::memcpy(out, text, n);
        out += n;
        *out++ = 0;
        return out;
    }
    *out++ = tag;
    if (tag < 32 || tag > kTagString) return out;
    WORD n = GetValuePayloadSize(value);
    // The payload already has the operand layout, so a number is written as its tag and the 8
    // bytes of the double.
    std::memcpy(out, value->raw, n);
    return out + n;
}

// The text may lack a terminator in an old string token, so it has to be used together with
// GetStringTokenLength.
const char* GetStringTokenText(const BYTE* token) {
    if (token[0] == kTokString) return reinterpret_cast<const char*>(token + 2);
    if (token[0] == kTokLongString) return reinterpret_cast<const char*>(token + 3);
    return nullptr;
}

WORD GetStringTokenLength(const BYTE* token) {
    if (token[0] == kTokString) return token[1];
    if (token[0] == kTokLongString) return ReadWord(token + 1);
    // An empty string also gives 0; only a null from GetStringTokenText marks a token that is no
    // string.
    return 0;
}

void ReadStringToken(const BYTE* token, ValueRecord* out, bool undouble) {
    const char* text = GetStringTokenText(token);
    if (!text) {
        SetErrorValue(out, kErrorValue);
        return;
    }
    MakeStringValue(text, GetStringTokenLength(token), out, undouble);
}
