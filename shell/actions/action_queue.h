// The action queue: work that must not run inside the code that asks for it.
// A deferred action runs when the frame gets message 1900 (posted once); an
// idle action runs when the message loop finds its queue empty (it sends 1901
// while idle work is flagged); a timed action runs when its due time has
// come, once or periodically. One thread timer serves all timed actions,
// armed for the earliest due time and at most 30 seconds ahead.
//
// Due times are 64-bit ticks of the monotonic clock (GetTickCount64), so the
// 32-bit tick count wrapping never makes an action run early or never.
#pragma once

#include <vector>

#include "platform/types.h"

constexpr WORD kIdleEntryType = 395;
constexpr WORD kDeferredEntryType = 396;
constexpr WORD kTimedEntryType = 397;
constexpr WORD kQueueHeaderType = 398;

constexpr DWORD kQueueTimerCap = 30000;  // milliseconds
constexpr ULONGLONG kNoDueKnown = 0;
constexpr ULONGLONG kNoDueLeft = ~0ull;

// Modes of QueueTimedAction.
constexpr WORD kDueAtTick = 0;       // time is a GetTickCount value
constexpr WORD kDueAfter = 1;        // time milliseconds from now
constexpr WORD kDuePeriodic = 2;     // every time milliseconds, first time milliseconds from now

struct QueueEntry;
using QueuedActionHandler = WORD (*)(DWORD sequenceId, QueueEntry* entry);

struct QueueEntry {
    WORD kind;
    QueuedActionHandler handler;
    DWORD sequenceId;
    DWORD done;
    DWORD running;
    DWORD advance;      // idle entries: 0 run once; else the next search starts this far on
    ULONGLONG due;      // timed entries
    DWORD period;
    DWORD periodic;
    std::vector<BYTE> params;
};

WORD CreateActionQueue();
void DestroyActionQueue();
bool HasActionQueue();

WORD AddQueueEntry(WORD kind, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId);
WORD QueueDeferredAction(QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId);
WORD QueueIdleAction(DWORD advance, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId);
WORD QueueTimedAction(DWORD time, WORD mode, QueuedActionHandler handler, const void* params, DWORD size, DWORD* outId);

void RunDeferredActions();
void RunIdleActions();
void RunTimedActions();

WORD FindQueuedAction(DWORD id);  // 1 when no live entry has the id
bool IsActionQueued(DWORD id);
WORD CancelQueuedAction(DWORD id);
WORD ReadQueuedActionParams(DWORD id, void* buffer, DWORD size);
WORD WriteQueuedActionParams(DWORD id, const void* buffer, DWORD size);

// The idle-work flag: while it is set the message loop sends 1901 to the
// frame whenever its queue is empty.
bool IsIdleWorkPending();
void SetIdleWorkPending(bool pending);

// The header's state (for the loop and tests).
bool IsDeferredWorkPending();
UINT_PTR ActionQueueTimerId();
ULONGLONG ActionQueueEarliestDue();
size_t CountQueueEntries();
// The live (not yet run or cancelled) entry at that place among the live
// ones, in the order they were queued; null past the last.
const QueueEntry* LiveQueueEntry(size_t position);
