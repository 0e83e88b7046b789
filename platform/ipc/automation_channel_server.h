// The program's end of the Automation channel: while this copy has an
// active object or a class object served to other processes, it listens on
// <pid>.automation in the copies' per-user folder (the same checks, the
// peer's user checked) and names itself in an entry of the folder for each
// (active-{clsid}, class-{clsid}: the copy's process id), written whole and
// replaced atomically, removed when revoked only while it is still this
// copy's. Threads only read: every frame is served on the thread that
// started the channel, from its message loop.
#pragma once

#include <string>

#include "platform/com/unknown.h"
#include "platform/oleaut/dispatch.h"
#include "platform/types.h"

// From the active-object and class-object tables: a class became (or
// stopped being) served to other processes.
void AutomationChannelNoteActive(REFCLSID clsid, bool registered);
void AutomationChannelNoteClass(REFCLSID clsid, bool available);

// The channel may listen from now on; each time frames wait, `message` is
// posted to `notify` (0: nothing is posted, AutomationChannelServe waits
// for them). kErrIpcChannel when the folder cannot be had.
WORD AutomationChannelStart(HWND notify, UINT message);
// Ends every connection (what their peers held is released), closes the
// socket and removes this copy's entries.
void AutomationChannelStop();
// Serves the frames that wait (on the posted message).
void AutomationChannelServePending();

// For servers without a message loop (the tests' own) and for the
// benchmark's checks, not the program's road: waits at most timeoutMs for
// frames and serves them (false when none came); whether the socket
// listens; the open connections.
bool AutomationChannelServe(int timeoutMs);
bool AutomationChannelIsListening();
int AutomationChannelConnections();

// How long this copy waits for a client's answer to a call back before it
// cuts the client (milliseconds; 5000 unless set).
void SetAutomationChannelDeadline(int ms);
// Called with each object of a client that a cut or closed connection
// leaves dead, so that the lists holding it (event sinks) drop it.
void SetAutomationChannelDeadObjectSink(void (*sink)(IDispatch* object));

// The entry's name in the folder for a class.
std::string AutomationChannelEntryName(const char* kind, REFCLSID clsid);
// The socket's path of a copy, in the folder.
std::string AutomationChannelSocketPath(const std::string& folder, DWORD pid);
