// The styles of a document in list and combo boxes: the entries' texts
// (the style's name, and for a sample a blank, one character per value, the
// value + 32, and a marker), the filler that adds them, and the owner
// drawing of an entry with its line, fill or text sample.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct DocumentRecord;

// Parts a style may define.
constexpr DWORD kStylePartLine = 1;
constexpr DWORD kStylePartFill = 2;
constexpr DWORD kStylePartText = 4;

// Sample kinds and the markers that end their entries.
constexpr int kStyleSampleNone = 0;
constexpr int kStyleSampleLine = 1;
constexpr int kStyleSampleFill = 2;
constexpr int kStyleSampleText = 3;
constexpr char kLineSampleMarker = 31;  // six values: pattern, colour, weight (1/300 in), begin, end, arrow size
constexpr char kFillSampleMarker = 30;  // seven: pattern, foreground, background, shadow pattern, its two colours, 0
constexpr char kTextSampleMarker = 29;  // three: bold, italic, underline
constexpr WORD kNoSkippedStyle = 0xFFFF;
constexpr int kStyleEntrySize = 64;
constexpr WORD kStatusPaneStyle = 3;
constexpr WORD kNoPatternBitmap = 1002;

// The skip test: the skipped style itself and every style based on it in
// one of the parts (it could not be their base) are not listed.
bool IsStyleHidden(DocumentRecord* document, WORD style, WORD skip, DWORD parts);

// The entry text of a style: its name (at most 42 characters after a "!",
// else 43), then the sample description of the kind, read from the style's
// rows with inheritance. The text's length.
int StyleEntryText(DocumentRecord* document, WORD style, const char* name, int sampleKind, char* out, int size);

// Adds (without emptying the control) every style of the document that
// defines one of the parts, and with showOthers every other one as "!name"
// (first added under its plain name, then replaced at that index, so that a
// sorted list puts it where its name sorts), item data the style's id; then
// selects the entry of selection. 65535 when the control refuses an entry.
ErrorCode FillStyleList(HWND control, bool isListBox, DocumentRecord* document, DWORD parts, bool showOthers,
                        int sampleKind, WORD skip, LPARAM selection);

// Draws the entry: the sample on the left (3/8 of the width for line and
// fill samples), then the name fitted with an ellipsis; a "!" or "<" name
// without that character in italics, a "!" name in grey; highlight colours
// and a focus rectangle when selected or focused, else the window colours
// when asked. With showInStatus the selected name goes to status pane 3.
// Always 1.
LRESULT DrawStyleEntry(const DRAWITEMSTRUCT* item, DocumentRecord* document, bool showInStatus, bool windowColours);
