// The edited text as laid out in the edit window: its device runs with their
// source ranges, x extents and line tops and bottoms (edit window pixels).
// Line moves, hit testing, the caret's rectangle and the spans of the
// highlight are worked out here from those runs; how a source position in a
// run maps to x and back is measured on the device by the caller's metrics.
#pragma once

#include <vector>

#include "platform/types.h"

struct EditRun {
    WORD source = 0;     // the source position of its first byte
    WORD sourceEnd = 0;  // the source position after its last byte
    INT x = 0, right = 0;
    INT lineTop = 0, lineBottom = 0;
    bool lastOfLine = false;
    bool paragraphEnd = false;
    bool lineBreak = false;  // its line ends with a line break (10 or 14 before its end)
};

struct EditRunMetrics {
    // The device x of a source position inside the run (from its start to its end).
    INT (*xOf)(void* context, size_t run, WORD source) = nullptr;
    // The source position of the run nearest the device x; inside a field's
    // expansion that is the field's own position, and insideField is set.
    WORD (*sourceAt)(void* context, size_t run, INT x, bool* insideField) = nullptr;
    void* context = nullptr;
};

struct EditLines {
    std::vector<EditRun> runs;
    EditRunMetrics metrics;
    INT border = 1;  // pixels between the window's edge and the text area
};

constexpr INT kNoRememberedX = static_cast<INT>(0x80000000u);
// Line-end choices: a position where a line wraps belongs to the next line's
// start (1) or to the end of the line before (2).
constexpr DWORD kLineEndNext = 1, kLineEndPrevious = 2;

// The run that holds the position: the first whose end reaches it; with
// choice 1 a position exactly at a run's end goes to the next run unless the
// run ends its paragraph. -1 without runs or past the last.
int FindRunOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice);
int LineFirstRun(const EditLines& lines, int run);
int LineLastRun(const EditLines& lines, int run);
// The device x of the position (the border without runs).
INT XOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice);

struct EditHit {
    WORD position;
    bool atRunEnd;  // at or past the end of its run's bytes
    bool insideField = false;  // within a field's expansion, which starts at position
};
// The position nearest the point: y above the text gives the first run's
// start, below the last line the end of the last line.
EditHit HitTestEditText(const EditLines& lines, INT x, INT y);
// Where a hit inside a field's expansion leaves the selection's moving end:
// after the field's four bytes for a new selection, and for an extension
// that runs forward from the anchor; at its start for one running back.
WORD HitPositionPastField(const EditHit& hit, bool extend, WORD anchor);

// Home, End, Up, Down, Page Up and Page Down on the moving position; the
// line-end choice and remembered x are read and updated.
struct LineMove {
    WORD position;
    DWORD lineEndChoice;
    INT rememberedX;
};
LineMove MoveByLine(const EditLines& lines, WORD command, WORD position, DWORD lineEndChoice, INT rememberedX,
                    WORD last);

// The caret at the position: x, top and height in edit window pixels; 1 pixel
// wide below 97 pixels per inch, else 2, centred on the position.
RECT CaretRectOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice, INT pixelsPerInch);

// The rectangles, one per line, that cover the text from `from` to `to`.
std::vector<RECT> TextSpanRects(const EditLines& lines, WORD from, WORD to, DWORD lineEndChoice);
bool PointInTextSpan(const EditLines& lines, WORD from, WORD to, DWORD lineEndChoice, POINT point);

// The source spans to invert to turn the drawn highlight into the new one;
// without incremental, the drawn span alone (to take it off).
struct SourceSpan {
    WORD from, to;
};
std::vector<SourceSpan> HighlightChanges(WORD drawnStart, WORD drawnEnd, WORD start, WORD end, bool incremental);
