/*
 * Moves through a shape's text by character, word and paragraph, and converts between source
 * bytes, a run's drawn bytes and device x. The text functions need a closing NUL; PrevTextPos and
 * NextTextPos pass a 4-byte field in one step. The run functions start at a run record's source
 * position and walk drawn bytes, expanding fields as they go. The x functions pair the layout's
 * and the device layout's records by the same run index, prepare the device context, measure
 * prefixes of the run and reset the spacing before they return.
 */
#include "textlayout/text_positions.h"

#include <cstring>

#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locale.h"
#include "textlayout/text_layout_blocks.h"

namespace {

const char* C(const BYTE* p) { return reinterpret_cast<const char*>(p); }

// NUL counts as a break, so looking at the byte after the last character reads as "no word"
// without a separate test.
bool IsWordBreakByte(BYTE c) {
    switch (c) {
    case 0: case 9: case 10: case 13: case 14: case ' ': case '-': case '/': case '\\': return true;
    default: return false;
    }
}

bool IsDelimiter(BYTE c) {
    switch (c) {
    case 34: case 145: case 147: case 148: case '-': case '\\': case 17: case 18: case 25: case 26: case 27: case 30:
        return true;
    default: return false;
    }
}

bool AlphaNumeric(BYTE c) { return IsCharAlphaNumericA(static_cast<CHAR>(c)) != 0; }

// The record is copied out, but `bytes` is only a pointer handed on from the view, not a copy.
bool ReadRun(const TextDrawContext* tdc, WORD run, TextRunRecord* out, const BYTE** bytes = nullptr) {
    TextRunView v;
    if (!TextRunAt(tdc->layout, run, &v)) return false;
    std::memcpy(out, v.record, sizeof *out);
    if (bytes) *bytes = v.bytes;
    return true;
}

bool ReadDeviceRun(const TextDrawContext* tdc, WORD run, DeviceRunRecord* out) {
    const BYTE* b;
    DWORD size;
    WORD type;
    if (!IsBoundRef(tdc->device) || !PackedChildBytes(tdc->device, run, &b, &size, &type) || size < sizeof *out)
        return false;
    std::memcpy(out, b, sizeof *out);
    return true;
}

}  // namespace

WORD PrevTextPos(const BYTE* text, WORD position) {
    if (position == 0) return 0;
    if (position >= kTextFieldBytes && text[position - kTextFieldBytes] == kTextFieldEscape)
        return static_cast<WORD>(position - kTextFieldBytes);
    return static_cast<WORD>(CharPrevA(C(text), C(text) + position) - C(text));
}

WORD NextTextPos(const BYTE* text, WORD position) {
    if (text[position] == 0) return position;
    if (text[position] == kTextFieldEscape) {
        WORD p = position;
        for (DWORD i = 0; i < kTextFieldBytes && text[p]; ++i) ++p;  // a damaged field stops at the NUL
        return p;
    }
    return static_cast<WORD>(CharNextA(C(text) + position) - C(text));
}

// The first byte tested pins `kind`, and later bytes must match it: in "ab+" the plus is kind 2
// after kind 1 and ends the word. A soft hyphen fits either kind and pins nothing.
bool IsWordChar(BYTE c, BYTE* kind) {
    if (c == kTextSoftHyphen) return true;
    if (IsWordBreakByte(c)) return false;
    BYTE k = AlphaNumeric(c) ? 1 : 2;
    if (*kind == 0) *kind = k;
    return *kind == k;
}

// Forward mode steps one unit on and then searches back, so a position on a word's first byte
// keeps that word: in "ab cd", 3 gives 3, while backward mode gives 0.
WORD WordStart(const BYTE* text, WORD position, bool backward) {
    if (!backward) return WordStart(text, NextTextPos(text, position), true);
    WORD p = position;
    while (p > 0 && text[p - 1] == ' ') --p;
    BYTE kind = 0;
    while (p > 0 && IsWordChar(text[p - 1], &kind)) --p;
    // With no blank or word byte behind, one unit is stepped so that repeated calls still move
    // back.
    return p == position ? PrevTextPos(text, position) : p;
}

WORD WordEnd(const BYTE* text, WORD position, bool extend, bool spelling, bool delimited) {
    if (!extend && position > 0) {
        BYTE k = 0;
        // Without `extend`, a position already on a word's first byte is returned unchanged. `k`
        // is reset between the tests because the two bytes are judged independently.
        if (!IsWordChar(text[position - 1], &k) && IsWordChar(text[position], &(k = 0))) return position;
    }
    WORD p = position;
    BYTE kind = 0;
    while (text[p]) {
        BYTE c = text[p];
        if (delimited && IsDelimiter(c)) break;
        if (IsWordChar(c, &kind)) {
            ++p;
            continue;
        }
        // `text[p]` is not NUL here, so `p + 1` is at worst the closing NUL. The test works on a
        // copy of `kind`, so a failed look ahead cannot change it.
        BYTE next = text[p + 1], k2 = kind;
        if (spelling && (c == 39 || c == 146) && next && IsWordChar(next, &k2)) {
            p += 2;
            continue;
        }
        // One symbol between letters or digits stays in a delimited word: in "3.14" the point and
        // the 1 are passed together, and the end is 4.
        if (delimited && kind == 1 && !IsWordBreakByte(c) && AlphaNumeric(next) && !IsDelimiter(next)) {
            p += 2;
            continue;
        }
        break;
    }
    // Guarantees progress when extending from a byte that starts no word; at the NUL the position
    // still stays put.
    if (extend && p == position) p = NextTextPos(text, position);
    if (!spelling && !delimited)
        while (text[p] == ' ') ++p;
    return p;
}

