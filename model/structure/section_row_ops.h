// Making inherited rows and sections a sheet's own before they change, and
// the guarded entry points that add, delete and retype rows and create and
// delete sections. A row class (0 to 12) groups the (section, row) pairs
// that are made local the same way; three tables say, per class and
// operation, how. Every dispatcher takes the undo mark first and rolls the
// log back to it when anything fails.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

// Operations (the columns of the tables): 0 before a direct write of a
// cell value or a row, 2 before a formula is stored and before rows are
// added, deleted or retyped. Columns 1 and 3 are never requested.
constexpr WORD kLocalizeForWrite = 0;
constexpr WORD kLocalizeForFormula = 2;
constexpr WORD kOperationCount = 4;
constexpr WORD kRowClassCount = 13;
constexpr ErrorCode kErrBadSectionType = 309;
// Class-bit masks: classes 3, 5, 6, 7, 9, 12 and classes 3, 5, 6, 7, 9.
constexpr DWORD kClassesLocalizedOnAdd = 0x974;
constexpr DWORD kClassesLocalizedOnChange = 0x174;

// The row class of a section and row; the mode is the operation (section 1
// row 11 is class 4 for operation 0, class 3 otherwise).
WORD GetRowClass(BYTE section, WORD row, WORD mode);
WORD GetRowClassOfRowType(BYTE section, WORD rowType);
WORD GetRowClassOfSectionBlock(WORD sectionBlockType, WORD rowType);
// The class flag word: the inheritance sources allowed (bits 24 to 27) and
// the class bit 1 << (class - 1).
DWORD GetRowClassFlags(WORD rowClass);

// Section 255: the cursor's current section, row and cell. Does nothing
// unless the row has an inheritance source; result 1 when, after operation
// 0, the sheet still lacks the row.
ErrorCode MakeRowLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD operation, UndoLog* undoLog);
ErrorCode MakeSectionLocal(SheetCursor* cursor, BYTE section, WORD row, WORD operation, UndoLog* undoLog);
// The whole sheet: operation 2 detaches it from its master.
ErrorCode RunSheetOperation(SheetCursor* cursor, WORD operation, UndoLog* undoLog);
// Makes the text group local (used when text runs are split).
ErrorCode LocalizeTextGroupAt(SheetCursor* cursor, UndoLog* undoLog);

// Guarded structural changes.
ErrorCode CreateSectionOfBlockType(SheetCursor* cursor, WORD sectionBlockType, WORD index, UndoLog* undoLog);
ErrorCode DeleteSectionsChecked(SheetCursor* cursor, BYTE section, WORD count, UndoLog* undoLog);
// Row index 65534 appends; the name is used for User and Prop rows.
ErrorCode AddSectionRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, const char* rowName,
                         UndoLog* undoLog);
// Only for User and Prop rows; *nameId receives the row's new name id
// (0xFFFF for other sections).
ErrorCode SetListRowName(SheetCursor* cursor, BYTE section, WORD row, const char* name, WORD* nameId,
                         UndoLog* undoLog);
// One row of a Geometry section goes through the registered vertex removal
// first: it may delete another row in its place or refuse (nothing deleted,
// no error).
ErrorCode DeleteRowsChecked(SheetCursor* cursor, BYTE section, WORD row, WORD count, UndoLog* undoLog);
ErrorCode ChangeRowType(SheetCursor* cursor, BYTE section, WORD row, WORD rowType, UndoLog* undoLog);
