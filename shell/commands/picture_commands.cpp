/*
 * Runs picture export and import as command handlers over one fixed-size request record. Each path
 * checks the record before its fields are used, shows the wait cursor, then calls a slot of the
 * table in g_exchange and reports a failure once. Export picks its slot by the first byte of the
 * filter entry; import picks it by phase, so do, undo and redo share one ending in RunStep.
 */
#include "shell/commands/picture_commands.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "shell/actions/action.h"
#include "shell/commands/edit_commands.h"
#include "shell/shell_services.h"

namespace {

// Borrowed from the caller of RegisterPictureExchangeServices, so the table must stay alive. Until
// then X() hands out kNone, whose slots are null.
const PictureExchangeServices* g_exchange = nullptr;
const PictureExchangeServices kNone{};

}  // namespace

PLEXA_SERVICE_TABLE(PictureExchangeServices, g_exchange);

namespace {

constexpr SHORT kLine = 28900;
WORD Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const PictureExchangeServices& X() { return g_exchange ? *g_exchange : kNone; }

void Describe(void* parameter) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    // Sets the size that IsExportRequestSound later demands, so both must follow the same struct.
    p->parameterSize = sizeof(ExportRequest);
    p->flags |= kPropWaitCursor;
}

void WaitCursor() {
    if (ShellUi() && ShellUi()->ShowWaitCursor) ShellUi()->ShowWaitCursor();
}

using Step = ErrorCode (*)(ActionContext*, ExportRequest*);
// The record is checked before the slot: a bad request is reported as such even when no service is
// registered.
WORD RunStep(ActionContext* c, void* parameter, Step step) {
    if (!IsExportRequestSound(parameter, sizeof(ExportRequest))) return Fail(kErrBadRecord, __LINE__);
    if (!step) return Fail(kErrNoSuchOperation, __LINE__);
    WaitCursor();
    const ErrorCode e = step(c, static_cast<ExportRequest*>(parameter));
    return e ? Fail(e, __LINE__) : 0;
}

}  // namespace

void RegisterPictureExchangeServices(const PictureExchangeServices* services) { g_exchange = services; }
const PictureExchangeServices* PictureExchange() { return g_exchange; }

bool IsExportRequestSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(ExportRequest)) return false;
    const auto* r = static_cast<const ExportRequest*>(bytes);
    // The search covers the whole 265-byte field, so a path may have 264 characters at most before
    // its terminator.
    return r->size == sizeof(ExportRequest) && std::memchr(r->path, 0, sizeof r->path) != nullptr;
}

// Acts in the do phase alone; enable, undo and redo return 0 without touching the parameter.
WORD ExportCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    if (c->phase == kPhaseDescribe) {
        Describe(parameter);
        return 0;
    }
    if (c->phase != kPhaseDo) return 0;
    if (!IsExportRequestSound(parameter, sizeof(ExportRequest))) return Fail(kErrBadRecord, __LINE__);
    auto* r = static_cast<ExportRequest*>(parameter);
    WaitCursor();
    const PictureExchangeServices& x = X();
    if (r->findFilter) {
        if (!x.FindExportFilter) return Fail(kErrNoSuchOperation, __LINE__);
        // Overwrites the caller's filter entry, so the kind must be read after this call.
        if (ErrorCode e = x.FindExportFilter(r->path, r->filter)) return Fail(e, __LINE__);
    }
    const BYTE kind = r->filter[0];
    // Stays in force when the kind is neither 2 nor 4: nothing is exported and this code goes to
    // Fail.
    ErrorCode e = kErrCancel;
    if (kind == kFilterKindOther) e = x.ExportOtherKind ? x.ExportOtherKind(c, r) : kErrNoSuchOperation;
    else if (kind == kFilterKindGraphics) e = x.ExportThroughMetafile ? x.ExportThroughMetafile(c, r) : kErrNoSuchOperation;
    return e ? Fail(e, __LINE__) : 0;
}

WORD ImportCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    const PictureExchangeServices& x = X();
    switch (c->phase) {
    case kPhaseDescribe: Describe(parameter); return 0;
    case kPhaseEnable: {
        const EditBodyServices* edit = EditBodies();
        // Import is greyed while text is being edited. Without the edit services the answer is no
        // editing, so it is enabled.
        const bool editing = edit && edit->IsTextEdited && edit->IsTextEdited(c);
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = editing ? 0 : kStateEnabled;
        return 0;
    }
    case kPhaseDo: return RunStep(c, parameter, x.ImportPicture);
    // Undo and redo get the same record as the do phase, whose shapeId and undoIndex fields carry
    // what import noted there.
    case kPhaseUndo: return RunStep(c, parameter, x.RemoveImportedPicture);
    case kPhaseRedo: return RunStep(c, parameter, x.RestoreImportedPicture);
    default: return 0;
    }
}

void RegisterPictureCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdExport, &ExportCommand},
        {kCmdExportBody, &ExportCommand},
        {kCmdImport, &ImportCommand},
    };
    // The count must match the rows above.
    RegisterCommandTable(kRecords, 3);
}
