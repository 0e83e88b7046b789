#include "shell/actions/formula_actions.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "core/files/folder_lists.h"
#include "platform/kernel/strings.h"
#include "shell/actions/action.h"
#include "shell/actions/action_error.h"
#include "shell/actions/action_queue.h"
#include "shell/help/help_reference.h"
#include "shell/shell_services.h"

namespace {

const FormulaActionServices* g_services = nullptr;
WORD g_applicationMode = 0;

// Begins the command in the active window and runs it when enabled.
// A target object and operand, when given, are the command's.
WORD RunDeferredCommand(WORD id, void* record, ObjectHandle object = 0, ObjectHandle operand = 0) {
    CommandProperties props;
    ActionContext ctx;
    DWORD target[10] = {object};
    WORD err = BeginAction(id, kSourceInternal, operand, object ? target : nullptr, nullptr, 0, 0, nullptr, &props, &ctx);
    if (!err) {
        if (IsActionEnabled(&props, &ctx, 0, 0))
            err = RunAction(kPhaseDo, &props, &ctx, record, nullptr);
        else
            EndAction(&ctx);
    }
    return err;
}

void ReportUnlessCancelled(WORD id, WORD err) {
    if (err && err != kErrCancel && err != kErrNoMessage) ReportActionError(nullptr, id, err);
}

template <typename T>
bool ReadQueued(const QueueEntry* e, T* out) {
    if (e->params.size() < sizeof(T)) return false;
    std::memcpy(out, e->params.data(), sizeof(T));
    return true;
}

WORD OpenTextWindowAction(DWORD, QueueEntry* e) {
    TextWindowParameterRecord r{sizeof(TextWindowParameterRecord), 0};
    if (!ReadQueued(e, &r.value)) return ReportError(kErrBadArgument, nullptr, 601);
    WORD err = RunDeferredCommand(kCmdOpenTextWindow, &r);
    ReportUnlessCancelled(kCmdOpenTextWindow, err);
    return err;
}

#pragma pack(push, 1)
struct QueuedPage {
    WORD index;
    DWORD flag;
};
#pragma pack(pop)
static_assert(sizeof(QueuedPage) == 6);

WORD GoToPageAction(DWORD, QueueEntry* e) {
    QueuedPage q;
    if (!ReadQueued(e, &q)) return ReportError(kErrBadArgument, nullptr, 602);
    PageParameterRecord r{};
    r.size = sizeof(PageParameterRecord);
    r.one = 1;
    r.objectKind = 21;
    r.pageIndex = q.index;
    r.flag = q.flag;
    WORD err = RunDeferredCommand(kCmdGoToPage, &r);
    ReportUnlessCancelled(kCmdGoToPage, err);
    return err;
}

WORD DoCommandAction(DWORD, QueueEntry* e) {
    WORD id;
    if (!ReadQueued(e, &id)) return ReportError(kErrBadArgument, nullptr, 603);
    WORD err = RunDeferredCommand(id, nullptr);
    ReportUnlessCancelled(id, err);
    return err;
}

WORD OpenFileAction(DWORD, QueueEntry* e) {
    DWORD block;
    if (!ReadQueued(e, &block)) return ReportError(kErrBadArgument, nullptr, 604);
    OpenFileParameterRecord r{};
    r.size = sizeof(OpenFileParameterRecord);
    const QueuedTextServices* t = QueuedTexts();
    if (t && t->ReadText) t->ReadText(block, r.path, kMaxQueuedPath);
    r.path[kMaxQueuedPath - 1] = 0;
    WORD err = RunDeferredCommand(kCmdOpenFile, &r);
    if (err && err != kErrCancel && err != kErrNoMessage) {
        SetActionErrorText(err, r.path);
        char format[kWsprintfMax];
        char text[kWsprintfMax];
        if (LoadShellString(kStrUnableToOpen, format, sizeof(format)) > 0) {
            wsprintfA(text, format, r.path, PendingActionErrorText(nullptr));
            const ShellUiServices* ui = ShellUi();
            if (ui && ui->ShowAlert) ui->ShowAlert(text);
        }
        ClearActionErrorText();
    }
    if (t && t->DeleteText) t->DeleteText(block);
    return err;
}

// Command 1029 or 1088 on a selection of the target's shape; a verb goes
// with 1029 as its operand record.
WORD RunOnTargetShape(const ObjectTarget& target, WORD id, const char* verb) {
    const FormulaActionServices* s = g_services;
    if (!s || !s->SelectTargetShape) return 0;
    ObjectHandle object = 0, selection = 0;
    WORD err = s->SelectTargetShape(&target, &object, &selection);
    if (err) return ReportError(err, nullptr, 605);
    VerbParameterRecord r{};
    r.size = sizeof r;
    if (verb && *verb) lstrcpynA(r.verb, verb, sizeof r.verb);
    err = RunDeferredCommand(id, (verb && *verb) ? &r : nullptr, object, selection);
    ReportUnlessCancelled(id, err);
    if (s->ReleaseTargetShape) s->ReleaseTargetShape(object, selection);
    return err;
}

WORD TargetWindowAction(DWORD, QueueEntry* e) {
    ObjectTarget t;
    if (!ReadQueued(e, &t)) return ReportError(kErrBadArgument, nullptr, 606);
    return RunOnTargetShape(t, kCmdOpenGroupWindow, nullptr);
}

WORD SheetWindowAction(DWORD, QueueEntry* e) {
    ObjectTarget t;
    if (!ReadQueued(e, &t)) return ReportError(kErrBadArgument, nullptr, 607);
    return RunOnTargetShape(t, kCmdOpenSheetWindow, nullptr);
}

WORD OleVerbAction(DWORD, QueueEntry* e) {
    VerbTarget v;
    if (!ReadQueued(e, &v)) return ReportError(kErrBadArgument, nullptr, 608);
    v.verb[sizeof v.verb - 1] = 0;
    return RunOnTargetShape(v.target, kCmdOpenGroupWindow, v.verb);
}

void DeleteQueuedText(DWORD block) {
    const QueuedTextServices* t = QueuedTexts();
    if (block && t && t->DeleteText) t->DeleteText(block);
}

WORD RunAddonAction(DWORD, QueueEntry* e) {
    AddonRunRecord r;
    if (!ReadQueued(e, &r)) return ReportError(kErrBadArgument, nullptr, 609);
    const FormulaActionServices* s = g_services;
    const QueuedTextServices* t = QueuedTexts();
    WORD err = 0;
    char name[kMaxQueuedPath] = "";
    if (t && t->ReadText) t->ReadText(r.name, name, sizeof name);
    if (s && s->IsAddonInstalled && s->RunAddonByName && name[0] && s->IsAddonInstalled(name)) {
        char switches[512] = "";
        if (s->BuildAddonCommandLine) err = s->BuildAddonCommandLine(&r.object, switches, sizeof switches);
        std::vector<char> arguments;
        if (!err && r.arguments && t && t->ReadText) {
            arguments.resize(1024);
            int n = t->ReadText(r.arguments, arguments.data(), static_cast<int>(arguments.size()));
            if (n >= static_cast<int>(arguments.size()) - 1) {
                // The whole text: read again into room for it.
                arguments.resize(static_cast<size_t>(n) * 2 + 2);
                t->ReadText(r.arguments, arguments.data(), static_cast<int>(arguments.size()));
            }
        }
        if (!err) err = s->RunAddonByName(name, switches, r.arguments ? arguments.data() : nullptr);
        if (err) ReportError(err, nullptr, 610);
    }
    DeleteQueuedText(r.name);
    DeleteQueuedText(r.arguments);
    return err;
}

WORD ShowHelpAction(DWORD, QueueEntry* e) {
    char text[kMaxHelpText];
    if (!ReadQueued(e, &text)) return ReportError(kErrBadArgument, nullptr, 611);
    text[sizeof text - 1] = 0;
    HelpParameterRecord r{};
    r.size = sizeof r;
    char file[kMaxHelpText];
    SplitHelpReference(text, file, sizeof file, r.topic, sizeof r.topic);
    // Help files open only from the help folders.
    if (file[0] && !FindHelpFileOnHelpPath(file, r.file, sizeof r.file)) return 0;
    WORD err = RunDeferredCommand(kCmdShowHelp, &r);
    ReportUnlessCancelled(kCmdShowHelp, err);
    return err;
}

}  // namespace

