// Sessions of add-on libraries and the messages the host sends them.
#pragma once

#include "addonhost/addon_protocol.h"

WORD OpenAddonSession(WORD moduleId, WORD level, bool waitCursor, WORD state);
void FillAddonRequest(AddonRequest* request, WORD sessionId, DWORD callerValue, const char* arguments);
WORD EndAddonSession(WORD sessionId, WORD clearBits, WORD setBits);
WORD CloseAddonSession(WORD sessionId);
// The library's answer translated, 13 (cancelled) made 0; 3121 no module, 3120 no entry point.
WORD SendAddonMessage(WORD moduleId, WORD message, WORD wParam, void* lParam, bool prepareAutomation);
WORD UnloadAddonModule(WORD moduleId);

// The session's request context, 0 when busy, unknown or not made yet.
DWORD FindAddonSession(WORD sessionId);
WORD GetSessionLastStatus(WORD sessionId, WORD* status);
WORD GetAddonCallDepth();
void BroadcastToSessions(DWORD message, DWORD data);

// The program's side of the protocol: every library receives this callback.
WORD HostCallback(WORD code, WORD sessionId, void* record);
