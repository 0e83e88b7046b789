/*
 * Serves a drawing to an OLE container as an object aggregated into the document's own COM object.
 * Calls from the container arrive at one class, which hands the work to helpers that share its
 * content description, storage state and in-place session. The server objects of a document form a
 * chain the document walks, and a second list links the live ones across documents for the lookups
 * at the end. A content object must be set up from a loaded document before data is asked of it.
 * Closing announces the end to the sinks first, then drops the site and the sinks.
 */
#include "ole/document_server.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/base/app_control_block.h"
#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/document_sheet_services.h"
#include "model/structure/change_notices.h"
#include "ole/data_change.h"
#include "ole/data_object.h"
#include "ole/document_adapters.h"
#include "ole/document_commands.h"
#include "ole/document_in_place.h"
#include "ole/document_persist.h"
#include "ole/document_print.h"
#include "ole/document_rendering.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "platform/com/external_lock.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_objects.h"
#include "render/pictures.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/windows/program_windows.h"
#include "shell/windows/document_windows.h"

namespace {

constexpr char kSource[] = "OLESRV";
// Reports the error under this module's tag and hands back the result, so a caller can report and
// return in one statement.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// HIMETRIC is a hundredth of a millimetre and an inch is 25.4 mm, so 2 inches are 5080 units.
// GetExtent multiplies by this and SetExtent divides by it.
constexpr double kHimetricPerInch = 2540.0;

// What the host gave with IOleObject::SetHostNames, used in titles.
std::string g_containerApp, g_containerObject;

// The content's transfer copy, made again on the next rendering.
void CloseTransferDocumentOf(DataObjectState* state) {
    // The state's pointer is cleared before the copy is closed, so code that runs during the
    // closing finds no copy instead of one half gone. The reference is given back last because the
    // closing still uses the record.
    if (!state->rendered) return;
    DocumentRecord* d = state->rendered;
    state->rendered = nullptr;
    d->LastWindowClosed();
    d->Release();
}

// Declared early because the list head and OfChain are needed before the class is complete.
class ServerObject;
// A document's chain holds the objects by their main interface.
ServerObject* OfChain(IUnknown* s);
// The constructor puts a new object at the head and FinalRelease takes it out, so a walk meets the
// newest first. Nothing here holds a reference: an object in the list can be closed already, which
// is why several walks test closed_.
ServerObject* g_firstServer = nullptr;  // every live server object, for the in-place lookups

// Converts to the ANSI code page in two calls, the first of which measures. With a length of -1
// the count includes the terminator: "Book" measures 5, the buffer takes 5 characters and is then
// cut to 4. A null or unconvertible string becomes empty.
std::string Narrow(LPCOLESTR wide) {
    if (!wide) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Two reference counts are at work. The interfaces below forward their IUnknown calls to outer_,
// so a container's reference keeps the document alive, while inner_ counts what is held on this
// object itself. Because of the many bases each interface pointer has its own address, so a
// pointer must be cast through the right base before it leaves the class.
class ServerObject final : public EmbeddedServerObject,
                           public IOleObject,
                           public IDataObject,
                           public IPersistStorage,
                           public IPersistFile,
                           public IViewObject2,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject,
                           public IStdMarshalInfo,
                           public IOleDocument,
                           public IOleDocumentView,
                           public IPrint,
                           public IOleCommandTarget {
public:
    // Joins the live list here; joining the document's own chain is left to
    // CreateEmbeddedServerObject. Neither the outer object nor the document is given a reference.
    ServerObject(IUnknown* outer, DocumentRecordObject* document) : outer_(outer), document_(document) {
        inner_.self = this;
        session_.owner = this;
        data_.rendering = DocumentContentRendering();
        data_.self = static_cast<IDataObject*>(this);
        nextLive_ = g_firstServer;
        g_firstServer = this;
    }

    // The non-delegating unknown the document holds.
    struct Inner final : IUnknown {
        // Set by the constructor, since this nested object has no other way to reach the object
        // that contains it.
        ServerObject* self = nullptr;
        // Starts at 1 for the creator, which gives that reference up after its first query.
        std::atomic<ULONG> refs{1};
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return self->Query(iid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override {
            // The count is copied to a local because FinalRelease deletes the object this member
            // lives in; no member may be touched after that call.
            const ULONG r = --refs;
            if (r == 0) self->FinalRelease();
            return r;
        }
    } inner_;

    HRESULT Query(REFIID iid, void** out);
    void FinalRelease();
    // Looked up from the document on each call, not kept, so it follows a record that the document
    // object replaces. Callers test the result for null.
    DocumentRecord* Record() const { return RecordOfDocumentObject(document_); }
    // The data object part follows the document's first page.
    void SetUpData();

    // IUnknown: the document's.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

    // --- main interface -------------------------------------------------------------
    STDMETHODIMP_(EmbeddedServerObject*) NextServerObject() override { return next_; }
    STDMETHODIMP_(DocumentRecordObject*) ServedDocument() override { return document_; }
    STDMETHODIMP_(WORD) CloseServer(DWORD keepConnections) override;
    STDMETHODIMP_(WORD) NotifyClose() override;
    STDMETHODIMP_(WORD) StopData() override {
        CancelDataChange(&data_);
        return 0;
    }
    STDMETHODIMP_(WORD) DataChanged(DWORD) override;
    STDMETHODIMP_(WORD) SendOnClose() override {
        if (adviseHolder_) adviseHolder_->SendOnClose();
        return 0;
    }
    STDMETHODIMP_(WORD) SendOnSave() override {
        if (adviseHolder_) adviseHolder_->SendOnSave();
        return 0;
    }
    STDMETHODIMP_(WORD) SendOnRename() override;
    // Sends a change notice that DataChanged left waiting, telling the helper whether the record
    // is dirty; with no record it counts as unchanged.
    STDMETHODIMP_(WORD) FlushData() override {
        FlushDataChange(&data_, Record() && Record()->dirty);
        return 0;
    }
    STDMETHODIMP_(WORD) SaveObject() override {
        if (site_) site_->SaveObject();
        return 0;
    }
    STDMETHODIMP ShowObject(DWORD hidden) override;
    STDMETHODIMP_(WORD) CloseWindow() override;
    STDMETHODIMP_(HWND) GetShownWindow() override { return window_; }
    STDMETHODIMP_(WORD) OpenInWindow() override;
    STDMETHODIMP_(WORD) HideWindow() override;
    STDMETHODIMP_(WORD) AttachWindow(HWND window) override {
        window_ = window;
        return 0;
    }
    // A null window means whichever one is attached, and a window that is not ours is ignored.
    // Hiding comes before the handle is cleared, because HideWindow needs it to hide the window
    // and also undoes the document lock.
    STDMETHODIMP_(WORD) DetachWindow(HWND window) override {
        if (window && window != window_) return 0;
        HideWindow();
        window_ = 0;
        return 0;
    }
    STDMETHODIMP_(WORD) RequestResize(LONG dx, LONG dy, WORD edge) override;
    STDMETHODIMP_(WORD) SetFrameStatusText(const char* text) override;
    // The caller owns the returned moniker and must release it. Null means there is no site or the
    // site gave none.
    STDMETHODIMP_(IMoniker*) GetObjectMoniker(DWORD assign) override {
        IMoniker* m = nullptr;
        if (!site_ || FAILED(site_->GetMoniker(assign, OLEWHICHMK_OBJFULL, &m))) return nullptr;
        return m;
    }
    STDMETHODIMP_(WORD) ScaleChanged(double a, double b, double c) override;
    STDMETHODIMP QueryOwnInterface(REFIID iid, void** out) override { return Query(iid, out); }
    STDMETHODIMP_(WORD) GetScales(double* a, double* b, double* c) override {
        if (a) *a = scales_[0];
        if (b) *b = scales_[1];
        if (c) *c = scales_[2];
        return 0;
    }
    // Takes the three together or not at all: one null pointer leaves the old scales in place.
    // Unlike ScaleChanged it moves no rectangle and refreshes nothing.
    STDMETHODIMP_(WORD) SetScales(const double* a, const double* b, const double* c) override {
        if (a && b && c) scales_[0] = *a, scales_[1] = *b, scales_[2] = *c;
        return 0;
    }
    // The document knows its primary server by the non-delegating unknown, so the comparison is
    // with inner_ and not with an interface of this object. With requireEmbedded set, the record
    // must be embedded too.
    STDMETHODIMP_(BOOL) IsPrimaryObject(DWORD requireEmbedded) override {
        const bool primary = document_ && document_->PrimaryServerObject() == &inner_;
        if (!primary) return FALSE;
        return !requireEmbedded || (Record() && Record()->embedded);
    }
    STDMETHODIMP_(BOOL) IsInPlaceActive() override { return session_.inPlace; }
    STDMETHODIMP_(WORD) RefreshPresentation() override;
    STDMETHODIMP_(IOleContainer*) GetContainer() override {
        IOleContainer* c = nullptr;
        if (!site_ || FAILED(site_->GetContainer(&c))) return nullptr;
        return c;
    }
    // Asks the container's frame of the current in-place session, so outside one it gives null. A
    // target that is returned carries a reference for the caller.
    STDMETHODIMP_(IOleCommandTarget*) GetContainerCommandTarget() override {
        IOleCommandTarget* t = nullptr;
        if (!session_.frame || FAILED(session_.frame->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&t))))
            return nullptr;
        return t;
    }
    STDMETHODIMP_(HWND) GetContainerWindow() override {
        HWND w = 0;
        if (session_.document) session_.document->GetWindow(&w);
        return w;
    }

    // --- IOleObject -----------------------------------------------------------------
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        return S_OK;
    }
    // The names are program-wide, not per object, so the last container to call decides what
    // GetContainerDocName reports.
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) override {
        g_containerApp = Narrow(app);
        g_containerObject = Narrow(object);
        return S_OK;
    }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override {
        if (out) *out = nullptr;
        // Tells the caller to read the verbs from the registry entry of the class.
        return OLE_S_USEREG;
    }
    STDMETHODIMP Update() override {
        RefreshPresentation();
        return S_OK;
    }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* out) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* out) override {
        CLSID id{};
        GetUserClassID(&id);
        return OleRegGetUserType(id, form, out);
    }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    // The holder is made at the first connection and dropped by CloseServer. Without one, the
    // notices sent elsewhere are skipped and Unadvise has nothing to remove.
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override {
        if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(&adviseHolder_))) {
            adviseHolder_ = nullptr;
            return E_OUTOFMEMORY;
        }
        return adviseHolder_->Advise(sink, connection);
    }
    STDMETHODIMP Unadvise(DWORD connection) override {
        return adviseHolder_ ? adviseHolder_->Unadvise(connection) : E_INVALIDARG;
    }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return adviseHolder_ ? adviseHolder_->EnumAdvise(out) : E_INVALIDARG;
    }
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override {
        if (!status) return E_POINTER;
        CLSID id{};
        GetUserClassID(&id);
        *status = 0;
        // The registry's bits are taken as the base, and a class with none registered leaves 0. A
        // drawing that is not embedded gets the OLE 1 link bit added to them.
        OleRegGetMiscStatus(id, aspect, status);
        if (!(Record() && Record()->embedded)) *status |= OLEMISC_CANLINKBYOLE1;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return S_OK; }

    // --- IDataObject ----------------------------------------------------------------
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        const HRESULT hr = GetContentPicture(f, m);
        // S_FALSE marks a request the picture path does not handle. Any other result, failures
        // included, is final and is not tried again through the general data object.
        return hr != S_FALSE ? hr : DataObjectGetData(&Data(), f, m);
    }
    // The content's picture drawn from the served drawing's page itself
    // (no copy of it is made); S_FALSE for any other request.
    HRESULT GetContentPicture(FORMATETC* f, STGMEDIUM* m);
    STDMETHODIMP GetDataHere(FORMATETC* f, STGMEDIUM* m) override { return DataObjectGetDataHere(&Data(), f, m); }
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return DataObjectQueryGetData(&Data(), f); }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
        return DataObjectGetCanonicalFormatEtc(&Data(), in, out);
    }
    STDMETHODIMP SetData(FORMATETC* f, STGMEDIUM* m, BOOL release) override {
        return DataObjectSetData(&Data(), f, m, release);
    }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        return DataObjectEnumFormatEtc(&Data(), direction, out);
    }
    STDMETHODIMP DAdvise(FORMATETC* f, DWORD flags, IAdviseSink* sink, DWORD* connection) override {
        return DataObjectDAdvise(&Data(), static_cast<IDataObject*>(this), f, flags, sink, connection);
    }
    // Uses data_ directly where the data calls above use Data(): dropping or listing connections
    // needs no description of the content.
    STDMETHODIMP DUnadvise(DWORD connection) override { return DataObjectDUnadvise(&data_, connection); }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override { return DataObjectEnumDAdvise(&data_, out); }

    // --- IPersistStorage and IPersistFile ---------------------------------------------
    STDMETHODIMP GetClassID(CLSID* out) override {
        if (!out) return E_POINTER;
        *out = DocumentClassId(document_);
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return IsDocumentDirtyForOle(document_); }
    STDMETHODIMP InitNew(IStorage* storage) override {
        const HRESULT hr = InitNewInStorage(document_, &storage_, storage);
        // The content description holds a page id and a class taken from the document, which a new
        // or loaded storage can change, so it is filled again. After a failure it is left as it
        // was. Both forms of Load do the same.
        if (SUCCEEDED(hr)) SetUpData();
        return hr;
    }
    STDMETHODIMP Load(IStorage* storage) override {
        const HRESULT hr = LoadFromStorage(document_, &storage_, storage);
        if (SUCCEEDED(hr)) SetUpData();
        return hr;
    }
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override {
        return SaveDocumentStorage(document_, &storage_, storage, sameAsLoad != 0, false);
    }
    STDMETHODIMP SaveCompleted(IStorage* storage) override { return CompleteStorageSave(document_, &storage_, storage); }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }
    STDMETHODIMP Load(LPCOLESTR name, DWORD mode) override {
        const HRESULT hr = LoadDocumentFromFile(document_, &storage_, name, mode);
        if (SUCCEEDED(hr)) SetUpData();
        return hr;
    }
    STDMETHODIMP Save(LPCOLESTR name, BOOL remember) override { return SaveDocumentToFile(document_, name, remember); }
    STDMETHODIMP SaveCompleted(LPCOLESTR) override {
        document_->SendOnSave();
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* out) override { return GetDocumentCurFile(document_, out); }

    // --- IViewObject2 ---------------------------------------------------------------
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC draw, const RECTL* bounds, const RECTL*,
                      BOOL (*)(ULONG_PTR), ULONG_PTR) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) override {
        if (colors) *colors = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD* freeze) override {
        if (freeze) *freeze = 0;
        return E_NOTIMPL;
    }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    // One sink is kept at a time, and the requested aspects and flags are not stored. The new sink
    // is referenced before the old one is released, so registering the same sink again cannot
    // destroy it in between.
    STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
        if (sink) sink->AddRef();
        if (viewSink_) viewSink_->Release();
        viewSink_ = sink;
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        if (aspects) *aspects = DVASPECT_CONTENT;
        if (flags) *flags = 0;
        if (sink) {
            *sink = viewSink_;
            if (viewSink_) viewSink_->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override { return GetExtent(aspect, size); }

    // --- IOleInPlaceObject and IOleInPlaceActiveObject ---------------------------------
    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = session_.view;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP InPlaceDeactivate() override {
        DeactivateInPlace(&session_);
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override {
        UIDeactivateInPlace(&session_);
        return S_OK;
    }
    // Either rectangle may be null and then keeps its earlier value; the windows are placed again
    // from whatever the two now hold.
    STDMETHODIMP SetObjectRects(const RECT* position, const RECT* clip) override {
        if (position) session_.state.position = *position;
        if (clip) session_.state.clip = *clip;
        PositionInPlaceWindows(&session_);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override {
        DocWindowActivated(&session_, activate != 0);
        return S_OK;
    }
    STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // --- IStdMarshalInfo ------------------------------------------------------------
    STDMETHODIMP GetClassForHandler(DWORD destination, void* reserved, CLSID* out) override {
        if (!out) return E_POINTER;
        // A custom handler is offered to callers on the same machine alone. The class given is the
        // current drawing class, whatever class the document itself has.
        if (destination != MSHCTX_LOCAL || reserved) return E_INVALIDARG;
        *out = CLSID_PlexaDrawing;
        return S_OK;
    }

    // --- IOleDocument and IOleDocumentView ------------------------------------------
    STDMETHODIMP CreateView(IOleInPlaceSite* site, IStream* state, DWORD reserved, IOleDocumentView** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Needs the document site that SetClientSite finds, so the container must have set a
        // client site that supports document objects first.
        if (reserved || !documentSite_) return E_FAIL;
        // Setting the site ends an earlier in-place session. The view handed out is this same
        // object with one more reference, so a second view would share its site and rectangle with
        // the first.
        HRESULT hr = SetInPlaceSite(site);
        if (FAILED(hr)) return hr;
        if (state) hr = ApplyViewState(state);
        *out = static_cast<IOleDocumentView*>(this);
        AddRef();
        return hr;
    }
    STDMETHODIMP GetDocMiscStatus(DWORD* status) override {
        if (status) *status = 0;
        return S_OK;
    }
    STDMETHODIMP EnumViews(IEnumOleDocumentViews** views, IOleDocumentView** view) override {
        if (views) *views = nullptr;
        return QueryInterface(IID_IOleDocumentView, reinterpret_cast<void**>(view));
    }
    // Deactivation comes first, while the old site is still held and can be told. The new site is
    // then referenced before the old one is released, in case both are the same.
    STDMETHODIMP SetInPlaceSite(IOleInPlaceSite* site) override {
        DeactivateInPlace(&session_);
        if (site) site->AddRef();
        if (viewSite_) viewSite_->Release();
        viewSite_ = site;
        return S_OK;
    }
    STDMETHODIMP GetInPlaceSite(IOleInPlaceSite** site) override {
        if (!site) return E_POINTER;
        *site = viewSite_;
        if (viewSite_) viewSite_->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetDocument(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = static_cast<IOleDocument*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP SetRect(RECT* view) override {
        if (!view) return E_POINTER;
        viewRect_ = *view;
        // Outside an in-place session the rectangle is just remembered for GetRect. Within one it
        // becomes both position and clip, so nothing of the view is cut off inside it.
        if (session_.inPlace) {
            session_.state.position = session_.state.clip = *view;
            PositionInPlaceWindows(&session_);
        }
        return S_OK;
    }
    STDMETHODIMP GetRect(RECT* view) override {
        if (!view) return E_POINTER;
        *view = viewRect_;
        return S_OK;
    }
    STDMETHODIMP SetRectComplex(RECT*, RECT*, RECT*, RECT*) override { return E_NOTIMPL; }
    // Showing activates in place at the view's site. Hiding depends on the state: an in-place view
    // first gives up its menus and tools and then leaves its windows, while a drawing in its own
    // window has that window hidden.
    STDMETHODIMP Show(BOOL show) override {
        if (show) {
            const HRESULT hr = ActivateInPlace(&session_, OLEIVERB_INPLACEACTIVATE, viewSite_);
            if (SUCCEEDED(hr)) ShowObjectWindow(&session_);
            return hr;
        }
        if (session_.inPlace) {
            UIDeactivateInPlace(&session_);
            LeaveInPlaceWindows(&session_);
            return S_OK;
        }
        HideWindow();
        return S_OK;
    }
    STDMETHODIMP UIActivate(BOOL activate) override {
        if (!activate) {
            UIDeactivateInPlace(&session_);
            return S_OK;
        }
        const HRESULT hr = ActivateInPlace(&session_, OLEIVERB_UIACTIVATE, viewSite_);
        if (SUCCEEDED(hr)) ShowObjectWindow(&session_);
        return hr;
    }
    STDMETHODIMP Open() override {
        // In-place activity must end first, since OpenInWindow tells the site about a shown window
        // only outside a session.
        DeactivateInPlace(&session_);
        return HresultFromError(OpenInWindow());
    }
    STDMETHODIMP CloseView(DWORD) override {
        // The view is hidden while its site is still set; the site is dropped after that.
        Show(FALSE);
        return SetInPlaceSite(nullptr);
    }
    STDMETHODIMP SaveViewState(IStream*) override { return S_OK; }
    STDMETHODIMP ApplyViewState(IStream*) override { return S_OK; }
    STDMETHODIMP Clone(IOleInPlaceSite*, IOleDocumentView** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

    // --- IPrint ---------------------------------------------------------------------
    STDMETHODIMP SetInitialPageNum(LONG first) override { return SetInitialPageNumber(first); }
    STDMETHODIMP GetPageInfo(LONG* first, LONG* count) override { return GetDocumentPageInfo(Record(), first, count); }
    STDMETHODIMP Print(DWORD flags, DVTARGETDEVICE** device, PAGESET** pages, STGMEDIUM*, IContinueCallback* callback,
                       LONG firstPage, LONG* printed, LONG* lastPage) override {
        return PrintDocumentObject(Record(), flags, device, pages, callback, firstPage, printed, lastPage);
    }

    // --- IOleCommandTarget ----------------------------------------------------------
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override {
        return QueryDocumentCommands(CommandState(), group, count, commands, text);
    }
    STDMETHODIMP Exec(const GUID* group, DWORD command, DWORD option, VARIANT* in, VARIANT* out) override {
        return ExecDocumentCommand(CommandState(), group, command, option, in, out);
    }

    DocumentCommandState CommandState() {
        DocumentCommandState s;
        // Taken from the program's current in-place state, not from this object's session. The
        // window below does belong to this object: its in-place view if there is one, else its own
        // window.
        s.inPlace = CurrentInPlaceState() != nullptr;
        s.documentObjectContainer = documentSite_ != nullptr;
        s.startedForEmbedding = rsvd_appcb.ServerClassObject != nullptr;
        s.window = session_.view ? session_.view : window_;
        return s;
    }

    DataObjectState& Data() {
        // At creation the document may have had no contents yet, in which case SetUpData did
        // nothing. Trying again here makes the description ready at the first request after a
        // load.
        if (!dataReady_) SetUpData();
        return data_;
    }
    void SetDocumentSite(IOleClientSite* site);
    // A verb's "show": the drawing in place when it is, else in a window.
    HRESULT ShowForVerb();

    // Borrowed: the outer object owns this one, and a counted reference back would keep both alive
    // for good.
    IUnknown* outer_;
    DocumentRecordObject* document_;
    ServerObject* next_ = nullptr;  // the document's chain
    // Links the live list, which runs across documents; next_ stays within one document. An object
    // is in both, and FinalRelease must take it out of both.
    ServerObject* nextLive_ = nullptr;
    // Set once and not reset. CloseServer and NotifyClose call each other, and these flags end the
    // recursion whichever of the two is entered first.
    bool closed_ = false, closeNotified_ = false;
    HWND window_ = 0;
    // True from OpenInWindow until HideWindow, and with it the document lock is held. It keeps
    // lock and unlock in pairs when either is called twice.
    bool shown_ = false;
    bool oldClass_ = false;
    // Set after RequestResize has asked the site for a new rectangle, so that the next
    // ScaleChanged takes the scales without asking for yet another.
    bool scaleChanged_ = false;
    // Horizontal, vertical and a factor applied to both, as ScaleChanged combines them. Zero means
    // not given yet, and the extent calls then use 1.
    double scales_[3] = {0, 0, 0};
    IOleAdviseHolder* adviseHolder_ = nullptr;
    IOleClientSite* site_ = nullptr;
    // Set when the client site also supports document objects. Its presence changes what verbs do:
    // activation is then left to the container through ActivateMe.
    IOleDocumentSite* documentSite_ = nullptr;
    IOleInPlaceSite* viewSite_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    RECT viewRect_{};
    DataObjectState data_;
    bool dataReady_ = false;
    StorageState storage_;
    SIZEL extent_{0, 0};
    InPlaceSession session_;
    IUnknown* adapter_ = nullptr;  // the container adapter, made on first request
};

HRESULT ServerObject::Query(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    void* p = nullptr;
    // COM's rule for aggregation: the private unknown is given out for IID_IUnknown alone. The
    // other interfaces belong to the outer object's identity.
    if (iid == IID_IUnknown) p = &inner_;
    else if (iid == IID_EmbeddedServerObject) p = static_cast<EmbeddedServerObject*>(this);
    else if (iid == IID_IOleObject) p = static_cast<IOleObject*>(this);
    else if (iid == IID_IDataObject) p = static_cast<IDataObject*>(this);
    else if (iid == IID_IPersistStorage) p = static_cast<IPersistStorage*>(this);
    else if (iid == IID_IPersistFile) p = static_cast<IPersistFile*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2) p = static_cast<IViewObject2*>(this);
    else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) p = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject) p = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IStdMarshalInfo) p = static_cast<IStdMarshalInfo*>(this);
    else if (iid == IID_IOleDocument) p = static_cast<IOleDocument*>(this);
    else if (iid == IID_IOleDocumentView) p = static_cast<IOleDocumentView*>(this);
    else if (iid == IID_IPrint) p = static_cast<IPrint*>(this);
    else if (iid == IID_IOleCommandTarget) p = static_cast<IOleCommandTarget*>(this);
    else if (iid == IID_ContainerAdapterInterface) {
        // Made once and kept until FinalRelease. The adapter answers the query itself, so the
        // reference the caller gets is the one its QueryInterface adds.
        if (!adapter_) {
            IUnknown* made = nullptr;
            if (CreateContainerAdapter(static_cast<EmbeddedServerObject*>(this), outer_, &made) || !made) return E_FAIL;
            adapter_ = made;
        }
        return adapter_->QueryInterface(iid, out);
    }
    if (!p) return E_NOINTERFACE;
    // Works on the untyped pointer because an interface's table begins with the IUnknown methods.
    // The reference therefore lands on inner_ for the private unknown and on the outer object for
    // the rest. Storing a plain "this" in p instead of a cast interface would break that.
    static_cast<IUnknown*>(p)->AddRef();
    *out = p;
    return S_OK;
}

void ServerObject::SetUpData() {
    DocumentRecord* record = Record();
    // Without contents the ready flag stays false, and Data() comes back here later.
    if (!record || !record->root) return;
    BlockRef* page = OpenEmbeddedPage(record);
    // Source and owner are both the live record, borrowed without a reference. It is not a
    // transfer copy, so native formats are rendered from a copy made on demand, which DataChanged
    // throws away when the drawing changes.
    data_.source = data_.owner = record;
    data_.sourceIsTransferCopy = false;
    data_.formatSet = 0;
    data_.contentKind = data_.transferKind = kContentPage;
    // The page is kept by id, not as an open block, so it can be released at once. Without a page
    // the id is 0.
    data_.partIndex = data_.transferPart = page ? page->id : 0;
    data_.classId = DocumentClassId(document_);
    data_.embeddedObject = data_.linkedObject = data_.canLink = false;
    if (page) ReleaseBlock(&page, nullptr, 0);
    dataReady_ = true;
}

void ServerObject::FinalRelease() {
    // Closing takes and drops references of its own. Starting from 1 keeps the count from reaching
    // zero a second time, which would run this method again and delete the object twice.
    inner_.refs = 1;  // held while it closes
    CancelDataChange(&data_);
    // The 1 keeps connections, so the closing does not call CoDisconnectObject on an object
    // already being destroyed.
    CloseServer(1);
    if (adapter_) {
        IUnknown* a = adapter_;
        // Cleared before the release, so that a call coming back during it does not find an
        // adapter that is going away.
        adapter_ = nullptr;
        a->Release();
    }
    // Out of the document's chain and the live list.
    if (document_) {
        // The chain is singly linked: the first object is replaced by its successor in the
        // document, while for a later one the predecessor is searched and made to skip it.
        ServerObject* first = OfChain(document_->FirstServerObject());
        if (first == this) document_->SetFirstServerObject(next_ ? static_cast<EmbeddedServerObject*>(next_) : nullptr);
        else
            for (ServerObject* s = first; s; s = s->next_)
                if (s->next_ == this) s->next_ = next_;
    }
    // Walks the links themselves, not the objects, so the head needs no case of its own.
    for (ServerObject** p = &g_firstServer; *p; p = &(*p)->nextLive_)
        if (*p == this) {
            *p = nextLive_;
            break;
        }
    if (viewSink_) viewSink_->Release();
    if (viewSite_) viewSite_->Release();
    // The record was borrowed in SetUpData, so it is taken out of the state before the state is
    // freed.
    data_.source = data_.owner = nullptr;
    FreeDataObjectState(&data_);
    delete this;
}

WORD ServerObject::CloseServer(DWORD keepConnections) {
    if (closed_) return 0;
    // Set before anything is called: NotifyClose below calls this method again with 0, which then
    // returns at once, so the keepConnections of the outer call is the one that counts.
    closed_ = true;
    // Dropping the site and the sinks can make the container give up its references. This extra
    // one holds the object until the end of the method.
    inner_.AddRef();
    // The sinks must hear of the closing while their holders still exist; further down they are
    // released.
    if (!closeNotified_) NotifyClose();
    CancelDataChange(&data_);
    if (session_.inPlace) DeactivateInPlace(&session_);
    SetDocumentSite(nullptr);
    if (site_) {
        IOleClientSite* s = site_;
        // Here and for the sinks below, the member is emptied before the release, so a call made
        // back into this object during it sees none.
        site_ = nullptr;
        s->Release();
    }
    if (data_.adviseHolder) {
        data_.adviseHolder->Release();
        data_.adviseHolder = nullptr;
    }
    if (data_.notesAdviseHolder) {
        data_.notesAdviseHolder->Release();
        data_.notesAdviseHolder = nullptr;
    }
    if (adviseHolder_) {
        IOleAdviseHolder* h = adviseHolder_;
        adviseHolder_ = nullptr;
        h->Release();
    }
    if (viewSink_) {
        IAdviseSink* v = viewSink_;
        viewSink_ = nullptr;
        v->Release();
    }
    // Cuts off remote clients that still hold the object. The primary server is spared, as is a
    // caller that asked to keep connections.
    if (!keepConnections && !IsPrimaryObject(0)) CoDisconnectObject(&inner_, 0);
    window_ = 0;
    shown_ = false;
    // A plain decrement, matching the AddRef above, so FinalRelease does not run from inside this
    // method.
    inner_.refs--;
    return 0;
}

WORD ServerObject::NotifyClose() {
    if (closeNotified_) return 0;
    closeNotified_ = true;
    inner_.AddRef();
    CancelDataChange(&data_);
    // Sinks that asked for data when the source stops get their last chance here. They are given
    // this object's data interface and can still read from it, which is why this comes before the
    // close notice and before CloseServer.
    for (IDataAdviseHolder* h : {data_.adviseHolder, data_.notesAdviseHolder})
        if (h) h->SendOnDataChange(static_cast<IDataObject*>(this), 0, ADVF_DATAONSTOP);
    if (adviseHolder_) adviseHolder_->SendOnClose();
    if (session_.inPlace) DeactivateInPlace(&session_);
    // Returns at once when CloseServer was the caller; otherwise it does the rest of the closing.
    CloseServer(0);
    inner_.refs--;
    return 0;
}

// Data sinks and the view sink are served differently: the data notice is merely scheduled and
// goes out with FlushData or SendDataChange, while the view sink is told straight away.
WORD ServerObject::DataChanged(DWORD) {
    // A copy of the content made for the native formats is made again from
    // the drawing as it is now (the picture is drawn from the page itself).
    if (data_.rendered) CloseTransferDocumentOf(&data_);
    ScheduleDataChange(&data_, false);
    if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    return 0;
}

WORD ServerObject::SendOnRename() {
    if (!adviseHolder_ || IsPrimaryObject(0)) return 0;
    // Asks for a moniker that already exists, so a rename notice does not cause the container to
    // make one. Without it nobody is notified.
    IMoniker* m = GetObjectMoniker(OLEGETMONIKER_ONLYIFTHERE);
    if (m) {
        adviseHolder_->SendOnRename(m);
        m->Release();
    }
    return 0;
}

WORD ServerObject::RefreshPresentation() {
    // Scheduling first also throws away an outdated copy, so what sinks then fetch is the drawing
    // as it is now. The next call sends the notice without waiting.
    DataChanged(0);
    SendDataChange(&data_);
    return 0;
}

// --- windows ---------------------------------------------------------------------------

HRESULT ServerObject::ShowObject(DWORD hidden) {
    DocumentRecord* record = Record();
    if (!record || !record->root) return E_FAIL;
    // The handle is tested because the window may have been destroyed while it was still attached.
    // A live window is reused, and a dead one is replaced by the new view below.
    if (window_ && IsWindow(window_)) return HresultFromError(OpenInWindow());
    BlockRef* page = OpenEmbeddedPage(record);
    if (!page) return E_FAIL;
    HWND view = 0;
    const ErrorCode e =
        OpenViewWindow(record, kViewTypeDrawing, false, kPageType, page->id, kDrawingViewKind, nullptr, 0, &view);
    ReleaseBlock(&page, nullptr, 0);
    if (e) return HresultFromError(e);
    if (!view) return E_FAIL;
    // Must come before OpenInWindow, which fails without an attached window. A hidden view stays
    // merely attached: it takes no document lock and the site is not told of it.
    AttachWindow(view);
    if (hidden) ShowWindow(view, SW_HIDE);
    else OpenInWindow();
    return S_OK;
}

WORD ServerObject::OpenInWindow() {
    if (!window_) return Fail(kErrOleObject, __LINE__);
    // The lock and the notices to the site happen on the first showing. Opening a shown window
    // again just brings up the frame and the focus.
    if (!shown_) {
        shown_ = true;
        document_->LockDocument(1, 0);
        ShowWindow(window_, SW_SHOW);
        // The site is asked to make the object visible and to mark it as open in a window of its
        // own. In place there is no such separate window, so both are left out.
        if (!session_.inPlace && site_) {
            site_->ShowObject();
            site_->OnShowWindow(TRUE);
        }
    }
    if (DocumentList* app = ApplicationObject(); app && !session_.inPlace) app->ShowApplicationFrame();
    SetFocus(window_);
    return 0;
}

WORD ServerObject::HideWindow() {
    if (!shown_) return 0;
    // Reset first, so a nested call made while the window is hidden returns at once and the lock
    // is given back a single time.
    shown_ = false;
    if (window_) ShowWindow(window_, SW_HIDE);
    if (site_ && !session_.inPlace) site_->OnShowWindow(FALSE);
    document_->LockDocument(0, 0);
    if (DocumentList* app = ApplicationObject()) app->HideFrameIfNoEditableDocument();
    return 0;
}

WORD ServerObject::CloseWindow() {
    if (!window_) return 0;
    // Copied because DetachWindow clears the member. Detaching first hides the window and gives
    // back the lock; the handle is then tested again in case the window is gone by now.
    const HWND w = window_;
    DetachWindow(w);
    if (IsWindow(w)) DestroyProgramWindow(w, false);
    return 0;
}

WORD ServerObject::RequestResize(LONG dx, LONG dy, WORD edge) {
    if (!session_.inPlace || !session_.site) return 0;
    RECT r = session_.state.position;
    // The edge code picks one vertical and one horizontal side to move, and the others stay. With
    // dx = 10 and dy = 5, code 7 moves left and bottom, code 1 moves left and top, and code 3
    // moves right and top.
    if (edge == 1 || edge == 8 || edge == 7) r.left += dx;
    else r.right += dx;
    if (edge == 7 || edge == 6 || edge == 5) r.bottom += dy;
    else r.top += dy;
    // This is a request: the session's own position is left alone, and the container answers
    // through SetObjectRects with the rectangle it grants.
    session_.site->OnPosRectChange(&r);
    scaleChanged_ = true;
    return 0;
}

WORD ServerObject::SetFrameStatusText(const char* text) {
    if (session_.inPlace) SetContainerStatusText(&session_.state, text);
    return 0;
}

WORD ServerObject::ScaleChanged(double a, double b, double c) {
    // The change follows from a resize already agreed with the site, so the scales are stored and
    // the presentations refreshed without touching the rectangle again.
    if (scaleChanged_) {
        scaleChanged_ = false;
        scales_[0] = a, scales_[1] = b, scales_[2] = c;
        document_->RefreshPresentations();
        return 0;
    }
    // The first scales ever given are only kept: there is nothing to
    // compare them with.
    const bool known = scales_[0] != 0 && scales_[1] != 0 && scales_[2] != 0;
    RECT r = session_.state.position;
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // Outside a session, or with an empty rectangle, there is nothing to resize and just the
    // scales are kept.
    const bool placed = session_.inPlace && session_.site && w > 0 && h > 0;
    LONG dx = 0, dy = 0;
    if (placed && known) {
        // The new effective scale over the old one, per direction. If it goes from 1 to 1.5 and
        // the width is 200, dx is 200 - 300 = -100; below, both sides move out by 50 and the
        // rectangle grows to 300 about its centre.
        const double fx = (a * c) / (scales_[0] * scales_[2]), fy = (b * c) / (scales_[1] * scales_[2]);
        dx = w - static_cast<LONG>(std::trunc(w * fx));
        dy = h - static_cast<LONG>(std::trunc(h * fy));
    }
    // Stored before the site is called: if its answer leads back here with the same scales, the
    // factors are 1 and no second request follows.
    scales_[0] = a, scales_[1] = b, scales_[2] = c;
    if (dx || dy) {
        r.left += dx / 2, r.right -= dx / 2, r.top += dy / 2, r.bottom -= dy / 2;
        session_.site->OnPosRectChange(&r);
    }
    if (placed) document_->RefreshPresentations();
    return 0;
}

// --- IOleObject ------------------------------------------------------------------------

void ServerObject::SetDocumentSite(IOleClientSite* site) {
    if (documentSite_) {
        // Ends the view's in-place session and drops its site before the document site goes, as
        // the view was made for that container.
        SetInPlaceSite(nullptr);
        documentSite_->Release();
        documentSite_ = nullptr;
        SetDocumentObjectContainer(false);
    }
    IOleDocumentSite* d = nullptr;
    // The query's own reference is the one kept, so none is added. A container without this
    // interface, or a null site, leaves the object an ordinary embedding.
    if (site && SUCCEEDED(site->QueryInterface(IID_IOleDocumentSite, reinterpret_cast<void**>(&d))) && d) {
        documentSite_ = d;
        SetDocumentObjectContainer(true);
    }
}

HRESULT ServerObject::SetClientSite(IOleClientSite* site) {
    document_->MarkEmbedded();
    document_->SetDataSetting(document_->GetDataSetting());
    // Referenced before the old site is released, since a container may set the same site again.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    SetDocumentSite(site);
    return S_OK;
}

HRESULT ServerObject::Close(DWORD saveOption) {
    // Closing is done through the primary server, which closes the others of its document below.
    // On any other server the call succeeds and does nothing.
    if (!IsPrimaryObject(0)) return S_OK;
    // The steps below drop the site and its connections, which may be the last thing holding this
    // object.
    inner_.AddRef();
    if (session_.inPlace) DeactivateInPlace(&session_);
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s != this && s->document_ == document_) s->NotifyClose();
    // Saving has to come before NotifyClose, which releases the site. The prompting option is
    // treated like saving when dirty: the user is not asked, and a clean drawing is not saved.
    if (saveOption != OLECLOSE_NOSAVE) {
        FlushData();
        if (site_ && IsDirty() == S_OK) site_->SaveObject();
    }
    NotifyClose();
    CloseWindow();
    if (DocumentRecord* record = Record()) {
        // The record is held across the call that may end it. If windows are still open on it, it
        // is not closed here.
        record->AddRef();
        if (!record->firstWindow) record->LastWindowClosed();
        record->Release();
    }
    // May destroy this object, so nothing after it touches a member.
    inner_.Release();
    return S_OK;
}

