// The text of a text field, for the layout: a field is 4 bytes of the shape
// text (30, category + 32, code + 32, format + 32) whose characters are made
// when the text is laid out.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "text/field_formats.h"

struct BlockRef;
struct SheetCursor;

constexpr BYTE kFieldEscape = 30;
constexpr size_t kFieldBytes = 4;
constexpr ErrorCode kErrBadField = 2803;
constexpr ErrorCode kErrNoFieldDocument = 2312;

// Field categories (the byte less 32).
constexpr BYTE kFieldCustomFormula = 0;
constexpr BYTE kFieldDateTime = 1;
constexpr BYTE kFieldDocumentInfo = 2;
constexpr BYTE kFieldGeometry = 3;
constexpr BYTE kFieldObjectInfo = 4;
constexpr BYTE kFieldPageInfo = 5;
constexpr BYTE kFieldNotes = 6;

// Writes the field's text into out (size bytes, at most kFieldTextSize; the
// text is cut to 127 bytes on a character boundary). shape is a cursor on the
// shape's sheet with the shape's store; displayedPage the page being drawn
// (for page fields of shapes on background pages), or null. Always 0: a
// field that cannot be made leaves the text empty.
ErrorCode FormatTextField(SheetCursor* shape, BYTE categoryByte, BYTE codeByte, BYTE formatByte, char* out,
                          size_t size, BlockRef* displayedPage);

// The Document Info field of code 0 to 6 from the document's properties
// (the creator, or the user's name when there is none; description,
// directory, file name, keywords, subject, title), cut to size.
struct DocumentPropertiesRecord;
ErrorCode DocumentInfoFieldText(const DocumentPropertiesRecord& record, BYTE code, char* out, size_t size);

// Foreign objects are kept by the drawing of pictures and embedded objects,
// which registers the kind of one (0 metafile, 1 bitmap, 2 embedded or linked
// object, with the link flag). With nothing registered a foreign object's
// Type field is empty.
struct FieldObjectServices {
    bool (*ForeignObjectKind)(BlockRef* store, WORD sheet, BYTE* kind, bool* linked);
};
void RegisterFieldObjectServices(const FieldObjectServices* services);