// A paragraph end byte belongs to the paragraph it closes. In "ab", paragraph end, "cd", position
// 3 is itself a start; `stepFirst` moves to 2 first and so gives 0.
WORD ParagraphStart(const BYTE* text, WORD position, bool stepFirst) {
    if (stepFirst && position > 0) --position;
    while (position > 0 && text[position - 1] != kTextParagraphEnd && text[position - 1] != 0) --position;
    return position;
}

// Gives the index of the paragraph end byte or NUL, not the index after it. `stepFirst` lets a
// caller already standing on a paragraph end reach the next one.
WORD ParagraphEnd(const BYTE* text, WORD position, bool stepFirst) {
    if (stepFirst && text[position]) ++position;
    while (text[position] != kTextParagraphEnd && text[position] != 0) ++position;
    return position;
}

void ClampTextRange(const BYTE* text, WORD length, WORD* start, WORD* end) {
    // Clamping comes first because the paragraph scans index the text directly and would otherwise
    // begin past its NUL.
    if (*start > length) *start = length;
    if (*end > length) *end = length;
    *start = ParagraphStart(text, *start, false);
    *end = ParagraphEnd(text, *end, false);
}

void PositionAtRun(const TextDrawContext* tdc, WORD run, TextPosition* out) {
    TextRunRecord r;
    if (!ReadRun(tdc, run, &r)) {
        *out = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0};
        return;
    }
    *out = {r.sourcePos, static_cast<WORD>(r.fieldOffset == 255 ? 0xFFFF : r.fieldOffset), run,
            static_cast<WORD>(r.fullLength ? 0 : 0xFFFF), 0};
}

void AdvanceTextPosition(const TextDrawContext* tdc, const TextSource& source, TextPosition* position, WORD drawn) {
    TextRunRecord r;
    if (!ReadRun(tdc, position->run, &r)) return;
    const std::vector<BYTE>& text = source.text;
    char field[128] = {0};
    bool fieldRead = false;
    for (WORD done = 0; done < drawn;) {
        if (position->source >= text.size() || text[position->source] == 0) break;
        BYTE c;
        if (text[position->source] == kTextFieldEscape && position->source + kTextFieldBytes <= text.size()) {
            // The expansion is formatted once per field and call; a call that resumes inside a
            // field formats it again and continues at `fieldOffset`.
            if (!fieldRead) FormatFieldText(source, &text[position->source], field), fieldRead = true;
            if (position->fieldOffset == 0xFFFF || position->fieldOffset >= sizeof field) position->fieldOffset = 0;
            c = static_cast<BYTE>(field[position->fieldOffset]);
            if (c) ++position->fieldOffset;
            // Taking the expansion's last byte moves the source past all 4 field bytes at once, so
            // a position is never left at the end of an expansion.
            if (position->fieldOffset >= sizeof field || !field[position->fieldOffset]) {
                position->source = static_cast<WORD>(position->source + kTextFieldBytes);
                position->fieldOffset = 0xFFFF;
                fieldRead = false;
            }
            if (!c) continue;  // an empty field draws nothing
        } else {
            c = text[position->source];
            position->source = NextTextPos(text.data(), position->source);
        }
        // A soft hyphen inside a line is not drawn; the last one walked is.
        if (c == kTextSoftHyphen && done + 1 < drawn) continue;
        // Skipped soft hyphens and empty fields do not reach this point, so the counters hold
        // drawn bytes only. With "ab", soft hyphen, "cd", walking 3 ends after the hyphen, walking
        // 4 after the d.
        if (position->runOffset != 0xFFFF) ++position->runOffset;
        ++position->walked;
        ++done;
    }
    // Only `runOffset` shows that the walk has left the run; `run` itself is not advanced.
    if (position->runOffset != 0xFFFF && position->runOffset >= r.fullLength) position->runOffset = 0xFFFF;
}

void PositionInRun(const TextDrawContext* tdc, const TextSource& source, WORD run, WORD drawn, TextPosition* out) {
    PositionAtRun(tdc, run, out);
    if (out->run != 0xFFFF) AdvanceTextPosition(tdc, source, out, drawn);
}