HRESULT ServerObject::SetMoniker(DWORD, IMoniker*) {
    if (!site_) return E_FAIL;
    IMoniker* m = nullptr;
    // The arguments serve just as a signal: the full moniker is asked of the site. When there is
    // one, the document is registered under it and then takes its new name, in that order.
    const HRESULT hr = site_->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &m);
    if (m) {
        document_->RegisterDocumentMoniker(nullptr, m);
        m->Release();
        document_->TakeNewName();
    }
    return hr;
}

HRESULT ServerObject::GetMoniker(DWORD assign, DWORD which, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The container's answer has priority, including its failure. The document's own moniker is
    // used when there is no site, for instance for a drawing opened from a file.
    if (site_) return site_->GetMoniker(assign, which, out);
    *out = document_->GetDocumentMoniker(assign);
    return *out ? S_OK : E_FAIL;
}

HRESULT ServerObject::ShowForVerb() {
    if (session_.inPlace) return S_OK;
    return ShowObject(0);
}

HRESULT ServerObject::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) {
    const bool documentObject = documentSite_ != nullptr;
    const bool windowShown = window_ && IsWindowVisible(window_);
    // The container's activation result is not looked at; the verb counts as done once the
    // container has been asked.
    auto activateMe = [&] {
        documentSite_->ActivateMe(static_cast<IOleDocumentView*>(this));
        return S_OK;
    };
    switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        if (documentObject) return activateMe();
        // A drawing open in its own window is not pulled into the container; the caller learns
        // that it is not active in place.
        if (windowShown && !session_.inPlace) return OLE_E_NOT_INPLACEACTIVE;
        return ActivateInPlace(&session_, verb);
    case OLEIVERB_HIDE:
        if (documentObject) return OLEOBJ_E_INVALIDVERB;
        if (session_.inPlace) HideInPlace(&session_);
        else HideWindow();
        return S_OK;
    case OLEIVERB_OPEN:
    case 1:
        if (documentObject) return activateMe();
        if (session_.inPlace) DeactivateInPlace(&session_);
        ShowObject(0);
        return S_OK;
    case OLEIVERB_SHOW:
        // With this setting on, showing falls through to the primary verb below and so prefers
        // in-place editing.
        if (!rsvd_appcb.EditInPlaceOnInsertObject) {
            if (documentObject) return activateMe();
            ShowForVerb();
            return S_OK;
        }
        break;
    default:
        // Negative verbs are reserved by OLE. One not handled above is answered as invalid with
        // nothing done.
        if (verb < 0) return OLEOBJ_S_INVALIDVERB;
        break;
    }
    // The primary verb, and every verb above 1 done as it is.
    HRESULT hr = S_OK;
    if (documentObject) {
        activateMe();
    } else if (!site_ || session_.inPlace || windowShown) {
        hr = ShowForVerb();
    } else {
        // In-place activation may be refused by the container, and the drawing then opens in a
        // window instead.
        hr = ActivateInPlace(&session_, OLEIVERB_UIACTIVATE);
        if (FAILED(hr)) hr = ShowObject(0);
    }
    // Verb 5, for example, has just done the primary action and still reports that it is no verb
    // of this class; the result of the action itself is not passed on.
    if (verb > 1) return OLEOBJ_S_INVALIDVERB;
    return hr;
}

