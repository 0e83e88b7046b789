/*
 * Lets an embedded drawing ask its container application to zoom, open, save, print and the like,
 * and read a few of its settings. ChooseContainerAdapter decides which kind of container it is,
 * and CreateContainerAdapter makes an aggregated Adapter of that kind for the server object. The
 * free functions at the end query the server for the adapter interface, make one call and release
 * it. Inside, a call goes either to the container frame's command target or, by a path of member
 * names, through the registered automation table. Results are 0 for yes or done and -1 for no or
 * failed, and no action checks its matching Can query first.
 */
#include "ole/document_adapters.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/base/service_tables.h"
#include "core/component/hresult_map.h"
#include "ole/document_server.h"
#include "platform/com/item_moniker.h"
#include "platform/com/moniker.h"
#include "platform/com/ole_document.h"
#include "platform/com/persist.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"
#include "platform/user/windows/window.h"

namespace {

constexpr char kSource[] = "OLEADP";
// Gives -1 so a caller can report and fail in a single return; callers pass __LINE__, so each
// failure point is told apart in the report.
SHORT Failed(int line) {
    ReportError(kErrOleObject, kSource, static_cast<SHORT>(line));
    return -1;
}

// Held as a bare pointer, so the registered table has to stay alive as long as adapters are used.
// While it is null, every automation call fails and only the command target route works.
const ContainerAutomationServices* g_automation = nullptr;
PLEXA_SERVICE_TABLE(ContainerAutomationServices, g_automation);

// The first three are compared with the class a container reports through IPersist. The fourth is
// the application's class, used to find its running instance.
constexpr CLSID kWordDocument = {0x00020900, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kExcelSheet = {0x00020810, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kPresentation = {0xEA7BAE70, 0xFB3B, 0x11CD, {0xA9, 0x03, 0x00, 0xAA, 0x00, 0x51, 0x0E, 0xA3}};
constexpr CLSID kPresentationApplication = {0x81C3B541, 0x2E17, 0x101B, {0xAF, 0x3C, 0x00, 0xAA, 0x00, 0x38, 0xA9, 0x8A}};
constexpr DWORD kWhite = 0x00FFFFFF;

template <class T>
void Drop(T* p) {
    if (p) p->Release();
}

// A null object, one without IPersist, or a failing GetClassID all give false, and the caller must
// then not rely on the id.
bool ClassOf(IUnknown* object, CLSID* out) {
    IPersist* p = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&p))) || !p) return false;
    const bool ok = SUCCEEDED(p->GetClassID(out));
    p->Release();
    return ok;
}
// Only tests that the object supports IDispatch; the reference is given back at once. A matching
// class alone is not enough to pick an automation adapter.
bool Dispatches(IUnknown* object) {
    IDispatch* d = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) || !d) return false;
    d->Release();
    return true;
}

// The object the container's document name (SetHostNames) binds to, or null.
IUnknown* BindContainerByDisplayName() {
    // The caller releases the result. Binding a moniker can load the document or start its
    // application, so this is costly and is kept for cases where nothing cheaper identifies the
    // container.
    const char* name = ContainerDocumentName();
    if (!name || !*name) return nullptr;
    // The length of -1 below makes the terminating zero part of the conversion, so the buffer has
    // room for it.
    std::u16string wide(std::strlen(name) + 1, u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, reinterpret_cast<LPWSTR>(wide.data()), static_cast<int>(wide.size())) <= 0)
        return nullptr;
    IBindCtx* context = nullptr;
    if (FAILED(CreateBindCtx(0, &context))) return nullptr;
    IMoniker* moniker = nullptr;
    ULONG eaten = 0;
    IUnknown* out = nullptr;
    // Parsing and binding fail separately: the moniker is released in either case, and the result
    // stays null unless the bind succeeded.
    if (SUCCEEDED(MkParseDisplayName(context, reinterpret_cast<LPCOLESTR>(wide.c_str()), &eaten, &moniker)) && moniker)
        if (FAILED(BindMoniker(moniker, 0, IID_IUnknown, reinterpret_cast<void**>(&out)))) out = nullptr;
    Drop(moniker);
    context->Release();
    return out;
}

