/*
 * Issues the shell's commands and finds the code that carries them out. An entry point hands its
 * id to Issue, which resolves a custom item to its base command, begins an action, asks whether
 * the command is enabled and runs it. Handlers are called through CallCommandHandler, which looks
 * up the table by normalised id, keeps a stack of the sources of running commands and puts the
 * context back afterwards. The table is one global filled on first use; registration then replaces
 * default handlers and binds property records. A separate cache holds the answers on whether a
 * command can be offered at all.
 */
#include "shell/commands/command_table.h"

#include <cstring>
#include <map>

#include "core/base/errors.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action.h"
#include "shell/actions/action_error.h"
#include "shell/actions/handler_chain.h"

namespace {

// Both arrays are indexed by id - kFirstCommandId, so command 1044 sits at index 44. A slot's
// handler is never null once the table is initialised, while a null property record stands for
// kDefaultCommandProperties.
struct CommandTable {
    CommandHandler handlers[kCommandCount];
    const CommandProperties* properties[kCommandCount];
    bool initialised = false;
};
CommandTable g_table;

// Sources of the commands whose handlers are running, innermost last.
constexpr int kMaxRunningCommands = 32;
// Works as a stack: CallCommandHandler pushes before the handler runs and pops after the pending
// changes are flushed. g_runningCount is the number of entries in use and stays within 0 to 32.
WORD g_runningSources[kMaxRunningCommands];
int g_runningCount = 0;

// Lets modules register or ask in any order at start-up, since whichever call comes first fills
// the table. InitCommandTable must not call back into a function that uses this before it has set
// the flag, or the two would recurse.
void EnsureTable() {
    if (!g_table.initialised) InitCommandTable();
}

// Guards the subtraction used as an index: 999 would give -1 and 1601 would give 601, one past the
// end.
bool InTable(WORD id) { return id >= kFirstCommandId && id <= kLastCommandId; }

// Chooses in Issue which windows and source the action gets, whether the enable query is asked,
// and how a failure is told.
enum class Entry { Menu, Toolbar, View, Program, OnTarget, WithText };

// Issues a command from one of the entry points (the pattern they share).
WORD Issue(Entry entry, HWND window, WORD id, void* parameter, ObjectHandle operand, DocumentRecord* document,
           bool report = true) {
    // Both the argument buffer and the record that refers to it live in this frame, so the command
    // can use them only while the action runs. The item and the text handle are let go at the end,
    // on every path.
    EnsureTable();
    void* item = nullptr;
    char argument[128];
    TextParameterRecord textRecord{};
    DWORD textHandle = 0;
    const CustomCommandServices* cs = CustomCommands();
    WORD err = 0;
    bool customUnregistered = false;

    if (IsCustomCommandId(id)) {
        LONG_PTR menuSet = -1;
        // A menu item is looked up in the menu set that is current; the other entries pass -1.
        if (entry == Entry::Menu && cs && cs->CurrentMenuSet) menuSet = cs->CurrentMenuSet();
        item = (cs && cs->FindCustomCommand) ? cs->FindCustomCommand(window, menuSet, id) : nullptr;
        WORD base = 0;
        if (!item || !cs->GetBaseCommandId || !cs->GetBaseCommandId(item, &base)) {
            if (item && cs->Release) cs->Release(item);
            item = nullptr;
            err = kErrUnknownCommand;
        } else {
            // From here on the base command is what runs, and the item goes along only for its
            // action and its messages. An argument text of the item is used just when the caller
            // brought no parameter of its own.
            id = base;
            if (!parameter && cs->GetArgumentText && cs->GetArgumentText(item, argument, sizeof(argument))) {
                // Ends the text even if it filled all 128 bytes, so at most 127 characters reach
                // the command.
                argument[sizeof(argument) - 1] = 0;
                textHandle = AddressToHandle32(argument);
                textRecord = TextParameterRecord{sizeof(TextParameterRecord), textHandle};
                parameter = &textRecord;
            }
        }
    }
    // The id is already the base id here, so a custom item whose base command has no handler fails
    // this check. That case is remembered, because a toolbar treats it differently from an id it
    // cannot resolve.
    if (!err && entry != Entry::WithText && !IsCommandRegistered(id)) {
        err = kErrUnknownCommand;
        customUnregistered = item != nullptr;
    }

    bool shown = false;
    if (err) {
        // An unknown command: quiet for the menu, ignored for a custom toolbar item.
        if (entry == Entry::Menu || (entry == Entry::Toolbar && customUnregistered)) {
            // The toolbar's caller gets 0, as if nothing had been asked. The menu keeps the error
            // as its return value, though no message is shown.
            if (entry == Entry::Toolbar) err = 0;
            shown = true;
        }
    } else {
        CommandProperties props;
        ActionContext ctx;
        DWORD target[10] = {};
        const DWORD* targetRecord = nullptr;
        HWND commandWindow = window;
        HWND operandWindow = 0;
        WORD source = kSourceProgram;
        switch (entry) {
        case Entry::Menu: source = kSourceMenu; break;
        case Entry::Toolbar: source = kSourceToolbar; commandWindow = 0; break;
        case Entry::View: source = kSourceView; commandWindow = 0; break;
        case Entry::Program: break;
        case Entry::OnTarget:
            operandWindow = window;
            // The window fills in the target record. If its first field stays 0 there is no
            // target, and the action begins without a record.
            if (window) err = SendObjectMessage(window, kMsgGetTargetRecord, target);
            if (target[0]) targetRecord = target;
            break;
        case Entry::WithText: commandWindow = 0; break;
        }
        if (!err)
            err = BeginAction(id, source, operand, targetRecord, document, operandWindow, commandWindow, item, &props, &ctx);
        if (!err) {
            bool enabled = true;
            // This entry supplies a document but no window, so a command whose level is above
            // kLevelOperand is refused before its handler is asked to do anything.
            if (entry == Entry::WithText && props.level > kLevelOperand) {
                err = ReportError(kErrLevelTooHigh, nullptr, 401);
                enabled = false;
            } else if (entry != Entry::View && entry != Entry::WithText) {
                // View and text commands skip this query and go straight to the run. A command
                // found disabled is not an error: Issue ends the action and returns 0.
                enabled = IsActionEnabled(&props, &ctx, 0, 0);
            }
            if (!enabled && !err && entry == Entry::Toolbar) {
                const ShellUiServices* ui = ShellUi();
                if (ui && ui->Beep) ui->Beep();
            }
            // EndAction is called here just for an action that was begun but not run; after
            // RunAction it is not called again.
            if (enabled && !err)
                err = RunAction(kPhaseDo, &props, &ctx, parameter, nullptr);
            else
                EndAction(&ctx);
        }
    }
    // A cancelled command and one that asks for no message stay silent. With report false only
    // this message is left out: the error still goes to ReportError below and back to the caller.
    if (err && report && !shown && err != kErrCancel && err != kErrNoMessage && entry != Entry::WithText)
        ReportActionError(item, id, err);
    // Must come after the message above, which still uses the item.
    if (item && cs && cs->Release) cs->Release(item);
    // The handle refers to the local buffer, so it has to be released before this function
    // returns.
    if (textHandle) ReleaseHandle32(textHandle);
    if (err && entry != Entry::Menu) ReportError(err, nullptr, 402);
    return err;
}

// Commands served by the delivered add-ons: the add-on's file and its name.
struct AddonCommand {
    WORD id;
    const char* file;
    const char* name;
};
// Looked up by id in IsCommandAvailable. Several ids may share a file, as 1520, 1521 and 1524 do,
// and are still bound and cached one by one.
constexpr AddonCommand kAddonCommands[] = {
    {1354, "ARRSHP32.PXL", "Array Shapes"},
    {1520, "CADCNV32.PXL", "Open AutoCAD Drawing"},
    {1521, "CADCNV32.PXL", "Insert AutoCAD Drawing"},
    {1524, "CADCNV32.PXL", "Export to AutoCAD"},
    {1525, "PLXCNV32.PXL", "Plexa Flowchart Converter"},
    {1526, "PLXCNV32.PXL", "Plexa Flowchart Converter"},
    {1527, "PLXCNV32.PXL", "Plexa File Converter"},
};
constexpr WORD kCmdSendMail = 1292;
constexpr WORD kCmdNotesExchange = 1245;

// The map is allocated once and never deleted, so it stays usable while static objects are
// destroyed at exit.
std::map<WORD, bool>& AvailabilityCache() {
    static auto* m = new std::map<WORD, bool>;
    return *m;
}

}  // namespace