HRESULT ServerObject::GetUserClassID(CLSID* out) {
    if (!out) return E_POINTER;
    if (oldClass_ && rsvd_appcb.PassOldCLSID) *out = CLSID_OldDrawingClass;
    else *out = DocumentClassId(document_);
    return S_OK;
}

HRESULT ServerObject::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT || !size) return E_FAIL;
    DocumentRecord* record = Record();
    BlockRef* page = OpenEmbeddedPage(record);
    if (!page) return E_FAIL;
    extent_ = *size;
    // A scale not yet given counts as 1. The page is in inches at its own size, so the scale is
    // divided out: 5080 units at scale 1 make a 2 inch page, and at scale 2 a 1 inch page.
    const double scale = scales_[0] > 0 ? scales_[0] : 1.0;
    PageSizeRecord r{0, size->cx / kHimetricPerInch / scale, size->cy / kHimetricPerInch / scale, 0, 0};
    const ErrorCode e = ResizePage(page, nullptr, &r);
    ReleaseBlock(&page, nullptr, 0);
    document_->SetDataSetting(document_->GetDataSetting());
    return e ? E_FAIL : S_OK;
}

HRESULT ServerObject::GetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    // Cleared ahead of the checks, so a failure leaves an empty size and not the caller's old
    // values.
    size->cx = size->cy = 0;
    if (aspect != DVASPECT_CONTENT) return E_FAIL;
    BlockRef* page = OpenEmbeddedPage(Record());
    if (!page) return E_FAIL;
    PageSizeCells cells{};
    const ErrorCode e = ReadPageSizeCells(page, &cells);
    ReleaseBlock(&page, nullptr, 0);
    const double scale = scales_[0] > 0 ? scales_[0] : 1.0;
    // Written as "not greater than zero" so that a value that is not a number is refused as well.
    if (e || !(cells.pageWidth > 0) || !(cells.pageHeight > 0)) return E_FAIL;
    // The reverse of SetExtent, with the fraction dropped: 3.5 inches at scale 1 are 8890 units,
    // and at scale 2 they are 17780.
    size->cx = static_cast<LONG>(std::trunc(cells.pageWidth * scale * kHimetricPerInch));
    size->cy = static_cast<LONG>(std::trunc(cells.pageHeight * scale * kHimetricPerInch));
    return S_OK;
}

