// A query through a document object's nested interface and its release:
// every caller that turns a document into one of its interfaces pays it.
#include <benchmark/benchmark.h>

#include "core/base/app_control_block.h"
#include "core/component/interface_object.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "platform/com/com_init.h"

namespace {

DocumentRecordObject* MakeDocument() {
    static bool started = false;
    if (!started) {
        InitAppControlBlock();
        OleInitialize(nullptr);
        InstallDocumentObjects();
        InitApplicationObject();
        started = true;
    }
    IUnknown* d = nullptr;
    ApplicationObject()->NewDocumentObject(1, &d);
    return static_cast<DocumentRecordObject*>(d);
}

// A query of the document's main interface for the id, and the release of
// what it answered, over and over.
void QueryAndRelease(benchmark::State& state, const IID& iid) {
    DocumentRecordObject* document = MakeDocument();
    for (auto _ : state) {
        void* itf = nullptr;
        document->QueryInterface(iid, &itf);
        benchmark::DoNotOptimize(itf);
        static_cast<IUnknown*>(itf)->Release();
    }
    document->Release();
}

// The main interface again, found in the nested list.
void BM_NestedQueryAndRelease(benchmark::State& state) { QueryAndRelease(state, IID_DocumentRecordObject); }
BENCHMARK(BM_NestedQueryAndRelease);

// The built-in own-object interface, found after the nested list and the
// aggregates' ids.
void BM_BuiltInQueryAndRelease(benchmark::State& state) { QueryAndRelease(state, IID_IOwnObject); }
BENCHMARK(BM_BuiltInQueryAndRelease);

}  // namespace

BENCHMARK_MAIN();
