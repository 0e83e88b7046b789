/*
 * Registers COM class factories that hand document creation to the application object, and
 * installs the filter COM consults while a call is pending. RegisterClassObject fills a factory's
 * fields and gives it to COM, whose clients then reach CreateInstance; RevokeClassObject ends that
 * registration through the stored cookie. The message filter is held in rsvd_appcb from
 * InstallMessageFilter until RemoveMessageFilter.
 */
#include "ole/objects/server_class_factory.h"

#include "core/base/app_control_block.h"
#include "core/component/class_table.h"
#include "core/component/hresult_map.h"
#include "core/component/interface_object.h"
#include "core/text/resource_loaders.h"
#include "ole/objects/application_object.h"
#include "platform/com/message_filter.h"
#include "platform/user/messages/message_queue.h"
#include "shell/application_state.h"

namespace {

constexpr char kSource[] = "SRVFACT";
constexpr UINT kApplicationNameString = 5001;
constexpr ErrorCode kErrNotADocumentClass = 0xFFFF;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The factory's fields behind its header.
class ServerFactory {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        const CLSID& c = *clsid;
        // One factory class serves these three ids; a factory registered under another id refuses
        // each request here, with *out already null.
        if (c != CLSID_DrawingDocument && c != CLSID_DrawingDocument1 && c != CLSID_DocumentRecordObject)
            return HresultFromError(Fail(kErrNotADocumentClass, __LINE__));
        // The outer unknown goes along unused: no aggregation is offered.
        return HresultFromError(application->CreateDocumentInstance(outer, iid, out));
    }
    HRESULT LockServer(BOOL lock) { return application->LockApplication(lock ? 1 : 0, 1); }

    DocumentList* application;
    // Points at the caller's CLSID rather than a copy, so that CLSID must outlive the factory.
    const CLSID* clsid;
    // Zero means there is no registration to revoke.
    DWORD cookie;
};

using ServerFactoryClass = FieldsObjectClass<ServerFactory, IClassFactory, IID_IClassFactory, CLSID_ServerClassFactory,
                                             &ServerFactory::CreateInstance, &ServerFactory::LockServer>;

ServerFactory* FieldsOf(IClassFactory* factory) { return static_cast<ServerFactory*>(ObjectFields(factory)); }

}  // namespace

// On success *out carries the creation reference, separate from the one COM holds; on failure it
// stays null. A multipleUse of 0 lets the registration serve a single client request.
ErrorCode RegisterClassObject(DocumentList* application, REFCLSID clsid, DWORD multipleUse, IClassFactory** out) {
    *out = nullptr;
    IClassFactory* factory = nullptr;
    if (ServerFactoryClass::Create(&factory)) return Fail(kErrOutOfMemory, __LINE__);
    ServerFactory* f = FieldsOf(factory);
    f->application = application;
    f->clsid = &clsid;
    const HRESULT hr = CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER,
                                             multipleUse ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &f->cookie);
    if (FAILED(hr)) {
        RevokeClassObject(factory);
        factory->Release();
        return Fail(HresultToError(hr), __LINE__);
    }
    *out = factory;
    return 0;
}

void RevokeClassObject(IClassFactory* factory) {
    ServerFactory* f = FieldsOf(factory);
    if (!f->cookie) return;
    const DWORD cookie = f->cookie;
    // Cleared before the call to COM, so a repeated or nested revoke returns early. The caller's
    // reference to the factory is not released here.
    f->cookie = 0;
    CoRevokeClassObject(cookie);
}

ErrorCode InstallMessageFilter() {
    // A filter already in place counts as success, so repeated calls keep the first one.
    if (rsvd_appcb.MessageFilter) return 0;
    char name[32] = {};
    LoadResString(rsvd_appcb.ResourceModule, kApplicationNameString, name, sizeof name);
    IMessageFilter* filter = CreateStandardMessageFilter(App().frameWindow, name, &PaintWhileCallPending);
    if (!filter) return Fail(kErrOutOfMemory, __LINE__);
    rsvd_appcb.MessageFilter = filter;
    const HRESULT hr = CoRegisterMessageFilter(filter, nullptr);
    return FAILED(hr) ? Fail(HresultToError(hr), __LINE__) : 0;
}

void RemoveMessageFilter() {
    auto* filter = static_cast<IMessageFilter*>(rsvd_appcb.MessageFilter);
    if (!filter) return;
    // COM drops its reference to the filter first; only then is the one held in rsvd_appcb
    // released.
    CoRegisterMessageFilter(nullptr, nullptr);
    filter->Release();
    rsvd_appcb.MessageFilter = nullptr;
}

// TRUE tells the filter the message was handled. Only painting is dispatched, so windows redraw
// during a pending call while input gets FALSE.
BOOL PaintWhileCallPending(MSG* message) {
    if (message->message != WM_PAINT) return FALSE;
    DispatchMessageA(message);
    return TRUE;
}

// Either count alone blocks unloading: S_OK needs both calls to report nothing alive.
HRESULT OleServerCanUnload() { return AnyLiveObjects() || HasLiveObjects() ? S_FALSE : S_OK; }
