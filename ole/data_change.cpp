/*
 * Holds back the notice that a data object's content changed until the delay has passed, then
 * sends it through the advise holder. ScheduleDataChange queues a timed action that carries a
 * 32-bit handle of the state, and DataChangeTimer turns it back into the state and sends, or
 * queues again. The pending id and handle in the state are shared by all of this, and
 * CancelDataChange must clear them before the state is freed.
 */
#include "ole/data_change.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "shell/actions/action_queue.h"

namespace {

const DataChangeServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(DataChangeServices, g_services);

struct Delay {
    bool overridden;
    DWORD milliseconds;
};

Delay CurrentDelay() {
    DWORD value = 0;
    if (g_services && g_services->GetDelayOverride && g_services->GetDelayOverride(&value)) return {true, value};
    return {false, rsvd_appcb.OLEUpdateDelay};
}

// A zero means two things: as the setting it turns notices off, as the override it means at once.
bool AutomaticUpdatesOff(const Delay& d) { return !d.overridden && d.milliseconds == 0; }

WORD DataChangeTimer(DWORD id, QueueEntry* entry);

// Queues the timed action for the delay; the state is known to it by its handle.
void Queue(DataObjectState* s, DWORD delay) {
    if (!s->pendingHandle) s->pendingHandle = AddressToHandle32(s);
    DWORD id = 0;
    if (QueueTimedAction(delay, kDueAfter, &DataChangeTimer, &s->pendingHandle, sizeof s->pendingHandle, &id) != 0)
        id = 0;
    s->pendingNotification = id;
    // With nothing queued no timer will use the handle, so it is given back here.
    if (!id) {
        ReleaseHandle32(s->pendingHandle);
        s->pendingHandle = 0;
    }
}

WORD DataChangeTimer(DWORD id, QueueEntry* entry) {
    DWORD handle = 0;
    if (!entry || entry->params.size() != sizeof handle) return 0;
    std::memcpy(&handle, entry->params.data(), sizeof handle);
    auto* s = static_cast<DataObjectState*>(Handle32ToAddress(handle));
    // An action that was cancelled or replaced no longer matches the pending id and is ignored.
    if (!s || s->pendingNotification != id) return 0;
    // While the user holds the button (dragging, sizing) the notice waits.
    if (GetAsyncKeyState(VK_LBUTTON) < 0) {
        s->pendingNotification = 0;
        Queue(s, CurrentDelay().milliseconds);
        return 0;
    }
    SendDataChange(s);
    return 0;
}

}  // namespace

void RegisterDataChangeServices(const DataChangeServices* services) { g_services = services; }

void CancelDataChange(DataObjectState* s) {
    if (s->pendingNotification) CancelQueuedAction(s->pendingNotification);
    s->pendingNotification = 0;
    if (s->pendingHandle) ReleaseHandle32(s->pendingHandle);
    s->pendingHandle = 0;
}

void SendDataChange(DataObjectState* s) {
    CancelDataChange(s);
    if (s->adviseHolder) s->adviseHolder->SendOnDataChange(s->self, 0, 0);
}

void ScheduleDataChange(DataObjectState* s, bool immediately) {
    const Delay d = CurrentDelay();
    if (immediately || (d.overridden && d.milliseconds == 0)) {
        SendDataChange(s);
        return;
    }
    // Each change restarts the wait: with a delay of 10000, changes at 0 and 4000 ms give one
    // notice at about 14000.
    CancelDataChange(s);
    if (AutomaticUpdatesOff(d) || !s->adviseHolder) return;
    Queue(s, d.milliseconds);
}

void FlushDataChange(DataObjectState* s, bool documentDirty) {
    if (s->pendingNotification || (AutomaticUpdatesOff(CurrentDelay()) && documentDirty)) SendDataChange(s);
}
