/*
 * Runs commands through their handlers and keeps the undo and redo stack. BeginAction fills a
 * context from the arguments or by asking the windows, and RunAction sends it down the recorded or
 * the unrecorded path. The recorded path stores the context, its parameter and result blocks, an
 * operand copy and an undo unit as one record. UndoOrRedo later rebuilds a context from that
 * record and calls the same handler with another phase. All of this shares one state object, whose
 * replayBusy flag keeps the stack from being changed while a record is being made or replayed.
 * Blocks stay on a loose list until a record adopts them or they are freed.
 */
#include "shell/actions/action.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/actions/undo.h"

namespace {

// One action record of the undo stack: a copy of the context with the
// blocks it keeps.
struct ActionRecord {
    // Its block pointers only mirror parameter and result below, which own the blocks; its custom
    // command counts as one reference held by the record.
    ActionContext context;
    // Looked up before the handler first runs and kept, so that undo and redo mark the same
    // document part as changed.
    WORD targetType;
    WORD targetIndex;
    std::unique_ptr<ActionBlock> parameter;
    std::unique_ptr<ActionBlock> result;
    ObjectHandle operandCopy;  // 0 when absent
    // Owned through a plain pointer: erasing the record does not delete it, so whoever removes a
    // record calls DeleteUndoUnit first.
    UndoUnit* unit;
};

// The whole state of the layer. Records form one vector: the undoable ones first, then the undone
// ones.
struct UndoStackState {
    bool rootExists = false;
    bool stackExists = false;
    std::vector<std::unique_ptr<ActionRecord>> records;  // oldest first, redo records at the end
    // Length of the redo tail. With 5 records and a count of 2, records 0 to 2 can be undone and 3
    // and 4 redone; the next undo takes 2, the next redo takes 3.
    DWORD redoCount = 0;
    // Held while a record is made, replayed or repeated. RunAction refuses commands without
    // kPropNoUndo during that time, because they would drop records that are in use.
    bool replayBusy = false;
    // Set by a handler to hand over to another command; 0 means none.
    WORD nextCommandId = 0;
    // Raised during a command; RunAction clears it before each pass and afterwards drops older
    // records if it was set.
    bool windowClosed = false;
    WORD nestingDepth = 0;
    WORD maxUndo = kDefaultMaxUndo;
};

UndoStackState g;

// Blocks the action layer made for a context and nobody owns yet.
struct LooseBlocks {
    // Owning pointers: a block leaves the list either deleted by DeleteLoose or handed to a record
    // by AdoptLoose.
    std::vector<ActionBlock*> blocks;
};
LooseBlocks g_loose;

// The data is zero-filled, so a parameter block still needs its size written into the first WORD.
// Size 0 gives an empty block, as used for results.
ActionBlock* NewLooseBlock(WORD type, size_t size) {
    auto* b = new ActionBlock;
    b->type = type;
    b->data.assign(size, 0);
    g_loose.blocks.push_back(b);
    return b;
}

// Compares pointers only, so it tells a block owned by a record from one that a context must free.
bool IsLoose(const ActionBlock* b) {
    for (ActionBlock* p : g_loose.blocks)
        if (p == b) return true;
    return false;
}

// Does nothing for a block that is not on the list, which leaves blocks owned by a record or a
// caller alone.
void DeleteLoose(ActionBlock* b) {
    for (auto it = g_loose.blocks.begin(); it != g_loose.blocks.end(); ++it)
        if (*it == b) {
            g_loose.blocks.erase(it);
            delete b;
            return;
        }
}

// Takes a loose block into a record's ownership.
std::unique_ptr<ActionBlock> AdoptLoose(ActionBlock* b) {
    // A block that is not loose yields null, so ownership can never be taken twice.
    for (auto it = g_loose.blocks.begin(); it != g_loose.blocks.end(); ++it)
        if (*it == b) {
            g_loose.blocks.erase(it);
            return std::unique_ptr<ActionBlock>(b);
        }
    return nullptr;
}

// Each context or record that stores a custom command holds its own reference; a plain struct copy
// of a context adds none, so every copy that is to be released later needs this call.
void AddRefCustom(void* item) {
    const CustomCommandServices* c = CustomCommands();
    if (item && c && c->AddRef) c->AddRef(item);
}

void ReleaseCustom(void* item) {
    const CustomCommandServices* c = CustomCommands();
    if (item && c && c->Release) c->Release(item);
}

// Clearing the pointer makes a second release harmless, which the overlapping cleanup in RunAction
// and EndAction relies on.
void ReleaseContextCustom(ActionContext* ctx) {
    ReleaseCustom(ctx->customCommand);
    ctx->customCommand = nullptr;
}

// A parameter record begins with its own size in bytes as a WORD. The copy avoids any alignment
// demand on the caller's buffer; the pointer must be non-null with at least 2 readable bytes.
WORD RecordSize(const void* record) {
    WORD size;
    std::memcpy(&size, record, sizeof(size));
    return size;
}

DWORD Undoable() { return static_cast<DWORD>(g.records.size()) - g.redoCount; }

// Like the helpers below, this tolerates a missing service table or a missing entry in it and then
// answers null or 0.
DocumentRecord* DocumentOfObject(ObjectHandle object) {
    const DocumentServices* d = Documents();
    return (object && d && d->DocumentOfObject) ? d->DocumentOfObject(object) : nullptr;
}

HWND FrameWindow() {
    const WindowRecordServices* w = WindowRecords();
    return (w && w->GetFrameWindow) ? w->GetFrameWindow() : 0;
}

HWND ActiveWindow() {
    const WindowRecordServices* w = WindowRecords();
    return (w && w->GetActiveWindow) ? w->GetActiveWindow() : 0;
}

WORD WindowKind(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    return (window && w && w->GetWindowKind) ? w->GetWindowKind(window) : 0;
}

void* ObjectOfWindow(HWND window) { return window ? GetWindowObject(window) : nullptr; }

void ShowWait() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ShowWaitCursor) ui->ShowWaitCursor();
}