// Calling this again throws away every handler and property record registered since, so it belongs
// before the registrations. Rows of the static table with an id outside the range are skipped.
WORD InitCommandTable() {
    for (WORD i = 0; i < kCommandCount; ++i) {
        g_table.handlers[i] = &DefaultCommandHandler;
        g_table.properties[i] = nullptr;
    }
    WORD count = 0;
    const CommandPropertyEntry* table = GetPropertyTable(&count);
    for (WORD i = 0; i < count; ++i)
        if (InTable(table[i].id)) g_table.properties[table[i].id - kFirstCommandId] = table[i].properties;
    // Set last, once each slot has a handler that can be called.
    g_table.initialised = true;
    return 0;
}

// Rows outside the table are skipped without an error, and for a repeated id the last row wins.
// Only handlers change; property records stay as they are.
void RegisterCommandTable(const CommandTableRecord* records, int count) {
    EnsureTable();
    if (!records || count < 1) return;
    for (int i = 0; i < count; ++i)
        if (InTable(records[i].id))
            g_table.handlers[records[i].id - kFirstCommandId] = records[i].handler ? records[i].handler : &DefaultCommandHandler;
}

// The id is not normalised here, so a handler for 2005 cannot be set; it has to be set on 1281,
// which serves it. The old handler may be DefaultCommandHandler, and handing that back later makes
// the command unregistered again.
CommandHandler SetCommandHandler(WORD id, CommandHandler handler) {
    EnsureTable();
    if (!InTable(id)) return nullptr;
    CommandHandler old = g_table.handlers[id - kFirstCommandId];
    g_table.handlers[id - kFirstCommandId] = handler ? handler : &DefaultCommandHandler;
    return old;
}

