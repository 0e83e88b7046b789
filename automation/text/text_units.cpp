#include "automation/text/text_units.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "textlayout/text_layout_blocks.h"

namespace {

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

TextChars::TextChars(std::string_view text) { Assign(text); }

void TextChars::Assign(std::string_view text) {
    text = Stored(text);
    // A character takes at least a byte: room for them all, cut to the count.
    starts_.resize(text.size() + 1);
    classes_.resize(text.size());
    const Class* classes = ByteClasses();
    const char* bytes = text.data();
    // Local pointers: a store of a byte-sized class could alias the vectors' own.
    WORD* starts = starts_.data();
    Class* out = classes_.data();
    size_t at = 0, n = 0;
    while (at < text.size()) {
        // Between fields every byte is a character of its own.
        const void* field = std::memchr(bytes + at, static_cast<char>(kTextFieldEscape), text.size() - at);
        const size_t runEnd = field ? static_cast<size_t>(static_cast<const char*>(field) - bytes) : text.size();
        for (; at < runEnd; ++at, ++n) {
            starts[n] = static_cast<WORD>(at);
            out[n] = classes[static_cast<BYTE>(bytes[at])];
        }
        if (at == text.size()) break;
        starts[n] = static_cast<WORD>(at);
        out[n] = Class::Field;
        ++n;
        at += CharBytes(text, at);
    }
    starts[n] = static_cast<WORD>(text.size());
    starts_.resize(n + 1);
    classes_.resize(n);
}

WORD TextChars::ByteOf(LONG index) const { return starts_[static_cast<size_t>(std::clamp<LONG>(index, 0, Count()))]; }

LONG TextChars::CharOfByte(WORD offset) const {
    // The characters that end at or before the offset.
    return static_cast<LONG>(std::upper_bound(starts_.begin() + 1, starts_.end(), offset) - (starts_.begin() + 1));
}

// A letter, or with spelling an apostrophe between letters.
bool TextChars::InWord(LONG i, bool spelling) const {
    return Is(i, Class::Letter) ||
           (spelling && Is(i, Class::Apostrophe) && Is(i - 1, Class::Letter) && Is(i + 1, Class::Letter));
}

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
    // One pass: each unit starts where UnitStart finds it from the end of the
    // one before (nothing before that end is in a word) and ends where it
    // finds the end from there.
    const bool spelling = unit == kUnitSpellWordCode;
    const LONG n = Count();
    const Class* c = classes_.data();
    // InWord, with the positions known to lie in the text.
    auto inWord = [&](LONG i) {
        return c[i] == Class::Letter || (spelling && c[i] == Class::Apostrophe && i > 0 && i + 1 < n &&
                                         c[i - 1] == Class::Letter && c[i + 1] == Class::Letter);
    };
    LONG count = 0;
    for (LONG at = 0;;) {
        while (at < n && c[at] != Class::Field && !inWord(at)) ++at;
        if (at >= n) return count;
        const LONG first = at;
        if (c[at] == Class::Field) ++at;
        else
            while (at < n && inWord(at)) ++at;
        if (count < room) {
            bounds[2 * count] = first;
            bounds[2 * count + 1] = at;
        }
        ++count;
    }
}

LONG CountTextChars(std::string_view text) { return TextChars(text).Count(); }
WORD ByteOfTextChar(std::string_view text, LONG index) { return TextChars(text).ByteOf(index); }
LONG TextCharOfByte(std::string_view text, WORD offset) { return TextChars(text).CharOfByte(offset); }
LONG TextUnitStart(std::string_view text, LONG position, WORD unit, bool next) {
    return TextChars(text).UnitStart(position, unit, next);
}
