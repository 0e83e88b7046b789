/*
 * Keeps a table that ties an object's IUnknown identity and an event id to a callback, and routes
 * incoming PlxEventProc calls through it. EventSinkObject owns the table and three parts that Find
 * builds when they are asked for. AddEventAdvise fills an entry with the ID of the new Event
 * object, PlxEventProc looks the entry up by source and id, and RemoveEventAdvise empties it and
 * compacts the table. The parts reach the sink by querying the controlling unknown for the table
 * interface. An AdviseEntry pointer holds good until the table next grows or compacts.
 */
#include "automation/proxy/event_sink.h"

#include <cstring>
#include <new>

#include "automation/proxy/proxy_object.h"
#include "platform/kernel/memory.h"

namespace {

// One registration: the object's identity (one reference held), the id of
// the Event object made in the program, the client's function. An entry
// with a null object is free.
struct AdviseEntry {
    // This must be the IUnknown pointer and no other interface: COM gives an object one stable
    // IUnknown, and entries are matched by comparing pointers.
    IUnknown* object;
    // Matched together with object. The event code is not stored, so the id alone tells apart two
    // registrations on one object.
    LONG eventId;
    EventCallback callback;
};

// DispatchPart::Invoke passes its object as this interface and CallPlxEventProc casts the void
// pointer back to it; the two must keep naming the same type.
struct EventSinkDispatch : IDispatch {
    STDMETHOD_(void, PlxEventProc)(SHORT event, IUnknown* source, LONG id, LONG sequence, IUnknown* subject,
                                   VARIANT extra) PURE;
};

class EventSinkObject;

// An object argument, or null for an event without one (the program
// passes VT_EMPTY then, which no conversion to VT_UNKNOWN takes).
IUnknown* ObjectOf(const VARIANT& v) { return v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH ? v.punkVal : nullptr; }

// args follows the order of kProcParams, first parameter first, unlike the reversed arrays given
// to CallByName.
HRESULT CallPlxEventProc(void* object, VARIANT* args, UINT, VARIANT*, EXCEPINFO*) {
    static_cast<EventSinkDispatch*>(object)->PlxEventProc(args[0].iVal, ObjectOf(args[1]), args[2].lVal, args[3].lVal,
                                                          ObjectOf(args[4]), args[5]);
    return S_OK;
}
// The positions here are the indexes CallPlxEventProc reads, and the 6 in kProcMembers is the
// length of this array, so a parameter added or moved means changing all three.
const MemberParam kProcParams[] = {{"Event", VT_I2, PARAMFLAG_FIN},   {"Source", VT_VARIANT, PARAMFLAG_FIN},
                                   {"ID", VT_I4, PARAMFLAG_FIN},      {"Seq", VT_I4, PARAMFLAG_FIN},
                                   {"Subject", VT_VARIANT, PARAMFLAG_FIN}, {"Extra", VT_VARIANT, PARAMFLAG_FIN}};
const MemberEntry kProcMembers[] = {{"PlxEventProc", 1, INVOKE_FUNC, kProcParams, 6, VT_VOID, &CallPlxEventProc}};
const InterfaceTable kProcTable = {&IID_EventSinkDispatch, "EventSinkDispatch", kProcMembers, 1, 1, 0};

// SysFreeString accepts null, so strings the callee left unset in the zeroed structure need no
// test.
void FreeExcepInfo(EXCEPINFO* e) {
    SysFreeString(e->bstrSource);
    SysFreeString(e->bstrDescription);
    SysFreeString(e->bstrHelpFile);
}

// A member called by name (flags 3 for gets and methods), its arguments in
// rgvarg order; the EXCEPINFO strings are freed.
HRESULT CallByName(IDispatch* object, BSTR name, VARIANT* args, UINT count, VARIANT* result) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(GUID_NULL, &name, 1, kProxyLocale, &id);
    if (FAILED(hr)) return hr;
    // No argument is named, so the callee pairs them by position from the end: args[0] is the last
    // argument.
    DISPPARAMS params = {args, nullptr, count, 0};
    EXCEPINFO e = {};
    hr = object->Invoke(id, GUID_NULL, kProxyLocale, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, &e,
                        nullptr);
    // Done after success and failure alike, since the exception details are not passed on to the
    // caller.
    FreeExcepInfo(&e);
    return hr;
}

