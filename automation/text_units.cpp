/*
 * Indexes a stored text once and answers questions about character counts, byte offsets and word
 * bounds from that index. The constructor cuts the text at its first NUL or at 0xFFFF bytes, then
 * records the start byte and class of each character. Lookups read only these two arrays and keep
 * no reference to the text. The free functions at the end build a temporary index per call, so
 * repeated questions repeat the scan.
 */
#include "automation/text_units.h"

#include <algorithm>

#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// A field cut short by the end of the text counts as one shorter character, so the scan lands
// exactly on the end.
size_t CharBytes(std::string_view text, size_t at) {
    if (static_cast<BYTE>(text[at]) != kTextFieldEscape) return 1;
    const size_t rest = text.size() - at;
    return rest < kTextFieldBytes ? rest : kTextFieldBytes;
}

std::string_view Stored(std::string_view text) {
    const size_t nul = text.find('\0');
    text = nul == std::string_view::npos ? text : text.substr(0, nul);
    return text.size() > 0xFFFF ? text.substr(0, 0xFFFF) : text;  // offsets are 16-bit
}

}  // namespace

const TextChars::Class* TextChars::ByteClasses() {
    // Made once for each code page a thread reads texts in.
    thread_local Class table[256];
    thread_local UINT page = 0;
    // GetACP never returns 0, so the first call on a thread fills the table.
    if (page != GetACP()) {
        for (int i = 0; i < 256; ++i) {
            const BYTE c = static_cast<BYTE>(i);
            Class k = Class::Other;
            if (c == kTextFieldEscape) k = Class::Field;
            else if (c == kTextSoftHyphen || IsCharAlphaNumericA(static_cast<CHAR>(c))) k = Class::Letter;
            else if (c == 39 || c == 146) k = Class::Apostrophe;
            table[i] = k;
        }
        page = GetACP();
    }
    return table;
}

TextChars::TextChars(std::string_view text) {
    text = Stored(text);
    starts_.clear();
    starts_.reserve(text.size() + 1);
    classes_.reserve(text.size());
    const Class* classes = ByteClasses();
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at)) {
        starts_.push_back(static_cast<WORD>(at));
        classes_.push_back(classes[static_cast<BYTE>(text[at])]);
    }
    // The extra end entry lets ByteOf(Count()) give the text's length: "ab" stores 0, 1, 2.
    starts_.push_back(static_cast<WORD>(text.size()));
}

WORD TextChars::ByteOf(LONG index) const { return starts_[static_cast<size_t>(std::clamp<LONG>(index, 0, Count()))]; }

// With starts 0, 1, 5, 6, offset 3 gives character 1, and offset 6 gives 3, the count.
LONG TextChars::CharOfByte(WORD offset) const {
    // The characters that end at or before the offset.
    return static_cast<LONG>(std::upper_bound(starts_.begin() + 1, starts_.end(), offset) - (starts_.begin() + 1));
}

// A letter, or with spelling an apostrophe between letters.
bool TextChars::InWord(LONG i, bool spelling) const {
    return Is(i, Class::Letter) ||
           (spelling && Is(i, Class::Apostrophe) && Is(i - 1, Class::Letter) && Is(i + 1, Class::Letter));
}

// From 0 with next, "don't" ends at 3 for find but at 5 for spelling.
LONG TextChars::UnitStart(LONG position, WORD unit, bool next) const {
    const LONG n = Count();
    const bool spelling = unit == kUnitSpellWordCode;
    LONG p = std::clamp<LONG>(position, 0, n);
    if (next) {
        if (Is(p, Class::Field)) return p + 1;
        while (InWord(p, spelling)) ++p;
        return p;
    }
    if (Is(p, Class::Field)) return p;
    if (InWord(p, spelling)) {
        while (InWord(p - 1, spelling)) --p;
        return p;
    }
    while (p < n && !InWord(p, spelling) && !Is(p, Class::Field)) ++p;
    return p;
}

LONG TextChars::Units(WORD unit, LONG* bounds, LONG room) const {
    LONG count = 0;
    for (LONG at = 0;;) {
        const LONG first = UnitStart(at, unit, false);
        if (first >= Count()) return count;
        const LONG end = UnitStart(first, unit, true);
        if (end <= first) return count;  // no unit starts there after all
        // Units beyond room are still counted: "ab cd" with room 1 writes only 0, 2 but returns 2.
        if (count < room) {
            bounds[2 * count] = first;
            bounds[2 * count + 1] = end;
        }
        ++count;
        at = end;
    }
}

LONG CountTextChars(std::string_view text) { return TextChars(text).Count(); }
WORD ByteOfTextChar(std::string_view text, LONG index) { return TextChars(text).ByteOf(index); }
LONG TextCharOfByte(std::string_view text, WORD offset) { return TextChars(text).CharOfByte(offset); }
LONG TextUnitStart(std::string_view text, LONG position, WORD unit, bool next) {
    return TextChars(text).UnitStart(position, unit, next);
}