// One container's adapter, built for COM aggregation. The interface methods share identity and
// lifetime with the outer object, while the nested Inner is the private IUnknown that owns this
// instance.
class Adapter final : public ContainerAdapterInterface {
public:
    Adapter(AdapterKind k, EmbeddedServerObject* s, IUnknown* o, bool byName)
        : kind(k), server(s), outer(o), bindByName(byName) {
        inner.self = this;
    }

    // The non-delegating IUnknown. Its count starts at 1 for the pointer CreateContainerAdapter
    // hands out, and only this count decides when the adapter is deleted.
    struct Inner final : IUnknown {
        Adapter* self = nullptr;
        std::atomic<ULONG> refs{1};
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (iid == IID_IUnknown) *out = this;
            else if (iid == IID_ContainerAdapterInterface) *out = static_cast<ContainerAdapterInterface*>(self);
            else return E_NOINTERFACE;
            // The call is virtual, so it counts on the right object: asking for IUnknown raises
            // the inner count, while asking for the adapter interface goes through Adapter::AddRef
            // and raises the outer one. Releasing the returned pointer undoes the same count.
            static_cast<IUnknown*>(*out)->AddRef();
            return S_OK;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override {
            // Deleting self also destroys this Inner, which is its member, so the new count is
            // kept in a local and no member is touched afterwards.
            const ULONG r = --refs;
            if (r == 0) delete self;
            return r;
        }
    } inner;

    // All three delegate to the outer object, so a client holding the adapter interface sees the
    // same identity and set of interfaces as on the server object.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return outer->QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return outer->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return outer->Release(); }

    // The standard commands of the container frame's command target.
    SHORT Query(DWORD command) {
        IOleCommandTarget* t = server->GetContainerCommandTarget();
        if (!t) return -1;
        OLECMD c{command, 0};
        // Success of the query alone is not a yes: the target fills in the flags, and the enabled
        // bit must be set too. A supported but disabled command gives -1.
        const HRESULT hr = t->QueryStatus(nullptr, 1, &c, nullptr);
        t->Release();
        return hr == S_OK && (c.cmdf & OLECMDF_ENABLED) ? 0 : -1;
    }
    SHORT Execute(DWORD command, VARIANT* in = nullptr, DWORD option = OLECMDEXECOPT_DODEFAULT) {
        IOleCommandTarget* t = server->GetContainerCommandTarget();
        if (!t) return -1;
        VARIANT out{};
        // A result variant is passed only along with an input; commands without an argument get
        // null for both.
        if (in) {
            out.vt = VT_I4;
            out.lVal = 100;
        }
        const HRESULT hr = t->Exec(nullptr, command, option, in, in ? &out : nullptr);
        t->Release();
        return hr == S_OK ? 0 : -1;
    }

    // A member of the application the container object reaches.
    SHORT Call(std::initializer_list<const char*> path, const VARIANT* args = nullptr, int count = 0,
               VARIANT* result = nullptr) {
        // The starting object depends on the kind. PowerPoint is reached through its running
        // application, so its paths begin at ActiveWindow. Word recognised only by its window is
        // bound by document name. Otherwise the container object itself is the start, which is why
        // those paths first step to Application or Parent. Each route yields a reference that is
        // released after the call.
        const ContainerAutomationServices* a = g_automation;
        if (!a || !a->CallMember) return Failed(__LINE__);
        IUnknown* object = nullptr;
        const CLSID* proxyClass = nullptr;
        if (kind == AdapterKind::kPowerPoint) {
            if (FAILED(GetActiveObject(kPresentationApplication, nullptr, &object))) object = nullptr;
            proxyClass = &kPresentationApplication;
        } else if (kind == AdapterKind::kWord && bindByName) {
            object = BindContainerByDisplayName();
        } else {
            object = server->GetContainer();
        }
        if (!object) return Failed(__LINE__);
        const ErrorCode e =
            a->CallMember(object, proxyClass, path.begin(), static_cast<int>(path.size()), args, count, result);
        object->Release();
        return e ? Failed(__LINE__) : 0;
    }

