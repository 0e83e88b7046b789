// Copy and the clipboard's formats on a large page, in the started program
// (headless): 1,000 labelled boxes in rows of 40, and 990 connectors, each
// box joined to the next in its row (the last of a row to the first of the
// next row's), on the sample drawing's page.
// - Copy: Select All, then the Copy command (its transfer drawing, its data
//   object, the clipboard's formats, the text handed to the desktop),
//   target under 50 ms;
// - GetData of "PLEXA 4.0 Shapes", the metafile picture and CF_TEXT from
//   the clipboard's object, each under 30 ms;
// - LoadNativeDataObject of that native data, as another copy of the
//   program offers it (its image handed over, read into a drawing of its
//   own), under 50 ms.
// No other program reads these formats: there is no peer to run beside.
//
// Run: build/bench/bench/app_bench_transfer_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "app/bench/scripted_session.h"
#include "ole/clipboard_queries.h"
#include "platform/kernel/memory.h"
#include "shell/commands/edit_commands.h"
#include "tools/common/drawing_shapes.h"

namespace {

constexpr int kBoxes = 1000, kRowBoxes = 40, kConnectors = 990;

struct Session : scripted::StartedSession {
    bool Build() {
        BlockRef* store = view->shownSheetRef;
        const WORD page = view->shownSheetId;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        WORD boxes[kBoxes];
        char label[16];
        for (int i = 0; i < kBoxes; ++i) {
            std::snprintf(label, sizeof label, "Box %d", i);
            boxes[i] = AddLabelledBox(&c, page, 0.5 + (i % kRowBoxes) * 0.25, 0.5 + (i / kRowBoxes) * 0.4, 0.15, 0.1,
                                      label, 0.03, 2);
        }
        for (int i = 0; i < kConnectors; ++i)
            AddConnector(&c, page, boxes[i], boxes[i + 1], (i + 1) % kRowBoxes ? kRightToLeft : kBottomToTop);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        StartedProgram::Pump();
        return true;
    }
    bool Start() {
        if (!StartedSession::Start("transfer.pxd") || !Build()) return false;
        if (RunCommand(window, kCmdViewSelectAll, nullptr) != 0) return Fail("Select All");
        return ready = true;
    }
};

Session* g_session = nullptr;

Session& TheSession() { return scripted::SessionStartedOnce(&g_session); }

FORMATETC Request(int slot, DWORD tymed) {
    return FORMATETC{GetTransferFormats()->slots[slot], nullptr, DVASPECT_CONTENT, -1, tymed};
}

// What another copy of the program offers: its native image, handed over
// as a copy each time.
class OtherCopy final : public DataObjectBase {
public:
    explicit OtherCopy(HGLOBAL image) : image_(image) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDataObject ? static_cast<IDataObject*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* m) override {
        *m = STGMEDIUM{TYMED_HGLOBAL, {}, nullptr};
        m->hGlobal = DuplicateGlobal(image_);
        return m->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }

private:
    HGLOBAL image_;
};

void BM_Copy(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure.c_str());
    for (auto _ : state)
        if (RunCommand(s.window, kCmdViewCopy, nullptr) != 0) return state.SkipWithError("Copy failed");
    state.counters["shapes"] = kBoxes + kConnectors;
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(10);

void GetFormat(benchmark::State& state, int slot, DWORD tymed) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure.c_str());
    if (RunCommand(s.window, kCmdViewCopy, nullptr) != 0) return state.SkipWithError("Copy failed");
    IDataObject* data = nullptr;
    if (FAILED(GetOwnClipboardObject(&data)) || !IsOwnDataObject(data)) return state.SkipWithError("not on the clipboard");
    size_t bytes = 0;
    for (auto _ : state) {
        FORMATETC f = Request(slot, tymed);
        STGMEDIUM m{};
        if (data->GetData(&f, &m) != S_OK) {
            state.SkipWithError("GetData failed");
            break;
        }
        bytes = m.tymed == TYMED_HGLOBAL ? GlobalSize(m.hGlobal) : 0;
        ReleaseStgMedium(&m);
    }
    data->Release();
    state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_GetShapes(benchmark::State& state) { GetFormat(state, kSlotShapes, TYMED_HGLOBAL); }
void BM_GetMetafilePicture(benchmark::State& state) { GetFormat(state, kSlotMetafilePicture, TYMED_MFPICT); }
void BM_GetText(benchmark::State& state) { GetFormat(state, kSlotAnsiText, TYMED_HGLOBAL); }
BENCHMARK(BM_GetShapes)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GetMetafilePicture)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GetText)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadNativeDataObject(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure.c_str());
    if (RunCommand(s.window, kCmdViewCopy, nullptr) != 0) return state.SkipWithError("Copy failed");
    IDataObject* data = nullptr;
    if (FAILED(GetOwnClipboardObject(&data))) return state.SkipWithError("not on the clipboard");
    FORMATETC f = Request(kSlotShapes, TYMED_HGLOBAL);
    STGMEDIUM m{};
    const HRESULT hr = data->GetData(&f, &m);
    data->Release();
    if (hr != S_OK) return state.SkipWithError("no native data");
    OtherCopy other(m.hGlobal);
    for (auto _ : state) {
        DataObjectContent content;
        DocumentRecord* loaded = nullptr;
        if (LoadNativeDataObject(&other, kSlotShapes, &content, &loaded) != 0 || !loaded) {
            state.SkipWithError("the native data did not load");
            break;
        }
        state.PauseTiming();
        loaded->LastWindowClosed();
        loaded->Release();
        state.ResumeTiming();
    }
    ReleaseStgMedium(&m);
}
BENCHMARK(BM_LoadNativeDataObject)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (g_session) g_session->program.Stop();
    });
}
