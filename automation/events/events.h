// Events: the event lists of Automation objects (entries that run an add-on
// or call a client's PlxEventProc when something happens to the object or
// to what it holds), the firing operations the editing code calls, and the
// info texts that name an object to an add-on.
#pragma once

#include <string>

#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"
#include "platform/types.h"

class AutomationObject;
struct DocumentRecord;
struct QueueEntry;

// Object types as the objects answer ObjectType.
constexpr DWORD kTypeApplication = 3, kTypeCell = 4, kTypeChars = 5, kTypeDocument = 10, kTypeDocuments = 11,
                kTypeMaster = 12, kTypeMasters = 13, kTypePage = 14, kTypePages = 15, kTypeSelection = 16,
                kTypeShape = 17, kTypeStyle = 19, kTypeStyles = 20, kTypeWindow = 21, kTypeWindows = 22;

// Entry actions.
constexpr WORD kEventRunAddon = 1;
constexpr WORD kEventCallSink = 2;
constexpr WORD kEventDisabled = 0x8000;
constexpr DWORD kEventNotPersistent = 0x80000000u;

// Delivery modes.
constexpr WORD kDeliverNow = 1;
constexpr WORD kDeliverDeferred = 2;

// Status codes of the entry operations.
constexpr WORD kErrEventNotAccepted = 1201;
constexpr WORD kErrEventSinkTarget = 1203;
constexpr WORD kErrEventSinkChange = 1204;
constexpr WORD kErrEventParameter = 1211;
constexpr WORD kErrEventMemory = 1213;
constexpr WORD kErrEventInconsistent = 3200;

// Whether a fired code reaches an entry of that code.
bool EventCodeMatches(WORD entryCode, WORD fired);

// What an object's event list watches besides its type: the document, the
// page or master (kind 2 master, 3 page, 1 the document's styles), the shape
// or style, the window and the cell it stands for. Objects of one item of a
// document (Document, Master, Page objects) share one list.
struct EventScope {
    DocumentRecord* document = nullptr;
    WORD kind = 0;
    WORD index = 0xFFFF;
    WORD shapeId = 0;
    HWND window = 0;
    BYTE section = 0xFF;
    WORD row = 0xFFFF;
    BYTE column = 0xFF;
};
// Set by an object type when it is made; an object without one watches
// everything of its type.
void SetEventScope(AutomationObject* object, const EventScope& scope);

// What the firing operations ask of the object types, built later: the
// subject of an event (the Window, Document, Master, Page, Shape, Style,
// Selection or Cell object the event is about), referenced; null when it
// cannot be made.
struct EventSubjectServices {
    IUnknown* (*MakeSubject)(DWORD objectType, const EventScope* scope);
};
void RegisterEventSubjectServices(const EventSubjectServices* services);

// The event-source tear-off of an object: its list's operations for the
// objects that show it (Events, Event), after the IUnknown of the object
// and the link's two operations. Entries are named by their ids.
struct EventSourceInterface : IUnknown {
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    virtual BOOL IsObjectType(DWORD type);  // VARIANT_TRUE or 0
    virtual AutomationObject* GetObject();
    virtual WORD AddAddonEntry(WORD code, const char* addon, const char* arguments, DWORD* id);
    virtual WORD AdviseEventSink(WORD code, const VARIANT* sink, const IID* sinkIid, const char* arguments, DWORD* id);
    virtual int CountEntries(WORD code);
    virtual bool IsPersistable(WORD code, WORD action);
    virtual bool FindEntry(DWORD id, int position, DWORD* foundId);
    virtual void ReleaseEntry(DWORD id, bool prune);
    virtual bool IsEntryPersistent(DWORD id);
    virtual WORD GetEntryTexts(DWORD id, std::string* target, std::string* arguments);
    virtual WORD SetEntryTexts(DWORD id, const char* target, const char* arguments);
    virtual WORD DeleteEntry(DWORD id);
    virtual void Fire(DWORD id, WORD code, WORD mode, IUnknown* subject, const char* info, bool clearInfo);
    virtual WORD AddEntry(WORD code, WORD action, const std::string& target, const std::string& arguments,
                          IDispatch* sink, DISPID dispid, DWORD* id);
    virtual void DispatchEntry(WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info, DWORD sequence);
    virtual void RunEventAddon(WORD code, DWORD id, WORD mode, const char* info, DWORD sequence);
    virtual void CallEventSink(WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info, DWORD sequence);

    AutomationObject* object = nullptr;
};
// The tear-off of an object (its references are the object's); freed with
// FreeEventSource when the object goes.
IUnknown* MakeEventSource(AutomationObject* object);
void FreeEventSource(IUnknown* source);

// ---- The entry operations of an object's event list ----

WORD AddEventEntry(AutomationObject* object, WORD code, WORD action, const std::string& target,
                   const std::string& arguments, IDispatch* sink, DISPID dispid, DWORD* id);