HRESULT ServerObject::GetContentPicture(FORMATETC* f, STGMEDIUM* m) {
    // A request for a particular target device is left to the general path, because the picture
    // here is measured against the screen.
    if (!f || !m || f->cfFormat != CF_METAFILEPICT || f->dwAspect != DVASPECT_CONTENT || f->ptd ||
        !(f->tymed & TYMED_MFPICT))
        return S_FALSE;
    BlockRef* page = OpenEmbeddedPage(Record());
    if (!page) return S_FALSE;
    HDC reference = GetDC(0);
    HGLOBAL picture = 0;
    const ErrorCode e = MakeMetafilePicture(page, 0, true, reference, &picture, nullptr);
    ReleaseDC(0, reference);
    ReleaseBlock(&page, nullptr, 0);
    if (e || !picture) return DV_E_FORMATETC;
    *m = STGMEDIUM{};
    m->tymed = TYMED_MFPICT;
    // The picture now belongs to the caller. The medium was cleared before, so it names no other
    // owner, and ReleaseStgMedium frees the picture itself, as Draw does.
    m->hMetaFilePict = picture;
    return S_OK;
}

HRESULT ServerObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC draw, const RECTL* bounds,
                           const RECTL*, BOOL (*)(ULONG_PTR), ULONG_PTR) {
    if (!draw || !bounds) return E_INVALIDARG;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM m{};
    // Drawing goes through the same data path as a container's own request, so both show the same
    // picture.
    HRESULT hr = GetData(&f, &m);
    if (FAILED(hr)) return VIEW_E_DRAW;
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(m.hMetaFilePict));
    if (picture && picture->hMF) {
        // The mapping set below and whatever the played metafile changes are undone by RestoreDC,
        // so the container gets its context back as it was.
        const int saved = SaveDC(draw);
        // Must be set first: GDI ignores window and viewport extents in the fixed mapping modes.
        SetMapMode(draw, MM_ANISOTROPIC);
        // Negative extents are a valid way to state proportions, so their size is used; a zero
        // leaves the window extent alone. The viewport then stretches the picture over the bounds:
        // 2000 units across 200 pixels give 10 units a pixel.
        if (picture->xExt && picture->yExt)
            SetWindowExtEx(draw, std::abs(static_cast<int>(picture->xExt)), std::abs(static_cast<int>(picture->yExt)),
                           nullptr);
        SetViewportExtEx(draw, bounds->right - bounds->left, bounds->bottom - bounds->top, nullptr);
        SetViewportOrgEx(draw, bounds->left, bounds->top, nullptr);
        PlayMetaFile(draw, picture->hMF);
        RestoreDC(draw, saved);
    } else {
        hr = VIEW_E_DRAW;
    }
    // The block is unlocked before the medium is freed, as ReleaseStgMedium frees the same memory.
    if (picture) GlobalUnlock(m.hMetaFilePict);
    ReleaseStgMedium(&m);
    return hr;
}

