// Positions in a shape's text (byte indexes; a text field is one unit of 4
// bytes): characters, words and paragraphs, and the mapping between text
// positions, laid-out runs and device x.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "textlayout/text_drawing.h"

WORD PrevTextPos(const BYTE* text, WORD position);
WORD NextTextPos(const BYTE* text, WORD position);
// kind: 0 before the word's first byte, then 1 letters and digits, 2 other symbols.
bool IsWordChar(BYTE c, BYTE* kind);
WORD WordStart(const BYTE* text, WORD position, bool backward);
WORD WordEnd(const BYTE* text, WORD position, bool extend, bool spelling, bool delimited);
WORD ParagraphStart(const BYTE* text, WORD position, bool stepFirst);
WORD ParagraphEnd(const BYTE* text, WORD position, bool stepFirst);
// Clamps both to the text's length, then widens to whole paragraphs.
void ClampTextRange(const BYTE* text, WORD length, WORD* start, WORD* end);

struct TextPosition {
    WORD source;
    WORD fieldOffset;  // 0xFFFF: not inside a field
    WORD run;
    WORD runOffset;  // 0xFFFF: at or past the run's full length
    WORD walked;
};

// With the text layout open in the context and the shape's text (closed by a NUL).
void PositionAtRun(const TextDrawContext* tdc, WORD run, TextPosition* out);
void AdvanceTextPosition(const TextDrawContext* tdc, const TextSource& source, TextPosition* position, WORD drawn);
void PositionInRun(const TextDrawContext* tdc, const TextSource& source, WORD run, WORD drawn, TextPosition* out);
void PositionOfSource(const TextDrawContext* tdc, const TextSource& source, WORD run, WORD sourcePos,
                      TextPosition* out);
// With the device layout open too: the byte of the run nearest a device x,
// and the device width of the run's first bytes as drawn.
WORD CharIndexAtX(TextDrawContext* tdc, WORD run, INT x, HDC dc);
INT XOfCharIndex(TextDrawContext* tdc, WORD run, WORD count, HDC dc);
