// Sheet styles: setting a sheet's line, fill and text style ids (keeping or
// dropping its own formatting), and reaching every sheet a style change
// affects: the styles based on the changed one (each after its base), the
// master sheets that use any of them and the instances of those masters.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoStylesSet = 329;
constexpr WORD kUndoStyleIdsCleared = 330;
constexpr WORD kUndoStylePropagation = 344;
constexpr WORD kStyleKeep = 0xFFFE;  // in a request: the current id stays
constexpr WORD kStyleNone = 0xFFFF;  // take the group from the master
constexpr ErrorCode kErrNoStyleStore = 2313;

// Style groups and their masks.
constexpr DWORD kStyleGroupLine = 1;
constexpr DWORD kStyleGroupFill = 2;
constexpr DWORD kStyleGroupText = 4;
constexpr DWORD kStyleMaskLine = 0x1000001;
constexpr DWORD kStyleMaskFill = 0x2000002;
constexpr DWORD kStyleMaskText = 0x4000004;

#pragma pack(push, 1)
struct StyleListEntry {
    DWORD group;  // 1, 2 or 4
    WORD style;
};
#pragma pack(pop)
static_assert(sizeof(StyleListEntry) == 6);
using StyleList = std::vector<StyleListEntry>;

// flag: null applies the styles (the changed groups' own rows are cleared);
// 0 keeps the sheet's own formatting (the text rows the new text style would
// supply are first copied in); non-zero applies them.
ErrorCode SetSheetStylesEx(SheetCursor* cursor, WORD line, WORD fill, WORD text, const BYTE* flag, bool restoring,
                           UndoLog* undoLog);
ErrorCode SetSheetStyles(SheetCursor* cursor, WORD line, WORD fill, WORD text, BYTE flag, UndoLog* undoLog);
ErrorCode ClearStyleRows(SheetCursor* cursor, DWORD groupMask, const BYTE* flag, UndoLog* undoLog);
ErrorCode ClearTextSection(SheetCursor* cursor, BYTE section, const BYTE* flag, UndoLog* undoLog);
ErrorCode RecordStyleIdsForUndo(SheetCursor* cursor, DWORD groupMask, UndoLog* undoLog);
ErrorCode QueueStyleGroupRows(BlockRef* store, WORD sheet, DWORD groupMask);

// The styles of the document's style store based on the style in the
// groups of the mask, each after its base, the style itself first.
ErrorCode CollectStyleDependents(StyleList* list, WORD style, DWORD groupMask, DocumentRecord* document);
ErrorCode ListDerivedStyles(DocumentRecord* document, StyleList* list, WORD style, DWORD group);
// The index of the first element naming the line id in group 1, the fill id
// in group 2 or the text id in group 4; -1 for none.
int FindStyleEntry(const StyleList& list, WORD line, WORD fill, WORD text);
ErrorCode PropagateStyleChange(DocumentRecord* document, WORD style, DWORD groupMask);
// Entry 344: undoing or redoing it propagates the style's groups again.
ErrorCode RecordStylePropagationUndo(UndoLog* undoLog, WORD style, DWORD groupMask);
ErrorCode PropagateStyleList(const StyleList& list, DocumentRecord* document, int flag);
// Every sheet of the store whose master is in the sheet list or which uses
// a listed style (every sheet when forced) is recalculated whole.
ErrorCode RecalcStyleUsers(BlockRef* sheetList, const StyleList* styles, BlockRef* store, bool force);
ErrorCode ReplaceStyleEverywhere(DocumentRecord* document, WORD oldStyle, WORD line, WORD fill, WORD text, BYTE* flag,
                                 UndoLog* undoLog);
ErrorCode RecalcMasterUsers(DocumentRecord* document, WORD masterStoreId, WORD masterSheet);
// 1 when a is b or b is a base of a in one of the masked groups; a base
// chain that comes back to a style met before ends there.
int IsStyleBasedOn(DocumentRecord* document, WORD a, WORD b, DWORD groupMask);

// Registers the replays of entries 329, 330 and 344 (start-up).
void RegisterSheetStyles();