// Marks the document changed as the command's level says.
void MarkChanged(const CommandProperties& props, const ActionContext& ctx, WORD targetType, WORD targetIndex) {
    const DocumentServices* d = Documents();
    if (!d) return;
    if (props.level >= kLevelTarget) {
        if (d->MarkDocumentPartDirty && ctx.document) d->MarkDocumentPartDirty(ctx.document, targetType, targetIndex);
    } else if (props.level == kLevelWindow) {
        if (d->MarkWindowSheetDirty && ctx.commandWindow) d->MarkWindowSheetDirty(ctx.commandWindow);
    } else if (props.level == kLevelDocument) {
        if (d->MarkDocumentDirty && ctx.document) d->MarkDocumentDirty(ctx.document);
    }
}

// Gives null for an empty block too, so a handler sees either real data or null.
void* ParameterData(ActionBlock* b) { return (b && !b->data.empty()) ? b->data.data() : nullptr; }

// Rebuilds a record's context into ctx: the copy, a reference on the custom
// object, and its blocks and undo unit reopened.
void LoadActionRecord(ActionRecord& r, ActionContext* ctx) {
    *ctx = r.context;
    // Borrowed pointers. As these blocks are not on the loose list, FreeLooseContextBlocks would
    // only clear them and not delete them.
    ctx->parameterRecord = r.parameter.get();
    ctx->resultRecord = r.result.get();
    ctx->operand = r.operandCopy;
    ctx->undoUnit = r.unit;
    if (r.unit) ReopenUndoUnitLogs(r.unit);
    AddRefCustom(ctx->customCommand);
}

// Releases what LoadActionRecord took (the blocks stay with the record).
void ReleaseLoadedContext(ActionContext* ctx) {
    // Drops the reference taken on loading; the record's own reference stays until the record
    // itself goes.
    ReleaseContextCustom(ctx);
    ctx->parameterRecord = nullptr;
    ctx->resultRecord = nullptr;
    ctx->undoUnit = nullptr;
}

// Deletes a record after calling its handler with the phase (5 or 6).
void DropRecord(size_t index, WORD phase) {
    // The handler gets its call while the blocks, unit and operand copy still exist, so it can
    // free what they refer to. Its return value is ignored: the record goes in any case. The
    // reference r ends with the erase, which therefore comes last.
    ActionRecord& r = *g.records[index];
    ActionContext ctx;
    LoadActionRecord(r, &ctx);
    CallCommandHandler(&ctx, ctx.commandId, phase, ParameterData(r.parameter.get()));
    ReleaseLoadedContext(&ctx);
    ReleaseCustom(r.context.customCommand);
    if (r.unit) DeleteUndoUnit(r.unit);
    const SheetServices* s = Sheets();
    if (r.operandCopy && s && s->DeleteSelection) s->DeleteSelection(r.operandCopy);
    g.records.erase(g.records.begin() + static_cast<std::ptrdiff_t>(index));
}

// Drops the oldest records, limited to the undoable ones so the redo tail is never touched. The
// index stays 0 because each erase moves the next oldest record to the front.
void TrimUndoRecords(DWORD n) {
    DWORD undoable = Undoable();
    if (n > undoable) n = undoable;
    for (DWORD i = 0; i < n; ++i) DropRecord(0, kPhaseRelease);
}

// Works from the end backwards. The count is lowered after each drop, so Undoable() is right again
// once the loop moves on.
void DiscardRedoRecords() {
    while (g.redoCount > 0) {
        DropRecord(g.records.size() - 1, kPhaseReleaseRedo);
        --g.redoCount;
    }
}

