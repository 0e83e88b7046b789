// The frame of a shape-model operation that writes several cells:
// recalculation off while it writes (on again at the end when it was on),
// an undo mark on entry, and on failure the caller's log taken back to that
// mark only, so the caller's own earlier changes survive.
#pragma once

#include "core/base/errors.h"
#include "formula/recalc/recalc_loop.h"
#include "model/structure/model_undo.h"

struct WriteScope {
    SheetCursor* cursor;
    UndoLog* log;
    int mark;
    bool resumeRecalc;
    WriteScope(SheetCursor* c, UndoLog* undoLog, bool pauseRecalc = true)
        : cursor(c), log(undoLog), mark(UndoMarkOf(undoLog)), resumeRecalc(pauseRecalc && !IsRecalcOff()) {
        if (resumeRecalc) SetRecalcOff(1);
    }
    // Rolls back on failure, resumes recalculation, reports the failure.
    ErrorCode Finish(ErrorCode e, SHORT line) {
        if (e && log) RollBackToMark(log, mark, cursor);
        if (resumeRecalc) {
            resumeRecalc = false;
            ErrorCode on = SetRecalcOff(0);
            if (!e) e = on;
        }
        return e ? ReportError(e, nullptr, line) : 0;
    }
    ~WriteScope() {
        if (resumeRecalc) SetRecalcOff(0);
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
};
