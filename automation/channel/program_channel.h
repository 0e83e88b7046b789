// The program's Automation channel for other processes: while its
// Application is the active object (or its class object of "/Automation"
// waits for a client), other processes reach its objects over the channel;
// every call runs on the frame's thread from the message loop. A client cut
// or gone leaves no sink of its own in the event lists.
#pragma once

#include "platform/types.h"

// The setting of how long the program waits for a client's answer to a call
// back (milliseconds), in the program's settings file; 5000 unless set.
constexpr char kAutomationDeadlineKey[] = "AutomationCallbackTimeout";

// Before the frame exists: what a closed connection leaves is cleaned up.
void InstallAutomationChannel();
// With the frame (the settings read): the deadline taken from them, the
// channel listens whenever there is something to serve, and its frames are
// served on the frame's posted message.
WORD StartAutomationChannel(HWND frame, UINT message);
void StopAutomationChannel();