// --- the document objects' links ------------------------------------------------------

bool IsEmbeddedDrawing(ServerObject* s) { return s->Record() && s->Record()->embedded; }
// The cast is right just for pointers made from the EmbeddedServerObject base, which is how the
// chain stores them. The address of inner_ is an IUnknown too, but passing it here would yield a
// wrong object.
ServerObject* OfChain(IUnknown* s) { return s ? static_cast<ServerObject*>(static_cast<EmbeddedServerObject*>(s)) : nullptr; }
ServerObject* OfMain(IUnknown* s) { return static_cast<ServerObject*>(static_cast<EmbeddedServerObject*>(s)); }

// Gives the next server without a reference; the caller may look at it but must not release it.
IUnknown* NextOfChain(IUnknown* s) {
    ServerObject* o = OfMain(s);
    return o && o->next_ ? static_cast<EmbeddedServerObject*>(o->next_) : nullptr;
}

void CallSlot(IUnknown* s, WORD slot, DWORD argument) {
    ServerObject* o = OfMain(s);
    // A closed server stays in the chain until its last release and has to be passed over here.
    if (!o || o->closed_) return;
    switch (slot) {
    case 20:  // the embedding changed: the container saves the object
        // Sinks get the waiting change before the container is asked to save.
        o->FlushData();
        o->SaveObject();
        break;
    case 31: o->StopData(); break;
    case 32: o->DataChanged(argument); break;
    case 33: o->SendOnClose(); break;
    case 34: o->SendOnSave(); break;
    case 35: o->SendOnRename(); break;
    case 36: o->FlushData(); break;
    case 53: o->RefreshPresentation(); break;
    default: break;
    }
}

