#include "automation/events/event_objects.h"

#include <string>

#include "automation/application/automation_session.h"
#include "automation/events/events.h"
#include "core/text/text_helpers.h"
#include "platform/com/guid.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"

namespace {

EventsObject* Events(void* o) { return static_cast<EventsObject*>(static_cast<AutomationObject*>(o)); }
EventObject* Event(void* o) { return static_cast<EventObject*>(static_cast<AutomationObject*>(o)); }

// A member's failure, raised as the call's first error.
HRESULT Raise(void* o, WORD code) {
    if (code) static_cast<AutomationObject*>(o)->RaiseError(code);
    return S_OK;
}

std::string Ansi(BSTR text) {
    if (!text) return {};
    char* a = WideToAnsiAlloc(text);
    std::string s = a ? a : "";
    FreeAnsiText(a);
    return s;
}

HRESULT PutDispatch(void* o, WORD err, IDispatch* d, VARIANT* result) {
    if (err) return Raise(o, err);
    result->vt = VT_DISPATCH;
    result->pdispVal = d;
    return S_OK;
}

HRESULT PutI2(VARIANT* result, LONG v) {
    result->vt = VT_I2;
    result->iVal = static_cast<SHORT>(v);
    return S_OK;
}
HRESULT PutI4(VARIANT* result, LONG v) {
    result->vt = VT_I4;
    result->lVal = v;
    return S_OK;
}
HRESULT PutBool(VARIANT* result, bool v) {
    result->vt = VT_BOOL;
    result->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT PutText(void* o, VARIANT* result, const std::string& text) {
    BSTR b = AnsiToBstr(text.c_str());
    if (!b) return Raise(o, kErrEventMemory);
    result->vt = VT_BSTR;
    result->bstrVal = b;
    return S_OK;
}

HRESULT ApplicationOf(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    IDispatch* d = static_cast<AutomationObject*>(o)->GetApplicationMember();
    if (d) result->vt = VT_DISPATCH, result->pdispVal = d;
    return S_OK;
}

// ---- Events ----

HRESULT EventsType(void*, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) { return PutI2(r, kTypeEvents); }

HRESULT ItemOf(EventsObject* e, DWORD id, int position, VARIANT* result) {
    DWORD found = 0;
    if (!FindEventEntry(e->Source(), id, position, &found)) return Raise(e, kErrEventNotAccepted);
    IDispatch* d = nullptr;
    const WORD err = GetEventObject(e->Source(), found, IID_IDispatch, reinterpret_cast<void**>(&d), nullptr);
    return PutDispatch(e, err, d, result);
}
HRESULT Item(void* o, VARIANT* a, UINT, VARIANT* r, EXCEPINFO*) { return ItemOf(Events(o), 0xFFFFFFFFu, a[0].iVal - 1, r); }
HRESULT ItemFromId(void* o, VARIANT* a, UINT, VARIANT* r, EXCEPINFO*) {
    return ItemOf(Events(o), static_cast<DWORD>(a[0].lVal) & ~kEventNotPersistent, -1, r);
}
HRESULT Count(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) { return PutI2(r, CountEventEntries(Events(o)->Source(), 0)); }

HRESULT NewEntry(EventsObject* e, WORD err, DWORD id, VARIANT* result) {
    if (err) return Raise(e, err);
    IDispatch* d = nullptr;
    err = GetEventObject(e->Source(), id, IID_IDispatch, reinterpret_cast<void**>(&d), nullptr);
    return PutDispatch(e, err, d, result);
}
HRESULT Add(void* o, VARIANT* a, UINT, VARIANT* r, EXCEPINFO*) {
    EventsObject* e = Events(o);
    if (a[1].iVal != kEventRunAddon || !a[2].bstrVal) return Raise(o, kErrEventParameter);
    DWORD id = 0;
    const WORD err = AddAddonEntry(e->Source(), static_cast<WORD>(a[0].iVal), Ansi(a[2].bstrVal).c_str(),
                                   Ansi(a[3].bstrVal).c_str(), &id);
    return NewEntry(e, err, id, r);
}
HRESULT AddAdvise(void* o, VARIANT* a, UINT, VARIANT* r, EXCEPINFO*) {
    EventsObject* e = Events(o);
    IID iid = GUID_NULL;
    const bool named = a[2].bstrVal && a[2].bstrVal[0];
    if (named && FAILED(IIDFromString(a[2].bstrVal, &iid))) return Raise(o, kErrEventParameter);
    DWORD id = 0;
    const WORD err = AdviseEventSink(e->Source(), static_cast<WORD>(a[0].iVal), &a[1], named ? &iid : nullptr,
                                     Ansi(a[3].bstrVal).c_str(), &id);
    return NewEntry(e, err, id, r);
}

const MemberParam kIndex[] = {{"Index", VT_I2, PARAMFLAG_FIN}};
const MemberParam kId[] = {{"ObjectID", VT_I4, PARAMFLAG_FIN}};
const MemberParam kAdd[] = {{"Event", VT_I2, PARAMFLAG_FIN}, {"Action", VT_I2, PARAMFLAG_FIN},
                            {"Target", VT_BSTR, PARAMFLAG_FIN}, {"TargetArgs", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kAdvise[] = {{"Event", VT_I2, PARAMFLAG_FIN}, {"SinkIUnkOrIDisp", VT_VARIANT, PARAMFLAG_FIN},
                               {"IIDSink", VT_BSTR, PARAMFLAG_FIN}, {"TargetArgs", VT_BSTR, PARAMFLAG_FIN}};
const MemberEntry kEventsMembers[] = {
    {"Application", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_DISPATCH, &ApplicationOf},
    {"ObjectType", 2, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &EventsType},
    {"Item", 0, INVOKE_PROPERTYGET, kIndex, 1, VT_DISPATCH, &Item},
    {"Count", 3, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &Count},
    {"Add", 4, INVOKE_FUNC, kAdd, 4, VT_DISPATCH, &Add},
    {"AddAdvise", 5, INVOKE_FUNC, kAdvise, 4, VT_DISPATCH, &AddAdvise},
    {"ItemFromID", 6, INVOKE_PROPERTYGET, kId, 1, VT_DISPATCH, &ItemFromId},
};
}  // namespace
const InterfaceTable kEventsTable = {&IID_EventsObject, "IPlxEvents", kEventsMembers, 7, 1, 0};
namespace {

// ---- Event ----

// The entry's fields, or 3200 when it is gone.
WORD Fields(EventObject* e, EventEntryFields* f) { return GetEventEntry(e->Source(), e->EntryId(), f); }

HRESULT EventType(void*, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) { return PutI2(r, kTypeEvent); }
HRESULT EventList(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    RunDeferredActions();
    IDispatch* d = nullptr;
    const WORD err = GetEventsObject(Event(o)->Source(), IID_IDispatch, reinterpret_cast<void**>(&d), nullptr);
    return PutDispatch(o, err, d, r);
}
HRESULT Index(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventObject* e = Event(o);
    DWORD id = 0;
    for (int i = 0; FindEventEntry(e->Source(), 0xFFFFFFFFu, i, &id); ++i)
        if ((id & ~kEventNotPersistent) == (e->EntryId() & ~kEventNotPersistent)) return PutI2(r, i + 1);
    PutI2(r, 0);
    return Raise(o, kErrEventNotAccepted);
}
HRESULT CodeGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventEntryFields f;
    if (WORD err = Fields(Event(o), &f)) return Raise(o, err);
    return PutI2(r, f.code);
}
HRESULT CodePut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    return Raise(o, SetEventEntryCode(Event(o)->Source(), Event(o)->EntryId(), static_cast<WORD>(a[0].iVal)));
}
HRESULT ActionGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventEntryFields f;
    if (WORD err = Fields(Event(o), &f)) return Raise(o, err);
    return PutI2(r, f.action & ~kEventDisabled);
}
// The action cannot change: another value than the entry's own is refused.
HRESULT ActionPut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    EventEntryFields f;
    if (Fields(Event(o), &f)) return Raise(o, kErrEventNotAccepted);
    return Raise(o, ((a[0].iVal ^ f.action) & ~kEventDisabled) ? kErrEventSinkChange : 0);
}
HRESULT TargetGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    std::string target;
    if (WORD err = GetEventEntryTexts(Event(o)->Source(), Event(o)->EntryId(), &target, nullptr)) return Raise(o, err);
    return PutText(o, r, target);
}
HRESULT TargetPut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    return Raise(o, SetEventEntryTexts(Event(o)->Source(), Event(o)->EntryId(), Ansi(a[0].bstrVal).c_str(), nullptr));
}
HRESULT ArgsGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    std::string arguments;
    if (WORD err = GetEventEntryTexts(Event(o)->Source(), Event(o)->EntryId(), nullptr, &arguments)) return Raise(o, err);
    return PutText(o, r, arguments);
}
HRESULT ArgsPut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    return Raise(o, SetEventEntryTexts(Event(o)->Source(), Event(o)->EntryId(), nullptr, Ansi(a[0].bstrVal).c_str()));
}
HRESULT Trigger(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    const std::string context = Ansi(a[0].bstrVal);
    FireEventList(Event(o)->Source(), Event(o)->EntryId(), 0, kDeliverNow, nullptr, a[0].bstrVal ? context.c_str() : nullptr,
                  true);
    return S_OK;
}
HRESULT Delete(void* o, VARIANT*, UINT, VARIANT*, EXCEPINFO*) {
    DeleteEventEntry(Event(o)->Source(), Event(o)->EntryId());  // an entry already gone is no error
    return S_OK;
}
HRESULT IdGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    return PutI4(r, static_cast<LONG>(Event(o)->EntryId() & ~kEventNotPersistent));
}
HRESULT EnabledGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventEntryFields f;
    if (WORD err = Fields(Event(o), &f)) return Raise(o, err);
    return PutBool(r, !(f.action & kEventDisabled));
}
HRESULT EnabledPut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    return Raise(o, SetEventEntryEnabled(Event(o)->Source(), Event(o)->EntryId(), a[0].iVal != 0));
}
HRESULT PersistableGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventEntryFields f;
    if (Fields(Event(o), &f)) return PutBool(r, false);
    return PutBool(r, IsEventPersistable(Event(o)->Source(), f.code, f.action));
}
HRESULT PersistentGet(void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) {
    EventEntryFields f;
    if (WORD err = Fields(Event(o), &f)) return Raise(o, err);
    return PutBool(r, !(f.id & kEventNotPersistent));
}
HRESULT PersistentPut(void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO*) {
    return Raise(o, SetEventEntryPersistent(Event(o)->Source(), Event(o)->EntryId(), a[0].iVal != 0));
}