CommandHandler GetCommandHandler(WORD id) {
    EnsureTable();
    const WORD n = InTable(id) ? id : NormalizeCommandId(id);
    return InTable(n) ? g_table.handlers[n - kFirstCommandId] : nullptr;
}

// Keeps the pointer and copies nothing, so the record must live as long as the table uses it. Null
// brings back the default properties.
void SetCommandPropertyRecord(WORD id, const CommandProperties* properties) {
    EnsureTable();
    if (InTable(id)) g_table.properties[id - kFirstCommandId] = properties;
}

// Searches from 1600 down to 1001 and returns 0 when all of those are taken. Nothing is reserved:
// a second call gives the same id until a handler has been registered for the first.
WORD FindFreeCommandId() {
    EnsureTable();
    for (WORD id = kLastCommandId; id > kFirstCommandId; --id)
        if (g_table.handlers[id - kFirstCommandId] == &DefaultCommandHandler) return id;
    return 0;
}

// Maps listed ids onto the command that serves them: 2005 becomes 1281 and 4300 becomes 1090. Ids
// below 2000 or above 4499 come back unchanged, which includes custom ids from 0x2000 (8192) up,
// so those have to be resolved to their base command first.
WORD NormalizeCommandId(WORD id) {
    if (id < 2000) return id;
    if (id <= 2999) return 1281;  // new document from a listed template
    if (id <= 3999) return 1442;  // a listed stencil
    if (id <= 4299) return 1344;  // go to a listed page
    if (id <= 4499) return 1090;  // run a listed add-on
    return id;
}

