/*
 * Gives Automation objects their COM identity, lifetime and route to the host. The constructor
 * builds type information and then opens a session; Publish needs that session before it lists the
 * object and hands out the first interface. Dispatch, link, persist and data tear-offs count their
 * references on the controlling unknown, so they live as long as the object does. A client's
 * Invoke runs a member, whose requests pass through SendRequest and CallHost to the session's
 * callback, and failures collect in the dispatch tear-off's call state. The live and holder lists
 * have shared heads, so an object must leave both before it is freed.
 */
#include "automation/base/automation_object.h"

#include <cstring>

#include "automation/application/automation_session.h"
#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/road/request_records.h"
#include "core/base/service_tables.h"
#include "platform/com/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"

namespace {
const AutomationSessionServices* g_sessions = nullptr;
const ObjectEventServices* g_events = nullptr;

constexpr WORD kHostCheckRequest = 0x5003;
constexpr WORD kHostExecuteRequest = 0x5008;
constexpr WORD kHostSessionDone = 0x500C;
constexpr WORD kAnswerYes = 0x3003;
constexpr WORD kLastErrorRequest = 1040;
constexpr WORD kDataObjectRequest = 293;
constexpr WORD kDataObjectRecordSize = 18;
// The handle takes the last four bytes of the record: 14 + 4 = 18.
constexpr size_t kDataObjectAt = 14;
constexpr LCID kDefaultLocale = 1033;

// The caller's reference is taken through p itself, so for a tear-off it lands on the controlling
// unknown and not on a count of its own.
template <typename T>
HRESULT Found(T* p, void** out) {
    *out = p;
    p->AddRef();
    return S_OK;
}

// Packs the DispInvoke arguments behind the single void pointer that AutomationDispatchFn allows.
// It lives on Invoke's stack and is used only during that call.
struct InvokeCall {
    AutomationObject* object;
    ITypeInfo* info;
    DISPID id;
    WORD flags;
    DISPPARAMS* params;
    VARIANT* result;
    EXCEPINFO* excepInfo;
    UINT* argErr;
};
HRESULT RunDispInvoke(void* p) {
    auto* c = static_cast<InvokeCall*>(p);
    return DispInvoke(c->object, c->info, c->id, c->flags, c->params, c->result, c->excepInfo, c->argErr);
}
}  // namespace

PLEXA_SERVICE_TABLE(AutomationSessionServices, g_sessions);
void RegisterAutomationSessionServices(const AutomationSessionServices* services) { g_sessions = services; }
const AutomationSessionServices* AutomationSessions() { return g_sessions; }
PLEXA_SERVICE_TABLE(ObjectEventServices, g_events);
void RegisterObjectEventServices(const ObjectEventServices* services) { g_events = services; }
AutomationObject* FirstLiveAutomationObject() {
    AutomationObject** head = GetLiveObjectList();
    return head ? *head : nullptr;
}

// ---- The tear-offs: their IUnknown is the controlling unknown's ----

HRESULT DispatchInterface::QueryInterface(REFIID riid, void** out) {
    if (out) *out = nullptr;
    return outer ? outer->QueryInterface(riid, out) : E_NOINTERFACE;
}
ULONG DispatchInterface::AddRef() { return outer ? outer->AddRef() : 0; }
ULONG DispatchInterface::Release() { return outer ? outer->Release() : 0; }
HRESULT DispatchInterface::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}
HRESULT DispatchInterface::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    if (!out) return DISP_E_EXCEPTION;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* info = object ? object->GetTypeInfoOfObject() : nullptr;
    if (!info) return DISP_E_EXCEPTION;
    // This reference is the caller's to release; the object keeps its own until its destructor.
    info->AddRef();
    *out = info;
    return S_OK;
}
HRESULT DispatchInterface::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    ITypeInfo* info = object ? object->GetTypeInfoOfObject() : nullptr;
    return info ? DispGetIDsOfNames(info, names, count, ids) : DISP_E_EXCEPTION;
}
HRESULT DispatchInterface::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* excepInfo, UINT* argErr) {
    ITypeInfo* info = object ? object->GetTypeInfoOfObject() : nullptr;
    if (!info) return DISP_E_EXCEPTION;
    InvokeCall c{object, info, id, flags, params, result, excepInfo, argErr};
    // The call state belongs to this one tear-off, so nested calls on the same object share a
    // pending error, while another object's calls keep theirs apart.
    return InvokeReportingFirstError(&call, &RunDispInvoke, &c, excepInfo);
}

