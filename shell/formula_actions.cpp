/*
 * Queues user interface commands now and runs them later. Each Queue function hands the queue a
 * few raw bytes and a handler; the handler reads them back, builds the parameter record if the
 * command takes one, and goes through RunDeferredCommand. The type written and the type read must
 * agree for each pair. Handlers return a command's error as well as showing it.
 */
#include "shell/formula_actions.h"

#include <cstring>

#include "core/base/errors.h"
#include "platform/kernel/strings.h"
#include "shell/action.h"
#include "shell/action_error.h"
#include "shell/action_queue.h"
#include "shell/shell_services.h"

namespace {

// Begins the command in the active window and runs it when enabled.
WORD RunDeferredCommand(WORD id, void* record) {
    CommandProperties props;
    ActionContext ctx;
    WORD err = BeginAction(id, kSourceInternal, 0, nullptr, nullptr, 0, 0, nullptr, &props, &ctx);
    // A disabled command is ended here and leaves err at 0, so callers cannot tell it from one
    // that ran.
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

// Longer parameters pass and only their first bytes count; shorter ones leave *out unchanged. T
// must be plain data.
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
// Packed, so flag lies at offset 2; with normal alignment it would move to 4 and the size to 8.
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

// Once the block number is read, every path must reach DeleteText at the end; an early return
// would leave the text block behind.
WORD OpenFileAction(DWORD, QueueEntry* e) {
    DWORD block;
    if (!ReadQueued(e, &block)) return ReportError(kErrBadArgument, nullptr, 604);
    OpenFileParameterRecord r{};
    r.size = sizeof(OpenFileParameterRecord);
    // Without ReadText the path stays empty and the command still runs. The forced zero limits a
    // path to 263 characters.
    const QueuedTextServices* t = QueuedTexts();
    if (t && t->ReadText) t->ReadText(block, r.path, sizeof(r.path));
    r.path[sizeof(r.path) - 1] = 0;
    WORD err = RunDeferredCommand(kCmdOpenFile, &r);
    if (err && err != kErrCancel && err != kErrNoMessage) {
        // Must come before PendingActionErrorText, which takes up the text prepared here. It is
        // cleared even when no alert was shown, so it cannot reach a later error.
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

}  // namespace

WORD QueueOpenTextWindow(WORD value) { return QueueDeferredAction(&OpenTextWindowAction, &value, sizeof(value), nullptr); }

WORD QueueGoToPage(WORD pageIndex, DWORD flag) {
    QueuedPage q{pageIndex, flag};
    return QueueDeferredAction(&GoToPageAction, &q, sizeof(q), nullptr);
}

WORD QueueDoCommand(WORD id) { return QueueDeferredAction(&DoCommandAction, &id, sizeof(id), nullptr); }

WORD QueueOpenFile(DWORD pathTextBlock) {
    return QueueDeferredAction(&OpenFileAction, &pathTextBlock, sizeof(pathTextBlock), nullptr);
}
