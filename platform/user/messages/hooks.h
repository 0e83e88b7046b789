// Hooks: procedures that see the messages of a thread's modal loops before
// those loops act on them (WH_MSGFILTER). The menu loop and the dialog loop
// call CallMsgFilterA for each message they retrieve; a hook that answers
// nonzero eats the message.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_MSGFILTER = -1;

// The codes of WH_MSGFILTER: the loop the message comes from.
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;
constexpr int MSGF_SCROLLBAR = 5;
constexpr int MSGF_NEXTWINDOW = 6;

// threadId: the thread whose loops the hook sees (0: every thread of the
// process). The hook last set is called first. Kinds of hook nobody calls
// for are refused (ERROR_INVALID_HOOK_FILTER).
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);  // ERROR_INVALID_HOOK_HANDLE for a stale one
// The next hook after this one in its chain; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Hands the message to the thread's WH_MSGFILTER hooks with the code; TRUE
// when one of them ate it.
BOOL CallMsgFilterA(MSG* msg, int code);
