// The commands through which every change to the text of shapes goes: 1400
// replaces the selected text (typing, pasting, Automation's Text), 1402
// stands for typing already applied and can only be undone, 1403 inserts a
// text field. They work on the whole texts of the selected shapes or on the
// text ranges selected in one; each edit keeps the run rows in step, logs
// itself in undo entries of its own (349), tells the document's windows and
// fires Automation's text event.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdSetText = 1400;
constexpr WORD kCmdTypingUndo = 1402;
constexpr WORD kCmdInsertField = 1403;

constexpr WORD kUndoTextEdit = 349;
constexpr WORD kTextChangedEvent = 0x2080;

constexpr ErrorCode kErrShapeTextProtected = 1306;  // a shape was passed over: a warning, not an error
constexpr ErrorCode kErrFieldOutOfRange = 2805;
constexpr ErrorCode kErrTooManyFieldRows = 2806;

constexpr BYTE kBackspaceCode = 8;
constexpr BYTE kDeleteCode = 7;

constexpr WORD kWalkTextBytes = 1024;
constexpr WORD kFieldFormulaBytes = 256;
constexpr BYTE kWalkCollecting = 2;
constexpr BYTE kWalkCollected = 1;
constexpr BYTE kWalkManyShapes = 1;  // flags: the selection holds the text of more than one shape
constexpr BYTE kFieldManySelected = 1;

#pragma pack(push, 1)
struct TextWalkRecord {
    WORD size;  // 1042
    BYTE state;
    BYTE flags;
    DWORD wholeText;       // 1: the text replaces whole texts
    DWORD caretDecision;   // of the run rows, kept between do and redo
    WORD backspaces;       // codes that reached beyond the new text
    WORD deletes;
    WORD length;
    BYTE text[kWalkTextBytes];  // closed by a NUL
};
struct FieldRecord {
    BYTE size;  // 16
    BYTE one;
    BYTE zero;
    BYTE flags;
    WORD category, code, format;  // 0xFFFF when unknown
    WORD none;
    DWORD caretDecision;
    BYTE formula[kFieldFormulaBytes];  // compiled; a custom formula field's
};
struct TextEditEntry {  // after the entry's object reference, then the deleted bytes
    WORD sheet;
    WORD position;
    WORD inserted;  // 0 for a deletion
};
#pragma pack(pop)
static_assert(sizeof(TextWalkRecord) == 1042);
static_assert(offsetof(TextWalkRecord, length) == 16 && offsetof(TextWalkRecord, text) == 18);
static_assert(sizeof(FieldRecord) == 272);
static_assert(offsetof(FieldRecord, caretDecision) == 12 && offsetof(FieldRecord, formula) == 16);
static_assert(sizeof(TextEditEntry) == 6);

// {1042, collecting}: everything else zero.
void ClearTextWalkRecord(TextWalkRecord* record);
// A record holding the text (at most 1023 bytes kept) to replace the
// selected text with.
void SetWalkText(TextWalkRecord* record, const BYTE* text, WORD length);

// Called for each text the walk visits, with the cursor on its shape.
using TextWalkCallback = ErrorCode (*)(SheetCursor* cursor, WORD start, WORD end, BYTE selectionFlags, void* record,
                                       UndoLog* undoLog);
// Visits the selected texts: whole texts of shapes (a group gives its text
// shape's), or the selected ranges. Protected items are passed over and
// give 1306 once the walk has ended; the first error stops it.
ErrorCode WalkSelectionText(BlockRef* selection, TextWalkCallback callback, void* record, UndoLog* undoLog);
// Collect (apply false): the first shape's selected text goes into the
// cleared record and *shape is its id (0xFFFF for none). Apply: every text
// is edited with the record's text; protection posts the warning and
// counts as success.
ErrorCode WalkShapeText(BlockRef* selection, TextWalkRecord* record, WORD* shape, bool apply, UndoLog* undoLog);
ErrorCode CollectShapeText(SheetCursor* cursor, WORD start, WORD end, BYTE selectionFlags, void* record,
                           UndoLog* undoLog);
ErrorCode ApplyShapeText(SheetCursor* cursor, WORD start, WORD end, BYTE selectionFlags, void* record,
                         UndoLog* undoLog);

// Applies the backspace and delete codes of a new text to itself, in place:
// with a range selected a first code only deletes the range; a backspace
// takes the character before it (a field is one) or counts against the
// existing text, a delete always counts. The new length.
WORD FilterEditText(BYTE* text, WORD length, bool rangeSelected, WORD* backspaces, WORD* deletes);

ErrorCode InsertTextField(BlockRef* selection, FieldRecord* field, UndoLog* undoLog);
ErrorCode GetSelectedField(BlockRef* selection, FieldRecord* field);

// Checks a record that came from outside within its declared size: the
// size word, a text closed by its NUL in 1024 bytes, a formula ended in 256.
// 200 when it does not hold.
ErrorCode CheckTextWalkRecord(const void* record, size_t size);
ErrorCode CheckFieldRecord(const void* record, size_t size);

WORD SetTextCommand(ActionContext* context, void* parameter);
WORD TypingUndoCommand(ActionContext* context, void* parameter);
WORD InsertFieldCommand(ActionContext* context, void* parameter);

// Registers the three commands and the undo entry's replay (the text
// module's step 2009).
ErrorCode RegisterTextEditCommands();
