#include "platform/com/message_filter.h"

#include <new>
#include <string>

#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"

namespace {

IMessageFilter* g_filter = nullptr;

constexpr DWORD kRetryPeriod = 5000;  // ms a rejected call is retried before it is given up
constexpr DWORD kRetryDelay = 100;
constexpr DWORD kRetryAtOnce = 0;
constexpr DWORD kCancelCall = 0xFFFFFFFF;
constexpr DWORD kNotRespondingAfter = 8000;  // ms an outgoing call waits before the user is asked

constexpr char kBusyText[] =
    "This action cannot be completed because the other program is busy.\n"
    "Choose Retry to try again, or Cancel to give up.";
constexpr char kNotRespondingText[] =
    "This action cannot be completed because the other program is not responding.\n"
    "Choose Retry to go on waiting, or Cancel to give up.";

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

class StandardFilter final : public IMessageFilter {
public:
    StandardFilter(HWND frame, const char* appName, MessagePendingProc pending)
        : frame_(frame), appName_(appName ? appName : ""), pending_(pending) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown || iid == IID_IMessageFilter ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }

    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD callType, DWORD, DWORD, INTERFACEINFO*) override {
        // Asynchronous calls cannot be put off.
        if (!busy_ || callType == CALLTYPE_ASYNC || callType == CALLTYPE_ASYNC_CALLPENDING)
            return SERVERCALL_ISHANDLED;
        return SERVERCALL_RETRYLATER;
    }
    STDMETHODIMP_(DWORD) RetryRejectedCall(DWORD, DWORD tickCount, DWORD rejectType) override {
        if (rejectType == SERVERCALL_REJECTED) return kCancelCall;
        // The callee is busy: retried for a while; then the busy dialog
        // asks the user (Retry tries again at once), or without it the call
        // is given up.
        if (tickCount < kRetryPeriod) return kRetryDelay;
        if (!busyDialog_) return kCancelCall;
        return Ask(kBusyText) == IDRETRY ? kRetryAtOnce : kCancelCall;
    }
    STDMETHODIMP_(DWORD) MessagePending(DWORD, DWORD tickCount, DWORD) override {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (pending_ && pending_(&m)) continue;
            if (!IsInput(m.message)) DispatchMessageA(&m);
        }
        // A call that has waited long: the not-responding dialog asks once
        // in its wait whether to go on.
        if (tickCount < asked_) asked_ = 0;  // a new call's wait
        if (notRespondingDialog_ && tickCount >= kNotRespondingAfter && !asked_) {
            asked_ = tickCount;
            if (Ask(kNotRespondingText) != IDRETRY) return PENDINGMSG_CANCELCALL;
        }
        return PENDINGMSG_WAITDEFPROCESS;
    }

    BOOL busy_ = FALSE;
    BOOL busyDialog_ = TRUE;
    BOOL notRespondingDialog_ = TRUE;

private:
    ~StandardFilter() = default;

    int Ask(const char* text) const {
        return MessageBoxA(frame_, text, appName_.empty() ? nullptr : appName_.c_str(),
                           MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }

    DWORD asked_ = 0;  // when the not-responding dialog was shown in this wait, else 0
    ULONG refs_ = 1;
    HWND frame_;
    std::string appName_;
    MessagePendingProc pending_;
};

StandardFilter* Standard(IMessageFilter* filter) { return static_cast<StandardFilter*>(filter); }

}  // namespace

HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
    IMessageFilter* old = g_filter;
    if (filter) filter->AddRef();
    g_filter = filter;
    if (previous) *previous = old;
    else if (old) old->Release();
    return S_OK;
}

IMessageFilter* CoCurrentMessageFilter() { return g_filter; }

IMessageFilter* CreateStandardMessageFilter(HWND frame, const char* appName, MessagePendingProc pending) {
    return new (std::nothrow) StandardFilter(frame, appName, pending);
}

void SetStandardFilterBusy(IMessageFilter* filter, BOOL busy) {
    if (filter) Standard(filter)->busy_ = busy;
}

void EnableStandardFilterDialogs(IMessageFilter* filter, BOOL busyDialog, BOOL notRespondingDialog) {
    if (!filter) return;
    Standard(filter)->busyDialog_ = busyDialog;
    Standard(filter)->notRespondingDialog_ = notRespondingDialog;
}