HRESULT MakeServer(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out) {
    return CreateEmbeddedServerObject(header, outer, iid, out);
}


}  // namespace

HRESULT CreateEmbeddedServerObject(ObjectHeader* documentHeader, IUnknown* outer, REFIID iid, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!documentHeader || !outer) return E_INVALIDARG;
    // The document passes its object header, from which the start of the object is computed.
    auto* document = reinterpret_cast<DocumentRecordObject*>(ObjectStartOfHeader(documentHeader));
    auto* s = new (std::nothrow) ServerObject(outer, document);
    if (!s) return E_OUTOFMEMORY;
    // Appended to the document's chain.
    ServerObject* first = OfChain(document->FirstServerObject());
    // Appended at the end, so the first server made for a document stays the first, which
    // PrimaryServerOf relies on.
    if (!first) {
        document->SetFirstServerObject(static_cast<EmbeddedServerObject*>(s));
    } else {
        ServerObject* last = first;
        while (last->next_) last = last->next_;
        last->next_ = s;
    }
    // Does nothing for a document with no contents yet; Data() repeats it later.
    s->SetUpData();
    const HRESULT hr = s->Query(iid, reinterpret_cast<void**>(out));
    // The object starts with one reference. A successful query for IID_IUnknown makes two and this
    // leaves one; a failed query leaves none, and the object takes itself out of both lists and is
    // deleted. The interface asked for must be IID_IUnknown, since references to the others count
    // on the outer object.
    s->inner_.Release();  // the query's reference is the one the document keeps
    return hr;
}

