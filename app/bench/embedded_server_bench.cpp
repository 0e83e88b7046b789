// The program's drawing embedded in another program's document, in the
// started program (headless):
// - a 10,000-shape drawing saved by IPersistStorage::Save into a storage on
//   global memory, and loaded from it into a new document; each under 60 ms;
// - of that, the compound-file layer writing the storage's streams into a
//   new compound file on global memory and reading them back, beside
//   libgsf's MSOLE output and input on the same streams in the same run;
//   target: at least twice as fast;
// - in the test container, DoVerb(OLEIVERB_UIACTIVATE) of a 1,000-shape
//   drawing until the in-place window's first paint, menus and active
//   object in place; under 100 ms;
// - GetData of its content metafile picture, drawn anew each time; under
//   16.7 ms.
// The layer's streams and libgsf's are timed on the same bytes: the
// drawing's image, its "\1CompObj" and the class.
//
// Run: build/bench/bench/app_bench_embedded_server_bench
#include <benchmark/benchmark.h>

#include <gsf/gsf.h>

#include <cstdio>
#include <vector>

#include "app/bench/started_program.h"
#include "core/store/object_store.h"
#include "drawwin/bench/large_page.h"
#include "ole/data_object.h"
#include "ole/document_persist.h"
#include "ole/document_server.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "tests/ole/in_place_container.h"
#include "tools/common/drawing_shapes.h"

namespace {

constexpr int kLargeShapes = 10000, kInPlaceShapes = 1000;

IStorage* NewStorage() {
    ILockBytes* bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &bytes))) return nullptr;
    IStorage* s = nullptr;
    StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s);
    bytes->Release();
    return s;
}

template <class I>
I* As(IUnknown* u, REFIID iid) {
    I* out = nullptr;
    return SUCCEEDED(u->QueryInterface(iid, reinterpret_cast<void**>(&out))) ? out : nullptr;
}

DocumentRecord* RecordOf(IUnknown* object) {
    IUnknown* d = As<IUnknown>(object, IID_DocumentRecordObject);
    if (!d) return nullptr;
    DocumentRecord* r = RecordOfDocumentObject(d);
    d->Release();
    return r;
}

// A new embedding in the storage with boxes in rows of 100 on its page.
IOleObject* NewDrawing(IStorage* storage, int boxes) {
    void* made = nullptr;
    if (ApplicationObject()->CreateDocumentInstance(nullptr, IID_IOleObject, &made) != 0) return nullptr;
    auto* object = static_cast<IOleObject*>(made);
    IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
    const bool ok = p && p->InitNew(storage) == S_OK;
    if (p) p->Release();
    BlockRef* page = ok ? OpenEmbeddedPage(RecordOf(object)) : nullptr;
    if (!page) {
        object->Release();
        return nullptr;
    }
    // Each row of 100 a nested member list of the page, as a large page is stored.
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    WORD list = 0;
    for (int i = 0; i < boxes; ++i) {
        if (i % 100 == 0) {
            ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
            list = c.sheet;
            ToolCheck(AddSheetToGroup(page, 0, list, large_page::kAtEnd, nullptr), "member list of the page");
        }
        AddLabelledBox(&c, list, 0.3 + (i % 100) * 0.08, 0.3 + (i / 100) * 0.1, 0.06, 0.06, "", 0.03, 2);
    }
    ReleaseSheetCursor(&c);
    ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
    return object;
}

void CloseDrawing(IOleObject* object) {
    object->Close(OLECLOSE_NOSAVE);
    object->Release();
}

struct Session {
    StartedProgram program;
    IStorage* storage = nullptr;  // the large drawing saved
    IOleObject* large = nullptr;
    std::vector<BYTE> image, compObj;
    bool ready = false;
    const char* failure = "the program did not start";

    bool Start() {
        if (!program.Start("embedded.pxd")) return false;
        storage = NewStorage();
        if (!storage || !(large = NewDrawing(storage, kLargeShapes))) return (failure = "no drawing"), false;
        IPersistStorage* p = As<IPersistStorage>(large, IID_IPersistStorage);
        const bool saved = p->Save(storage, TRUE) == S_OK && p->SaveCompleted(nullptr) == S_OK;
        p->Release();
        if (!saved || !Read(kEmbeddedDocumentStream, &image) || !Read(u"\1CompObj", &compObj))
            return (failure = "not saved"), false;
        return ready = true;
    }
    bool Read(LPCOLESTR name, std::vector<BYTE>* out) {
        IStream* s = nullptr;
        if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return false;
        BYTE b[65536];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(b, sizeof b, &got)) && got) out->insert(out->end(), b, b + got);
        s->Release();
        return !out->empty();
    }
};

Session* g_session = nullptr;
Session& TheSession() {
    if (!g_session) {
        g_session = new Session;
        g_session->Start();
    }
    return *g_session;
}

