/*
 * Runs the page's add, delete and modify layer commands through one phase dispatcher. Each
 * exported command hands RunLayerCommand its record size and a worker; the dispatcher checks the
 * record, opens the action's page, runs the worker and rolls back what it logged if it fails. The
 * workers unpack the record and leave the layer rows to the model functions. Modify Layer also
 * answers the operand phase itself, filling the record with a layer's present state.
 */
#include "dialogs/layers/layer_commands.h"

#include <cstring>
#include <string>

#include "core/base/errors.h"
#include "dialogs/layers/layer_table.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/model_undo.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"

namespace {

// The length is bounded because a name that fills its field has no terminating zero; reading on
// would run into the next fields.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

using LayerWork = ErrorCode (*)(SheetCursor* page, void* record, UndoLog* log);

// The phases the three commands share: 1 and 3 do the work on the page
// (rolled back to the mark on failure), 2 undoes, 9 is enabled with a page,
// 10 describes the record.
WORD RunLayerCommand(ActionContext* context, void* parameter, WORD size, LayerWork work) {
    if (!context) return 0;
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, size, 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, SelectionHeaderOf(ActionSelection(context)) != nullptr); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        WORD given = 0;
        // A null parameter leaves given at 0, so it is refused together with a record that is too
        // short, such as 34 bytes where Delete Layer needs 38.
        if (parameter) std::memcpy(&given, parameter, sizeof given);
        if (given < size) return ReportError(kErrNullPointer, nullptr, __LINE__);
        SheetCursor page;
        if (!OpenActionPage(context, &page)) return 0;
        UndoLog* log = context->undoUnit;
        // Taken before the work, so a failure undoes only this command's entries and keeps those
        // already in the unit. The rollback needs the page cursor and so comes before its release.
        const int mark = UndoMarkOf(log);
        const ErrorCode e = work(&page, parameter, log);
        if (e && log) RollBackToMark(log, mark, &page);
        ReleaseSheetCursor(&page);
        return e;
    }
    default: return 0;
    }
}

ErrorCode AddNamed(SheetCursor* page, void* record, UndoLog* log) {
    const std::string names = Text(static_cast<AddLayerParams*>(record)->names, 32);
    return names.empty() ? 0 : EnsureLayersOnPage(nullptr, page, names.c_str(), log);
}

ErrorCode DeleteNamed(SheetCursor* page, void* record, UndoLog* log) {
    auto* r = static_cast<DeleteLayerParams*>(record);
    const std::string name = Text(r->name, 32);
    WORD row = 0xFFFF;
    if (FindLayerByName(page, name.c_str(), false, &row) != 0) return ReportError(kErrNoElement, nullptr, __LINE__);
    DWORD removeShapes;
    std::memcpy(&removeShapes, &r->removeShapes, sizeof removeShapes);
    return DeleteLayer(page, row, removeShapes ? 0 : 1, log);
}

// The present state is read first: that refuses an index that cannot be read before a write, and
// supplies the name kept when the record's is empty. The flags and colour are replaced as a set,
// so the caller must also fill in those it wants unchanged.
ErrorCode ModifyIndexed(SheetCursor* page, void* record, UndoLog* log) {
    auto* r = static_cast<ModifyLayerParams*>(record);
    WORD index;
    std::memcpy(&index, &r->index, sizeof index);
    char name[33] = {};
    LayerProperties p{};
    if (ErrorCode e = GetLayerProperties(page, index, name, sizeof name, &p)) return ReportError(e, nullptr, __LINE__);
    const std::string given = Text(r->name, 32);
    p.visible = r->visible, p.print = r->print, p.active = r->active, p.locked = r->lock;
    p.snap = r->snap, p.glue = r->glue, p.color = r->colour;
    return SetLayerProperties(page, index, given.empty() ? name : given.c_str(), p, log);
}

}  // namespace

WORD AddLayerCommand(ActionContext* context, void* parameter) {
    return RunLayerCommand(context, parameter, sizeof(AddLayerParams), AddNamed);
}

WORD DeleteLayerCommand(ActionContext* context, void* parameter) {
    return RunLayerCommand(context, parameter, sizeof(DeleteLayerParams), DeleteNamed);
}

WORD ModifyLayerCommand(ActionContext* context, void* parameter) {
    if (context && context->phase == kPhaseOperand) {
        auto* r = static_cast<ModifyLayerParams*>(parameter);
        SheetCursor page;
        if (!r || !OpenActionPage(context, &page)) return 0;
        WORD index;
        std::memcpy(&index, &r->index, sizeof index);
        char name[33] = {};
        LayerProperties p{};
        const ErrorCode e = GetLayerProperties(&page, index, name, sizeof name, &p);
        ReleaseSheetCursor(&page);
        if (e) return ReportError(e, nullptr, __LINE__);
        r->size = sizeof *r;
        std::memset(r->name, 0, sizeof r->name);
        // At most 31 characters are copied, so the last zero set by memset stays as the
        // terminator.
        std::memcpy(r->name, name, strnlen(name, sizeof r->name - 1));
        r->visible = p.visible, r->print = p.print, r->active = p.active, r->lock = p.locked;
        r->snap = p.snap, r->glue = p.glue, r->colour = p.color;
        return 0;
    }
    return RunLayerCommand(context, parameter, sizeof(ModifyLayerParams), ModifyIndexed);
}