// Returned without a reference. Null when the record has no document object or the document has no
// server.
EmbeddedServerObject* PrimaryServerOf(DocumentRecord* document) {
    DocumentRecordObject* d = DocumentObjectOfRecord(document);
    return d ? static_cast<EmbeddedServerObject*>(OfChain(d->FirstServerObject())) : nullptr;
}

EmbeddedServerObject* InPlaceServerObject() {
    // Walks the live list and gives the newest object with an in-place session, again without a
    // reference.
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s->session_.inPlace) return s;
    return nullptr;
}

bool IsServingEmbedding() {
    // A site alone is what makes an object count as embedded by a container; the closed test
    // passes over those that are still waiting for their last release.
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s->site_ && !s->closed_) return true;
    return false;
}

bool ContainerLacksData(DocumentRecord* document) {
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s->Record() == document && s->storage_.newEmbedding == 1 && !s->storage_.savedOnce) return true;
    return false;
}

ErrorCode GetContainerDocName(DocumentRecord* document, char* buffer, int size) {
    if (!buffer || size <= 0) return 0xFFFF;
    // The buffer is emptied before the checks, so it holds a valid string whatever is returned. 0
    // means a name was found and 0xFFFF that there is none.
    buffer[0] = 0;
    // A null document passes and gets the name the container last set; a document that is not
    // embedded gets none.
    if (document && !document->embedded) return 0xFFFF;
    if (g_containerObject.empty()) return 0xFFFF;
    std::strncpy(buffer, g_containerObject.c_str(), static_cast<size_t>(size - 1));
    // strncpy writes no terminator when the name fills the space. With size 5, "Report" is cut to
    // "Repo" and this line ends it.
    buffer[size - 1] = 0;
    return 0;
}