HRESULT ObjectLinkInterface::QueryInterface(REFIID riid, void** out) {
    if (out) *out = nullptr;
    return outer ? outer->QueryInterface(riid, out) : E_NOINTERFACE;
}
ULONG ObjectLinkInterface::AddRef() { return outer ? outer->AddRef() : 0; }
ULONG ObjectLinkInterface::Release() { return outer ? outer->Release() : 0; }
BOOL ObjectLinkInterface::IsObjectType(DWORD type) { return object && object->IsObjectType(type); }
// Returns a borrowed pointer: no reference is added, so the caller must keep the link or the
// object referenced while using it.
AutomationObject* ObjectLinkInterface::GetObject() { return object; }

HRESULT DataObjectInterface::QueryInterface(REFIID riid, void** out) {
    if (out) *out = nullptr;
    return outer ? outer->QueryInterface(riid, out) : E_NOINTERFACE;
}
ULONG DataObjectInterface::AddRef() { return outer ? outer->AddRef() : 0; }
ULONG DataObjectInterface::Release() { return outer ? outer->Release() : 0; }
// The forwarding methods use held without a null test. AnswerDataObject sets it before the
// tear-off is first handed out, and the reference behind it is owned by the object's dataObject_.
HRESULT DataObjectInterface::GetData(FORMATETC* f, STGMEDIUM* m) { return held->GetData(f, m); }
HRESULT DataObjectInterface::GetDataHere(FORMATETC* f, STGMEDIUM* m) { return held->GetDataHere(f, m); }
HRESULT DataObjectInterface::QueryGetData(FORMATETC* f) { return held->QueryGetData(f); }
HRESULT DataObjectInterface::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
    return held->GetCanonicalFormatEtc(in, out);
}
HRESULT DataObjectInterface::SetData(FORMATETC* f, STGMEDIUM* m, BOOL release) { return held->SetData(f, m, release); }
HRESULT DataObjectInterface::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    return held->EnumFormatEtc(direction, out);
}
HRESULT DataObjectInterface::DAdvise(FORMATETC* f, DWORD flags, IAdviseSink* sink, DWORD* connection) {
    return held->DAdvise(f, flags, sink, connection);
}
HRESULT DataObjectInterface::DUnadvise(DWORD connection) { return held->DUnadvise(connection); }
HRESULT DataObjectInterface::EnumDAdvise(IEnumSTATDATA** out) { return held->EnumDAdvise(out); }

HRESULT PersistInterface::QueryInterface(REFIID riid, void** out) {
    if (out) *out = nullptr;
    return outer ? outer->QueryInterface(riid, out) : E_NOINTERFACE;
}
ULONG PersistInterface::AddRef() { return outer ? outer->AddRef() : 0; }
ULONG PersistInterface::Release() { return outer ? outer->Release() : 0; }
// The class id is the application's, whatever the type of the object asked.
HRESULT PersistInterface::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_PlexaApplication;
    return S_OK;
}

// ---- The object ----

AutomationObject::AutomationObject(IUnknown* outer, const InterfaceTable* table, const IID* iid, DWORD objectType)
    : outer_(outer), dispatch_(std::make_unique<DispatchInterface>()), iid_(iid), objectType_(objectType) {
    dispatch_->outer = GetControllingUnknown();
    dispatch_->object = this;
    // The session is opened only once the type information exists. If either step fails the
    // constructor still completes, but sessionId_ stays kNoSession and Publish then refuses the
    // object with kErrAutoCannotCreate.
    if (table && SUCCEEDED(CreateTypeInfoFromTable(table, kDefaultLocale, &typeInfo_)) && g_sessions &&
        g_sessions->OpenObjectSession) {
        WORD session = kNoSession;
        ObjectHostCallback callback = nullptr;
        if (g_sessions->OpenObjectSession(this, &session, &callback) == 0 && callback) {
            sessionId_ = session;
            hostCallback_ = callback;
        }
    }
}

AutomationObject::~AutomationObject() {
    CloseSession();
    UnlinkLive();  // an object closed with its session leaves the list too
    UnlinkHolder();
    if (eventSource_ && g_events && g_events->FreeEventSource) g_events->FreeEventSource(eventSource_);
    // The tear-off goes before the data object, because its held pointer borrows the reference
    // released next.
    dataTearOff_.reset();
    if (dataObject_) dataObject_->Release();
    if (typeInfo_) typeInfo_->Release();
}