void BM_SaveIntoStorage(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    IPersistStorage* p = As<IPersistStorage>(s.large, IID_IPersistStorage);
    for (auto _ : state) {
        IStorage* target = NewStorage();
        if (p->Save(target, FALSE) != S_OK || p->SaveCompleted(nullptr) != S_OK) state.SkipWithError("Save failed");
        target->Release();
    }
    p->Release();
    state.counters["shapes"] = kLargeShapes;
    state.counters["bytes"] = static_cast<double>(s.image.size());
}
BENCHMARK(BM_SaveIntoStorage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadFromStorage(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    for (auto _ : state) {
        void* made = nullptr;
        ApplicationObject()->CreateDocumentInstance(nullptr, IID_IPersistStorage, &made);
        auto* p = static_cast<IPersistStorage*>(made);
        if (!p || p->Load(s.storage) != S_OK) state.SkipWithError("Load failed");
        state.PauseTiming();
        IOleObject* object = p ? As<IOleObject>(p, IID_IOleObject) : nullptr;
        if (p) p->Release();
        if (object) CloseDrawing(object);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromStorage)->Unit(benchmark::kMillisecond)->Iterations(10);

// The streams of the saved drawing written into a new compound file on
// global memory and read back.
void BM_LayerStreams(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    std::vector<BYTE> back(s.image.size());
    for (auto _ : state) {
        IStorage* target = NewStorage();
        for (auto [name, bytes] : {std::pair{kEmbeddedDocumentStream, &s.image}, std::pair{u"\1CompObj", &s.compObj}}) {
            IStream* out = nullptr;
            target->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &out);
            out->Write(bytes->data(), static_cast<ULONG>(bytes->size()), nullptr);
            out->Release();
        }
        WriteClassStg(target, CLSID_PlexaDrawing);
        target->Commit(STGC_DEFAULT);
        for (auto [name, bytes] : {std::pair{kEmbeddedDocumentStream, &s.image}, std::pair{u"\1CompObj", &s.compObj}}) {
            IStream* in = nullptr;
            target->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &in);
            ULONG got = 0;
            in->Read(back.data(), static_cast<ULONG>(bytes->size()), &got);
            in->Release();
            if (got != bytes->size()) state.SkipWithError("short read");
        }
        target->Release();
    }
    state.counters["bytes"] = static_cast<double>(s.image.size() + s.compObj.size());
}
BENCHMARK(BM_LayerStreams)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same streams through libgsf's MSOLE output into memory and its input.
void BM_GsfStreams(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    std::vector<BYTE> back(s.image.size());
    for (auto _ : state) {
        GsfOutput* memory = gsf_output_memory_new();
        GsfOutfile* file = gsf_outfile_msole_new(memory);
        for (auto [name, bytes] : {std::pair{"PlexaDocument", &s.image}, std::pair{"\1CompObj", &s.compObj}}) {
            GsfOutput* child = gsf_outfile_new_child(file, name, FALSE);
            gsf_output_write(child, bytes->size(), bytes->data());
            gsf_output_close(child);
            g_object_unref(child);
        }
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(file), reinterpret_cast<const guint8*>(&CLSID_PlexaDrawing));
        gsf_output_close(GSF_OUTPUT(file));
        g_object_unref(file);
        const gsf_off_t size = gsf_output_size(memory);
        GsfInput* input = gsf_input_memory_new(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory)), size, FALSE);
        GsfInfile* in = gsf_infile_msole_new(input, nullptr);
        for (auto [name, bytes] : {std::pair{"PlexaDocument", &s.image}, std::pair{"\1CompObj", &s.compObj}}) {
            GsfInput* child = in ? gsf_infile_child_by_name(in, name) : nullptr;
            if (!child || !gsf_input_read(child, bytes->size(), back.data())) state.SkipWithError("gsf read");
            if (child) g_object_unref(child);
        }
        if (in) g_object_unref(in);
        g_object_unref(input);
        g_object_unref(memory);  // closed with the file written into it
    }
    state.counters["bytes"] = static_cast<double>(s.image.size() + s.compObj.size());
}
BENCHMARK(BM_GsfStreams)->Unit(benchmark::kMillisecond)->Iterations(20);

// In the test container: the 1,000-shape drawing activated in place until
// its window has painted, then taken out of place again (not timed).
void BM_UIActivate(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    test_container::Container c;
    c.storage = NewStorage();
    IOleObject* object = NewDrawing(c.storage, kInPlaceShapes);
    if (!object) return state.SkipWithError("no drawing");
    if (!c.storage || !c.Embed(object)) return state.SkipWithError("not embedded");
    for (auto _ : state) {
        if (object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, &test_container::kObjectRect) !=
            S_OK)
            state.SkipWithError("not activated");
        StartedProgram::Pump();  // the first paint of the view
        state.PauseTiming();
        IOleInPlaceObject* in = As<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
        in->InPlaceDeactivate();
        in->Release();
        StartedProgram::Pump();
        state.ResumeTiming();
    }
    state.counters["shapes"] = kInPlaceShapes;
    c.Drop();
}
BENCHMARK(BM_UIActivate)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetContentPicture(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ready) return state.SkipWithError(s.failure);
    IStorage* storage = NewStorage();
    IOleObject* object = NewDrawing(storage, kInPlaceShapes);
    if (!object) return state.SkipWithError("no drawing");
    IDataObject* data = As<IDataObject>(object, IID_IDataObject);
    IUnknown* document = As<IUnknown>(object, IID_DocumentRecordObject);
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<DocumentRecordObject*>(document)->DataChanged(0);  // drawn anew
        state.ResumeTiming();
        FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        STGMEDIUM m{};
        if (data->GetData(&f, &m) != S_OK) {
            state.SkipWithError("GetData failed");
            break;
        }
        ReleaseStgMedium(&m);
    }
    document->Release();
    data->Release();
    CloseDrawing(object);
    storage->Release();
    state.counters["shapes"] = kInPlaceShapes;
}
BENCHMARK(BM_GetContentPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_session) {
        if (g_session->large) CloseDrawing(g_session->large);
        if (g_session->storage) g_session->storage->Release();
        g_session->program.Stop();
    }
    return 0;
}
