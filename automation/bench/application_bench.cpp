// `Application.ActivePage` read with no page active, by IDispatch::Invoke
// with the id looked up once: request 750 through the whole road (the
// member, the object's session and the host callback, the request table,
// the property request run as an action on the spare command id) and a null
// result. The counter "allocations" is the number of allocations per call
// after the first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "addonhost/addon_automation.h"
#include "automation/application/application_object.h"
#include "automation/application/automation_session.h"
#include "platform/com/hresult.h"
#include "shell/tests/shell_fakes.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

void BM_ActivePageWithNoPage(benchmark::State& state) {
    fakes::InstallShellFakes();  // no window is open: the target is nothing
    InstallAddonAutomation();
    IDispatch* application = nullptr;
    if (GetSessionApplication(IID_IDispatch, reinterpret_cast<void**>(&application)) != 0) {
        state.SkipWithError("no Application");
        return;
    }
    // The road answers: the target handler writes "no shape" into the record.
    ObjectLinkInterface* link = nullptr;
    application->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link));
    BYTE record[32] = {};
    const WORD e = link ? link->GetObject()->SendRequest(750, 1, record, sizeof record) : WORD{1};
    if (link) link->Release();
    if (e || record[26] != 0xFF || record[27] != 0xFF) {
        state.SkipWithError("request 750 did not run");
        return;
    }
    OLECHAR name[] = {'A', 'c', 't', 'i', 'v', 'e', 'P', 'a', 'g', 'e', 0};
    LPOLESTR names[] = {name};
    DISPID id = -1;
    application->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    DISPPARAMS none{};
    VARIANT result;
    EXCEPINFO info{};
    auto call = [&] {
        VariantInit(&result);
        const HRESULT hr = application->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
        if (hr != S_OK || result.vt != VT_DISPATCH || result.pdispVal) state.SkipWithError("not a null page");
    };
    call();  // the first call may make what the road keeps
    const long before = g_allocations.load();
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(result);
    }
    state.counters["allocations"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    application->Release();
    DestroyAutomationSession();
    fakes::RemoveShellFakes();
}
BENCHMARK(BM_ActivePageWithNoPage);

}  // namespace

BENCHMARK_MAIN();
