#include "platform/user/messages/hooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"

namespace {

struct HookRecord {
    int kind;
    HOOKPROC proc;
    DWORD threadId;  // 0: every thread
};

HandleTable<HookRecord>& Hooks() {
    static auto* t = new HandleTable<HookRecord>(HandleKind::Hook);
    return *t;
}

// Every chain in one list, the hook set last at the front.
struct Chains {
    std::mutex mutex;
    std::vector<HHOOK> order;
};
Chains& Order() {
    static auto* c = new Chains;
    return *c;
}

// The first live hook of the kind for this thread after position start.
HHOOK NextOf(int kind, size_t start, DWORD thread, size_t* at) {
    Chains& c = Order();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (size_t i = start; i < c.order.size(); ++i) {
        const HookRecord* h = Hooks().Find(c.order[i]);
        if (h && h->kind == kind && (h->threadId == 0 || h->threadId == thread)) {
            *at = i;
            return c.order[i];
        }
    }
    return 0;
}

LRESULT CallFrom(int kind, size_t start, int code, WPARAM wParam, LPARAM lParam) {
    size_t at = 0;
    const HHOOK next = NextOf(kind, start, GetCurrentThreadId(), &at);
    if (!next) return 0;
    const HookRecord* h = Hooks().Find(next);
    return h ? h->proc(code, wParam, lParam) : 0;
}

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (idHook != WH_MSGFILTER) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return 0;
    }
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HHOOK h = Hooks().Add(HookRecord{idHook, proc, threadId});
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    Chains& c = Order();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.order.insert(c.order.begin(), h);
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (!Hooks().Remove(hook)) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    Chains& c = Order();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.order.erase(std::remove(c.order.begin(), c.order.end(), hook), c.order.end());
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const HookRecord* h = Hooks().Find(hook);
    if (!h) return 0;
    const int kind = h->kind;
    size_t position = 0;
    {
        Chains& c = Order();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = std::find(c.order.begin(), c.order.end(), hook);
        if (it == c.order.end()) return 0;
        position = static_cast<size_t>(it - c.order.begin()) + 1;
    }
    return CallFrom(kind, position, code, wParam, lParam);
}

BOOL CallMsgFilterA(MSG* msg, int code) {
    if (!msg) return FALSE;
    return CallFrom(WH_MSGFILTER, 0, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