// Gives the context a parameter block of its own. A declared size of 0 means no block, and
// kParamAnySize takes the size from the caller's first WORD. A declared size of 12 without caller
// data gives 12 zero bytes with 12 in the first WORD.
WORD AttachParameterRecord(WORD declared, ActionContext* ctx, const void* caller) {
    // A block already in place is checked, not replaced; caller data on top of it would be
    // ambiguous and is refused.
    if (ctx->parameterRecord) {
        if (caller) return ReportError(kErrBadRecord, nullptr, 301);
        const ActionBlock* b = ctx->parameterRecord;
        if (declared >= 1 && declared <= 65534 && (b->data.size() < 2 || RecordSize(b->data.data()) != declared))
            return ReportError(kErrBadRecord, nullptr, 302);
        return 0;
    }
    WORD size = declared;
    if (declared == kParamAnySize) {
        if (!caller) return ReportError(kErrBadRecord, nullptr, 303);
        size = RecordSize(caller);
        if (size < 2) return ReportError(kErrBadRecord, nullptr, 304);
    } else if (declared != 0 && caller && RecordSize(caller) != declared) {
        return ReportError(kErrBadRecord, nullptr, 305);
    }
    if (size == 0) return 0;
    ActionBlock* b = NewLooseBlock(kParameterBlockType, size);
    if (caller) std::memcpy(b->data.data(), caller, size);
    // Written even after the copy, so the size WORD is also right in a block made without caller
    // data.
    std::memcpy(b->data.data(), &size, sizeof(size));
    ctx->parameterRecord = b;
    return 0;
}

// Gives a command with kPropResultRecord a loose result block: a deep copy of the given one, or an
// empty one. Other commands get none, and a given block is then ignored.
WORD AttachResultRecord(const CommandProperties& props, ActionContext* ctx, const ActionBlock* given) {
    if (!(props.flags & kPropResultRecord)) return 0;
    if (ctx->resultRecord) {
        if (given && given != ctx->resultRecord) return ReportError(kErrBadRecord, nullptr, 306);
        return 0;
    }
    ActionBlock* b = NewLooseBlock(kResultBlockType, 0);
    if (given) {
        std::unique_ptr<ActionBlock> copy = CopyActionBlock(*given);
        b->data = std::move(copy->data);
        b->children = std::move(copy->children);
        b->type = kResultBlockType;
    }
    ctx->resultRecord = b;
    return 0;
}

// Deletes only blocks still on the loose list, but clears both pointers either way, so a block
// owned by a record survives and the context no longer refers to it.
void FreeLooseContextBlocks(ActionContext* ctx) {
    if (ctx->parameterRecord && IsLoose(ctx->parameterRecord)) DeleteLoose(ctx->parameterRecord);
    if (ctx->resultRecord && IsLoose(ctx->resultRecord)) DeleteLoose(ctx->resultRecord);
    ctx->parameterRecord = nullptr;
    ctx->resultRecord = nullptr;
}

// Calls the handler without an undo record and without marking the document changed. The caller's
// parameter is passed directly, so the handler's changes to it are seen at once. The context's
// custom reference is released on every path out.
WORD RunUnrecordedAction(WORD phase, const CommandProperties& props, ActionContext* ctx, void* parameter,
                         ActionBlock* result) {
    ActionBlock* temp = nullptr;
    ActionBlock* tempResult = nullptr;
    void* data = parameter;
    WORD declared = props.parameterSize;
    WORD err = 0;
    if (!parameter) {
        // Without caller data the context's own block is used, then a zero-filled one of the
        // declared size. A command that takes any size cannot be given a default, hence the error.
        if (ctx->parameterRecord) {
            data = ParameterData(ctx->parameterRecord);
        } else if (declared == kParamAnySize) {
            err = ReportError(kErrBadRecord, nullptr, 310);
        } else if (declared != 0) {
            temp = NewLooseBlock(kParameterBlockType, declared);
            std::memcpy(temp->data.data(), &declared, sizeof(declared));
            data = temp->data.data();
        }
    } else if (declared != 0 && declared != kParamAnySize && RecordSize(parameter) != declared) {
        err = ReportError(kErrBadRecord, nullptr, 311);
    }
    if (!err) {
        if ((props.flags & kPropResultRecord) && !result) result = tempResult = NewLooseBlock(kResultBlockType, 0);
        // The result block is lent to the context for this one call. Putting the old pointer back
        // keeps the context from pointing at a temporary that is deleted below.
        ActionBlock* savedResult = ctx->resultRecord;
        if (result) ctx->resultRecord = result;
        err = CallCommandHandler(ctx, ctx->commandId, phase, data);
        ctx->resultRecord = savedResult;
    }
    if (temp) DeleteLoose(temp);
    if (tempResult) DeleteLoose(tempResult);
    ReleaseContextCustom(ctx);
    return err;
}