bool IsEmbeddedNotOpen() {
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s->site_ && !s->closed_ && IsEmbeddedDrawing(s) && !(s->window_ && s->shown_)) return true;
    return false;
}

ErrorCode SaveIntoContainer(DocumentRecord* document) {
    ServerObject* s = OfChain(DocumentObjectOfRecord(document) ? DocumentObjectOfRecord(document)->FirstServerObject()
                                                                : nullptr);
    if (!s || !s->site_) return Fail(kErrOleObject, __LINE__);
    // The container does the saving: its site calls back into the storage interfaces of this
    // object. The sinks are told afterwards, and not when the site reports a failure.
    const HRESULT hr = s->site_->SaveObject();
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    s->SendOnSave();
    return 0;
}

// Points into the program-wide string, so it must be used or copied before a container sets new
// names.
const char* ContainerDocumentName() { return g_containerObject.c_str(); }
const char* ContainerApplicationName() { return g_containerApp.c_str(); }

WORD UpdateOleViews(DocumentRecord* document) {
    for (ServerObject* s = g_firstServer; s; s = s->nextLive_)
        if (s->Record() == document && !s->closed_ && (s->site_ || s->data_.adviseHolder || s->viewSink_))
            s->DataChanged(0);
    return 0;
}

void DistributeChangeNotices(DocumentRecord* document, const WORD* notices, int count) {
    static constexpr WORD kShown[] = {2095, 2100, 2101, 2102, 2103, 2104, 2106, 2108,
                                      2109, 2110, 2115, 2116, 2118, 2126};
    bool any = false;
    // One matching notice is enough, and the search stops there. A batch with 2100, 2101 and 2126
    // therefore updates the views once, and a batch with none of the listed numbers does not
    // update them.
    for (int i = 0; i < count && !any; ++i)
        for (WORD n : kShown) any = any || notices[i] == n;
    if (any) UpdateOleViews(document);
}

// Gives the document object its way to create servers, walk its chain and call them by slot number
// through plain function pointers, without knowing the class.
void FillEmbeddedServerLinks(DocumentObjectLinks* links) {
    links->CreateEmbeddedServerObject = &MakeServer;
    links->NextServerObject = &NextOfChain;
    links->CallServerSlot = &CallSlot;
}
