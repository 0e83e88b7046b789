#include "shell/actions/action_queue.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/base/errors.h"
#include "platform/kernel/system.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "shell/internal_messages.h"
#include "shell/shell_services.h"

namespace {

struct QueueHeader {
    DWORD deferredWork;
    UINT_PTR timerId;
    ULONGLONG earliestDue;
    WORD nextIdle;
    DWORD lastSequenceId;
};

struct ActionQueue {
    QueueHeader header{};
    std::vector<std::unique_ptr<QueueEntry>> entries;
};

ActionQueue* g_queue = nullptr;
bool g_idleWork = false;

constexpr WORD kFromFirst = 0xFFFE;

// The position of the first live entry of the kind at or after `from`, or -1.
int FindFrom(WORD kind, size_t from) {
    for (size_t i = from; i < g_queue->entries.size(); ++i) {
        const QueueEntry& e = *g_queue->entries[i];
        if (e.kind == kind && !e.done) return static_cast<int>(i);
    }
    return -1;
}

int PositionOf(const QueueEntry* entry) {
    for (size_t i = 0; i < g_queue->entries.size(); ++i)
        if (g_queue->entries[i].get() == entry) return static_cast<int>(i);
    return -1;
}

QueueEntry* FindLive(DWORD id) {
    if (!g_queue) return nullptr;
    for (auto& e : g_queue->entries)
        if (e->sequenceId == id && !e->done) return e.get();
    return nullptr;
}

bool DueSet(ULONGLONG due) { return due != kNoDueKnown && due != kNoDueLeft; }

void QueueTimerProc(HWND, UINT, UINT_PTR, DWORD) { RunTimedActions(); }

void ArmQueueTimer() {
    QueueHeader& h = g_queue->header;
    if (h.timerId) {
        KillTimer(0, h.timerId);
        h.timerId = 0;
    }
    if (!DueSet(h.earliestDue)) return;
    ULONGLONG now = GetTickCount64();
    ULONGLONG delay = h.earliestDue > now ? std::min<ULONGLONG>(h.earliestDue - now, kQueueTimerCap) : 1;
    h.timerId = SetTimer(0, 0, static_cast<UINT>(delay), &QueueTimerProc);
}

WORD PurgeCancelledActions(DWORD, QueueEntry*) {
    if (!g_queue) return 0;
    auto& v = g_queue->entries;
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<QueueEntry>& e) { return e->done && !e->running; }),
            v.end());
    return 0;
}

bool ModalDialogRunning() {
    const ShellUiServices* ui = ShellUi();
    return ui && ui->IsModalDialogRunning && ui->IsModalDialogRunning();
}

}  // namespace

WORD CreateActionQueue() {
    if (g_queue) return 0;
    g_queue = new ActionQueue;
    return 0;
}

void DestroyActionQueue() {
    if (!g_queue) return;
    if (g_queue->header.timerId) KillTimer(0, g_queue->header.timerId);
    delete g_queue;
    g_queue = nullptr;
}

bool HasActionQueue() { return g_queue != nullptr; }

WORD AddQueueEntry(WORD kind, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId) {
    if (outId) *outId = 0;
    if (!g_queue) return ReportError(kErrNullRef, nullptr, 501);
    if (!handler || (size && !params) || size > 0xFFFF) return ReportError(kErrBadArgument, nullptr, 502);
    if (g_queue->entries.size() >= 0xFFFE) return ReportError(kErrArrayLimit, nullptr, 503);
    auto e = std::make_unique<QueueEntry>();
    e->kind = kind;
    e->handler = handler;
    e->sequenceId = ++g_queue->header.lastSequenceId;
    if (e->sequenceId == 0) e->sequenceId = ++g_queue->header.lastSequenceId;
    if (size) e->params.assign(static_cast<const BYTE*>(params), static_cast<const BYTE*>(params) + size);
    if (outId) *outId = e->sequenceId;
    g_queue->entries.push_back(std::move(e));
    return 0;
}

WORD QueueDeferredAction(QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId) {
    if (WORD err = AddQueueEntry(kDeferredEntryType, handler, params, size, outId)) return err;
    const WindowRecordServices* w = WindowRecords();
    HWND frame = (w && w->GetFrameWindow) ? w->GetFrameWindow() : 0;
    if (frame) {
        MSG m;
        if (!PeekMessageA(&m, frame, kMsgRunDeferredActions, kMsgRunDeferredActions, PM_NOREMOVE))
            PostMessageA(frame, kMsgRunDeferredActions, 0, 0);
    }
    g_queue->header.deferredWork = 1;
    return 0;
}

WORD QueueIdleAction(DWORD advance, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId) {
    if (WORD err = AddQueueEntry(kIdleEntryType, handler, params, size, outId)) return err;
    g_queue->entries.back()->advance = advance;
    g_idleWork = true;
    return 0;
}

WORD QueueTimedAction(DWORD time, WORD mode, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId) {
    if (mode > kDuePeriodic) return ReportError(kErrBadArgument, nullptr, 504);
    if (WORD err = AddQueueEntry(kTimedEntryType, handler, params, size, outId)) return err;
    QueueEntry& e = *g_queue->entries.back();
    ULONGLONG now = GetTickCount64();
    if (mode == kDueAtTick) {
        // A 32-bit tick names the nearest such moment: up to 24.8 days on
        // either side of now (earlier ones are overdue).
        LONG delta = static_cast<LONG>(time - static_cast<DWORD>(now));
        e.due = delta < 0 && static_cast<ULONGLONG>(-static_cast<LONGLONG>(delta)) > now ? 1 : now + delta;
    } else {
        e.due = now + time;
    }
    if (mode == kDuePeriodic) {
        e.period = time ? time : 1;
        e.periodic = 1;
    }
    if (e.due == kNoDueKnown) e.due = 1;
    QueueHeader& h = g_queue->header;
    if (!DueSet(h.earliestDue) || e.due < h.earliestDue) {
        h.earliestDue = e.due;
        ArmQueueTimer();
    } else if (!h.timerId) {
        ArmQueueTimer();
    }
    return 0;
}