// Runs a command on copies that can be kept for undo. The record stays only if the handler
// succeeds, did something and its results could be returned; kept tells the caller so.
WORD RunRecordedAction(const CommandProperties& props, ActionContext* ctx, void* parameter, ActionBlock* result,
                       bool* kept) {
    *kept = false;
    // The flag stays set during the handler, so a nested command must carry kPropNoUndo to run.
    if (g.replayBusy) return ReportError(kErrReplayBusy, nullptr, 320);
    g.replayBusy = true;

    // The record's own copies: parameter, result, operand and a new undo unit.
    WORD err = AttachParameterRecord(props.parameterSize, ctx, parameter);
    if (!err) err = AttachResultRecord(props, ctx, result);
    ObjectHandle operandCopy = 0;
    const SheetServices* s = Sheets();
    // Only a selection can be copied for the record, so any other operand fails here, before the
    // handler has changed anything.
    if (!err && ctx->operand) {
        if (!s || !s->IsSelectionBlock || !s->IsSelectionBlock(ctx->operand))
            err = ReportError(kErrOperandNotSelection, nullptr, 321);
        else if (!s->CopySelection || (err = s->CopySelection(ctx->operand, &operandCopy)) != 0 || !operandCopy)
            err = ReportError(err ? err : kErrOperandNotSelection, nullptr, 322);
    }
    UndoUnit* unit = nullptr;
    if (!err) err = CreateUndoUnit(&unit);
    if (err) {
        // Nothing is on the stack yet, so the loose blocks, operand copy and unit are undone by
        // hand and the busy flag is released.
        FreeLooseContextBlocks(ctx);
        if (operandCopy && s && s->DeleteSelection) s->DeleteSelection(operandCopy);
        if (unit) DeleteUndoUnit(unit);
        g.replayBusy = false;
        return err;
    }
    // The handler works on the copy that the record will keep; the caller's handle is put back at
    // the end.
    ObjectHandle callerOperand = ctx->operand;
    if (operandCopy) ctx->operand = operandCopy;
    ctx->undoUnit = unit;

    auto record = std::make_unique<ActionRecord>();
    record->targetType = kNoTargetType;
    record->targetIndex = 0xFFFF;
    // Asked before the handler runs, as the command itself may move or delete the target.
    if (ctx->targetRecord[0]) {
        const DocumentServices* d = Documents();
        WORD type = kNoTargetType, index = 0xFFFF;
        if (d && d->GetObjectTypeAndIndex && d->GetObjectTypeAndIndex(ctx->targetRecord[0], &type, &index) == 0) {
            record->targetType = type;
            record->targetIndex = index;
        }
    }
    record->operandCopy = operandCopy;
    record->unit = unit;
    // The slot after the last undoable record and before the redo tail; with 4 records and 1 to
    // redo this is index 3.
    size_t position = g.records.size() - g.redoCount;
    // Stays valid when the vector grows or shifts, since only the owning pointers move and not the
    // record.
    ActionRecord* r = record.get();
    g.records.insert(g.records.begin() + static_cast<std::ptrdiff_t>(position), std::move(record));

    err = CallCommandHandler(ctx, ctx->commandId, kPhaseDo, ParameterData(ctx->parameterRecord));
    bool nothingDone = (ctx->resultFlags & kResultNothingDone) != 0;
    // Also done when the handler returned an error, unless it reported that nothing was done.
    if (!nothingDone) MarkChanged(props, *ctx, r->targetType, r->targetIndex);

    if (!err && !nothingDone) {
        // Results go back to the caller.
        if (parameter && ctx->parameterRecord) {
            // The handler wrote to the context's copy, so the bytes go back to the caller, but
            // only if the size still equals the one in the caller's first WORD; otherwise the
            // buffer might not hold them.
            ActionBlock* kp = ctx->parameterRecord;
            if (kp->data.size() == RecordSize(parameter))
                std::memcpy(parameter, kp->data.data(), kp->data.size());
            else
                err = ReportError(kErrBadRecord, nullptr, 323);
        }
        if (!err && (props.flags & kPropResultRecord) && (props.flags & kPropCopyResult) && result) {
            if (!ctx->resultRecord) {
                err = ReportError(kErrBadRecord, nullptr, 324);
            } else {
                // Only the children are replaced, by deep copies; the caller's block keeps its own
                // type and data.
                result->children.clear();
                for (const auto& c : ctx->resultRecord->children) result->children.push_back(CopyActionBlock(*c));
            }
        }
    }

    // Find the record again: the handler may have run nested actions.
    size_t at = 0;
    while (at < g.records.size() && g.records[at].get() != r) ++at;
    if (!err && !nothingDone && at < g.records.size()) {
        // The context is stored after the handler ran, so undo sees what the handler left in it.
        // The block pointers are then set again from the adopted blocks.
        r->context = *ctx;
        r->parameter = ctx->parameterRecord ? AdoptLoose(ctx->parameterRecord) : nullptr;
        r->result = ctx->resultRecord ? AdoptLoose(ctx->resultRecord) : nullptr;
        r->context.parameterRecord = r->parameter.get();
        r->context.resultRecord = r->result.get();
        r->context.operand = operandCopy;
        r->context.undoUnit = unit;
        // The record's own reference, as ctx gives up its reference a few steps below.
        AddRefCustom(r->context.customCommand);
        // The record owns the blocks now, so the context must let go of them.
        ctx->parameterRecord = nullptr;
        ctx->resultRecord = nullptr;
        *kept = true;
    } else {
        FreeLooseContextBlocks(ctx);
        if (operandCopy && s && s->DeleteSelection) s->DeleteSelection(operandCopy);
        DeleteUndoUnit(unit);
        if (at < g.records.size()) g.records.erase(g.records.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ctx->undoUnit = nullptr;
    ctx->operand = callerOperand;
    ReleaseContextCustom(ctx);
    g.replayBusy = false;
    // Comes after the busy flag is cleared, since dropping records calls handlers. With a maximum
    // of 3, a fourth record causes the oldest one to be dropped; with 0 the new record goes at
    // once.
    if (!err && Undoable() > g.maxUndo) TrimUndoRecords(Undoable() - g.maxUndo);
    return err;
}

// Calls the handler for undo or redo on a temporary context. Handles refreshed here change only
// that context, not the stored record.
WORD ReplayActionRecord(ActionRecord& r, WORD phase) {
    ActionContext ctx;
    LoadActionRecord(r, &ctx);
    if (r.unit) {
        // Each log of the unit, and then the unit itself, is positioned before the handler reads
        // it; the direction of the replay selects the last argument.
        for (UndoLogSlot& slot : r.unit->slots)
            if (slot.log) SeekUndoEntry(slot.log, 0, phase == kPhaseUndo ? 7 : 4);
        SeekUndoEntry(r.unit, 0, phase == kPhaseUndo ? 7 : 4);
    }
    const WindowRecordServices* w = WindowRecords();
    if (ctx.commandWindow && ctx.targetRecord[0] && w && w->RefreshTargetObject)
        w->RefreshTargetObject(ctx.commandWindow, &ctx.targetRecord[0]);
    if (ctx.operandWindow && ctx.operand && w && w->RefreshOperand) w->RefreshOperand(ctx.operandWindow, &ctx.operand);
    // The stored flags come from the first run and would otherwise be taken for this one's answer.
    ctx.resultFlags = 0;
    WORD err = CallCommandHandler(&ctx, ctx.commandId, phase, ParameterData(r.parameter.get()));
    if (!err && !(ctx.resultFlags & kResultNothingDone)) {
        CommandProperties props;
        GetCommandProperties(ctx.commandId, &props);
        MarkChanged(props, ctx, r.targetType, r.targetIndex);
    }
    ReleaseLoadedContext(&ctx);
    return err;
}

// Brings the command's window to the front and shows its target and operand again. UndoOrRedo
// calls it before a redo but after a successful undo.
void RestoreActionView(ActionRecord& r) {
    const WindowRecordServices* w = WindowRecords();
    const ActionContext& c = r.context;
    if (c.commandWindow && c.commandWindow != ActiveWindow() && w && w->ActivateWindow) w->ActivateWindow(c.commandWindow);
    CommandProperties props;
    GetCommandProperties(c.commandId, &props);
    // The messages get local copies, so a window that writes to its argument cannot alter the
    // record.
    DWORD target[10];
    std::memcpy(target, c.targetRecord, sizeof(target));
    if (props.level >= kLevelTarget) {
        if (c.operandWindow) SendObjectMessage(c.operandWindow, kMsgRestoreOperandView, target);
        if (c.commandWindow) SendObjectMessage(c.commandWindow, kMsgShowTargetRecord, target);
    }
    if (r.operandCopy && c.operandWindow) {
        ObjectHandle operand = r.operandCopy;
        SendObjectMessage(c.operandWindow, kMsgShowOperand, &operand);
    }
}

}  // namespace

// Copies the whole tree of children. The result belongs to the caller and is not on the loose
// list.
std::unique_ptr<ActionBlock> CopyActionBlock(const ActionBlock& source) {
    auto b = std::make_unique<ActionBlock>();
    b->type = source.type;
    b->data = source.data;
    for (const auto& c : source.children) b->children.push_back(CopyActionBlock(*c));
    return b;
}

// The table's entry comes first, then the handler gets the same structure in its describe phase
// and can adjust it for this context.
WORD GetActionProperties(WORD id, ActionContext* context, CommandProperties* properties) {
    WORD err = GetCommandProperties(id, properties);
    if (err) return err;
    return CallCommandHandler(context, id, kPhaseDescribe, properties);
}

// Fills a context only as far as the command's level asks. On success the context holds a custom
// reference and must be run or given to EndAction; on failure that reference is already released.
WORD BeginAction(WORD id, WORD source, ObjectHandle operand, const DWORD* targetRecord, DocumentRecord* document,
                 HWND operandWindow, HWND commandWindow, void* customCommand, CommandProperties* properties,
                 ActionContext* context) {
    if (!context || !properties) return ReportError(kErrNullRef, nullptr, 330);
    std::memset(context, 0, sizeof(*context));
    context->commandId = id;
    context->source = source;
    context->frameWindow = FrameWindow();
    context->customCommand = customCommand;
    AddRefCustom(customCommand);

    // Missing windows fall back in order: the command window to the active one, the operand window
    // to the command window. They are set before the properties are asked for, so the describe
    // phase can use them.
    context->commandWindow = commandWindow ? commandWindow : ActiveWindow();
    context->operandWindow = operandWindow ? operandWindow : context->commandWindow;
    context->windowObject = ObjectOfWindow(context->commandWindow);

    WORD err = GetActionProperties(id, context, properties);
    // A command without a level needs no document, target or operand. The repeat command is
    // excepted and gets all three whatever its level, since the command to be repeated may need
    // them.
    if (!err && !(properties->level == kLevelNone && id != kCmdRepeat)) {
        if (targetRecord) {
            // The first DWORD of a target record is an object handle, and its document must match
            // the one passed in. An explicit target thus decides the document; next comes the
            // document argument, then the window's object.
            DocumentRecord* d = DocumentOfObject(targetRecord[0]);
            if (!targetRecord[0] || !d || (document && d != document))
                err = ReportError(kErrNoTargetDocument, nullptr, 331);
            else
                context->document = d;
        } else if (document) {
            context->document = document;
        } else {
            const WindowRecordServices* w = WindowRecords();
            if (context->windowObject && w && w->DocumentOfWindowObject)
                context->document = w->DocumentOfWindowObject(context->windowObject);
        }
        if (!err && (properties->level >= kLevelTarget || id == kCmdRepeat)) {
            if (targetRecord)
                std::memcpy(context->targetRecord, targetRecord, sizeof(context->targetRecord));
            else if (context->commandWindow)
                err = SendObjectMessage(context->commandWindow, kMsgGetTargetRecord, context->targetRecord);
        }
        if (!err && (properties->level >= kLevelOperand || id == kCmdRepeat)) {
            if (operand)
                context->operand = operand;
            else if (context->operandWindow)
                err = SendObjectMessage(context->operandWindow, kMsgGetOperand, &context->operand);
        }
    }
    if (err) ReleaseContextCustom(context);
    return err;
}

// Can follow RunAction as well: what was already released or handed to a record is null by then
// and is skipped.
void EndAction(ActionContext* context) {
    if (!context) return;
    FreeLooseContextBlocks(context);
    ReleaseContextCustom(context);
}

// Checks the context against the level step by step. A command that needs an operand also passes
// without one if its operand window is an icon editor.
bool HasActionContext(const CommandProperties* p, const ActionContext* c) {
    if (p->level > 0 && !c->document) return false;
    if (p->level == kLevelWindow && !c->windowObject) return false;
    if (p->level >= kLevelTarget && c->targetRecord[0] == 0) return false;
    if (p->level < kLevelOperand || c->operand) return true;
    return WindowKind(c->operandWindow) == kWindowKindIconEditor;
}

// The handler is asked only if the context suffices, and it disables the command by clearing the
// enabled bit or by returning an error.
bool IsActionEnabled(const CommandProperties* properties, ActionContext* context, HMENU menu, WORD position) {
    PhaseStateRecord state{menu, position, static_cast<WORD>(HasActionContext(properties, context) ? kStateEnabled : 0)};
    bool enabled = false;
    if (state.state == kStateEnabled)
        enabled = CallCommandHandler(context, context->commandId, kPhaseEnable, &state) == 0 &&
                  (state.state & kStateEnabled) != 0;
    // Skipped when the handler reports through kStateMenuSet that it has set the menu item itself.
    if (menu && !(state.state & kStateMenuSet)) {
        const ShellUiServices* ui = ShellUi();
        if (ui && ui->SetMenuItemState) ui->SetMenuItemState(menu, position, enabled, (state.state & kStateChecked) != 0);
    }
    return enabled;
}

// Runs a command and any command its handler hands over to. It checks the parameter, clears the
// records that no longer apply, and picks the recorded or unrecorded path.
WORD RunAction(WORD phase, const CommandProperties* properties, ActionContext* context, void* parameter,
               ActionBlock* result) {
    ++g.nestingDepth;
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->IsTipPopupOpen && ui->IsTipPopupOpen() && ui->HideTipPopup) ui->HideTipPopup();

    CommandProperties props = *properties;
    WORD err = 0;
    // A parameter or result may come from the caller or from the context, not from both.
    if ((parameter && context->parameterRecord) || (result && context->resultRecord))
        err = ReportError(kErrBadRecord, nullptr, 340);
    else if (parameter && props.parameterSize != 0 &&
             (RecordSize(parameter) < 2 || (props.parameterSize != kParamAnySize && RecordSize(parameter) != props.parameterSize)))
        err = ReportError(kErrBadRecord, nullptr, 341);

    if (!err) {
        // Kept for a handover, with a reference of its own because the runs below release the
        // context's.
        ActionContext saved = *context;
        AddRefCustom(saved.customCommand);
        g.nextCommandId = 0;
        for (;;) {
            g.windowClosed = false;
            WORD clean = 0;
            if (!(props.flags & kPropNoUndo)) {
                if (g.replayBusy) {
                    err = ReportError(kErrReplayBusy, nullptr, 342);
                    break;
                }
                DiscardRedoRecords();
                // A command that changes things without being recorded empties the stack, as
                // undoing older records would skip over its change.
                if (!(props.flags & kPropRecorded)) TrimUndoRecords(Undoable());
            }
            if (props.flags & kPropWaitCursor) ShowWait();
            // Phase 8 goes the unrecorded way even for a recorded command. The recorded path does
            // not use phase at all and calls the handler with kPhaseDo.
            if ((props.flags & kPropRecorded) && !(props.flags & kPropNoUndo) && phase != 8) {
                bool kept = false;
                err = RunRecordedAction(props, context, parameter, result, &kept);
                if (g.windowClosed) {
                    if (g.replayBusy) {
                        clean = ReportError(kErrReplayBusy, nullptr, 343);
                    } else {
                        DiscardRedoRecords();
                        // After a window closed, only the record just made may stay: with 5
                        // undoable records and a kept one, the 4 oldest go.
                        DWORD keep = (!err && kept) ? 1 : 0;
                        if (Undoable() > keep) TrimUndoRecords(Undoable() - keep);
                    }
                }
            } else {
                err = RunUnrecordedAction(phase, props, context, parameter, result);
                if (g.windowClosed) clean = CloseUndoUnit();
            }
            // The command's own error takes precedence over one from clearing the stack.
            if (!err) err = clean;
            g.windowClosed = false;
            if (err || g.nextCommandId == 0) break;
            // A handler handed over to another command: run it in the restored context.
            WORD next = g.nextCommandId;
            ReleaseContextCustom(context);
            FreeLooseContextBlocks(context);
            *context = saved;
            // The saved copy's block pointers may refer to blocks already freed or adopted, so
            // they must not be used again.
            context->parameterRecord = nullptr;
            context->resultRecord = nullptr;
            context->undoUnit = nullptr;
            AddRefCustom(context->customCommand);
            context->commandId = next;
            g.nextCommandId = 0;
            // The caller's parameter was laid out for the first command; the next one starts
            // without it.
            parameter = nullptr;
            err = GetActionProperties(next, context, &props);
            if (err) break;
        }
        ReleaseCustom(saved.customCommand);
    }
    g.nextCommandId = 0;
    // Automation is told of a command that did nothing by an error code, while other sources get
    // success.
    if (!err && context->source == kSourceAutomation && (context->resultFlags & kResultNothingDone)) err = kErrCancel;
    --g.nestingDepth;
    FreeLooseContextBlocks(context);
    if (err) ReleaseContextCustom(context);
    return err;
}

