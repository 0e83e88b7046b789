#include "platform/com/com_init.h"

#include <atomic>

#include "platform/com/class_objects.h"

namespace {
thread_local ULONG t_comCount = 0;
thread_local ULONG t_oleCount = 0;
}  // namespace

HRESULT CoInitialize(LPVOID reserved) {
    if (reserved) return E_INVALIDARG;
    return t_comCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_comCount == 0) return;
    if (--t_comCount == 0) ReleaseThreadClassObjects();
}

HRESULT OleInitialize(LPVOID reserved) {
    // S_FALSE whenever COM was already initialised on the thread, as with
    // CoInitialize; OLE keeps its own count for OleUninitialize.
    HRESULT hr = CoInitialize(reserved);
    if (FAILED(hr)) return hr;
    ++t_oleCount;
    return hr;
}

void OleUninitialize() {
    if (t_oleCount == 0) return;
    --t_oleCount;
    CoUninitialize();
}

bool CoIsInitializedOnThread() { return t_comCount != 0; }

DWORD CoGetCurrentProcess() {
    static std::atomic<DWORD> next{1};
    thread_local DWORD mine = 0;
    if (mine == 0) mine = next++;
    return mine;
}

DWORD OleBuildVersion() { return (23u << 16) | 700u; }
