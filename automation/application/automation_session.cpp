/*
 * Keeps the one Automation session of the process and the COM class object that leads clients to
 * the session's Application. EnsureAutomationSession is the way in: it makes the session on first
 * use, then the Application when asked, then hands the mode to UpdateActiveObject. A client that
 * comes through the class object reaches the same Application by CreateInstance. The session's
 * creating and activating fields stop these steps from starting again while a call they make is
 * still running. DestroyAutomationSession takes it all down in a fixed order, and the addresses
 * the accessors gave out end with it.
 */
#include "automation/application/automation_session.h"

#include <cstring>
#include <new>

#include "automation/application/application_object.h"
#include "automation/base/automation_object.h"
#include "automation/events/events.h"
#include "automation/base/object_types.h"
#include "core/base/service_tables.h"
#include "core/component/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/hresult.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/type_library.h"
#include "platform/user/messages/timers.h"
#include "shell/application_state.h"

namespace {

// Null until EnsureAutomationSession makes a session and again after DestroyAutomationSession. The
// two pointers below are set from outside and stay set when a session ends, so a later session
// uses them again.
AutomationSession* g_session = nullptr;
const AutomationEventServices* g_events = nullptr;
void (*g_broadcast)() = nullptr;

constexpr WORD kEventSessionEnds = 0x1010;
constexpr BYTE kTimerPlatformByte = 0x78;
constexpr DWORD kTimerPeriod = 1000;
constexpr DWORD kTypeClassObject = 2;

// The timer has no window, so its ticks reach this callback through the thread's message loop; the
// tick itself does nothing.
void NoTimerWork(HWND, UINT, UINT_PTR, DWORD) {}

// The class object of "/Automation": an object of type 2 with the plain
// dispatch interface, and the factory through which a client makes the
// Application.
const InterfaceTable kPlainTable = {&IID_IDispatch, "IDispatch", nullptr, 0, 1, 0};

class ApplicationClassObject;

// Lives inside its class object and has no count of its own: references taken on the factory count
// on the owner, which therefore outlives any factory pointer a client still holds.
struct ApplicationFactory : IClassFactory {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override { return owner->QueryInterface(riid, out); }
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // No new object per call: each successful call gives another reference to the session's
        // single Application, made here when it is not there yet.
        if (EnsureAutomationSession(true, kActiveKeep) != 0 || !g_session || !g_session->application)
            return E_UNEXPECTED;
        return g_session->application->QueryInterface(riid, out);
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
    AutomationObject* owner = nullptr;
};

class ApplicationClassObject final : public AutomationObject {
public:
    ApplicationClassObject() : AutomationObject(nullptr, &kPlainTable, nullptr, kTypeClassObject) {
        factory_.owner = this;
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        // The factory is a separate interface pointer, so the base cannot answer for it. A closed
        // object no longer gives it out and leaves the request to the base.
        if (out && IsEqualIID(riid, IID_IClassFactory) && !(GetStateFlags() & kObjectClosed)) {
            *out = &factory_;
            AddRef();
            return S_OK;
        }
        return AutomationObject::QueryInterface(riid, out);
    }
    // The operation after the base's: the registration revoked (its reference goes with it).
    void Revoke() {
        // A cookie of 0 means not registered, so a second call does nothing.
        if (cookie_) CoRevokeClassObject(cookie_);
        cookie_ = 0;
    }
    DWORD cookie_ = 0;

private:
    ApplicationFactory factory_;
};

ULONG ApplicationFactory::AddRef() { return owner->AddRef(); }
ULONG ApplicationFactory::Release() { return owner->Release(); }

// The AutomationObject behind an interface of the program's own.
AutomationObject* ObjectBehind(IUnknown* unknown) {
    if (!unknown) return nullptr;
    ObjectLinkInterface* link = nullptr;
    if (FAILED(unknown->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) || !link) return nullptr;
    // The link's reference is dropped before the return, so the pointer is borrowed: it is good
    // only while the caller keeps its own reference on unknown.
    AutomationObject* object = link->GetObject();
    link->Release();
    return object;
}

// The session's Application was made without an outer unknown: its IUnknown
// is the object itself, reached even after its add-on session closed (when
// it answers no interface), so that its registration is always revoked.
void SetActiveRegistration(IUnknown* application, WORD mode) {
    auto* o = static_cast<AutomationObject*>(application);
    if (o->IsObjectType(kObjectTypeApplication)) static_cast<AutomationApplication*>(o)->RegisterApplicationActive(mode);
}

void ReleaseClassObject(IUnknown* object) {
    AutomationObject* o = ObjectBehind(object);
    // Revoke comes before the Release because the cookie is kept in the object.
    if (o && o->IsObjectType(kTypeClassObject)) static_cast<ApplicationClassObject*>(o)->Revoke();
    object->Release();
}

}  // namespace