// Calls the handler's operand phase with the given block in place of the context's result. It
// makes no undo record, and the context keeps its custom reference and its previous result
// pointer.
WORD RunActionPhase7(const CommandProperties* properties, ActionContext* context, void* parameter,
                     ActionBlock* operand) {
    WORD declared = properties->parameterSize;
    if (declared != 0 && (!parameter || RecordSize(parameter) < 2 ||
                          (declared != kParamAnySize && RecordSize(parameter) != declared)))
        return ReportError(kErrBadRecord, nullptr, 350);
    if ((properties->flags & kPropResultRecord) && !operand) return ReportError(kErrBadRecord, nullptr, 351);
    ActionBlock* saved = context->resultRecord;
    context->resultRecord = operand;
    WORD err = CallCommandHandler(context, context->commandId, kPhaseOperand, parameter);
    context->resultRecord = saved;
    return err;
}

// Empties the whole stack, redo records first, and calls each record's handler on the way. It
// refuses while a record is in use.
WORD CloseUndoUnit() {
    if (g.replayBusy) return ReportError(kErrReplayBusy, nullptr, 360);
    DiscardRedoRecords();
    TrimUndoRecords(Undoable());
    return 0;
}

// With a mode other than 1 this only tells whether there is something to undo or redo. Mode 1
// replays one record, which stays in the vector.
WORD UndoOrRedo(WORD phase, WORD mode) {
    bool undo = phase == kPhaseUndo;
    if (undo ? Undoable() == 0 : g.redoCount == 0) return kErrNothingToUndo;
    if (mode != 1) return 0;
    if (g.replayBusy) return ReportError(kErrReplayBusy, nullptr, 361);
    g.replayBusy = true;
    size_t index = undo ? g.records.size() - 1 - g.redoCount : g.records.size() - g.redoCount;
    ActionRecord& r = *g.records[index];
    ShowWait();
    if (!undo) RestoreActionView(r);
    WORD err = ReplayActionRecord(r, phase);
    if (!err && undo) RestoreActionView(r);
    // The record changes sides by the count alone, even after a handler error, so the next call
    // goes on to the neighbouring record.
    if (undo) ++g.redoCount;
    else --g.redoCount;
    g.replayBusy = false;
    return err;
}