// S_OK only for a non-null object result; else the result is cleared.
HRESULT ObjectResult(HRESULT hr, VARIANT* result) {
    // The caller must have initialised result, because a failed name lookup leaves it untouched
    // and VariantClear still runs on it. A VT_UNKNOWN result is refused too, as callers go on to
    // read pdispVal. Whatever the failure was, they see E_NOINTERFACE.
    if (SUCCEEDED(hr) && result->vt == VT_DISPATCH && result->pdispVal) return S_OK;
    VariantClear(result);
    return E_NOINTERFACE;
}

class DispatchPart final : public ForwardingPart<EventSinkDispatch> {
public:
    // Takes over the caller's reference on info, which the destructor releases.
    DispatchPart(IUnknown* controlling, ITypeInfo* info) : ForwardingPart(controlling), info_(info) {}
    ~DispatchPart() {
        if (info_) info_->Release();
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
        if (!out || !info_) return DISP_E_EXCEPTION;
        *out = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        info_->AddRef();
        *out = info_;
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return info_ ? DispGetIDsOfNames(info_, names, count, ids) : DISP_E_EXCEPTION;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                        UINT* argErr) override {
        // DispInvoke unpacks the arguments by the type information made from kProcTable, whose
        // entry leads through CallPlxEventProc to PlxEventProc below.
        return info_ ? DispInvoke(static_cast<EventSinkDispatch*>(this), info_, id, flags, params, result, e, argErr)
                     : DISP_E_EXCEPTION;
    }
    STDMETHODIMP_(void) PlxEventProc(SHORT event, IUnknown* source, LONG id, LONG sequence, IUnknown* subject,
                                     VARIANT extra) override;

private:
    ITypeInfo* info_;
};

class AdvisePart final : public ForwardingPart<AdviseHelperInterface> {
public:
    // A string that cannot be allocated stays null here. Find tests Complete and discards such a
    // part, so the methods use names_ unchecked. The order must match their indexes, for example
    // names_[2] for AddAdvise and names_[4] for ItemFromID.
    explicit AdvisePart(IUnknown* controlling) : ForwardingPart(controlling) {
        const char16_t* texts[] = {u"", u"EventList", u"AddAdvise", u"ID", u"ItemFromID", u"Delete"};
        for (int i = 0; i < 6; ++i) names_[i] = SysAllocString(texts[i]);
    }
    ~AdvisePart() {
        for (BSTR& n : names_) SysFreeString(n);
    }
    bool Complete() const {
        for (BSTR n : names_)
            if (!n) return false;
        return true;
    }
    STDMETHODIMP_(LONG) AddEventAdvise(IUnknown* object, SHORT eventCode, EventCallback callback) override;
    STDMETHODIMP_(void) RemoveAllEventAdvises() override;
    STDMETHODIMP_(SHORT) RemoveEventAdvise(IUnknown* object, LONG eventId) override;
    STDMETHODIMP_(SHORT) EventAdviseCount() override;
    STDMETHODIMP_(IUnknown*) EventAdviseObject(SHORT n) override;
    STDMETHODIMP_(LONG) EventAdviseId(SHORT n) override;
    STDMETHODIMP_(SHORT) ProxyObjectType(IUnknown* object) override;
    STDMETHODIMP_(IEventProxy*) EventObjectProxy(IUnknown* object, LONG eventId) override;
    STDMETHODIMP AdviseObjectInterface(IUnknown* object, LONG proxiesOnly, REFIID riid, void** out) override;
    STDMETHODIMP_(void) DeleteThis() override { delete this; }
    STDMETHODIMP GetEventList(IUnknown* object, VARIANT* out) override;
    STDMETHODIMP EventItemFromId(IDispatch* eventList, LONG id, VARIANT* out) override;

private:
    EventSinkObject* Sink();
    const AdviseEntry* NthUsed(SHORT n);

    BSTR names_[6];  // "", EventList, AddAdvise, ID, ItemFromID, Delete
};