    // The automation kinds always answer yes here; only a generic document container is asked.
    STDMETHODIMP_(SHORT) ContainerCanZoom() override { return kind == AdapterKind::kDocObject ? Query(OLECMDID_ZOOM) : 0; }
    STDMETHODIMP_(SHORT) ContainerZoom(double factor) override {
        if (kind == AdapterKind::kDocObject) {
            VARIANT in{};
            in.vt = VT_I4;
            // Rounds to a whole percent, halves upwards: 0.755 gives 75.5, then just over 76, so
            // 76 is sent.
            in.lVal = static_cast<LONG>(std::floor(factor * 100 + 0.500000001));
            return Execute(OLECMDID_ZOOM, &in, OLECMDEXECOPT_DONTPROMPTUSER);
        }
        if (kind == AdapterKind::kWord) {
            // -2 and -1 are not scales but requests for page width and whole page, so they must be
            // handled before the limiter, which would turn both into 0.1.
            if (factor == -2) return Call({"Application", "WordBasic", "ViewZoomPageWidth"});
            if (factor == -1) return Call({"Application", "WordBasic", "ViewZoomWholePage"});
            VARIANT args[6]{};
            // VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's mark for an omitted argument.
            // Five are left out and only the last entry carries the percentage; a factor of 2.5 is
            // limited to 2.0 and sent as 200.
            for (int i = 0; i < 5; ++i) args[i].vt = VT_ERROR, args[i].scode = DISP_E_PARAMNOTFOUND;
            args[5].vt = VT_R8;
            args[5].dblVal = LimitContainerZoom(kind, factor) * 100;
            return Call({"Application", "WordBasic", "ViewZoom"}, args, 6);
        }
        // The remaining kinds have no fit-to-page request here, so it counts as done without any
        // change.
        if (factor == -1 || factor == -2) return 0;
        VARIANT v{};
        if (kind == AdapterKind::kExcel) {
            v.vt = VT_R8;
            v.dblVal = LimitContainerZoom(kind, factor) * 100;
            return Call({"Application", "ActiveWindow", "=Zoom"}, &v, 1);
        }
        v.vt = VT_I4;
        // Cuts to a whole percent instead of rounding: 0.755 is sent as 75, where the document
        // container branch would send 76.
        v.lVal = static_cast<LONG>(std::trunc(LimitContainerZoom(kind, factor) * 100));
        return Call({"ActiveWindow", "View", "=Scale"}, &v, 1);
    }
    STDMETHODIMP_(SHORT) ContainerCanNew() override {
        return kind == AdapterKind::kDocObject ? Query(OLECMDID_NEW) : kind == AdapterKind::kPowerPoint ? -1 : 0;
    }
    STDMETHODIMP_(SHORT) ContainerNew() override {
        if (kind == AdapterKind::kWord) return Call({"Application", "WordBasic", "FileNewDefault"});
        if (kind == AdapterKind::kExcel) return Call({"Application", "Workbooks", "Add"});
        // Reached for the document container and also for PowerPoint, although the Can query
        // refuses the latter.
        return Execute(OLECMDID_NEW);
    }
    STDMETHODIMP_(SHORT) ContainerCanOpen() override { return kind == AdapterKind::kDocObject ? Query(OLECMDID_OPEN) : -1; }
    STDMETHODIMP_(SHORT) ContainerOpen() override {
        if (kind == AdapterKind::kExcel) {
            VARIANT which{};
            which.vt = VT_I4;
            which.lVal = 1;  // the open-file dialog
            return Call({"Application", "Dialogs", "Item", "Show"}, &which, 1);
        }
        return Execute(OLECMDID_OPEN);
    }
    STDMETHODIMP_(SHORT) ContainerCanSave() override {
        return kind == AdapterKind::kDocObject ? Query(OLECMDID_SAVE) : kind == AdapterKind::kExcel ? 0 : -1;
    }
    STDMETHODIMP_(SHORT) ContainerSave() override {
        if (kind == AdapterKind::kWord) return Call({"Application", "WordBasic", "FileSave"});
        if (kind == AdapterKind::kExcel) return Call({"Parent", "Save"});
        return Execute(OLECMDID_SAVE);
    }
    STDMETHODIMP_(SHORT) ContainerCanPrint() override {
        return kind == AdapterKind::kDocObject ? Query(OLECMDID_PRINT) : kind == AdapterKind::kWord ? 0 : -1;
    }
    STDMETHODIMP_(SHORT) ContainerPrint() override {
        if (kind == AdapterKind::kWord) {
            // The flush has to come before the print call, or the container could print an older
            // picture of the drawing.
            server->FlushData();  // the container prints the drawing as it is now
            return Call({"Application", "WordBasic", "FilePrintDefault"});
        }
        if (kind == AdapterKind::kExcel) return Call({"PrintOut"});
        return Execute(OLECMDID_PRINT);
    }
    STDMETHODIMP_(SHORT) ContainerCanPrintPreview() override {
        return kind == AdapterKind::kDocObject ? Query(OLECMDID_PRINTPREVIEW) : -1;
    }
    STDMETHODIMP_(SHORT) ContainerPrintPreview() override {
        if (kind == AdapterKind::kWord) {
            VARIANT on{};
            on.vt = VT_BOOL;
            on.boolVal = 1;
            return Call({"Application", "WordBasic", "FilePrintPreview"}, &on, 1);
        }
        if (kind == AdapterKind::kExcel) return Call({"PrintPreview"});
        return Execute(OLECMDID_PRINTPREVIEW);
    }
    STDMETHODIMP_(SHORT) RefreshToolbarState() override {
        if (kind == AdapterKind::kDocObject || kind == AdapterKind::kPowerPoint) return 0;
        // Cleared before reading, so a member that cannot be read this time is reported as unknown
        // and not with its value from an earlier refresh.
        colourKnown = largeKnown = tipsKnown = metricKnown = false;
        const bool word = kind == AdapterKind::kWord;
        // Reads one setting and marks it known only on success. Word keeps these as fields of its
        // toolbar dialog record, Excel as properties of the application.
        auto read = [&](const char* member, SHORT* value, bool* known) {
            VARIANT v{};
            const SHORT r = word ? Call({"Application", "WordBasic", "CurValues", "ViewToolbars", member}, nullptr, 0, &v)
                                 : Call({"Application", member}, nullptr, 0, &v);
            if (r) return r;
            *value = v.vt == VT_BOOL ? (v.boolVal != 0) : v.vt == VT_I2 ? v.iVal : static_cast<SHORT>(v.lVal);
            if (!word) *value = *value != 0;
            *known = true;
            // Typed as SHORT to match the other return, since a lambda's deduced return types must
            // agree.
            return SHORT{0};
        };
        // Only this first read decides the result. Failures of the other two show solely in their
        // known flags.
        const SHORT a = read("ColorButtons", &colourButtons, &colourKnown);
        read("LargeButtons", &largeButtons, &largeKnown);
        read("ToolTips", &toolTips, &tipsKnown);
        // The metric is derived from the button size just read, for Excel only; for Word it stays
        // unknown.
        if (!word && largeKnown) {
            buttonMetric = largeButtons ? 6 : 4;
            metricKnown = true;
        }
        return a;
    }
    STDMETHODIMP_(SHORT) GetBackgroundColor(DWORD* colour) override {
        if (!colour) return -1;
        // Other kinds get white as a usable default together with -1, so a caller can tell it was
        // not read from the container.
        if (kind != AdapterKind::kPowerPoint) {
            *colour = kWhite;
            return -1;
        }
        VARIANT scheme{}, value{};
        scheme.vt = VT_I4;
        scheme.lVal = 1;  // the background entry of the slide's scheme
        // Goes to the table directly and not through Call, so a failure here returns -1 without an
        // error being reported.
        const ContainerAutomationServices* a = g_automation;
        if (!a || !a->CallMember) return -1;
        IUnknown* app = nullptr;
        if (FAILED(GetActiveObject(kPresentationApplication, nullptr, &app)) || !app) return -1;
        static const char* const kPath[] = {"ActiveWindow", "View", "Slide", "SchemeColors", "Item", "ColorRGB"};
        const ErrorCode e = a->CallMember(app, &kPresentationApplication, kPath, 6, &scheme, 1, &value);
        app->Release();
        if (e) return -1;
        *colour = static_cast<DWORD>(value.lVal);
        return 0;
    }

