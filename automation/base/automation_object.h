// The base of every object of the Automation model: its COM identity (its
// interfaces by id, answered by state), reference counting with the list of
// live objects, the dispatch interface built from the type's member table,
// the add-on session through which it requests changes of the model, and
// failures reported as Automation exceptions.
#pragma once

#include <memory>

#include "automation/base/automation_errors.h"
#include "platform/com/data_object.h"
#include "platform/com/persist.h"
#include "platform/com/unknown.h"
#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/typeinfo.h"
#include "platform/types.h"

struct ActionBlock;
class AutomationObject;

constexpr IID IID_ObjectLink = {0x00021A91, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_PlexaApplication = {0x00021A20, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// State flags (the `Stat` member).
constexpr WORD kObjectClosed = 0x0001;   // its add-on session was closed
constexpr WORD kObjectDeleted = 0x0002;  // a Delete member ran
constexpr WORD kObjectRefuses = 0x0008;

constexpr DWORD kAnyObjectType = 1;
constexpr WORD kNoSession = 0xFFFF;

using ObjectHostCallback = WORD (*)(WORD code, WORD sessionId, void* record);

// The dispatch tear-off: IDispatch over the type's member table.
struct DispatchInterface : IDispatch {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** out) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argErr) override;

    IUnknown* outer = nullptr;
    AutomationObject* object = nullptr;
    AutomationCallState call;
};

// The link tear-off: which type an object is, and the object itself.
struct ObjectLinkInterface : IUnknown {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    virtual BOOL IsObjectType(DWORD type);
    virtual AutomationObject* GetObject();

    IUnknown* outer = nullptr;
    AutomationObject* object = nullptr;
};

// The data tear-off: the data object that request 293 made of the object's
// target, its operations passed on unchanged.
struct DataObjectInterface : IDataObject {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHOD(QueryGetData)(FORMATETC* format) override;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) override;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** out) override;
    STDMETHOD(DAdvise)(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    STDMETHOD(DUnadvise)(DWORD connection) override;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override;

    IUnknown* outer = nullptr;
    IDataObject* held = nullptr;
};

struct PersistInterface : IPersist {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetClassID)(CLSID* clsid) override;

    IUnknown* outer = nullptr;
};

// What the objects ask of the add-on host: an add-on session of the built-in
// library for an object, with the host callback its requests go through, and
// its end when the object closes it (what the session held for it goes too).
struct AutomationSessionServices {
    WORD (*OpenObjectSession)(AutomationObject* object, WORD* sessionId, ObjectHostCallback* callback);
    void (*CloseObjectSession)(WORD sessionId);
};
void RegisterAutomationSessionServices(const AutomationSessionServices* services);
const AutomationSessionServices* AutomationSessions();

// What the event lists give the objects, built with the events. None
// registered: no object has an event source or entries to clear, and
// `EventList` cannot be made.
constexpr IID IID_EventSource = {0x00021A94, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct ObjectEventServices {
    // The object's event-source tear-off, null when it cannot be made. Like
    // the base's tear-offs its references are the object's; the object keeps
    // it and frees it with FreeEventSource when it goes.
    IUnknown* (*MakeEventSource)(AutomationObject* object);
    void (*FreeEventSource)(IUnknown* source);
    // Whether the object's event list holds entries.
    bool (*HasEventEntries)(AutomationObject* object);
    // Deletes the sink entries of the object's list, releasing their sinks.
    void (*ClearSinkEntries)(AutomationObject* object);
    // An Events object for the object, its IDispatch; an error code when it cannot be made.
    WORD (*MakeEventsObject)(AutomationObject* object, IDispatch** out);
};
void RegisterObjectEventServices(const ObjectEventServices* services);

class AutomationObject : public IUnknown {
public:
    // The member table serves IDispatch and the type information; iid is the
    // type's own interface id.
    AutomationObject(IUnknown* outer, const InterfaceTable* table, const IID* iid, DWORD objectType);
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    // Slots 0 to 33, in order.
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    virtual bool IsObjectType(DWORD type);
    virtual WORD GetStateFlags();
    virtual AutomationObject* FindObject(DWORD type, bool match, IUnknown* value);
    virtual AutomationObject* FindNextObject(DWORD type, bool match, IUnknown* value);
    virtual AutomationObject* FindNextHolder(DWORD type, bool match, IUnknown* value);
    virtual bool AlwaysTrue();
    virtual bool CanPersistEvents();
    virtual ActionBlock* GetObjectBlock(bool create);
    virtual void NoOperation();
    virtual bool AcceptsEventCode(WORD code);
    virtual IUnknown* GetDataObject();
    virtual ITypeInfo* GetTypeInfoOfObject();
    virtual IDispatch* GetApplicationMember();
    virtual IDispatch* GetEventListMember();
    virtual void DoRequest(WORD code);
    virtual void DoEnabledRequest(WORD code);
    virtual bool IsRequestEnabled(WORD code, WORD kind);
    virtual WORD SendRequest(WORD code, WORD kind, void* buffer, WORD size);
    virtual WORD CallHost(WORD code, WORD sessionId, void* record);
    virtual void DocumentClosing(DWORD info);
    virtual WORD UnitFromVariant(const VARIANT* value, BYTE* unit);
    virtual ~AutomationObject();
    virtual WORD Publish(REFIID riid, void** out);
    virtual IUnknown* GetControllingUnknown();
    virtual WORD GetSessionId();
    virtual void SetStateFlags(WORD flags);
    virtual void CloseSession();
    virtual void ClearEventList();
    virtual AutomationObject* UnlinkHolder();
    virtual void RaiseError(WORD code);
    virtual WORD GetPendingError();

    // The built-in session's close: the object gives its session up.
    void SessionClosed();
    DispatchInterface* Dispatch() { return dispatch_.get(); }

    // The links of the live-object and event-holder lists.
    AutomationObject* NextHolder() const { return nextHolder_; }
    void LinkHolder();

private:
    void UnlinkLive();
    HRESULT AnswerDataObject(void** out);

    IUnknown* outer_;
    LONG refs_ = 0;
    AutomationObject* nextLive_ = nullptr;
    AutomationObject* prevLive_ = nullptr;
    AutomationObject* nextHolder_ = nullptr;
    AutomationObject* prevHolder_ = nullptr;
    std::unique_ptr<DispatchInterface> dispatch_;
    std::unique_ptr<ObjectLinkInterface> link_;
    std::unique_ptr<PersistInterface> persist_;
    std::unique_ptr<DataObjectInterface> dataTearOff_;
    IUnknown* eventSource_ = nullptr;
    IUnknown* dataObject_ = nullptr;
    const IID* iid_;
    DWORD objectType_;
    WORD state_ = 0;
    std::unique_ptr<ActionBlock> objectBlock_;
    ITypeInfo* typeInfo_ = nullptr;
    WORD sessionId_ = kNoSession;
    ObjectHostCallback hostCallback_ = nullptr;
    bool listed_ = false;
};

// The head of the live-object list (null when none is published).
AutomationObject* FirstLiveAutomationObject();