// The low 13 bits must be an id of the table: 0x2414 (9236) leaves 0x414, which is 1044, and
// counts as custom, while 0x2000 leaves 0 and does not.
bool IsCustomCommandId(WORD id) { return id >= kCustomCommandBase && InTable(static_cast<WORD>(id & 0x1FFF)); }

// DefaultCommandHandler doubles as the mark of an empty slot, so a command given that handler on
// purpose counts as unregistered too.
bool IsCommandRegistered(WORD id) {
    EnsureTable();
    WORD n = InTable(id) ? id : NormalizeCommandId(id);
    return InTable(n) && g_table.handlers[n - kFirstCommandId] != &DefaultCommandHandler;
}

void CopyCommandProperties(CommandProperties* to, const CommandProperties* from) { std::memcpy(to, from, sizeof(*to)); }

// The output is filled even when the command is unregistered and an error is returned.
WORD GetCommandProperties(WORD id, CommandProperties* out) {
    EnsureTable();
    WORD n = NormalizeCommandId(id);
    const CommandProperties* p = InTable(n) ? g_table.properties[n - kFirstCommandId] : nullptr;
    CopyCommandProperties(out, p ? p : &kDefaultCommandProperties);
    if (!IsCommandRegistered(id)) return ReportError(kErrUnknownCommand, nullptr, 403);
    return 0;
}

// Fails the phases that would do or undo work, or release its records. The rest, such as describe
// and enable, pass quietly with 0, so asking about an unregistered command raises no error here.
WORD DefaultCommandHandler(ActionContext* context, void*) {
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseUndo:
    case kPhaseRedo:
    case kPhaseRelease:
    case kPhaseReleaseRedo: return ReportError(kErrUnregisteredPhase, nullptr, 404);
    default: return 0;
    }
}

// A phase of 0 keeps the phase already running, which lets one handler pass its whole call on to
// another command. The context's id is set as given, not normalised, so a handler serving a range
// can still tell 2005 from 2006.
WORD CallCommandHandler(ActionContext* context, WORD id, WORD phase, void* parameter) {
    EnsureTable();
    WORD savedId = context->commandId;
    WORD savedPhase = context->phase;
    context->commandId = id;
    if (phase != 0) context->phase = phase;
    WORD n = InTable(id) ? id : NormalizeCommandId(id);
    WORD err = 0;
    if (!InTable(n)) err = ReportError(kErrUnknownCommand, nullptr, 405);
    // Deeper nesting than the table holds is told as the deepest it holds.
    const bool pushed = g_runningCount < kMaxRunningCommands;
    if (pushed) g_runningSources[g_runningCount++] = context->source;
    if (!err) {
        // Covers every phase but release, so even an enable query from the user switches these
        // back on. Internal and automation calls leave them as the program set them.
        if (context->source != kSourceInternal && context->source != kSourceAutomation && context->phase != kPhaseRelease) {
            // A command of the user: recalculation and screen updating come back on.
            const RecalcServices* r = Recalc();
            if (r) {
                if (r->IsRecalcOff && r->SetRecalcOff && r->IsRecalcOff()) r->SetRecalcOff(false);
                if (r->IsScreenUpdatingOff && r->SetScreenUpdating && r->IsScreenUpdatingOff()) {
                    r->SetScreenUpdating(true);
                    const ShellUiServices* ui = ShellUi();
                    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
                }
                if (r->LiftFocusSuppression) r->LiftFocusSuppression();
            }
        }
        // A busy cursor stays up over a command that works; the phases that
        // only describe, enable or read for a program request change nothing
        // the user sees, so they leave the cursor and the status mode be.
        const bool quiet = context->phase == kPhaseDescribe || context->phase == kPhaseEnable ||
                           (context->phase == kPhaseOperand && context->source == kSourceAutomation);
        const ShellUiServices* ui = ShellUi();
        if (!quiet && ui && ui->IsWaitCursorUp && ui->ShowWaitCursor && ui->IsWaitCursorUp()) ui->ShowWaitCursor();
        err = g_table.handlers[n - kFirstCommandId](context, parameter);
    }
    const SheetServices* s = Sheets();
    // Runs after a failed handler as well, and before the pop, so that code called by the flush
    // still sees this command's source.
    if (s && s->HasPendingChanges && s->FlushAllChangesChecked && s->HasPendingChanges()) s->FlushAllChangesChecked();
    if (pushed) --g_runningCount;
    // A nested call, such as Cut running Clear, must leave the outer handler with its own id and
    // phase.
    context->commandId = savedId;
    context->phase = savedPhase;
    return err;
}

