// The proxy module's event sink: a ready-made advise sink whose PlxEventProc
// finds the registration of the event's object and id and calls the
// client's function with the event's source and subject as proxies.
#pragma once

#include "automation/proxy/typed_interfaces.h"

constexpr CLSID CLSID_EventSink = PlexaIid(0x00021A90);
constexpr IID IID_AdviseHelperInterface = PlexaIid(0x00021A95);
constexpr IID IID_SinkTableInterface = PlexaIid(0x00021A96);
constexpr IID IID_EventSinkDispatch = PlexaIid(0x00021A97);

constexpr UINT kAdviseTableStep = 10;  // entries the table grows and shrinks by

struct AdviseHelperInterface;

// The client's function for one event of one object: the sink's advise
// interface, the event code, the source and subject as proxies of their
// types (or null; released after the call: AddRef one to keep it), the
// event id, the sequence number and the event's Extra value.
using EventCallback = void (*)(AdviseHelperInterface* advise, SHORT eventCode, TypedProxyInterface* source,
                               LONG eventId, LONG sequence, TypedProxyInterface* subject, VARIANT extra);

struct AdviseHelperInterface : IUnknown {
    // Registers the callback for the event code on the object (a proxy, or
    // the program object itself) through its Events collection's
    // AddAdvise; the new Event object's ID, or -1.
    STDMETHOD_(LONG, AddEventAdvise)(IUnknown* object, SHORT eventCode, EventCallback callback) PURE;
    STDMETHOD_(void, RemoveAllEventAdvises)() PURE;
    // Removes the registration and deletes its Event object; 1 when found.
    STDMETHOD_(SHORT, RemoveEventAdvise)(IUnknown* object, LONG eventId) PURE;
    STDMETHOD_(SHORT, EventAdviseCount)() PURE;
    // The n-th registration's object (no reference added) or null, its id or -1.
    STDMETHOD_(IUnknown*, EventAdviseObject)(SHORT n) PURE;
    STDMETHOD_(LONG, EventAdviseId)(SHORT n) PURE;
    // The ObjectType of the program object behind a proxy; 1 otherwise.
    STDMETHOD_(SHORT, ProxyObjectType)(IUnknown* object) PURE;
    // The Event object of a registration as a proxy, or null.
    STDMETHOD_(IEventProxy*, EventObjectProxy)(IUnknown* object, LONG eventId) PURE;
    STDMETHOD(AdviseObjectInterface)(IUnknown* object, LONG proxiesOnly, REFIID riid, void** out) PURE;
    STDMETHOD_(void, DeleteThis)() PURE;
    STDMETHOD(GetEventList)(IUnknown* object, VARIANT* out) PURE;
    STDMETHOD(EventItemFromId)(IDispatch* eventList, LONG id, VARIANT* out) PURE;
};

// The table's capacity in entries, for the sink's own tests.
struct SinkTableInterface : IUnknown {
    STDMETHOD_(void*, GetSink)() PURE;
};
UINT AdviseTableCapacity(SinkTableInterface* table);

// A new sink asked for riid; with an outer unknown only IUnknown (else E_FAIL).
HRESULT CreateEventSink(void** out, REFIID riid, IUnknown* outer);
