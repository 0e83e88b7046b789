/*
 * Ties the Automation channel to the program: it hands over the cleanup for dead client objects,
 * takes the callback deadline from the settings, and starts and stops the channel.
 */
#include "automation/channel/program_channel.h"

#include "automation/events/events.h"
#include "core/settings/settings.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/kernel/profile.h"

namespace {

constexpr int kDefaultDeadlineMs = 5000;

// A client's object that its connection left dead: every event entry that
// would call it goes.
void DropDeadSink(IDispatch* object) { DeleteSinkEntriesOf(object); }

}  // namespace

void InstallAutomationChannel() { SetAutomationChannelDeadObjectSink(&DropDeadSink); }

WORD StartAutomationChannel(HWND frame, UINT message) {
    char ini[MAX_PATH + 1] = {};
    int deadline = kDefaultDeadlineMs;
    if (GetIniFilePath(ini, sizeof ini) == 0 && ini[0])
        deadline = static_cast<int>(GetPrivateProfileIntA("Application", kAutomationDeadlineKey, kDefaultDeadlineMs, ini));
    // A deadline outside 1 to 600000 ms is replaced, not clamped: 700000, 0 and -1 each give 5000.
    SetAutomationChannelDeadline(deadline > 0 && deadline <= 600000 ? deadline : kDefaultDeadlineMs);
    return AutomationChannelStart(frame, message);
}

void StopAutomationChannel() { AutomationChannelStop(); }