void RunDeferredActions() {
    if (!g_queue || !g_queue->header.deferredWork) return;
    if (ModalDialogRunning()) {
        g_idleWork = true;  // the loop retries through 1901
        return;
    }
    int at = FindFrom(kDeferredEntryType, 0);
    while (at >= 0) {
        QueueEntry* e = g_queue->entries[static_cast<size_t>(at)].get();
        if (e->running) return;  // already running further up the stack
        e->running = 1;
        e->handler(e->sequenceId, e);
        if (!g_queue) return;
        e->running = 0;
        e->done = 1;
        int pos = PositionOf(e);
        if (pos >= 0) {
            g_queue->entries.erase(g_queue->entries.begin() + pos);
            at = FindFrom(kDeferredEntryType, static_cast<size_t>(pos));
        } else {
            at = FindFrom(kDeferredEntryType, 0);
        }
    }
    g_queue->header.deferredWork = 0;
}

void RunTimedActions() {
    if (!g_queue) return;
    ULONGLONG now = GetTickCount64();
    RunDeferredActions();
    if (!g_queue) return;
    QueueHeader& h = g_queue->header;
    if (!DueSet(h.earliestDue)) return;
    if (now < h.earliestDue) {
        ArmQueueTimer();  // a firing short of the due time (the 30-second cap)
        return;
    }
    for (size_t i = 0; g_queue && i < g_queue->entries.size(); ++i) {
        QueueEntry* e = g_queue->entries[i].get();
        if (e->kind != kTimedEntryType || e->done || e->running || e->due > now) continue;
        e->running = 1;
        e->handler(e->sequenceId, e);
        if (!g_queue) return;
        e->running = 0;
        if (e->periodic) {
            e->due = now + e->period;
        } else {
            e->done = 1;
            int pos = PositionOf(e);
            if (pos >= 0) {
                g_queue->entries.erase(g_queue->entries.begin() + pos);
                i = static_cast<size_t>(pos) - 1;  // the loop's step lands on the entry that moved up
            }
        }
    }
    ULONGLONG earliest = kNoDueLeft;
    for (auto& e : g_queue->entries)
        if (e->kind == kTimedEntryType && !e->done && e->due < earliest) earliest = e->due;
    g_queue->header.earliestDue = earliest;
    ArmQueueTimer();
}

void RunIdleActions() {
    if (!g_queue) return;
    RunTimedActions();
    if (!g_queue) return;
    int at = FindFrom(kIdleEntryType, g_queue->header.nextIdle);
    if (at < 0) at = FindFrom(kIdleEntryType, 0);
    while (at >= 0 && g_queue->entries[static_cast<size_t>(at)]->running) at = FindFrom(kIdleEntryType, static_cast<size_t>(at) + 1);
    if (at < 0) {
        g_idleWork = false;
        return;
    }
    QueueEntry* e = g_queue->entries[static_cast<size_t>(at)].get();
    e->running = 1;
    e->handler(e->sequenceId, e);
    if (!g_queue) return;
    e->running = 0;
    int pos = PositionOf(e);
    if (pos < 0) return;
    DWORD next = static_cast<DWORD>(pos) + e->advance;
    g_queue->header.nextIdle = static_cast<WORD>(std::min<DWORD>(next, kFromFirst - 1));
    if (e->advance == 0) {
        e->done = 1;
        g_queue->entries.erase(g_queue->entries.begin() + pos);
    }
}

WORD FindQueuedAction(DWORD id) { return FindLive(id) ? 0 : kErrNoElement; }

bool IsActionQueued(DWORD id) { return FindLive(id) != nullptr; }

WORD CancelQueuedAction(DWORD id) {
    QueueEntry* e = FindLive(id);
    if (!e) return kErrNoElement;
    e->done = 1;
    return QueueDeferredAction(&PurgeCancelledActions, nullptr, 0, nullptr);
}

const QueueEntry* LiveQueueEntry(size_t position) {
    if (!g_queue) return nullptr;
    for (const auto& e : g_queue->entries)
        if (!e->done && position-- == 0) return e.get();
    return nullptr;
}

WORD ReadQueuedActionParams(DWORD id, void* buffer, DWORD size) {
    QueueEntry* e = FindLive(id);
    if (!e) return kErrNoElement;
    DWORD n = std::min<DWORD>(size, static_cast<DWORD>(e->params.size()));
    if (n) std::memcpy(buffer, e->params.data(), n);
    return 0;
}

WORD WriteQueuedActionParams(DWORD id, const void* buffer, DWORD size) {
    QueueEntry* e = FindLive(id);
    if (!e) return kErrNoElement;
    DWORD n = std::min<DWORD>(size, static_cast<DWORD>(e->params.size()));
    if (n) std::memcpy(e->params.data(), buffer, n);
    return 0;
}

bool IsIdleWorkPending() { return g_idleWork; }
void SetIdleWorkPending(bool pending) { g_idleWork = pending; }
bool IsDeferredWorkPending() { return g_queue && g_queue->header.deferredWork; }
UINT_PTR ActionQueueTimerId() { return g_queue ? g_queue->header.timerId : 0; }
ULONGLONG ActionQueueEarliestDue() { return g_queue ? g_queue->header.earliestDue : kNoDueKnown; }
size_t CountQueueEntries() { return g_queue ? g_queue->entries.size() : 0; }