const MemberParam kCode[] = {{"Event", VT_I2, PARAMFLAG_FIN}};
const MemberParam kAction[] = {{"Action", VT_I2, PARAMFLAG_FIN}};
const MemberParam kTarget[] = {{"Target", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kArgs[] = {{"TargetArgs", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kContext[] = {{"ContextString", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kOnOff[] = {{"TrueOrFalse", VT_I2, PARAMFLAG_FIN}};
const MemberParam kPersist[] = {{"OnOrOff", VT_I2, PARAMFLAG_FIN}};
const MemberEntry kEventMembers[] = {
    {"Application", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_DISPATCH, &ApplicationOf},
    {"EventList", 2, INVOKE_PROPERTYGET, nullptr, 0, VT_DISPATCH, &EventList},
    {"Index", 3, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &Index},
    {"Event", 0, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &CodeGet},
    {"Event", 0, INVOKE_PROPERTYPUT, kCode, 1, VT_VOID, &CodePut},
    {"Action", 4, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &ActionGet},
    {"Action", 4, INVOKE_PROPERTYPUT, kAction, 1, VT_VOID, &ActionPut},
    {"Target", 5, INVOKE_PROPERTYGET, nullptr, 0, VT_BSTR, &TargetGet},
    {"Target", 5, INVOKE_PROPERTYPUT, kTarget, 1, VT_VOID, &TargetPut},
    {"TargetArgs", 6, INVOKE_PROPERTYGET, nullptr, 0, VT_BSTR, &ArgsGet},
    {"TargetArgs", 6, INVOKE_PROPERTYPUT, kArgs, 1, VT_VOID, &ArgsPut},
    {"Trigger", 7, INVOKE_FUNC, kContext, 1, VT_VOID, &Trigger},
    {"Delete", 8, INVOKE_FUNC, nullptr, 0, VT_VOID, &Delete},
    {"ObjectType", 9, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, &EventType},
    {"ID", 10, INVOKE_PROPERTYGET, nullptr, 0, VT_I4, &IdGet},
    {"Enabled", 11, INVOKE_PROPERTYGET, nullptr, 0, VT_BOOL, &EnabledGet},
    {"Enabled", 11, INVOKE_PROPERTYPUT, kOnOff, 1, VT_VOID, &EnabledPut},
    {"Persistable", 12, INVOKE_PROPERTYGET, nullptr, 0, VT_BOOL, &PersistableGet},
    {"Persistent", 13, INVOKE_PROPERTYGET, nullptr, 0, VT_BOOL, &PersistentGet},
    {"Persistent", 13, INVOKE_PROPERTYPUT, kPersist, 1, VT_VOID, &PersistentPut},
};
}  // namespace
const InterfaceTable kEventTable = {&IID_EventObject, "IPlxEvent", kEventMembers, 20, 1, 0};
namespace {

WORD Publish(AutomationObject* o, REFIID riid, void** out) {
    o->AddRef();
    const WORD err = o->Publish(riid, out);
    o->Release();  // the published interface holds it, else it goes
    return err ? kErrEventFactory : 0;
}

bool SameSource(AutomationObject* a, AutomationObject* b) {
    return a && b && a->GetControllingUnknown() == b->GetControllingUnknown();
}
}  // namespace

EventsObject::EventsObject(IUnknown* outer, AutomationObject* source, const InterfaceTable* table, const IID* iid,
                           DWORD type)
    : AutomationObject(outer, table, iid, type), source_(source) {
    if (source_) source_->GetControllingUnknown()->AddRef();
}

EventsObject::~EventsObject() {
    if (source_) source_->GetControllingUnknown()->Release();
}

EventObject::EventObject(IUnknown* outer, AutomationObject* source, DWORD id)
    : EventsObject(outer, source, &kEventTable, &IID_EventObject, kTypeEvent), id_(id) {}

WORD GetEventsObject(AutomationObject* source, REFIID riid, void** out, IUnknown* outer) {
    if (out) *out = nullptr;
    if (!source || !out) return kErrEventFactory;
    for (AutomationObject* o = FirstLiveAutomationObject(); o; o = o->FindNextObject(kAnyObjectType, false, nullptr))
        if (o->IsObjectType(kTypeEvents) && SameSource(static_cast<EventsObject*>(o)->Source(), source) &&
            (outer ? o->GetControllingUnknown() == outer : true))
            return SUCCEEDED(o->GetControllingUnknown()->QueryInterface(riid, out)) ? 0 : kErrEventFactory;
    return Publish(new EventsObject(outer, source, &kEventsTable, &IID_EventsObject, kTypeEvents), riid, out);
}

WORD GetEventObject(AutomationObject* source, DWORD id, REFIID riid, void** out, IUnknown* outer) {
    if (out) *out = nullptr;
    if (!source || !out) return kErrEventFactory;
    for (AutomationObject* o = FirstLiveAutomationObject(); o; o = o->FindNextObject(kAnyObjectType, false, nullptr)) {
        if (!o->IsObjectType(kTypeEvent)) continue;
        auto* e = static_cast<EventObject*>(o);
        if (SameSource(e->Source(), source) && ((e->EntryId() ^ id) & ~kEventNotPersistent) == 0 &&
            (outer ? o->GetControllingUnknown() == outer : true))
            return SUCCEEDED(o->GetControllingUnknown()->QueryInterface(riid, out)) ? 0 : kErrEventFactory;
    }
    return Publish(new EventObject(outer, source, id), riid, out);
}

namespace {
const ObjectEventServices kObjectEvents = {
    &MakeEventSource,
    &FreeEventSource,
    [](AutomationObject* o) { return CountEventEntries(o, 0) > 0; },
    &ClearEventSinks,
    [](AutomationObject* o, IDispatch** out) { return GetEventsObject(o, IID_IDispatch, reinterpret_cast<void**>(out), nullptr); },
};
const AutomationEventServices kSessionEvents = {[](WORD code, DWORD clearInfo) { FireApplicationEvent(code, clearInfo != 0); }};
}  // namespace

void InstallEventServices() {
    RegisterObjectEventServices(&kObjectEvents);
    RegisterAutomationEventServices(&kSessionEvents);
}