class TablePart final : public ForwardingPart<SinkTableInterface> {
public:
    TablePart(IUnknown* controlling, EventSinkObject* sink) : ForwardingPart(controlling), sink_(sink) {}
    // The pointer travels as void*, so a receiver must cast it to exactly EventSinkObject*, as
    // SinkOf and AdviseTableCapacity do.
    STDMETHODIMP_(void*) GetSink() override { return sink_; }

private:
    // Holds no reference: the sink owns this part, and a reference back would keep the sink from
    // reaching zero.
    EventSinkObject* sink_;
};

class EventSinkObject final : public CountedObject {
public:
    // The string may be null when memory is short; QueryObjectType checks for that before using
    // it.
    explicit EventSinkObject(IUnknown* outer) : CountedObject(outer), typeName_(SysAllocString(u"ObjectType")) {}
    ~EventSinkObject() override {
        delete dispatch_;
        if (advise_) advise_->DeleteThis();
        delete table_;
        if (memory_) {
            // The block stays locked between calls because entries_ points into it, so the lock is
            // undone just before the block is freed.
            GlobalUnlock(memory_);
            GlobalFree(memory_);
        }
        SysFreeString(typeName_);
    }

    // A part is built at the first query for it and then kept, so later queries give the same
    // pointer. No reference is added here. A part that could not be built gives null and is tried
    // again at the next query.
    IUnknown* Find(REFIID riid) override {
        if (riid == IID_EventSinkDispatch || riid == IID_IDispatch) {
            if (!dispatch_) {
                ITypeInfo* info = nullptr;
                if (SUCCEEDED(CreateTypeInfoFromTable(&kProcTable, kProxyLocale, &info)))
                    dispatch_ = new (std::nothrow) DispatchPart(Controlling(), info);
                // No part was made to take over the type information, so its reference ends here.
                if (!dispatch_ && info) info->Release();
            }
            return dispatch_;
        }
        if (riid == IID_AdviseHelperInterface) {
            if (!advise_) {
                advise_ = new (std::nothrow) AdvisePart(Controlling());
                if (advise_ && !advise_->Complete()) advise_->DeleteThis(), advise_ = nullptr;
            }
            return advise_;
        }
        if (riid == IID_SinkTableInterface) {
            if (!table_) table_ = new (std::nothrow) TablePart(Controlling(), this);
            return table_;
        }
        return riid == IID_IUnknown ? this : nullptr;
    }