    AdapterKind kind;
    // Neither the server nor the outer object is counted. The outer object owns the adapter
    // through its inner IUnknown, and a counted pointer back would keep both alive for good; so
    // both must outlive the adapter.
    EmbeddedServerObject* server;
    IUnknown* outer;
    bool bindByName;
    // Each flag says whether its value below came from the latest refresh; a value whose flag is
    // false must not be used.
    bool colourKnown = false, largeKnown = false, tipsKnown = false, metricKnown = false;
    SHORT colourButtons = 0, largeButtons = 0, toolTips = 0;
    LONG buttonMetric = 0;
};

// The result carries a reference the caller must release. A null server or one without an adapter
// gives null.
ContainerAdapterInterface* AdapterOf(EmbeddedServerObject* server) {
    ContainerAdapterInterface* a = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_ContainerAdapterInterface, reinterpret_cast<void**>(&a))))
        return nullptr;
    return a;
}

// Runs one call on the server's adapter and holds the reference for just that long. With no server
// or adapter the answer is -1, so a Can query reads as no and an action as failed.
template <class F>
SHORT Ask(EmbeddedServerObject* server, F f) {
    ContainerAdapterInterface* a = AdapterOf(server);
    if (!a) return -1;
    const SHORT r = f(a);
    a->Release();
    return r;
}

}  // namespace