// On success the context is loaded and the stack stays locked until EndUndoReplay is called. After
// an error nothing was loaded or locked by this call.
WORD CanUndoOrRedo(WORD phase, ActionContext* context) {
    bool undo = phase == kPhaseUndo;
    if (undo ? Undoable() == 0 : g.redoCount == 0) return kErrNothingToUndo;
    if (g.replayBusy) return ReportError(kErrReplayBusy, nullptr, 362);
    g.replayBusy = true;
    size_t index = undo ? g.records.size() - 1 - g.redoCount : g.records.size() - g.redoCount;
    LoadActionRecord(*g.records[index], context);
    return 0;
}

// Call it only after CanUndoOrRedo succeeded: it clears the busy flag without asking who set it.
void EndUndoReplay(ActionContext* context) {
    if (context) ReleaseLoadedContext(context);
    g.replayBusy = false;
}

// Prepares a repeat of the newest record's command but does not run it: context and properties are
// filled for a later RunAction. It fails while there are records to redo.
WORD ReplayUndoUnit(const ActionContext* current, CommandProperties* properties, ActionContext* context,
                    bool copyParameters) {
    if (g.records.empty() || g.redoCount != 0) return ReportError(kErrCannotRepeat, nullptr, 370);
    if (g.replayBusy) return ReportError(kErrReplayBusy, nullptr, 371);
    // Locks the stack while BeginAction calls handlers and windows, so the record read here cannot
    // be dropped meanwhile.
    g.replayBusy = true;
    ActionRecord& r = *g.records.back();
    const ActionContext& rc = r.context;

    ObjectHandle operand = current ? current->operand : 0;
    DocumentRecord* document = current ? current->document : nullptr;
    const DWORD* target = (current && current->targetRecord[0]) ? current->targetRecord : nullptr;
    HWND commandWindow = rc.commandWindow;
    HWND operandWindow = 0;
    WORD err = 0;
    // If the command had a separate operand window, the current operand, document and target are
    // ignored and BeginAction asks the recorded windows instead. Otherwise the current window must
    // be of the same kind as the recorded one.
    if (rc.operandWindow != rc.commandWindow) {
        operand = 0;
        document = nullptr;
        target = nullptr;
        operandWindow = rc.operandWindow;
    } else if (rc.commandWindow) {
        HWND now = current ? current->commandWindow : 0;
        if (!now || WindowKind(now) != WindowKind(rc.commandWindow)) err = ReportError(kErrCannotRepeat, nullptr, 372);
    }
    if (!err) {
        WORD source = (current && current->source == kSourceAutomation) ? kSourceAutomation : kSourceRepeat;
        err = BeginAction(rc.commandId, source, operand, target, document, operandWindow, commandWindow, rc.customCommand,
                          properties, context);
    }
    if (!err && copyParameters) {
        // The copies are loose blocks attached to the context, so the repeat must be run without a
        // caller parameter.
        err = AttachParameterRecord(properties->parameterSize, context, ParameterData(r.parameter.get()));
        if (!err && r.result) err = AttachResultRecord(*properties, context, r.result.get());
        if (err) {
            FreeLooseContextBlocks(context);
            ReleaseContextCustom(context);
        }
    }
    g.replayBusy = false;
    return err;
}