WORD AddAddonEntry(AutomationObject* object, WORD code, const char* addon, const char* arguments, DWORD* id);
// The sink a VT_DISPATCH or VT_UNKNOWN (also by reference); only a null
// interface id is supported.
WORD AdviseEventSink(AutomationObject* object, WORD code, const VARIANT* sink, const IID* sinkIid,
                     const char* arguments, DWORD* id);
// Entries that watch the code (0: all).
int CountEventEntries(AutomationObject* object, WORD code);
bool IsEventPersistable(AutomationObject* object, WORD code, WORD action);
// The entry with the id (bit 31 ignored), or with id -1 the one at the
// 0-based position; false when none.
bool FindEventEntry(AutomationObject* object, DWORD id, int position, DWORD* foundId);

struct EventEntryFields {
    WORD code = 0;
    WORD action = 0;  // bit 15: disabled
    DWORD id = 0;     // bit 31: not persistent
    std::string target;
    std::string arguments;
};
WORD GetEventEntry(AutomationObject* object, DWORD id, EventEntryFields* out);
// A sink entry has no target: 1203 when asked, 1204 when set.
WORD GetEventEntryTexts(AutomationObject* object, DWORD id, std::string* target, std::string* arguments);
WORD SetEventEntryTexts(AutomationObject* object, DWORD id, const char* target, const char* arguments);
WORD SetEventEntryCode(AutomationObject* object, DWORD id, WORD code);
WORD SetEventEntryEnabled(AutomationObject* object, DWORD id, bool enabled);
// 1204 when the entry cannot be persistent.
WORD SetEventEntryPersistent(AutomationObject* object, DWORD id, bool persistent);
// A sink entry being called is deleted when its call returns.
WORD DeleteEventEntry(AutomationObject* object, DWORD id);
// Every sink entry deleted (its sink released); add-on entries stay.
void ClearEventSinks(AutomationObject* object);
// Every entry of every list that calls this sink deleted (a client's object
// whose connection went).
void DeleteSinkEntriesOf(IDispatch* sink);
// Fires the object's list: the entry with the id whatever its code, or with
// id -1 every enabled entry that watches the code.
void FireEventList(AutomationObject* object, DWORD id, WORD code, WORD mode, IUnknown* subject, const char* info,
                   bool clearInfo);
// One entry delivered for a firing whose sequence number is given, at once
// (mode 1) or through the deferred queue (2): an add-on entry runs its
// add-on, a sink entry calls its sink; a disabled entry nothing. The two
// after it deliver only an entry of their own kind.
void DispatchEventEntry(AutomationObject* object, WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                        DWORD sequence);
void RunEventAddon(AutomationObject* object, WORD code, DWORD id, WORD mode, const char* info, DWORD sequence);
void CallEventSink(AutomationObject* object, WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                   DWORD sequence);

// ---- The session's event state ----

// Events flow only while the Automation session is open.
void OpenEventSession();
void CloseEventSession();
int SuspendEvents();   // 1
int ResumeEvents();    // 0
bool AreEventsSuspended();
bool HasRegisteredEvents();
DWORD CurrentEventSequence();
// The session's event-info text, which a firing fills when it has more to
// tell ("/shapes=...").
const std::string& EventInfoText();
void SetEventInfoText(const char* text);

// ---- The firing operations ----

void FireApplicationEvent(WORD code, bool clearInfo);
void FireWindowEvent(HWND window, WORD code, bool clearInfo);
void FireDocumentEvent(DocumentRecord* document, WORD code, bool clearInfo);
// kind 1 a style, 2 a master, 3 a page (the index its id, the shape id the
// style's for kind 1).
void FireMasterEvent(DocumentRecord* document, WORD kind, WORD index, WORD styleId, WORD code, bool clearInfo);
void FireObjectEvent(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, WORD code, bool clearInfo);
void FireCellEvent(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, BYTE section, WORD row,
                   BYTE column, WORD code, bool clearInfo);
// The shapes of a selection on a page or master; 801 is followed by 0x4040.
void FireSelectionEvent(DocumentRecord* document, WORD kind, WORD index, WORD code, bool clearInfo);
// The deferred action of a queued 28-byte event record.
WORD FireStoredEvent(DWORD sequenceId, QueueEntry* entry);
// The document's lists kept in memory are dropped (it closes); its stored
// entries come back from its store when its objects are made again.
void ForgetDocumentEventLists(DocumentRecord* document);
// Entries of the document's holders that watch the code.
int CountDocumentEntries(DocumentRecord* document, WORD code);

// The info text of an object ("/doc=1 /page=2 /shape=Sheet.4 /sec=1"); the
// empty text for a null document; 3200 when it does not fit or names no
// open document or item. Names that hold a blank, a quote or a slash are
// quoted, so that a name adds no switch.
WORD BuildAddonCommandLine(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, BYTE section, WORD row,
                           BYTE column, bool trailingSpace, char* buffer, int size);
// A name as one switch value: quoted, its quotes doubled, when it holds a
// blank, a quote or a slash.
std::string QuoteSwitchValue(const char* name);
