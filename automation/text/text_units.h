// Characters and units of a shape's stored text (code page 1252 bytes, a
// text field one character of four bytes, closed by a NUL or its length):
// the character count, the byte offset of a character and back, and the
// starts of words as find and spelling see them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/types.h"

constexpr WORD kUnitFindWordCode = 12;
constexpr WORD kUnitSpellWordCode = 13;

// A text's characters indexed once (where each starts, and its class), so
// that each question about it costs no more than the answer's own span.
class TextChars {
public:
    TextChars() = default;
    explicit TextChars(std::string_view text);
    // Indexes another text in the room of this one's.
    void Assign(std::string_view text);

    LONG Count() const { return static_cast<LONG>(classes_.size()); }
    WORD ByteOf(LONG index) const;
    LONG CharOfByte(WORD offset) const;
    LONG UnitStart(LONG position, WORD unit, bool next) const;
    // Every unit of the text in order, as first and end character pairs,
    // at most room of them: the count there are, whatever fitted.
    LONG Units(WORD unit, LONG* bounds, LONG room) const;

private:
    enum class Class : BYTE { Other, Letter, Field, Apostrophe };
    // The class of every byte as a character of the active code page.
    static const Class* ByteClasses();
    bool Is(LONG i, Class c) const { return i >= 0 && i < Count() && classes_[static_cast<size_t>(i)] == c; }
    bool InWord(LONG i, bool spelling) const;
    std::vector<WORD> starts_{0};  // one per character, then the end
    std::vector<Class> classes_;
};

LONG CountTextChars(std::string_view text);
// The byte offset of a character index (clamped to the text).
WORD ByteOfTextChar(std::string_view text, LONG index);
// The index of the character that holds a byte offset (the end for an
// offset at or past it).
LONG TextCharOfByte(std::string_view text, WORD offset);
// Without next, the start of the word that holds the character position,
// or of the word after it when the position is not in a word; with next,
// the end of the word that starts there (the position itself when none
// does). A text field is a word of its own; a spelling word keeps an
// apostrophe between letters.
LONG TextUnitStart(std::string_view text, LONG position, WORD unit, bool next);
