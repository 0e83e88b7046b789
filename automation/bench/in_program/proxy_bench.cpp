// `Cell.ResultIU` of the first shape's Width on the first page, read in the
// started program (headless, the sample drawing open) by a client in the
// program's process two ways in one run: by IDispatch::Invoke with the id
// looked up once, and through the Cell's typed proxy, whose slot call
// becomes the same Invoke. The cell is reached by typed proxies from the
// Application (ActiveDocument, Pages, Item, Shapes, Item, Cells); both
// reads must give the same Width. The Application proxy comes from the
// proxy module's entry object, attached to the running program.
//
// Run: build/bench/bench/automation_bench_proxy_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "automation/proxy/proxy_object.h"
#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "shell/help/class_object_exports.h"

namespace {

struct ProxySession {
    StartedProgram program;
    ICellProxy* cell = nullptr;
    IDispatch* dispatch = nullptr;  // the Cell object behind the proxy
    std::string failure;

    bool Start() {
        if (!program.Start("proxy_read.pxd")) return Fail("the sample did not open");
        // The Application registered as the running object, found by the
        // entry object as an add-on finds it.
        PrepareAutomationServer();
        IClassFactory* factory = nullptr;
        if (DllGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
            return Fail("no proxy class object");
        ProxyEntryInterface* entry = nullptr;
        factory->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry));
        factory->Release();
        TypedProxyInterface* out = nullptr;
        if (!entry || entry->GetApplicationProxy(1, &out) != S_OK) return Fail("no Application proxy");
        entry->Release();
        auto* app = static_cast<IApplicationProxy*>(out);
        IDocumentProxy* document = nullptr;
        IPagesProxy* pages = nullptr;
        IPageProxy* page = nullptr;
        IShapesProxy* shapes = nullptr;
        IShapeProxy* shape = nullptr;
        VARIANT first = {};
        first.vt = VT_I2;
        first.iVal = 1;
        BSTR width = AnsiToBstrCopy("Width");
        const bool walked = app->ActiveDocument(&document) == S_OK && document && document->Pages(&pages) == S_OK &&
                            pages && pages->Item(first, &page) == S_OK && page && page->Shapes(&shapes) == S_OK &&
                            shapes && shapes->Item(first, &shape) == S_OK && shape && shape->Cells(width, &cell) == S_OK;
        SysFreeString(width);
        for (IUnknown* p : std::initializer_list<IUnknown*>{shape, shapes, page, pages, document, app})
            if (p) p->Release();
        if (!walked || !cell) return Fail("no Width cell by proxies");
        cell->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry));
        dispatch = entry ? entry->GetProxyDispatch() : nullptr;
        if (entry) entry->Release();
        return dispatch ? true : Fail("no Cell object behind the proxy");
    }
    bool Fail(const char* why) {
        failure = why;
        return false;
    }
    void Stop() {
        if (dispatch) dispatch->Release();
        if (cell) cell->Release();
        dispatch = nullptr;
        cell = nullptr;
        program.Stop();
    }
    double ByInvoke(DISPID id, bool* right) {
        DISPPARAMS none{};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        const HRESULT hr = dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
        *right = *right && hr == S_OK && result.vt == VT_R8;
        return result.dblVal;
    }
    DISPID ResultIUId() {
        OLECHAR name[] = u"ResultIU";
        LPOLESTR names[] = {name};
        DISPID id = -1;
        dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        return id;
    }
};

void BM_ResultIU(benchmark::State& state, bool byProxy) {
    ProxySession s;
    if (!s.Start()) {
        state.SkipWithError(s.failure.c_str());
        s.Stop();
        return;
    }
    const DISPID id = s.ResultIUId();
    bool right = true;
    double expected = s.ByInvoke(id, &right), value = 0;
    s.cell->ResultIU(&value);
    if (!right || value != expected || expected <= 0) state.SkipWithError("the two reads differ");
    for (auto _ : state) {
        if (byProxy) right = right && s.cell->ResultIU(&value) == S_OK;
        else value = s.ByInvoke(id, &right);
        benchmark::DoNotOptimize(value);
    }
    if (!right || value != expected) state.SkipWithError("ResultIU is not the shape's Width");
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    s.Stop();
}
void BM_ResultIUByInvoke(benchmark::State& state) { BM_ResultIU(state, false); }
void BM_ResultIUByProxy(benchmark::State& state) { BM_ResultIU(state, true); }
BENCHMARK(BM_ResultIUByInvoke);
BENCHMARK(BM_ResultIUByProxy);

}  // namespace

BENCHMARK_MAIN();