    // The object's interface: for a proxy, of the program object behind it;
    // otherwise (unless proxies only) of the object itself.
    virtual HRESULT GetObjectInterface(IUnknown* object, LONG proxiesOnly, REFIID riid, void** out) {
        if (!out || !object) return E_NOINTERFACE;
        *out = nullptr;
        ProxyEntryInterface* entry = nullptr;
        IDispatch* inner = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)))) {
            // GetProxyDispatch gives a reference of its own, which is why entry can be released at
            // once and inner must be released or handed on below.
            inner = entry->GetProxyDispatch();
            entry->Release();
        }
        if (inner) {
            // The reference already held becomes the caller's, so there is nothing to query or
            // release.
            if (riid == IID_IDispatch) {
                *out = inner;
                return S_OK;
            }
            const HRESULT hr = inner->QueryInterface(riid, out);
            inner->Release();
            return hr;
        }
        // Reached for a plain object, and also for a proxy that has no object inside.
        if (proxiesOnly) return E_NOINTERFACE;
        return object->QueryInterface(riid, out);
    }

    // The program object's ObjectType into result (VT_I2), and its IDispatch
    // through out when the type is not 1.
    virtual HRESULT QueryObjectType(IUnknown* object, VARIANT* result, IDispatch** out) {
        if (out) *out = nullptr;
        IDispatch* dispatch = nullptr;
        if (!object || FAILED(GetObjectInterface(object, 0, IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return DISP_E_EXCEPTION;
        HRESULT hr = typeName_ ? CallByName(dispatch, typeName_, nullptr, 0, result) : E_OUTOFMEMORY;
        // QueryObjectType's callers read iVal, which has meaning here for VT_I2 alone, so a result
        // of another type is cleared and treated as a failure.
        if (SUCCEEDED(hr) && result->vt != VT_I2) {
            VariantClear(result);
            hr = E_UNEXPECTED;
        }
        if (FAILED(hr)) {
            dispatch->Release();
            return DISP_E_EXCEPTION;
        }
        // The reference either moves to out or ends here. For type 1 the call succeeds with out
        // still null, which ProxyOf answers with no proxy.
        if (out && result->iVal != 1) *out = dispatch;
        else dispatch->Release();
        return S_OK;
    }

    // A typed proxy for the object's type, or null.
    TypedProxyInterface* ProxyOf(IUnknown* object) {
        // A null object fails in QueryObjectType, so an event without a source or subject gets
        // null here. The dispatch reference goes to CreateProxy and is not released afterwards.
        VARIANT type = {};
        IDispatch* dispatch = nullptr;
        if (FAILED(QueryObjectType(object, &type, &dispatch)) || !dispatch) return nullptr;
        void* proxy = nullptr;
        CreateProxy(dispatch, type.iVal, &proxy, IID_TypedProxyInterface, nullptr);
        return static_cast<TypedProxyInterface*>(proxy);
    }

    // ---- The table ----

    AdviseEntry* FindAdviseEntry(IUnknown* object, LONG id) {
        // A null object leaves identity null. Free entries hold a null object and id 0, so
        // FindAdviseEntry(nullptr, 0) finds a free slot. For other objects, a proxy and the
        // program object behind it resolve to the same identity and so match the same entry.
        IUnknown* identity = nullptr;
        if (object && FAILED(GetObjectInterface(object, 0, IID_IUnknown, reinterpret_cast<void**>(&identity))))
            return nullptr;
        AdviseEntry* found = nullptr;
        for (UINT i = 0; i < capacity_ && !found; ++i)
            if (entries_[i].object == identity && entries_[i].eventId == id) found = &entries_[i];
        // Only the pointer's value was needed for the comparison; a matching entry has its own
        // reference.
        if (identity) identity->Release();
        return found;
    }
    AdviseEntry* FirstAdviseEntry() {
        for (UINT i = 0; i < capacity_; ++i)
            if (entries_[i].object) return &entries_[i];
        return nullptr;
    }
    AdviseEntry* NextAdviseEntry(const AdviseEntry* entry) {
        // The position is found again from object and id, so the entry passed in must still be
        // filled. One that was emptied in the meantime ends the walk.
        if (!entry || !entry->object) return nullptr;
        UINT i = 0;
        while (i < capacity_ && !(entries_[i].object == entry->object && entries_[i].eventId == entry->eventId)) ++i;
        for (++i; i < capacity_; ++i)
            if (entries_[i].object) return &entries_[i];
        return nullptr;
    }
    // Adds kAdviseTableStep entries and returns the first new one: a capacity of 10 becomes 20 and
    // the result is entries_[10]. The block may move, so entry pointers taken before the call must
    // not be used after it.
    AdviseEntry* GrowAdviseTable() {
        const SIZE_T bytes = (capacity_ + kAdviseTableStep) * sizeof(AdviseEntry);
        HGLOBAL grown = 0;
        if (!memory_) {
            grown = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        } else {
            // GlobalReAlloc cannot move a block that is locked, so the lock is dropped first. If
            // it fails, the old block still exists and is locked again to keep entries_ and the
            // registrations usable.
            GlobalUnlock(memory_);
            grown = GlobalReAlloc(memory_, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!grown) {
                entries_ = static_cast<AdviseEntry*>(GlobalLock(memory_));
                return nullptr;
            }
        }
        if (!grown) return nullptr;
        memory_ = grown;
        entries_ = static_cast<AdviseEntry*>(GlobalLock(memory_));
        // Free slots are recognised by their zeroes, so the new tail has to be cleared before it
        // is searched.
        std::memset(entries_ + capacity_, 0, kAdviseTableStep * sizeof(AdviseEntry));
        capacity_ += kAdviseTableStep;
        return &entries_[capacity_ - kAdviseTableStep];
    }
    void CompactAdviseTable() {
        UINT used = 0;
        // Used entries slide down over the gaps in their old order, and the tail is zeroed so that
        // moved entries do not appear twice.
        for (UINT i = 0; i < capacity_; ++i)
            if (entries_[i].object) entries_[used++] = entries_[i];
        std::memset(entries_ + used, 0, (capacity_ - used) * sizeof(AdviseEntry));
        // The size is a whole number of steps above the used count, so at least one slot stays
        // free: 9 used entries want 10, but 10 want 20. A table of 20 therefore shrinks when its
        // count falls from 10 to 9.
        const UINT wanted = (used / kAdviseTableStep + 1) * kAdviseTableStep;
        if (wanted >= capacity_) return;
        HGLOBAL smaller = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, wanted * sizeof(AdviseEntry));
        if (!smaller) return;  // the old block stays
        auto* moved = static_cast<AdviseEntry*>(GlobalLock(smaller));
        std::memcpy(moved, entries_, used * sizeof(AdviseEntry));
        GlobalUnlock(memory_);
        GlobalFree(memory_);
        memory_ = smaller;
        entries_ = moved;
        capacity_ = wanted;
    }
    UINT Capacity() const { return capacity_; }

private:
    // The three parts are null until Find builds them, and the destructor deletes them.
    DispatchPart* dispatch_ = nullptr;
    AdvisePart* advise_ = nullptr;
    TablePart* table_ = nullptr;
    HGLOBAL memory_ = 0;
    // Points into the locked memory_; growing or shrinking the table replaces both together with
    // capacity_.
    AdviseEntry* entries_ = nullptr;
    UINT capacity_ = 0;
    BSTR typeName_;
};

// On success the caller owns the reference in table, and the returned sink may be used while that
// reference, or another one on the sink, is held.
EventSinkObject* SinkOf(IUnknown* controlling, SinkTableInterface** table) {
    *table = nullptr;
    if (FAILED(controlling->QueryInterface(IID_SinkTableInterface, reinterpret_cast<void**>(table)))) return nullptr;
    return static_cast<EventSinkObject*>((*table)->GetSink());
}

void DispatchPart::PlxEventProc(SHORT event, IUnknown* source, LONG id, LONG sequence, IUnknown* subject,
                                VARIANT extra) {
    SinkTableInterface* table = nullptr;
    EventSinkObject* sink = SinkOf(controlling_, &table);
    if (!sink) return;
    AdviseHelperInterface* advise = nullptr;
    if (FAILED(controlling_->QueryInterface(IID_AdviseHelperInterface, reinterpret_cast<void**>(&advise)))) {
        table->Release();
        return;
    }
    // The match is on source and id; the event code is passed through without being compared. An
    // event without a matching entry is dropped.
    const AdviseEntry* entry = sink->FindAdviseEntry(source, id);
    if (entry) {
        // Copied out first, because ProxyOf calls into the program and the table could change
        // meanwhile, leaving entry pointing at a moved or freed slot.
        const EventCallback callback = entry->callback;
        TypedProxyInterface* sourceProxy = sink->ProxyOf(source);
        TypedProxyInterface* subjectProxy = sink->ProxyOf(subject);
        callback(advise, event, sourceProxy, id, sequence, subjectProxy, extra);
        if (sourceProxy) sourceProxy->Release();
        if (subjectProxy) subjectProxy->Release();
    }
    // Both references are kept until the callback has returned, so the sink outlives a callback
    // that releases the client's last reference.
    advise->Release();
    table->Release();
}

EventSinkObject* AdvisePart::Sink() {
    SinkTableInterface* table = nullptr;
    EventSinkObject* sink = SinkOf(controlling_, &table);
    if (table) table->Release();  // the sink lives as long as this part
    return sink;
}

HRESULT AdvisePart::GetEventList(IUnknown* object, VARIANT* out) {
    // Done before the first return, so after a failure out is empty and needs no clearing. After
    // success the caller clears it.
    VariantInit(out);
    EventSinkObject* sink = Sink();
    IDispatch* dispatch = nullptr;
    if (!sink || FAILED(sink->GetObjectInterface(object, 0, IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return E_NOINTERFACE;
    const HRESULT hr = ObjectResult(CallByName(dispatch, names_[1], nullptr, 0, out), out);
    dispatch->Release();
    return hr;
}

HRESULT AdvisePart::EventItemFromId(IDispatch* eventList, LONG id, VARIANT* out) {
    VariantInit(out);
    if (!eventList) return E_NOINTERFACE;
    VARIANT arg = {};
    arg.vt = VT_I4;
    arg.lVal = id;
    return ObjectResult(CallByName(eventList, names_[4], &arg, 1, out), out);
}

LONG AdvisePart::AddEventAdvise(IUnknown* object, SHORT eventCode, EventCallback callback) {
    // Runs in steps, and a failure in one skips those that follow: get the event list, call
    // AddAdvise for an Event object, read its ID, then store identity, id and callback. The
    // VARIANTs are cleared on the common way out.
    if (!callback) return -1;
    VARIANT list;
    if (FAILED(GetEventList(object, &list))) return -1;
    LONG result = -1;
    VARIANT args[4];
    std::memset(args, 0, sizeof args);
    // The array is reversed: args[3] is the first parameter, the event code, args[2] the sink that
    // will receive the event, and args[1] and args[0] the last two strings.
    args[3].vt = VT_I2;
    args[3].iVal = eventCode;
    args[2].vt = VT_UNKNOWN;
    args[2].punkVal = static_cast<AdviseHelperInterface*>(this);
    // Stands for the reference the VT_UNKNOWN argument carries during the call. args itself is not
    // cleared, which matters because args[1] and args[0] share names_[0], a string the destructor
    // frees.
    AddRef();
    args[1].vt = args[0].vt = VT_BSTR;
    args[1].bstrVal = args[0].bstrVal = names_[0];
    VARIANT event;
    VariantInit(&event);
    HRESULT hr = ObjectResult(CallByName(list.pdispVal, names_[2], args, 4, &event), &event);
    Release();  // the argument's reference
    VARIANT id;
    VariantInit(&id);
    if (SUCCEEDED(hr)) hr = CallByName(event.pdispVal, names_[3], nullptr, 0, &id);
    // -1 is what this method returns on failure, so an Event object reporting that ID is not
    // registered.
    if (SUCCEEDED(hr) && id.vt == VT_I4 && id.lVal != -1) {
        EventSinkObject* sink = Sink();
        IUnknown* identity = nullptr;
        if (sink && SUCCEEDED(sink->GetObjectInterface(object, 0, IID_IUnknown, reinterpret_cast<void**>(&identity)))) {
            // A free slot is reused before the table grows. Storing identity moves its reference
            // into the entry, so it is released here only when there is no entry to hold it.
            AdviseEntry* entry = sink->FindAdviseEntry(nullptr, 0);
            if (!entry) entry = sink->GrowAdviseTable();
            if (entry) {
                *entry = {identity, id.lVal, callback};
                result = id.lVal;
            } else {
                identity->Release();
            }
        }
    }
    VariantClear(&id);
    VariantClear(&event);
    VariantClear(&list);
    return result;
}

SHORT AdvisePart::RemoveEventAdvise(IUnknown* object, LONG eventId) {
    EventSinkObject* sink = Sink();
    IUnknown* identity = nullptr;
    if (!object || !sink ||
        FAILED(sink->GetObjectInterface(object, 0, IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return 0;
    SHORT removed = 0;
    for (AdviseEntry* e = sink->FirstAdviseEntry(); e; e = sink->NextAdviseEntry(e)) {
        if (e->object != identity || e->eventId != eventId) continue;
        removed = 1;
        VARIANT list, event;
        // The Event object is deleted when it can still be reached. The entry goes in either case
        // and the result is 1, so a program object that no longer answers does not block removal.
        if (SUCCEEDED(GetEventList(object, &list))) {
            if (SUCCEEDED(EventItemFromId(list.pdispVal, eventId, &event))) {
                VARIANT none;
                VariantInit(&none);
                CallByName(event.pdispVal, names_[5], nullptr, 0, &none);
                VariantClear(&none);
                VariantClear(&event);
            }
            VariantClear(&list);
        }
        // identity still holds the object, so it survives this even if the table had the last
        // other reference; RemoveAllEventAdvises depends on that, as it passes the entry's own
        // pointer in as object.
        e->object->Release();
        *e = {nullptr, 0, nullptr};
        // Entries may move or change blocks here, so e is stale afterwards and the loop has to
        // end.
        sink->CompactAdviseTable();
        break;
    }
    identity->Release();
    return removed;
}

void AdvisePart::RemoveAllEventAdvises() {
    EventSinkObject* sink = Sink();
    if (!sink) return;
    AdviseEntry* e = sink->FirstAdviseEntry();
    while (e) {
        // After a removal e is stale, so the walk starts again from the front. When nothing was
        // removed the table is unchanged and the walk moves on, which keeps it from trying the
        // same entry for ever.
        if (RemoveEventAdvise(e->object, e->eventId)) e = sink->FirstAdviseEntry();
        else e = sink->NextAdviseEntry(e);
    }
}

// Counts used entries from zero and skips free ones: with entries in slots 0 and 1, n = 1 gives
// slot 1 and n = 2 gives null. A removal shifts later entries down, so an n kept from before may
// then mean another registration.
const AdviseEntry* AdvisePart::NthUsed(SHORT n) {
    EventSinkObject* sink = Sink();
    if (!sink || n < 0) return nullptr;
    const AdviseEntry* e = sink->FirstAdviseEntry();
    for (SHORT i = 0; e && i < n; ++i) e = sink->NextAdviseEntry(e);
    return e;
}

SHORT AdvisePart::EventAdviseCount() {
    SHORT n = 0;
    EventSinkObject* sink = Sink();
    // Counts registrations, not slots: after the first one this gives 1 while AdviseTableCapacity
    // gives 10.
    for (const AdviseEntry* e = sink ? sink->FirstAdviseEntry() : nullptr; e; e = sink->NextAdviseEntry(e)) ++n;
    return n;
}

IUnknown* AdvisePart::EventAdviseObject(SHORT n) {
    const AdviseEntry* e = NthUsed(n);
    return e ? e->object : nullptr;
}

LONG AdvisePart::EventAdviseId(SHORT n) {
    const AdviseEntry* e = NthUsed(n);
    return e ? e->eventId : -1;
}

SHORT AdvisePart::ProxyObjectType(IUnknown* object) {
    EventSinkObject* sink = Sink();
    IDispatch* dispatch = nullptr;
    // The 1 asks for proxies only, so a plain object fails here and reports type 1 even if it has
    // an ObjectType of its own.
    if (!sink || FAILED(sink->GetObjectInterface(object, 1, IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return 1;
    VARIANT type = {};
    const HRESULT hr = sink->QueryObjectType(dispatch, &type, nullptr);
    dispatch->Release();
    return SUCCEEDED(hr) ? type.iVal : 1;
}

IEventProxy* AdvisePart::EventObjectProxy(IUnknown* object, LONG eventId) {
    VARIANT list, event;
    if (FAILED(GetEventList(object, &list))) return nullptr;
    void* proxy = nullptr;
    if (SUCCEEDED(EventItemFromId(list.pdispVal, eventId, &event))) {
        // The event VARIANT is not cleared after this, since its reference has been given away;
        // clearing it would release the object twice.
        CreateProxy(event.pdispVal, kProxyTypeEvent, &proxy, IID_TypedProxyInterface, nullptr);  // takes the reference
    }
    VariantClear(&list);
    // The void pointer was filled for IID_TypedProxyInterface, so it goes back to that type before
    // the cast down to IEventProxy.
    return static_cast<IEventProxy*>(static_cast<TypedProxyInterface*>(proxy));
}

HRESULT AdvisePart::AdviseObjectInterface(IUnknown* object, LONG proxiesOnly, REFIID riid, void** out) {
    EventSinkObject* sink = Sink();
    if (!sink) return E_NOINTERFACE;
    return sink->GetObjectInterface(object, proxiesOnly, riid, out);
}

}  // namespace

UINT AdviseTableCapacity(SinkTableInterface* table) {
    // 0 until the first registration, then a multiple of kAdviseTableStep.
    return table ? static_cast<EventSinkObject*>(table->GetSink())->Capacity() : 0;
}

HRESULT CreateEventSink(void** out, REFIID riid, IUnknown* outer) {
    if (out) *out = nullptr;
    // COM's aggregation rule: an outer object must ask for the inner IUnknown, the one interface
    // it can use to control the inner object's life.
    if (outer && riid != IID_IUnknown) return E_FAIL;
    EventSinkObject* sink = new (std::nothrow) EventSinkObject(outer);
    if (!sink) return E_OUTOFMEMORY;
    // This reference covers the query. If the query fails, the Release below destroys the new
    // sink; if it succeeds, the caller's reference remains.
    sink->AddRef();
    const HRESULT hr = sink->QueryInterface(riid, out);
    sink->Release();
    return hr;
}