PLEXA_SERVICE_TABLE(AutomationEventServices, g_events);
void RegisterAutomationEventServices(const AutomationEventServices* services) { g_events = services; }
void FireSessionApplicationEvent(WORD code, DWORD value) {
    if (g_events && g_events->FireApplicationEvent) g_events->FireApplicationEvent(code, value);
}
void SetActiveObjectBroadcaster(void (*broadcast)()) { g_broadcast = broadcast; }
void BroadcastActiveObject() {
    if (g_broadcast) g_broadcast();
}

AutomationSession* CurrentAutomationSession() { return g_session; }

WORD RegisterApplicationClassObject(IUnknown** out) {
    *out = nullptr;
    auto* object = new (std::nothrow) ApplicationClassObject();
    if (!object) return kErrAutoInitFailed;
    void* unknown = nullptr;
    if (object->Publish(IID_IUnknown, &unknown) != 0) {
        // Nothing was published, so no reference is held yet; taking one and dropping it sends the
        // object through its normal end.
        object->AddRef();
        object->Release();
        return kErrAutoInitFailed;
    }
    // Single use means COM gives this registration to one client only; the next client's request
    // starts another copy of the program. The cookie goes straight into the object for Revoke.
    if (FAILED(CoRegisterClassObject(CLSID_PlexaApplication, object, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                     &object->cookie_))) {
        object->cookie_ = 0;
        // Drops the reference Publish gave, the same one the caller owns on success.
        object->Release();
        return kErrAutoInitFailed;
    }
    *out = static_cast<IUnknown*>(unknown);
    return 0;
}

WORD EnsureAutomationSession(bool makeApplication, WORD mode) {
    if (!g_session) {
        g_session = new (std::nothrow) AutomationSession();
        if (!g_session) return kErrAutoInitFailed;
        const LCID user = GetUserDefaultLCID();
        g_session->locale = user ? user : 1033;
        OpenEventSession();
        if (((App().platformVersion >> 16) & 0xFF) == kTimerPlatformByte)
            g_session->timer = SetTimer(0, 0, kTimerPeriod, &NoTimerWork);
        if (App().switches.automation) {
            // With creating set, a nested call that asks for the Application while the class
            // object is being registered finds the session but does not start making one.
            g_session->creating = 1;
            const WORD e = RegisterApplicationClassObject(&g_session->classObject);
            g_session->creating = 0;
            if (e) return e;
        }
    }
    if (makeApplication && !g_session->application && !g_session->creating) {
        g_session->creating = 1;
        const WORD e = CreateApplicationObject(nullptr, IID_IUnknown, reinterpret_cast<void**>(&g_session->application));
        g_session->creating = 0;
        if (e) return e;
    }
    // Skipped when UpdateActiveObject itself made this call to get an Application; it does the
    // registration after the return, so the two do not call each other in a circle.
    if (g_session->application && !g_session->activating) UpdateActiveObject(mode);
    return 0;
}

void UpdateActiveObject(WORD mode) {
    if (!g_session || g_session->activating) return;
    g_session->activating = 1;
    if (!g_session->application && !g_session->creating) EnsureAutomationSession(true, mode);
    // The session is tested again after each step, since the calls made here run other code that
    // could have ended it.
    if (g_session && g_session->application) SetActiveRegistration(g_session->application, mode);
    if (g_session) g_session->activating = 0;
}

