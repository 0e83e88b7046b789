// The text, date and time functions: text made and measured, items of
// delimited lists, values formatted with a picture, a shape's text evaluated
// as a formula, dates and times built, a linked Notes field read, and SETF,
// which writes a formula into another cell during an evaluation. What they
// need of subsystems built later comes through the tables below, filled in
// at those subsystems' start-up.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kNoticeCellFormula = 2107;  // the cell notice SETF queues

// The text engine: the extent of a shape's laid-out text at a maximum line
// width (inches; infinity for none), and the shape's plain text as a new
// string block that the caller deletes. With nothing registered both fail:
// the measures are 0 and EVALTEXT gives 0.
struct ShapeTextServices {
    ErrorCode (*LayoutText)(BlockRef* store, WORD sheet, double maxWidth, double* width, double* height);
    ErrorCode (*GetShapeTextString)(BlockRef* store, WORD sheet, BlockRef** text);
};
void RegisterShapeTextServices(const ShapeTextServices* services);

// The value formatter's pictures: a plain number, a measure in a real unit
// (split into its unit's parts), a text, and the picture's fourth section
// applied with no value (1 when the picture has none). Each gives 0 and the
// text (terminated, cut to size), or an error. With nothing registered every
// formatting fails and FORMAT gives #VALUE!.
struct PictureFormatServices {
    ErrorCode (*FormatNumber)(double value, const char* picture, char* out, int size);
    ErrorCode (*FormatMeasure)(double value, BYTE unit, const char* picture, char* out, int size);
    ErrorCode (*FormatText)(const char* text, const char* picture, char* out, int size);
    ErrorCode (*FormatNoValue)(const char* picture, char* out, int size);
};
void RegisterPictureFormatServices(const PictureFormatServices* services);

// A document's Notes field source, as its owner hands it out: select a field
// by name, describe it, read its value (a text freed with FreeText, or a
// number), and release the source.
struct NotesFieldInfo {
    WORD exists;  // non-zero when the field exists
    WORD kind;    // 0 text, 1 number, 2 date and time
    BYTE unit;    // of a number field
};
struct NotesFieldSource {
    void* context;
    ErrorCode (*SelectField)(void* context, const char* name, WORD flags);
    ErrorCode (*DescribeField)(void* context, NotesFieldInfo* info);
    ErrorCode (*ReadValue)(void* context, char** text, double* number);
    void (*FreeText)(void* context, char* text);
    void (*Release)(void* context);
};

// The documents: the date and time kept in the first date field of the
// document that owns the store, marking the owner of a store changed, and
// the document's Notes field source. With nothing registered there is no
// date (NOW gives #N/A), nothing is marked, and no field is linked.
struct DocumentFunctionServices {
    bool (*DocumentDate)(BlockRef* store, double* serial);
    ErrorCode (*MarkObjectDirty)(BlockRef* store);
    bool (*GetNotesFieldSource)(BlockRef* store, NotesFieldSource* out);
};
void RegisterDocumentFunctionServices(const DocumentFunctionServices* services);

// Storing a formula in a cell, with its undo, dependents and recalculation
// (the engine's storing registers it). With nothing registered SETF writes
// nothing and gives 2100.
struct CellFormulaServices {
    ErrorCode (*SetCellFormula)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const BYTE* formula,
                                UndoLog* undoLog);
};
void RegisterCellFormulaServices(const CellFormulaServices* services);

// DATE's serial day: the year (below 20 in 2000 and on, below 100 in the
// 1900s), months beyond the year carried into it, and a day outside its
// month counted on from the first. 0 and the serial, or #NUM! (68).
BYTE DateSerial(WORD year, SHORT month, SHORT day, double* serial);

// Installs the text, date and time routines into the function table.
void RegisterTextFunctions();