void PositionOfSource(const TextDrawContext* tdc, const TextSource& source, WORD run, WORD sourcePos,
                      TextPosition* out) {
    PositionAtRun(tdc, run, out);
    // An unreadable run gives the end of the text with no run, so callers have to check `run`.
    if (out->run == 0xFFFF) {
        WORD end = 0;
        while (end < source.text.size() && source.text[end]) ++end;
        *out = {end, 0xFFFF, 0xFFFF, 0, 0};
        return;
    }
    // Step over whole source units: a field's 4 bytes pass its whole expansion.
    while (out->source < sourcePos && out->source < source.text.size() && source.text[out->source]) {
        WORD before = out->source;
        // The first step enters a field and the loop drains it: an expansion of five bytes takes
        // this call and four more before the source moves.
        AdvanceTextPosition(tdc, source, out, 1);
        while (out->fieldOffset != 0xFFFF && out->source == before) AdvanceTextPosition(tdc, source, out, 1);
        if (out->source == before) break;
    }
}

namespace {

// Applies the run's device font and spacing to the context, as drawing does.
bool PrepareRun(TextDrawContext* tdc, WORD run, HDC dc, TextRunRecord* r, DeviceRunRecord* d, const BYTE** bytes) {
    // Both records are read before the context is touched, so a failure needs no Unprepare; each
    // success does.
    if (!ReadRun(tdc, run, r, bytes) || !ReadDeviceRun(tdc, run, d)) return false;
    if (tdc->fonts.selected != d->font) SelectCachedFont(dc, &tdc->fonts, d->font);
    SetTextCharacterExtra(dc, d->charExtra);
    if (d->breakExtra && r->breakCount) SetTextJustification(dc, d->breakExtra, static_cast<int>(r->breakCount));
    return true;
}

void Unprepare(HDC dc) {
    SetTextCharacterExtra(dc, 0);
    SetTextJustification(dc, 0, 0);
}

// The width of the first `count` bytes as drawn, split included.
INT DrawnWidth(HDC dc, const DeviceRunRecord& d, const BYTE* bytes, WORD count) {
    SIZE s{};
    // The first |split| bytes use `charExtra`, the rest one unit more or, for a negative split,
    // less. With `charExtra` 2, split -3 and 5 bytes, three get 2 and two get 1.
    WORD k = static_cast<WORD>(d.split < 0 ? -d.split : d.split);
    if (d.split == 0 || count <= k) {
        MeasureTextExtent(dc, C(bytes), count, &s);
        return s.cx;
    }
    MeasureTextExtent(dc, C(bytes), k, &s);
    INT first = s.cx;
    SetTextCharacterExtra(dc, d.charExtra + (d.split < 0 ? -1 : 1));
    MeasureTextExtent(dc, C(bytes) + k, count - k, &s);
    // Put back because callers measure several prefixes after a single PrepareRun.
    SetTextCharacterExtra(dc, d.charExtra);
    return first + s.cx;
}

}  // namespace

WORD CharIndexAtX(TextDrawContext* tdc, WORD run, INT x, HDC dc) {
    TextRunRecord r;
    DeviceRunRecord d;
    const BYTE* bytes;
    if (!PrepareRun(tdc, run, dc, &r, &d, &bytes)) return 0;
    INT want = x - d.x;
    INT previous = 0;
    WORD index = 0;
    for (WORD n = 1; n <= r.fullLength; ++n) {
        INT w = DrawnWidth(dc, d, bytes, n);
        if (w >= want) {
            // The character's middle decides, leaving out its trailing extra. With previous 20, w
            // 32 and `charExtra` 2 the half is 5: want 24 gives n - 1, want 25 gives n.
            index = (want - previous < (w - d.charExtra - previous) / 2 + 0) ? static_cast<WORD>(n - 1) : n;
            Unprepare(dc);
            return index;
        }
        previous = w;
        index = n;
    }
    Unprepare(dc);
    return index;
}

// The result is relative to the run's left edge: unlike CharIndexAtX, `d.x` plays no part here.
INT XOfCharIndex(TextDrawContext* tdc, WORD run, WORD count, HDC dc) {
    TextRunRecord r;
    DeviceRunRecord d;
    const BYTE* bytes;
    if (!PrepareRun(tdc, run, dc, &r, &d, &bytes)) return 0;
    if (count > r.fullLength) count = static_cast<WORD>(r.fullLength);
    INT w = count ? DrawnWidth(dc, d, bytes, count) : 0;
    if (count && count == r.fullLength) {
        WORD k = static_cast<WORD>(d.split < 0 ? -d.split : d.split);
        // At the run's full length the spacing after the last character is taken off again. That
        // character carries the split's adjusted extra only if it lies beyond the first k bytes.
        w -= d.split && count > k ? d.charExtra + (d.split < 0 ? -1 : 1) : d.charExtra;
    }
    Unprepare(dc);
    return w;
}