void DestroyAutomationSession() {
    if (!g_session) return;
    // Fired first, while the session and its Application can still be reached by whoever handles
    // the event.
    FireSessionApplicationEvent(kEventSessionEnds, 1);
    if (g_session->application) {
        UpdateActiveObject(kActiveRevoke);
        IUnknown* application = g_session->application;
        // The field is emptied before the Release, so code that runs during it does not find a
        // pointer to an object on its way out.
        g_session->application = nullptr;
        application->Release();
    }
    if (IUnknown* classObject = g_session->classObject) {
        g_session->classObject = nullptr;
        ReleaseClassObject(classObject);
    }
    CloseEventSession();  // what still holds events lets them go
    // A timer made without a window is known only by the id SetTimer returned, so that id is what
    // ends it.
    if (g_session->timer) KillTimer(0, g_session->timer);
    delete g_session;
    g_session = nullptr;
}

void OnActiveObjectMessage(bool fromOtherCopy, DWORD window) {
    if (fromOtherCopy) {
        UpdateActiveObject(kActiveRevoke);
        return;
    }
    if (window == 0) UpdateActiveObject(kActiveRegister);
}

// These accessors return addresses of fields inside the session, so a caller must fetch them anew
// and not keep them past DestroyAutomationSession.
AutomationObject** GetLiveObjectList() { return g_session ? &g_session->liveObjects : nullptr; }
AutomationObject** GetEventHolderList() { return g_session ? &g_session->eventHolders : nullptr; }
WORD* GetEventSuspendCount() { return g_session ? &g_session->suspendCount : nullptr; }
DWORD* GetEventSequenceNumber() { return g_session ? &g_session->eventSequence : nullptr; }
std::string* GetEventInfoText() {
    if (!g_session) EnsureAutomationSession(false, kActiveKeep);
    return g_session ? &g_session->eventInfo : nullptr;
}
LCID AutomationLocale() { return g_session ? g_session->locale : 1033; }

WORD GetSessionApplication(REFIID iid, void** out) {
    *out = nullptr;
    if (EnsureAutomationSession(true, kActiveKeep) != 0 || !g_session || !g_session->application)
        return kErrAutoCannotCreate;
    return SUCCEEDED(g_session->application->QueryInterface(iid, out)) ? 0 : kErrAutoCannotCreate;
}

HRESULT GetAutomationClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return CLASS_E_CLASSNOTAVAILABLE;
    *out = nullptr;
    if (clsid == CLSID_PlexaApplication && g_session && g_session->classObject) {
        // Only the two interfaces a class object is asked for pass; the object's other interfaces,
        // such as its dispatch interface, are refused here before it is asked.
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        return g_session->classObject->QueryInterface(iid, out);
    }
    return GetRegisteredClassObject(clsid, iid, out);
}

void PrepareAutomationServer() { EnsureAutomationSession(true, kActiveRegister); }

HRESULT LoadTypeLibFromModule(REFIID iid, LCID, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ITypeLib* lib = nullptr;
    HRESULT hr;
    if (HMODULE library = GetModuleHandleA(kMainLibraryName)) {
        char path[266] = {};
        GetModuleFileNameA(library, path, 266);
        OLECHAR wide[266] = {};
        // Widened through unsigned char so that a byte from 0x80 up is not sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9. The loop stops at 265, which leaves the last zero of the
        // array as the terminator.
        for (size_t i = 0; path[i] && i < 265; ++i) wide[i] = static_cast<OLECHAR>(static_cast<unsigned char>(path[i]));
        hr = LoadTypeLib(wide, &lib);
    } else {
        // The model linked into this image without the library (tests): the same tables.
        hr = CreateTypeLibFromTables(ModelTypeLibrary(), 0, &lib);
    }
    if (FAILED(hr)) return hr;
    hr = lib->GetTypeInfoOfGuid(iid, out);
    // The type information in out carries its own reference, so the library can be let go whether
    // the lookup succeeded or not.
    lib->Release();
    return hr;
}