void RegisterContainerAutomationServices(const ContainerAutomationServices* services) { g_automation = services; }

// Tries the evidence from surest to weakest: the container's own class, then the class of its
// window, then the object its document name binds to. The generic document adapter is the result
// when nothing matches.
AdapterKind ChooseContainerAdapter(EmbeddedServerObject* server, bool* bindByName) {
    *bindByName = false;
    AdapterKind kind = AdapterKind::kDocObject;
    CLSID id{};
    if (IOleContainer* c = server->GetContainer()) {
        const bool known = ClassOf(c, &id);
        if (known && id == kWordDocument && Dispatches(c)) kind = AdapterKind::kWord;
        else if (known && id == kExcelSheet && Dispatches(c)) kind = AdapterKind::kExcel;
        c->Release();
        // A class that could be read settles the matter even when it matches nothing: a Word
        // container without IDispatch gets the generic adapter, and neither window nor name is
        // tried.
        if (known) return kind;
    }
    if (HWND w = server->GetContainerWindow()) {
        char name[33] = "";
        if (GetClassNameA(w, name, sizeof name) > 0) {
            // Here the container object did not identify itself, so the adapter is told to reach
            // Word through the document name instead.
            if (std::strcmp(name, "OpusWwd") == 0) {
                *bindByName = true;
                return AdapterKind::kWord;
            }
            if (std::strcmp(name, "paneClassDC") == 0) return AdapterKind::kPowerPoint;
            // Any other readable window class also ends the search, so the name is bound only when
            // there is no window or its class cannot be read.
            return kind;
        }
    }
    if (IUnknown* bound = BindContainerByDisplayName()) {
        if (ClassOf(bound, &id) && id == kPresentation && Dispatches(bound)) kind = AdapterKind::kPowerPoint;
        bound->Release();
    }
    return kind;
}

// The caller receives the inner IUnknown with a count of 1 and must keep it; the adapter interface
// is obtained by querying that pointer. On failure the output is null.
ErrorCode CreateContainerAdapter(EmbeddedServerObject* server, IUnknown* outer, IUnknown** out) {
    *out = nullptr;
    if (!server || !outer) return ReportError(kErrOleObject, kSource, __LINE__);
    bool byName = false;
    const AdapterKind kind = ChooseContainerAdapter(server, &byName);
    auto* a = new (std::nothrow) Adapter(kind, server, outer, byName);
    if (!a) return ReportError(2, kSource, __LINE__);
    *out = &a->inner;
    return 0;
}