void RegisterFormulaActionServices(const FormulaActionServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(FormulaActionServices, g_services);
const FormulaActionServices* FormulaActions() { return g_services; }

void SetApplicationModeFlag(WORD value) { g_applicationMode = value; }
WORD ApplicationModeFlag() { return g_applicationMode; }

WORD QueueOpenTargetWindow(const ObjectTarget& target, WORD command) {
    QueuedActionHandler h = command == kCmdOpenSheetWindow ? &SheetWindowAction : &TargetWindowAction;
    return QueueDeferredAction(h, &target, sizeof target, nullptr);
}

WORD QueueOleVerb(const VerbTarget& verb) { return QueueDeferredAction(&OleVerbAction, &verb, sizeof verb, nullptr); }

WORD QueueRunAddon(const AddonRunRecord& record) {
    return QueueDeferredAction(&RunAddonAction, &record, sizeof record, nullptr);
}

WORD QueueShowHelp(const char* text) {
    char r[kMaxHelpText] = {};
    lstrcpynA(r, text ? text : "", sizeof r);
    return QueueDeferredAction(&ShowHelpAction, r, sizeof r, nullptr);
}

WORD QueueOpenTextWindow(WORD value) { return QueueDeferredAction(&OpenTextWindowAction, &value, sizeof(value), nullptr); }

WORD QueueGoToPage(WORD pageIndex, DWORD flag) {
    QueuedPage q{pageIndex, flag};
    return QueueDeferredAction(&GoToPageAction, &q, sizeof(q), nullptr);
}

WORD QueueDoCommand(WORD id) { return QueueDeferredAction(&DoCommandAction, &id, sizeof(id), nullptr); }

WORD QueueOpenFile(DWORD pathTextBlock) {
    return QueueDeferredAction(&OpenFileAction, &pathTextBlock, sizeof(pathTextBlock), nullptr);
}