// Repeated calls succeed without effect. The two flags are set and cleared together, so a mismatch
// is reported as a damaged state.
WORD CreateUndoStack() {
    if (!g.rootExists) {
        if (g.stackExists) return ReportError(kErrUndoStackState, nullptr, 380);
        g.rootExists = true;
        g.stackExists = true;
        return 0;
    }
    if (!g.stackExists) return ReportError(kErrUndoStackState, nullptr, 381);
    return 0;
}

// Normally the records go through their handlers first. If a record is in use, CloseUndoUnit would
// refuse, so the loop below removes them without calling any handler.
void DestroyUndoStack() {
    if (!g.replayBusy) CloseUndoUnit();
    // Whatever is left goes with the stack.
    while (!g.records.empty()) {
        ActionRecord& r = *g.records.back();
        ReleaseCustom(r.context.customCommand);
        if (r.unit) DeleteUndoUnit(r.unit);
        g.records.pop_back();
    }
    g.redoCount = 0;
    DeleteAllUndoUnits();
    // Contexts that still point at loose blocks are invalid from here on.
    for (ActionBlock* b : g_loose.blocks) delete b;
    g_loose.blocks.clear();
    g.rootExists = false;
    g.stackExists = false;
    g.replayBusy = false;
    g.nextCommandId = 0;
    g.windowClosed = false;
}

DWORD UndoRecordCount() { return static_cast<DWORD>(g.records.size()); }
DWORD UndoRedoCount() { return g.redoCount; }
WORD ActionNestingDepth() { return g.nestingDepth; }
bool IsReplayBusy() { return g.replayBusy; }
// A lower maximum takes effect after the next successful recorded command, not at once.
void SetMaxUndo(WORD count) { g.maxUndo = count; }
WORD GetMaxUndo() { return g.maxUndo; }
void NoteProgramWindowClosed() { g.windowClosed = true; }
// Counts only when set during a run, since RunAction resets it before its first pass and again at
// its end.
void SetNextCommandId(WORD id) { g.nextCommandId = id; }
// Index 0 is the oldest record and redo records are included; an index past the end gives 0.
WORD UndoRecordCommandId(DWORD index) { return index < g.records.size() ? g.records[index]->context.commandId : 0; }