// A closed object answers no interface at all, not even IUnknown. A deleted or refusing one still
// answers IUnknown and the link. Tear-offs other than dispatch are made on the first ask and kept,
// so repeated asks return the same pointer.
HRESULT AutomationObject::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (state_ & kObjectClosed) return E_NOINTERFACE;
    if (IsEqualIID(riid, IID_IUnknown)) return Found(static_cast<IUnknown*>(this), out);
    // Tested before the deleted and refusing flags, so such an object can still be identified by
    // type.
    if (IsEqualIID(riid, IID_ObjectLink)) {
        if (!link_) {
            link_ = std::make_unique<ObjectLinkInterface>();
            link_->outer = GetControllingUnknown();
            link_->object = this;
        }
        return Found(link_.get(), out);
    }
    if (state_ & (kObjectDeleted | kObjectRefuses)) return E_NOINTERFACE;
    if (IsEqualIID(riid, IID_IDispatch) || (iid_ && IsEqualIID(riid, *iid_))) return Found(dispatch_.get(), out);
    if (IsEqualIID(riid, IID_EventSource)) {
        if (!eventSource_ && g_events && g_events->MakeEventSource) eventSource_ = g_events->MakeEventSource(this);
        return eventSource_ ? Found(eventSource_, out) : E_NOINTERFACE;
    }
    if (IsEqualIID(riid, IID_IPersist)) {
        if (!persist_) {
            persist_ = std::make_unique<PersistInterface>();
            persist_->outer = GetControllingUnknown();
        }
        return Found(persist_.get(), out);
    }
    if (IsEqualIID(riid, IID_IDataObject)) return AnswerDataObject(out);
    return E_NOINTERFACE;
}

// The first ask makes a data object of the target through request 293 and keeps it.
HRESULT AutomationObject::AnswerDataObject(void** out) {
    if (!dataTearOff_) {
        BYTE record[kDataObjectRecordSize] = {};
        if (SendRequest(kDataObjectRequest, kKindRun, record, sizeof record) != 0) return E_NOINTERFACE;
        // The handler names the data object by a handle, referenced once for this reader.
        DWORD handle = 0;
        // Copied bytewise because offset 14 is not aligned for a DWORD.
        std::memcpy(&handle, record + kDataObjectAt, sizeof handle);
        auto* made = handle ? static_cast<IUnknown*>(TypedHandle32ToAddress(handle, AddressKind::DataObject)) : nullptr;
        if (!made) return E_NOINTERFACE;
        ReleaseHandle32(handle);
        IDataObject* data = nullptr;
        const HRESULT hr = made->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
        // Drops the reference the handler took for this reader. The one QueryInterface added to
        // data remains and passes to dataObject_ below.
        made->Release();
        if (FAILED(hr) || !data) return E_NOINTERFACE;
        dataTearOff_ = std::make_unique<DataObjectInterface>();
        dataTearOff_->outer = GetControllingUnknown();
        dataTearOff_->held = data;
        if (dataObject_) dataObject_->Release();
        dataObject_ = data;
    }
    return Found(dataTearOff_.get(), out);
}