double LimitContainerZoom(AdapterKind kind, double factor) {
    const double high = kind == AdapterKind::kWord ? 2.0 : 4.0;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.1
    // along with zero and negative factors.
    if (!(factor >= 0.1)) return 0.1;
    return factor > high ? high : factor;
}

SHORT ContainerCanZoom(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerCanZoom(); }); }
SHORT ContainerZoom(EmbeddedServerObject* s, double f) { return Ask(s, [f](auto* a) { return a->ContainerZoom(f); }); }
SHORT ContainerCanNew(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerCanNew(); }); }
SHORT ContainerNew(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerNew(); }); }
SHORT ContainerCanOpen(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerCanOpen(); }); }
SHORT ContainerOpen(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerOpen(); }); }
SHORT ContainerCanSave(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerCanSave(); }); }
SHORT ContainerSave(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerSave(); }); }
SHORT ContainerCanPrint(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerCanPrint(); }); }
SHORT ContainerPrint(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerPrint(); }); }
SHORT ContainerCanPrintPreview(EmbeddedServerObject* s) {
    return Ask(s, [](auto* a) { return a->ContainerCanPrintPreview(); });
}
SHORT ContainerPrintPreview(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->ContainerPrintPreview(); }); }
SHORT RefreshToolbarState(EmbeddedServerObject* s) { return Ask(s, [](auto* a) { return a->RefreshToolbarState(); }); }
SHORT GetContainerBackgroundColor(EmbeddedServerObject* s, DWORD* colour) {
    return Ask(s, [colour](auto* a) { return a->GetBackgroundColor(colour); });
}

// Hands out what the last RefreshToolbarState stored and asks the container nothing. Unknown
// values leave the caller's variables unchanged, so they should be set to defaults beforehand;
// null outputs are skipped.
SHORT GetContainerToolbarState(EmbeddedServerObject* server, SHORT* colourButtons, SHORT* largeButtons,
                               SHORT* toolTips, LONG* buttonMetric) {
    ContainerAdapterInterface* i = AdapterOf(server);
    if (!i) return -1;
    // The cast reaches fields the interface does not expose, so it holds only while the server
    // answers for this interface with an Adapter made here.
    auto* a = static_cast<Adapter*>(i);
    if (a->colourKnown && colourButtons) *colourButtons = a->colourButtons != 0;
    if (a->largeKnown && largeButtons) *largeButtons = a->largeButtons != 0;
    if (a->tipsKnown && toolTips) *toolTips = a->toolTips != 0;
    if (a->metricKnown && buttonMetric) *buttonMetric = a->buttonMetric;
    i->Release();
    return -1;
}

int InPlaceContainerCanZoom() { return ContainerCanZoom(InPlaceServerObject()); }
bool InPlaceContainerRefusesPreview() {
    EmbeddedServerObject* s = InPlaceServerObject();
    // Without an in-place session there is nobody to refuse, so the answer is false, whereas the
    // bare Can query would give -1.
    return s && ContainerCanPrintPreview(s) != 0;
}
ErrorCode InPlaceContainerPrintPreview() {
    // Turns the -1 convention into an error code; a missing session is reported as an error in the
    // same way as a refusal by the container.
    return ContainerPrintPreview(InPlaceServerObject()) == 0 ? 0 : ReportError(kErrOleObject, kSource, __LINE__);
}
bool HasEmbeddingSession() { return InPlaceServerObject() != nullptr; }
// False also when there is no session, since the query then gives -1.
bool EmbeddingSessionMaySave() { return ContainerCanSave(InPlaceServerObject()) == 0; }
ErrorCode EmbeddingSessionSave() {
    return ContainerSave(InPlaceServerObject()) == 0 ? 0 : ReportError(kErrOleObject, kSource, __LINE__);
}
