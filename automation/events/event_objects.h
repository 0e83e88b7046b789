// The Events collection of an object's event list and the Event object of
// one entry: the client's view of the list, kept only as the watched object
// and the entry's id.
#pragma once

#include "automation/base/automation_object.h"

constexpr IID IID_EventObject = {0x000D071A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_EventsObject = {0x000D071B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kTypeEvent = 33;
constexpr DWORD kTypeEvents = 34;
constexpr WORD kErrEventFactory = 1212;

class EventsObject : public AutomationObject {
public:
    // The watched object is referenced while the collection lives.
    EventsObject(IUnknown* outer, AutomationObject* source, const InterfaceTable* table, const IID* iid, DWORD type);
    ~EventsObject() override;
    AutomationObject* Source() const { return source_; }

private:
    AutomationObject* source_;
};

class EventObject : public EventsObject {
public:
    EventObject(IUnknown* outer, AutomationObject* source, DWORD id);
    DWORD EntryId() const { return id_; }

private:
    DWORD id_;
};

// The member tables of the two types.
extern const InterfaceTable kEventTable;
extern const InterfaceTable kEventsTable;

// The first live collection of the watched object (with that outer unknown),
// else a new one; 1212 when it cannot be made.
WORD GetEventsObject(AutomationObject* source, REFIID riid, void** out, IUnknown* outer);
// The same for one entry (bit 31 of the id ignored).
WORD GetEventObject(AutomationObject* source, DWORD id, REFIID riid, void** out, IUnknown* outer);

// The objects' event lists and the session's Application events joined to
// the events (start-up, and fixtures that need them).
void InstallEventServices();
