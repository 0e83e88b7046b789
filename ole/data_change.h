// The delayed notice that a data object's content changed: sinks of an
// embedded or linked picture hear of a change once the content has rested
// for the update delay (the OLEUpdateDelay setting, or the Application
// object's override), never while the left mouse button is held, and at
// once when a save or close flushes it.
#pragma once

#include "ole/data_object.h"

constexpr DWORD kDefaultUpdateDelay = 10000;  // milliseconds

// What the Automation model sets: the Application object's data-change
// delay, when one is set (0: immediately). None registered: no override.
struct DataChangeServices {
    bool (*GetDelayOverride)(DWORD* milliseconds);
};
void RegisterDataChangeServices(const DataChangeServices* services);

// The content's appearance changed: the notice is scheduled for the delay
// (any pending one cancelled first), or sent now when asked or when the
// override says immediately. With the override unset and the setting 0
// (automatic updates off), or no sinks, nothing is scheduled.
void ScheduleDataChange(DataObjectState* state, bool immediately);
// Saving or closing: a pending notice is sent now; with automatic updates
// off one is sent when the document is dirty.
void FlushDataChange(DataObjectState* state, bool documentDirty);
// Tells the sinks now and forgets any pending notice.
void SendDataChange(DataObjectState* state);
void CancelDataChange(DataObjectState* state);
