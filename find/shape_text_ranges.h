// The text-range services through which the search reaches the characters
// of a shape's text: lengths and spans as characters (a text field counts
// as one), the stored bytes behind them, units, and the temporary text
// target that the replace-text command edits. Filled at start-up by the
// layer that owns object references; with nothing registered every read
// fails and no text can be searched.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/actions/formula_actions.h"

struct DocumentRecord;
struct BlockRef;

struct ShapeTextRangeServices {
    // Characters of the shape's text; -1 when it cannot be read.
    LONG (*GetShapeTextLength)(const ObjectRef* shape);
    // The span as characters (clamped in place) and the stored bytes behind
    // it; with text, a new global block of the span's single-byte text,
    // closed by a NUL, that the caller frees.
    ErrorCode (*MapTextRange)(const ObjectRef* shape, LONG* first, LONG* end, WORD* byteStart, WORD* byteEnd,
                              HGLOBAL* text);
    // The start of the unit (12 the word of find, 13 the word of spelling)
    // that holds the character position, or with next the start of the
    // unit that follows it.
    ErrorCode (*ShapeTextUnitStart)(const ObjectRef* shape, LONG position, WORD unit, BOOL next, LONG* start);
    // 1 when an embedded text field begins at the byte position.
    BOOL (*IsTextFieldAt)(const ObjectRef* shape, WORD byteStart, WORD byteEnd);
    // The character set of the font that covers the character position.
    ErrorCode (*GetCharSetAt)(const ObjectRef* shape, WORD position, BYTE* charSet);
    // A selection item whose selected range is the span, as the operand of
    // the replace-text command; released by ReleaseTextTarget.
    ErrorCode (*MakeTextTarget)(const ObjectRef* shape, LONG first, LONG end, ObjectHandle* target);
    void (*ReleaseTextTarget)(ObjectHandle target);
    // The document record the reference names, or null.
    DocumentRecord* (*DocumentOfRef)(const ObjectRef* shape);
    // The character index of a stored byte position of the shape's text.
    ErrorCode (*ShapeTextPositionToIndex)(const ObjectRef* shape, WORD position, LONG* index);
    // The object reference of a shape of the container (a page, master or
    // the document's own sheet).
    ErrorCode (*InitShapeRef)(BlockRef* container, WORD shape, ObjectRef* out);
    // Every unit of the shape's text in order, as the unit starts above give
    // them: first and end character pairs, at most room of them. The count
    // there are, or -1 when the text cannot be read.
    LONG (*ShapeTextUnits)(const ObjectRef* shape, WORD unit, LONG* bounds, LONG room);
};

void RegisterShapeTextRanges(const ShapeTextRangeServices* services);
const ShapeTextRangeServices* ShapeTextRanges();