// Beyond 32 nested commands nothing is pushed, so the 33rd is told as the source of the 32nd.
WORD RunningCommandSource() { return g_runningCount ? g_runningSources[g_runningCount - 1] : kNoCommandRunning; }

WORD SelectCurrentCommand(WORD id) {
    if (!IsCommandRegistered(id)) return ReportError(kErrUnknownCommand, nullptr, 406);
    SetNextCommandId(id);
    return 0;
}

WORD ExecuteMenuCommand(HWND window, WORD id) { return Issue(Entry::Menu, window, id, nullptr, 0, nullptr); }
WORD ExecuteToolbarCommand(WORD id, void* parameter) { return Issue(Entry::Toolbar, 0, id, parameter, 0, nullptr); }
WORD ExecuteViewCommand(WORD id) { return Issue(Entry::View, 0, id, nullptr, 0, nullptr); }
WORD RunCommand(HWND window, WORD id, void* parameter) { return Issue(Entry::Program, window, id, parameter, 0, nullptr); }
WORD RunCommandUnreported(HWND window, WORD id, void* parameter) {
    return Issue(Entry::Program, window, id, parameter, 0, nullptr, false);
}
WORD RunCommandOnTarget(HWND window, ObjectHandle operand, WORD id, void* parameter) {
    return Issue(Entry::OnTarget, window, id, parameter, operand, nullptr);
}
WORD RunCommandWithText(DocumentRecord* document, WORD id, void* parameter) {
    return Issue(Entry::WithText, 0, id, parameter, 0, document);
}

// Answers are kept per id, refusals included, until ClearCommandAvailability is called. An add-on
// is therefore bound on the first question only. Ids with no rule here count as available, whether
// or not a handler is registered.
bool IsCommandAvailable(WORD id) {
    auto& cache = AvailabilityCache();
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    const AvailabilityServices* a = Availability();
    bool available = true;
    if (id == kCmdSendMail) {
        available = a && a->IsMailAvailable && a->IsMailAvailable();
    } else if (id == kCmdNotesExchange) {
        available = a && a->CanLoadNotesLibrary && a->CanLoadNotesLibrary();
    } else {
        for (const AddonCommand& c : kAddonCommands)
            if (c.id == id) {
                available = a && a->BindCommandToAddon && a->BindCommandToAddon(id, c.file, c.name);
                break;
            }
    }
    cache[id] = available;
    return available;
}

void ClearCommandAvailability() { AvailabilityCache().clear(); }

// Calls the handler directly instead of through RunAction, and asks no enable query, so the caller
// must know that the command applies.
WORD RunCommandWithinUnit(WORD id, WORD source, DocumentRecord* document, HWND window, UndoUnit* unit,
                          void* parameter) {
    CommandProperties props{};
    ActionContext context{};
    WORD e = BeginAction(id, source, 0, nullptr, document, window, window, nullptr, &props, &context);
    if (!e) {
        context.undoUnit = unit;
        e = CallCommandHandler(&context, id, kPhaseDo, parameter);
        // The unit is only lent by the running action, so it is taken out of the context before
        // EndAction gets to see it.
        context.undoUnit = nullptr;
    }
    EndAction(&context);
    return e;
}
