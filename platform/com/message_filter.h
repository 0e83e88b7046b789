// The message filter: how a thread answers incoming calls and the waits of
// its own outgoing calls. One filter per process (its one thread), set with
// CoRegisterMessageFilter; with none, every call is handled at once.
#pragma once

#include "platform/com/unknown.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr IID IID_IMessageFilter = {0x00000016, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// HandleInComingCall answers.
constexpr DWORD SERVERCALL_ISHANDLED = 0, SERVERCALL_REJECTED = 1, SERVERCALL_RETRYLATER = 2;
// MessagePending answers.
constexpr DWORD PENDINGMSG_CANCELCALL = 0, PENDINGMSG_WAITNOPROCESS = 1, PENDINGMSG_WAITDEFPROCESS = 2;
// Kinds of incoming call.
constexpr DWORD CALLTYPE_TOPLEVEL = 1, CALLTYPE_NESTED = 2, CALLTYPE_ASYNC = 3,
                CALLTYPE_TOPLEVEL_CALLPENDING = 4, CALLTYPE_ASYNC_CALLPENDING = 5;
constexpr DWORD PENDINGTYPE_TOPLEVEL = 1, PENDINGTYPE_NESTED = 2;

struct INTERFACEINFO {
    IUnknown* pUnk;
    IID iid;
    WORD wMethod;
};

struct IMessageFilter : IUnknown {
    STDMETHOD_(DWORD, HandleInComingCall)(DWORD callType, DWORD taskCaller, DWORD tickCount,
                                          INTERFACEINFO* info) PURE;
    // Milliseconds to wait before the call is retried; -1 (0xFFFFFFFF) cancels it.
    STDMETHOD_(DWORD, RetryRejectedCall)(DWORD taskCallee, DWORD tickCount, DWORD rejectType) PURE;
    STDMETHOD_(DWORD, MessagePending)(DWORD taskCallee, DWORD tickCount, DWORD pendingType) PURE;

protected:
    ~IMessageFilter() = default;
};

// Sets the process's filter (null: none) and hands the previous one, with
// its reference, to *previous when asked, else releases it. The new filter is
// referenced while registered.
HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);
// The registered filter, not referenced; null when none.
IMessageFilter* CoCurrentMessageFilter();

// The OLE user-interface library's standard filter: incoming calls are put
// off while it is busy, rejected calls are retried for a while (the busy and
// not-responding dialogs answer when switched on), and each message that
// waits during an outgoing call is first offered to the pending-call
// callback (non-zero: handled); of the rest, keyboard and mouse input is
// dropped and everything else is dispatched.
using MessagePendingProc = BOOL (*)(MSG* message);
IMessageFilter* CreateStandardMessageFilter(HWND frame, const char* appName, MessagePendingProc pending);
void SetStandardFilterBusy(IMessageFilter* filter, BOOL busy);
void EnableStandardFilterDialogs(IMessageFilter* filter, BOOL busyDialog, BOOL notRespondingDialog);
