// Sheet names: a sheet's stored name (a user name in its store's name list
// whose value is the sheet id) or its default name, a kind word, a full stop
// and the sheet id (Sheet.12); parsing default names back; storing and
// changing names.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct UndoLog;

constexpr ErrorCode kErrNameUsedBySheet = 1303;
constexpr int kUniqueSheetNameSize = 32;
// Undo entry of a stored name: the sheet and the name it had before. (Kind
// 328 had no entry of its own.)
constexpr WORD kUndoSheetNameStored = 328;

// Name styles.
constexpr int kNameStyleEmpty = 0;
constexpr int kNameStyleByStore = 1;
constexpr int kNameStyleSheet = 2;
constexpr int kNameStyleSheetLocal = 3;
constexpr int kNameStyleStyle = 4;
constexpr int kNameStylePage = 5;
constexpr int kNameStyleMaster = 6;
constexpr int kNameStyleInstance = 7;
constexpr int kNameStyleInstanceOnly = 8;

// The style a caller's style stands for at a store (1 by the store's block
// type; unknown values are 2).
int GetSheetNameStyle(BlockRef* store, int style);
ErrorCode GetSheetName(BlockRef* store, WORD sheet, WORD relativeTo, char* buffer, int length, bool universal,
                       int style);
ErrorCode FormatSheetName(BlockRef* store, WORD sheet, char* buffer, int length, bool universal, int style);
// The sheet id of a default name of the store's kind ("Sheet.12" in a page
// or master store, "Style.3" among the styles); 0xFFFF for any other text.
WORD ParseDefaultSheetName(BlockRef* store, const char* text);
ErrorCode StoreSheetName(BlockRef* store, WORD sheet, const char* name, UndoLog* undoLog);
ErrorCode SetSheetName(BlockRef* store, WORD sheet, const char* name, UndoLog* undoLog);
ErrorCode MakeUniqueSheetName(const char* name, WORD sheet, char* buffer, int length);

// Fills the names' table of sheet naming (start-up).
void RegisterSheetNaming();