ULONG AutomationObject::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG AutomationObject::Release() {
    // The cleanup runs while the count is still 1. If clearing the events adds and releases a
    // reference, the count goes 1, 2, 1 and the object is not deleted midway. A closed object
    // skips this: SessionClosed has cleared its events, and the destructor unlinks it.
    if (refs_ == 1 && !(state_ & kObjectClosed)) {
        ClearEventList();
        UnlinkLive();
        UnlinkHolder();
    }
    if (refs_ > 0) --refs_;
    if (refs_ == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(refs_);
}

void AutomationObject::UnlinkLive() {
    // Both Release and the destructor come here, so the second call must do nothing.
    if (!listed_) return;
    if (prevLive_) prevLive_->nextLive_ = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
    AutomationObject** head = GetLiveObjectList();
    if (head && *head == this) *head = nextLive_;
    nextLive_ = prevLive_ = nullptr;
    listed_ = false;
}

bool AutomationObject::IsObjectType(DWORD type) { return objectType_ == type; }
WORD AutomationObject::GetStateFlags() { return state_; }

// The search starts with this object itself, so calling it on the list head covers the whole live
// list. With match false, value is ignored; with match true it is compared to the controlling
// unknown, which for an aggregated object is the outer one.
AutomationObject* AutomationObject::FindObject(DWORD type, bool match, IUnknown* value) {
    for (AutomationObject* o = this; o; o = o->nextLive_)
        if ((type == kAnyObjectType || o->IsObjectType(type)) && (!match || o->GetControllingUnknown() == value))
            return o;
    return nullptr;
}
AutomationObject* AutomationObject::FindNextObject(DWORD type, bool match, IUnknown* value) {
    return nextLive_ ? nextLive_->FindObject(type, match, value) : nullptr;
}
AutomationObject* AutomationObject::FindNextHolder(DWORD type, bool match, IUnknown* value) {
    for (AutomationObject* o = nextHolder_; o; o = o->nextHolder_)
        if ((type == kAnyObjectType || o->IsObjectType(type)) && (!match || o->GetControllingUnknown() == value))
            return o;
    return nullptr;
}
bool AutomationObject::AlwaysTrue() { return true; }
bool AutomationObject::CanPersistEvents() {
    const ObjectTypeInfo* type = FindObjectType(objectType_);
    return type && type->persistsEvents;
}

// Without create this may return null. The block stays the object's property and is freed when the
// session closes or the object goes.
ActionBlock* AutomationObject::GetObjectBlock(bool create) {
    if (!objectBlock_ && create) {
        objectBlock_ = std::make_unique<ActionBlock>();
        objectBlock_->type = kResultBlockType;
    }
    return objectBlock_.get();
}
void AutomationObject::NoOperation() {}
bool AutomationObject::AcceptsEventCode(WORD) { return false; }
// Borrowed, and null until a client has asked for IDataObject successfully.
IUnknown* AutomationObject::GetDataObject() { return dataObject_; }
ITypeInfo* AutomationObject::GetTypeInfoOfObject() { return typeInfo_; }

IDispatch* AutomationObject::GetApplicationMember() {
    void* application = nullptr;
    // A zero result may be passed straight on, since raising zero changes nothing.
    RaiseError(GetSessionApplication(IID_IDispatch, &application));
    return static_cast<IDispatch*>(application);
}
IDispatch* AutomationObject::GetEventListMember() {
    IDispatch* events = nullptr;
    const WORD e = g_events && g_events->MakeEventsObject ? g_events->MakeEventsObject(this, &events)
                                                          : kErrAutoCannotCreate;
    RaiseError(e);
    return e ? nullptr : events;
}

// Deferred actions run before the request, so it meets their results. DoEnabledRequest does not
// run them; it asks the host first, and a request that is not enabled is skipped without raising
// an error.
void AutomationObject::DoRequest(WORD code) {
    RunDeferredActions();
    RaiseError(SendRequest(code, kKindRun, nullptr, 0));
}
void AutomationObject::DoEnabledRequest(WORD code) {
    if (IsRequestEnabled(code, kKindRun)) RaiseError(SendRequest(code, kKindRun, nullptr, 0));
}
bool AutomationObject::IsRequestEnabled(WORD code, WORD kind) {
    RequestHeader h{code, static_cast<BYTE>(kind & 0x0F), kBufferPointer, 0, nullptr};
    // Any answer but kAnswerYes counts as no, including the one CallHost gives when there is no
    // callback.
    return CallHost(kHostCheckRequest, sessionId_, &h) == kAnswerYes;
}

// Returns zero on success. The host's own result only tells that the request failed, so a second
// request, 1040, fetches the reason, a WORD at offset 6 of its 12-byte record. If that request
// fails as well, kErrReqNoLastError is returned. Only the low four bits of kind are sent: 0x12
// goes out as 2.
WORD AutomationObject::SendRequest(WORD code, WORD kind, void* buffer, WORD size) {
    RequestHeader h{code, static_cast<BYTE>(kind & 0x0F), kBufferPointer, buffer ? size : WORD{0},
                    static_cast<BYTE*>(buffer)};
    if (CallHost(kHostExecuteRequest, sessionId_, &h) == 0) return 0;
    BYTE record[12] = {};
    RequestHeader last{kLastErrorRequest, kKindRun, kBufferPointer, sizeof record, record};
    if (CallHost(kHostExecuteRequest, sessionId_, &last) != 0) return kErrReqNoLastError;
    WORD code16;
    std::memcpy(&code16, record + 6, 2);
    return code16;
}

WORD AutomationObject::CallHost(WORD code, WORD sessionId, void* record) {
    // The fallback is non-zero, so without a callback SendRequest takes it as a failure; its
    // second request fails the same way and the result is kErrReqNoLastError.
    return hostCallback_ ? hostCallback_(code, sessionId, record) : static_cast<WORD>(0x2001);
}
void AutomationObject::DocumentClosing(DWORD) {}
// The leading :: picks the free function; without it the method would call itself.
WORD AutomationObject::UnitFromVariant(const VARIANT* value, BYTE* unit) { return ::UnitFromVariant(value, unit); }

WORD AutomationObject::Publish(REFIID riid, void** out) {
    if (out) *out = nullptr;
    AutomationObject** head = GetLiveObjectList();
    // An aggregated object may be asked only for IUnknown here, as COM aggregation requires; the
    // outer object needs the inner one's own IUnknown to control it.
    if (!out || !head || (outer_ && !IsEqualIID(riid, IID_IUnknown)) || sessionId_ == kNoSession)
        return kErrAutoCannotCreate;
    // New objects go in at the head, so the list runs from newest to oldest. Publishing again does
    // not link the object twice.
    if (!listed_) {
        nextLive_ = *head;
        if (*head) (*head)->prevLive_ = this;
        *head = this;
        listed_ = true;
    }
    // With an event list of its own (persistent entries), the object holds events.
    AddRef();
    if (g_events && g_events->HasEventEntries && g_events->HasEventEntries(this)) LinkHolder();
    // Lowered directly, because Release would delete a new object here. Its count goes 0, 1, 0,
    // and a successful QueryInterface then brings it to 1 for the client. If that fails, the
    // object is neither deleted nor taken off the list.
    --refs_;
    return SUCCEEDED(QueryInterface(riid, out)) ? 0 : kErrAutoCannotCreate;
}

IUnknown* AutomationObject::GetControllingUnknown() { return outer_ ? outer_ : this; }
WORD AutomationObject::GetSessionId() { return sessionId_; }
// Replaces the whole word. To add a flag, combine it with GetStateFlags first: setting 0x0002 on a
// state of 0x0001 loses the closed flag.
void AutomationObject::SetStateFlags(WORD flags) { state_ = flags; }

void AutomationObject::CloseSession() {
    if (sessionId_ == kNoSession) return;
    const WORD session = sessionId_;
    // Forgotten before the host is told, so a call that comes back in here during the close
    // returns at once.
    sessionId_ = kNoSession;
    if (g_sessions && g_sessions->CloseObjectSession) g_sessions->CloseObjectSession(session);
    else if (hostCallback_) hostCallback_(kHostSessionDone, session, nullptr);
}

void AutomationObject::ClearEventList() {
    if (g_events && g_events->ClearSinkEntries) g_events->ClearSinkEntries(this);
}

void AutomationObject::LinkHolder() {
    AutomationObject** head = GetEventHolderList();
    // Already linked means being the head or having a predecessor. Both tests are needed, since
    // the head has no predecessor.
    if (!head || *head == this || prevHolder_) return;
    nextHolder_ = *head;
    if (*head) (*head)->prevHolder_ = this;
    *head = this;
}

// Returns the former successor, so a walk over the holders can go on after removing one. On an
// object that is not linked it changes nothing and returns null.
AutomationObject* AutomationObject::UnlinkHolder() {
    AutomationObject* next = nextHolder_;
    if (prevHolder_) prevHolder_->nextHolder_ = nextHolder_;
    if (nextHolder_) nextHolder_->prevHolder_ = prevHolder_;
    AutomationObject** head = GetEventHolderList();
    if (head && *head == this) *head = nextHolder_;
    nextHolder_ = prevHolder_ = nullptr;
    return next;
}

// Common ending for members. It returns S_OK even for an error: the raised code stays pending, and
// InvokeReportingFirstError turns it into DISP_E_EXCEPTION. Error 1201, for example, reaches the
// client with wCode 2201.
HRESULT EndWith(AutomationObject* o, WORD error) {
    RunDeferredActions();
    o->RaiseError(error);
    return S_OK;
}

void AutomationObject::RaiseError(WORD code) { RaiseAutomationError(&dispatch_->call, code); }
WORD AutomationObject::GetPendingError() { return dispatch_->call.pendingError; }

// Does not call the host, unlike CloseSession. Afterwards CloseSession has nothing left to close,
// requests fail for want of a callback, and QueryInterface refuses every id. The object itself
// stays allocated until its last reference is released.
void AutomationObject::SessionClosed() {
    ClearEventList();
    sessionId_ = kNoSession;
    hostCallback_ = nullptr;
    objectBlock_.reset();
    state_ |= kObjectClosed;
}
