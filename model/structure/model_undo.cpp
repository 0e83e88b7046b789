/*
 * Writes undo entries behind a fixed four-byte object reference and takes back those past a mark,
 * newest first, so that each handler meets the state its own change left. With a null log,
 * marking, appending and rolling back do nothing.
 */
#include "model/structure/model_undo.h"

#include <cstring>

#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {
constexpr SHORT kLine = 28500;
}

int UndoMarkOf(const UndoLog* log) { return log ? GetUndoMark(log) : 0; }

const BYTE* CurrentModelEntryBytes(UndoLog* log, WORD* size) { return CurrentUndoEntryBytes(log, size); }

ErrorCode RollBackToMark(UndoLog* log, int mark, SheetCursor* cursor) {
    if (!log || !cursor) return 0;
    ObjectCursorPair pair{0, cursor};
    ErrorCode first = 0;
    int n = static_cast<int>(log->entries.size());
    for (int i = n - 1; i >= mark && i >= 0; --i) {
        log->current = i;
        UndoEntryHandler handler = GetUndoEntryHandler(log->entries[static_cast<size_t>(i)].kind);
        WORD e = handler ? handler(log, &pair, nullptr) : 0;
        // Code 1 is not counted as a failure. The first other code is kept for the caller, yet the
        // older entries are still replayed and everything from the mark on is dropped.
        if (e && e != 1 && !first) first = ReportError(e, nullptr, kLine + __LINE__);
    }
    if (n > mark) DropUndoEntries(log, static_cast<DWORD>(n - mark));
    return first;
}

ErrorCode AppendModelUndo(UndoLog* log, WORD kind, const void* bytes, WORD size) {
    if (!log) return 0;
    WORD total = static_cast<WORD>(sizeof kOwnObjectRef + size);
    ErrorCode e = AppendUndoEntry(log, kind, total);
    BYTE* out = e ? nullptr : CurrentUndoEntryBytes(log);
    if (!out) return ReportError(e ? e : kErrNullRef, nullptr, kLine + __LINE__);
    std::memcpy(out, kOwnObjectRef, sizeof kOwnObjectRef);
    std::memcpy(out + sizeof kOwnObjectRef, bytes, size);
    return 0;
}
