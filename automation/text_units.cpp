#include "automation/text_units.h"

#include <vector>

#include "platform/kernel/locale.h"
#include "textlayout/text_layout_blocks.h"

namespace {

enum class CharClass : BYTE { Other, Letter, Field, Apostrophe };

DWORD CharBytes(std::string_view text, size_t at) {
    if (static_cast<BYTE>(text[at]) != kTextFieldEscape) return 1;
    const size_t rest = text.size() - at;
    return static_cast<DWORD>(rest < kTextFieldBytes ? rest : kTextFieldBytes);
}

CharClass ClassOf(std::string_view text, size_t at) {
    const BYTE c = static_cast<BYTE>(text[at]);
    if (c == kTextFieldEscape) return CharClass::Field;
    if (c == kTextSoftHyphen || IsCharAlphaNumericA(static_cast<CHAR>(c))) return CharClass::Letter;
    if (c == 39 || c == 146) return CharClass::Apostrophe;
    return CharClass::Other;
}

std::string_view Stored(std::string_view text) {
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

LONG CountTextChars(std::string_view text) {
    text = Stored(text);
    LONG n = 0;
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++n;
    return n;
}

WORD ByteOfTextChar(std::string_view text, LONG index) {
    text = Stored(text);
    size_t at = 0;
    for (LONG i = 0; i < index && at < text.size(); ++i) at += CharBytes(text, at);
    return static_cast<WORD>(at);
}

LONG TextCharOfByte(std::string_view text, WORD offset) {
    text = Stored(text);
    LONG n = 0;
    size_t at = 0;
    while (at < text.size() && at + CharBytes(text, at) <= offset) {
        at += CharBytes(text, at);
        ++n;
    }
    return n;
}

LONG TextUnitStart(std::string_view text, LONG position, WORD unit, bool next) {
    text = Stored(text);
    std::vector<CharClass> classes;
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at)) classes.push_back(ClassOf(text, at));
    const LONG n = static_cast<LONG>(classes.size());
    const bool spelling = unit == kUnitSpellWordCode;
    auto is = [&](LONG i, CharClass c) { return i >= 0 && i < n && classes[static_cast<size_t>(i)] == c; };
    // A letter, or with spelling an apostrophe between letters.
    auto inWord = [&](LONG i) {
        return is(i, CharClass::Letter) ||
               (spelling && is(i, CharClass::Apostrophe) && is(i - 1, CharClass::Letter) && is(i + 1, CharClass::Letter));
    };
    LONG p = position < 0 ? 0 : position > n ? n : position;
    if (next) {
        if (is(p, CharClass::Field)) return p + 1;
        while (inWord(p)) ++p;
        return p;
    }
    if (is(p, CharClass::Field)) return p;
    if (inWord(p)) {
        while (inWord(p - 1)) --p;
        return p;
    }
    while (p < n && !inWord(p) && !is(p, CharClass::Field)) ++p;
    return p;
}
