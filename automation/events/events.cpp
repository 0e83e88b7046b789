/*
 * Keeps the event lists of automation objects and delivers fired events to the add-ons and sinks
 * named in them. A firing function builds a Firing and an info text, FireToHolders picks the
 * holders it reaches, FireEventList numbers the event and selects entries, and DispatchEventEntry
 * runs an add-on or calls a sink, at once or through the deferred action queue. An object must
 * have its scope set before its list is first asked for, since the scope decides whether it shares
 * an item's list. Client code run by a delivery can change the lists, so entries are passed on by
 * id and looked up again.
 */
#include "automation/events/events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/road/document_walks.h"
#include "automation/events/event_store.h"
#include "automation/road/request_context.h"
#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_names.h"
#include "platform/com/guid.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/formula_actions.h"

namespace {

constexpr LCID kSinkLocale = 0x409;
constexpr int kInfoMax = 1024;

// One registration in a list. The id carries the kEventNotPersistent bit while the entry is not
// stored with the document. The sink is a counted reference that has no destructor behind it, so
// ReleaseSinkOf must run before an entry is thrown away. While inCall is above zero a deletion
// sets deletePending, and the call that brings the count back to zero removes the entry.
struct EventEntry {
    DWORD id = 0;
    WORD code = 0;
    WORD action = 0;
    std::string target;  // add-on entries: the add-on's name
    std::string arguments;
    IDispatch* sink = nullptr;
    DISPID dispid = 0;
    int inCall = 0;
    bool deletePending = false;
};

// One event list: Document, Master and Page objects of one item share theirs.
struct EventList {
    DWORD counter = 1;  // the next entry's id
    // True while the list has no persistent entry.
    bool notSaved = true;
    std::vector<std::unique_ptr<EventEntry>> entries;
};

// An object whose list is not empty, as a firing sees it: the session's
// holder list links the object, its list is kept here.
struct Holder {
    // Not referenced: the object can be gone by the time a copied Holder is used, so HolderAlive
    // is asked before the pointer is followed.
    AutomationObject* object;
    DWORD type;
    std::shared_ptr<EventList> list;
};

// Names the item whose objects share a list. A document uses index 0, so its Document objects meet
// under one key; masters and pages use their own index. The document is compared by address, which
// is why its keys must be erased when it closes.
struct ListKey {
    DocumentRecord* document;
    DWORD type;
    WORD index;
    bool operator<(const ListKey& o) const {
        return std::tie(document, type, index) < std::tie(o.document, o.type, o.index);
    }
};

// What the events keep beside the session's own state (its holder list,
// suspension count, sequence number and info text): the lists of the
// holders, the scopes of the objects, and the texts of queued deliveries.
struct EventState {
    // Three maps refer to the same lists. This one owns a list for each object that holds it,
    // shared lets another object of the same item find it without keeping it alive, and kept owns
    // it when no object does, so that persistent entries outlast the client's last reference.
    std::map<AutomationObject*, std::shared_ptr<EventList>> lists;
    std::map<AutomationObject*, EventScope> scopes;
    std::map<ListKey, std::weak_ptr<EventList>> shared;
    // Lists with persistent entries stay with their document while it is open.
    std::map<ListKey, std::shared_ptr<EventList>> kept;
    // Serves both kinds of queued delivery: an add-on's name with its arguments, or an empty name
    // with the info text for a sink.
    std::map<DWORD, std::pair<std::string, std::string>> queuedAddons;
    DWORD queuedCounter = 0;
};
EventState& State() {
    static EventState s;
    return s;
}

const EventSubjectServices* g_subjects = nullptr;

// The first type in the table that the object admits to, or 0 when none fits.
DWORD TypeOf(AutomationObject* o) {
    static constexpr DWORD kTypes[] = {kTypeApplication, kTypeCell,     kTypeChars,     kTypeDocument,
                                       kTypeDocuments,   kTypeMaster,   kTypeMasters,   kTypePage,
                                       kTypePages,       kTypeSelection, kTypeShape,    kTypeStyle,
                                       kTypeStyles,      kTypeWindow,   kTypeWindows,   18, 25, 26, 33, 34};
    for (DWORD t : kTypes)
        if (o->IsObjectType(t)) return t;
    return 0;
}

bool SharesItemList(DWORD type) { return type == kTypeDocument || type == kTypeMaster || type == kTypePage; }

// Searches the live objects for this address. The pointer under test is compared and not followed,
// so it may be stale or null.
bool IsLive(AutomationObject* o) {
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* l = head ? head->FindObject(kAnyObjectType, false, nullptr) : nullptr; l;
         l = l->FindNextObject(kAnyObjectType, false, nullptr))
        if (l == o) return true;
    return false;
}

// Clearing the pointer makes a second call on the same entry harmless.
void ReleaseSinkOf(EventEntry& e) {
    if (e.sink) e.sink->Release();
    e.sink = nullptr;
}

// Whether the object is linked in the session's holder list (compared by
// address only: a holder copied before a call may have gone in it).
bool Linked(const AutomationObject* o) {
    AutomationObject** head = GetEventHolderList();
    for (AutomationObject* h = head ? *head : nullptr; h; h = h->NextHolder())
        if (h == o) return true;
    return false;
}

// A list kept for an object that left the holder list (it went, and a new
// object may stand where it was) is dropped, its sinks released.
void DropList(std::map<AutomationObject*, std::shared_ptr<EventList>>::iterator it) {
    // A count of one means this map is the last owner. With another owner, a second object of the
    // item or the kept map, the entries go on living and still need their sinks.
    if (it->second.use_count() == 1)
        for (auto& e : it->second->entries) ReleaseSinkOf(*e);
    State().lists.erase(it);
}

// The list the object already holds, or null. A map entry whose object is no longer linked is
// cleaned up here, on the next question about that address, before a new object there could
// inherit it.
EventList* HolderList(AutomationObject* o) {
    auto& lists = State().lists;
    auto it = lists.find(o);
    if (it == lists.end()) return nullptr;
    if (Linked(o)) return it->second.get();
    DropList(it);
    return nullptr;
}

// The list is compared as well as the address, so a new object that took the place of the old one
// with a different list does not pass for it.
bool HolderAlive(const Holder& h) {
    if (!Linked(h.object)) return false;
    auto it = State().lists.find(h.object);
    return it != State().lists.end() && it->second == h.list;
}

const EventScope* ScopeOf(AutomationObject* o) {
    auto it = State().scopes.find(o);
    return it == State().scopes.end() ? nullptr : &it->second;
}

// The block a shared list is stored under: the document root, or the page or
// master; *opened when it must be released.
BlockRef* OwnerOf(const ListKey& key, bool* opened) {
    *opened = false;
    // The root belongs to the document record and is handed out as it is, with *opened left false.
    // A page or master block is opened here, and the caller has to release it.
    if (!key.document || !key.document->root) return nullptr;
    if (key.type == kTypeDocument) return key.document->root;
    BlockRef* block = nullptr;
    const WORD part = key.type == kTypeMaster ? kPartMaster : kPartPage;
    if (OpenDocumentObject(key.document, part, key.index, &block) || !block) {
        ClearErrorTrace();
        return nullptr;
    }
    *opened = true;
    return block;
}

// Fills a new list from the document's store. With no owner block or no stored list it stays
// empty, with counter 1.
void LoadStored(const ListKey& key, EventList* list) {
    bool opened = false;
    BlockRef* owner = OwnerOf(key, &opened);
    DWORD counter = 1;
    std::vector<StoredEventEntry> stored;
    if (owner && ReadStoredEventList(owner, &counter, &stored)) {
        // Ids share their DWORD with the kEventNotPersistent bit, so a stored counter of zero or
        // one that reaches the bit is replaced by 1.
        list->counter = counter > 0 && counter < kEventNotPersistent ? counter : 1;
        for (StoredEventEntry& x : stored) {
            // The disabled flag is masked off for the test, so an add-on entry stored as disabled
            // is loaded and remains disabled.
            if ((x.action & ~kEventDisabled) != kEventRunAddon) continue;  // only add-on entries persist
            auto e = std::make_unique<EventEntry>();
            e->id = x.id & ~kEventNotPersistent;
            e->code = x.code;
            e->action = x.action;
            e->target = std::move(x.target);
            e->arguments = std::move(x.arguments);
            list->entries.push_back(std::move(e));
        }
        list->notSaved = list->entries.empty();
    }
    if (opened) ReleaseBlock(&owner, nullptr, 0);
}

// The list of an object (made when asked): its own, or its item's.
EventList* ListOf(AutomationObject* o, bool make) {
    // An object that already holds a list gets it back without a look at its scope. Past this
    // point the object must be live, because its type is asked and it may be linked as a holder.
    if (EventList* held = HolderList(o)) return held;
    if (!o || !IsLive(o)) return nullptr;
    EventState& s = State();
    const DWORD type = TypeOf(o);
    if (!make) {
        // An object of an item whose list has entries (kept, or stored with the document) holds it.
        const EventScope* scope = ScopeOf(o);
        // Without make, an object with a list of its own has nothing to find: such a list is not
        // stored, and had it existed the first lookup would have returned it.
        if (!SharesItemList(type) || !scope || !scope->document) return nullptr;
        const ListKey key{scope->document, type, type == kTypeDocument ? WORD{0} : scope->index};
        std::shared_ptr<EventList> list = s.shared[key].lock();
        if (!list) {
            list = std::make_shared<EventList>();
            LoadStored(key, list.get());
            // Nothing is stored for the item, so the new list is dropped and the question does not
            // turn the object into a holder.
            if (list->entries.empty()) return nullptr;
            s.shared[key] = list;
            // The shared map holds a weak reference and the local pointer ends with this block, so
            // kept is what carries the loaded list to the second lookup below.
            s.kept[key] = list;
        }
        if (list->entries.empty()) return nullptr;
    }
    // Reached when a list is wanted or when the item has entries. The object joins the item's list
    // if it has one, otherwise a list is made. This means that a mere query, such as a count, can
    // link an object as a holder when its document has stored entries.
    std::shared_ptr<EventList> list;
    const EventScope* scope = ScopeOf(o);
    if (SharesItemList(type) && scope && scope->document) {
        ListKey key{scope->document, type, type == kTypeDocument ? WORD{0} : scope->index};
        list = s.shared[key].lock();
        if (!list) {
            list = std::make_shared<EventList>();
            LoadStored(key, list.get());
            s.shared[key] = list;
            if (!list->entries.empty()) s.kept[key] = list;
        }
    } else {
        // Objects of other types, and those whose scope names no document, get a list that belongs
        // to them alone.
        list = std::make_shared<EventList>();
    }
    // Both steps are needed: HolderList drops a list whose object is not linked, and
    // CurrentHolders passes over a linked object that has no list.
    s.lists[o] = list;
    o->LinkHolder();
    return list.get();
}

// Ends the object's hold on its list. The list is destroyed here if no other owner remains, so an
// EventList pointer taken earlier must not be used afterwards.
void LeaveHolders(AutomationObject* o) {
    o->UnlinkHolder();
    State().lists.erase(o);
}

// Ids are compared without the kEventNotPersistent bit, so a client's id keeps working after the
// entry changes between persistent and not: 5 finds the entry 5 | kEventNotPersistent, and the
// other way round.
EventEntry* EntryById(EventList* list, DWORD id) {
    if (!list) return nullptr;
    for (auto& e : list->entries)
        if ((e->id & ~kEventNotPersistent) == (id & ~kEventNotPersistent)) return e.get();
    return nullptr;
}

// A persistent entry changed: the list is written into the document's
// store and the document marked modified.
void MarkModified(AutomationObject* o) {
    const EventScope* scope = ScopeOf(o);
    const DWORD type = TypeOf(o);
    if (!scope || !scope->document) return;
    if (SharesItemList(type)) {
        EventState& s = State();
        const ListKey key{scope->document, type, type == kTypeDocument ? WORD{0} : scope->index};
        std::shared_ptr<EventList> list = s.shared[key].lock();
        if (list) {
            // The list is written whole after each change, leaving out the entries that carry the
            // kEventNotPersistent bit. If none remain, the empty vector makes WriteStoredEventList
            // delete the block.
            std::vector<StoredEventEntry> stored;
            for (auto& e : list->entries)
                if (!(e->id & kEventNotPersistent))
                    stored.push_back(StoredEventEntry{e->id, e->code, e->action, e->target, e->arguments});
            bool opened = false;
            if (BlockRef* owner = OwnerOf(key, &opened)) {
                WriteStoredEventList(owner, list->counter, stored);
                if (opened) ReleaseBlock(&owner, nullptr, 0);
                ClearErrorTrace();
            }
            // Without a persistent entry the list need not outlive its holders, so it loses its
            // place in kept. With one, it must stay for as long as the document is open.
            if (stored.empty()) s.kept.erase(key);
            else s.kept[key] = list;
        }
    }
    MarkDocumentDirty(scope->document);
}

void RemoveEntry(AutomationObject* o, EventList* list, EventEntry* e) {
    // Read now because the erase below destroys the entry. The caller must have found the list
    // through ListOf, which makes the object a holder and so keeps the list in memory until the
    // last line.
    const bool persistent = !(e->id & kEventNotPersistent);
    ReleaseSinkOf(*e);
    auto& es = list->entries;
    es.erase(std::remove_if(es.begin(), es.end(), [e](const auto& p) { return p.get() == e; }), es.end());
    if (persistent) {
        int saved = 0;
        for (auto& x : es) saved += !(x->id & kEventNotPersistent);
        if (saved == 0) list->notSaved = true;
        MarkModified(o);
    }
    // This comes last, as it may free the list that es refers to.
    if (es.empty()) LeaveHolders(o);
}

std::wstring Wide(const char* text) {
    if (!text) return {};
    // A length of -1 makes the conversion count the ending zero, so "abc" gives n = 4, and the
    // resize at the end trims the string to 3. A failed conversion gives an empty string.
    const int n = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
    std::wstring w(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(1252, 0, text, -1, reinterpret_cast<LPWSTR>(w.data()), n);
    w.resize(std::wcslen(w.c_str()));
    return w;
}

// ---- Delivery ----

struct QueuedSinkCall {
    // The structure is copied byte for byte into the queue, so it holds plain values and pointers.
    // A std::string could not travel that way, which is why the info text is kept aside under a
    // key.
    WORD code;
    AutomationObject* source;  // referenced
    DWORD entryId;
    IUnknown* subject;         // referenced
    DWORD infoKey;             // the text among the queued texts
    DWORD sequence;
};

// Calls one sink and waits for it to return. A deferred call may arrive after its entry was
// removed, so the entry is looked up by id, and nothing happens when it or its sink is gone.
void CallSinkNow(AutomationObject* source, WORD code, DWORD entryId, IUnknown* subject, const char* info,
                 DWORD sequence) {
    EventList* list = ListOf(source, false);
    EventEntry* e = EntryById(list, entryId);
    if (!e || !e->sink) return;
    BSTR text = nullptr;
    if (info && *info) {
        const std::wstring w = Wide(info);
        text = SysAllocString(reinterpret_cast<const OLECHAR*>(w.c_str()));
        if (!text) return;
    }
    VARIANT args[6];
    for (VARIANT& a : args) VariantInit(&a);
    // Last to first: info text, subject, sequence, entry id, source, code.
    args[0].vt = VT_BSTR;
    // The arguments borrow their string and pointers: they are not cleared after the call, and the
    // string is freed separately below.
    args[0].bstrVal = text;
    if (!text) args[0].vt = VT_EMPTY;
    args[1].vt = subject ? VT_UNKNOWN : VT_EMPTY;
    args[1].punkVal = subject;
    args[2].vt = VT_I4;
    args[2].lVal = static_cast<LONG>(sequence);
    args[3].vt = VT_I4;
    // The sink gets the id without the persistence bit, the same number whichever state the entry
    // is in.
    args[3].lVal = static_cast<LONG>(e->id & ~kEventNotPersistent);
    args[4].vt = VT_UNKNOWN;
    args[4].punkVal = source->GetControllingUnknown();
    args[5].vt = VT_I2;
    args[5].iVal = static_cast<SHORT>(code);
    DISPPARAMS params{args, nullptr, 6, 0};
    EXCEPINFO excep{};
    VARIANT result;
    VariantInit(&result);
    // The sink can have its own entry or the whole list dropped while it runs. That would release
    // the list's reference, so the call holds one of its own.
    IDispatch* sink = e->sink;
    sink->AddRef();
    // The source lives through the call: a sink may release the last reference a client held.
    IUnknown* holder = source->GetControllingUnknown();
    holder->AddRef();
    // From here DeleteEventEntry marks the entry instead of destroying it.
    ++e->inCall;
    sink->Invoke(e->dispid, GUID_NULL, kSinkLocale, DISPATCH_METHOD, &params, &result, &excep, nullptr);
    sink->Release();
    VariantClear(&result);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    SysFreeString(text);
    // The entry may have gone with its list while the sink ran.
    list = ListOf(source, false);
    e = EntryById(list, entryId);
    // Calls can nest when a sink causes another event. With inCall at 2 the inner return lowers it
    // to 1 and leaves the entry; the outer return reaches 0 and carries out a deletion asked for
    // in between.
    if (e && --e->inCall == 0 && e->deletePending) RemoveEntry(source, list, e);
    // Released after the removal, which still uses the source.
    holder->Release();
}

// Runs a sink call that was put off. It takes back the info text and releases the references that
// CallSinkOfEntry added, whether or not the sink is called. If the session was closed in the
// meantime the text is gone and the info is empty.
WORD QueuedSinkAction(DWORD, QueueEntry* q) {
    QueuedSinkCall c;
    if (!q || q->params.size() != sizeof c) return 0;
    std::memcpy(&c, q->params.data(), sizeof c);
    EventState& s = State();
    auto text = s.queuedAddons.find(c.infoKey);
    std::string info = text == s.queuedAddons.end() ? std::string() : text->second.second;
    if (text != s.queuedAddons.end()) s.queuedAddons.erase(text);
    if (IsLive(c.source)) CallSinkNow(c.source, c.code, c.entryId, c.subject, info.c_str(), c.sequence);
    if (c.subject) c.subject->Release();
    c.source->Release();
    return 0;
}

// An installed add-on found by name, with the argument text as one argument.
void RunAddonNow(const std::string& name, const std::string& arguments) {
    const FormulaActionServices* s = FormulaActions();
    // Where the services are not installed, the name is empty or no such add-on exists, the event
    // passes without an error.
    if (!s || !s->IsAddonInstalled || !s->RunAddonByName || name.empty() || !s->IsAddonInstalled(name.c_str())) return;
    s->RunAddonByName(name.c_str(), nullptr, arguments.c_str());
}

WORD QueuedAddonAction(DWORD, QueueEntry* q) {
    DWORD key = 0;
    if (!q || q->params.size() != sizeof key) return 0;
    std::memcpy(&key, q->params.data(), sizeof key);
    EventState& s = State();
    auto it = s.queuedAddons.find(key);
    if (it == s.queuedAddons.end()) return 0;
    // Both strings are copied and the stored pair erased before the add-on runs, since the add-on
    // can cause events that change this map.
    auto [name, arguments] = it->second;
    s.queuedAddons.erase(it);
    RunAddonNow(name, arguments);
    return 0;
}

// Stores texts for a queued delivery and returns their key. Whoever takes the delivery, or fails
// to queue it, erases them.
DWORD KeepQueuedText(std::string name, std::string text) {
    EventState& s = State();
    DWORD key = ++s.queuedCounter;
    // Zero is skipped when the counter wraps: after 0xFFFFFFFF comes 1.
    if (!key) key = ++s.queuedCounter;
    s.queuedAddons[key] = {std::move(name), std::move(text)};
    return key;
}

// The argument text is the info text, the event's code and sequence number,
// then the entry's own arguments.
void RunAddonOfEntry(WORD code, const EventEntry& e, WORD mode, const char* info, DWORD sequence) {
    // With info "/doc=1", code 2, sequence 7 and entry arguments "/x" the add-on receives "/doc=1
    // /event=2 /eventid=7 /x". Codes are printed in decimal, so 0x8002 appears as 32770.
    std::string arguments = info ? info : "";
    char tail[48];
    std::snprintf(tail, sizeof tail, "/event=%d /eventid=%ld", code, static_cast<long>(sequence));
    if (!arguments.empty()) arguments += ' ';
    arguments += tail;
    if (!e.arguments.empty()) arguments += ' ' + e.arguments;
    // The name is copied: the add-on may change the list while it runs.
    std::string name = e.target;
    if (mode == kDeliverNow) {
        RunAddonNow(name, arguments);
        return;
    }
    const DWORD key = KeepQueuedText(std::move(name), arguments);
    // A nonzero result means that the action was not queued, so its texts are taken back.
    if (QueueDeferredAction(&QueuedAddonAction, &key, sizeof key, nullptr)) State().queuedAddons.erase(key);
}

void CallSinkOfEntry(AutomationObject* source, WORD code, DWORD entryId, WORD mode, IUnknown* subject,
                     const char* info, DWORD sequence) {
    if (mode == kDeliverNow) {
        CallSinkNow(source, code, entryId, subject, info, sequence);
        return;
    }
    // Queues the call with its own references to source and subject, because the caller releases
    // the subject as soon as the firing ends. They are added before queuing, and the failure
    // branch undoes both of them and the kept text.
    QueuedSinkCall c{code, source, entryId, subject, KeepQueuedText({}, info ? info : ""), sequence};
    source->AddRef();
    if (subject) subject->AddRef();
    if (QueueDeferredAction(&QueuedSinkAction, &c, sizeof c, nullptr)) {
        State().queuedAddons.erase(c.infoKey);
        if (subject) subject->Release();
        source->Release();
    }
}

// ---- Firing ----

// Whether a holder watches what a firing is about.
struct Firing {
    // A type listed here is reached without a look at its scope, as with the Application, which
    // hears of events in whichever document they happen.
    DWORD objectTypes[8] = {};  // types reached whatever their scope
    int typeCount = 0;
    DocumentRecord* document = nullptr;
    // Kind is 1 for a style, 2 for a master and 3 for a page; 0 leaves the firing at the document
    // or above. The other defaults stand for "not given".
    WORD kind = 0, index = 0xFFFF, shapeId = 0;
    HWND window = 0;
    bool cell = false;
    BYTE section = 0xFF, column = 0xFF;
    WORD row = 0xFFFF;
};

// Decides by type and scope. An event for shape 5 on the page with index 2 reaches the listed
// types, the Document, its Pages collection, the Page with index 2, and the Shape and Chars
// objects of shape 5. An object without a scope is reached through the listed types alone.
bool Reaches(const Firing& f, const Holder& h) {
    for (int i = 0; i < f.typeCount; ++i)
        if (f.objectTypes[i] == h.type) return true;
    const EventScope* s = ScopeOf(h.object);
    switch (h.type) {
    case kTypeWindow: return f.window && s && s->window == f.window;
    case kTypeDocument: return f.document && s && s->document == f.document;
    case kTypeMasters:
    case kTypePages:
        return f.document && s && s->document == f.document &&
               ((h.type == kTypeMasters && f.kind == 2) || (h.type == kTypePages && f.kind == 3));
    case kTypeMaster:
    case kTypePage:
        return f.document && s && s->document == f.document && s->index == f.index &&
               ((h.type == kTypeMaster && f.kind == 2) || (h.type == kTypePage && f.kind == 3));
    case kTypeStyles: return f.document && f.kind == 1 && s && s->document == f.document;
    case kTypeStyle:
    case kTypeShape:
    case kTypeChars:
        // Styles belong to the document as a whole, so the index is not compared for them. The
        // last condition keeps Style objects to style events, and Shape and Chars objects to the
        // rest, where equal ids would otherwise be confused.
        return f.document && f.shapeId && s && s->document == f.document && s->kind == f.kind &&
               (f.kind == 1 || s->index == f.index) && s->shapeId == f.shapeId &&
               ((h.type == kTypeStyle) == (f.kind == 1));
    case kTypeCell:
        // A cell holder must match in section, row and column as well as in its shape; the cell
        // flag keeps shape and page events away from it.
        return f.cell && s && s->document == f.document && s->kind == f.kind && s->index == f.index &&
               s->shapeId == f.shapeId && s->section == f.section && s->row == f.row && s->column == f.column;
    default: return false;
    }
}

// The holders in the session's list order, with their lists.
std::vector<Holder> CurrentHolders() {
    // Each Holder owns a share of its list, so the lists outlast changes made to the holder list
    // while the copy is in use. The objects themselves are not held.
    std::vector<Holder> holders;
    AutomationObject** head = GetEventHolderList();
    for (AutomationObject* o = head ? *head : nullptr; o; o = o->NextHolder()) {
        auto it = State().lists.find(o);
        if (it != State().lists.end()) holders.push_back(Holder{o, TypeOf(o), it->second});
    }
    return holders;
}

void FireToHolders(const Firing& f, WORD code, WORD mode, IUnknown* subject, const char* info, bool clearInfo,
                   WORD followUp = 0) {
    if (AreEventsSuspended()) return;
    // A copy: entries run add-ons and sinks that may change the holders.
    std::vector<Holder> holders = CurrentHolders();
    for (const Holder& h : holders) {
        if (!Reaches(f, h)) continue;
        if (SharesItemList(h.type)) {
            // Objects of one item share one list: only the last of them in the holder list receives the event.
            bool later = false;
            // Both are elements of the same vector, so the address comparison means "further down
            // the list". With two Page objects on one page, the first is passed over and the
            // second receives the event, and a shared entry runs once.
            for (const Holder& o : holders)
                if (&o > &h && o.list == h.list && Reaches(f, o)) later = true;
            if (later) continue;
        }
        // An earlier delivery in this loop may have removed the holder.
        if (!HolderAlive(h)) continue;
        FireEventList(h.object, 0xFFFFFFFFu, code, mode, subject, info, clearInfo);
        // The follow-up event goes out holder by holder, directly after the main one, and gets a
        // sequence number of its own. The holder is checked again because the first event may have
        // ended it.
        if (followUp && HolderAlive(h)) FireEventList(h.object, 0xFFFFFFFFu, followUp, mode, subject, info, clearInfo);
    }
}

// The subject is made only when a holder of the firing will receive the
// event: making it opens an add-on session, which no event may cost the
// program while nobody listens.
IUnknown* Subject(DWORD type, const EventScope& scope, const Firing& f) {
    if (!g_subjects || !g_subjects->MakeSubject) return nullptr;
    bool reached = false;
    for (const Holder& h : CurrentHolders())
        if (Reaches(f, h)) reached = true;
    // The caller passes the result to Drop once the firing is over.
    return reached ? g_subjects->MakeSubject(type, &scope) : nullptr;
}

void Drop(IUnknown* subject) {
    if (subject) subject->Release();
}

// Immediate delivery needs bit 0x4000 without bit 0x8000: 0x4008 is delivered at once, while
// 0x8008, 0xC008 and plain codes such as 1 are deferred.
WORD ModeOf(WORD code) { return (code & 0x4000) && (code & 0x8000) == 0 ? kDeliverNow : kDeliverDeferred; }

bool NameOf(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, char* name, int size) {
    BlockRef* store = nullptr;
    // Style names are looked up in the document's style list, which takes 0xFFFF in place of an
    // index. Master and page shapes are looked up in their own block.
    const WORD part = kind == 1 ? kPartStyleList : kind == 2 ? kPartMaster : kPartPage;
    if (OpenDocumentObject(document, part, kind == 1 ? WORD{0xFFFF} : index, &store) || !store) {
        ClearErrorTrace();
        return false;
    }
    const bool ok = GetSheetName(store, shapeId, shapeId, name, size, false, kNameStyleSheet) == 0;
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    return ok;
}

}  // namespace

PLEXA_SERVICE_TABLE(EventSubjectServices, g_subjects);
// The pointer alone is kept, so the table must outlive its use. With null, or a table without
// MakeSubject, events go out with no subject.
void RegisterEventSubjectServices(const EventSubjectServices* services) { g_subjects = services; }

// Puts a name into the form a switch takes. Box stays as it is, Box 1 becomes "Box 1", and a"b
// becomes "a""b", its inner quote doubled. Null and empty names give an empty string without
// quotes.
std::string QuoteSwitchValue(const char* name) {
    std::string v = name ? name : "";
    if (v.find_first_of(" \t\"/") == std::string::npos) return v;
    std::string q = "\"";
    for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Codes from 1 to 0x3FF must be equal. Higher codes are masks that have to share a bit in the
// group part and another in the detail part: the entry 0x8018 matches 0x8008 and 0x8010 but not
// 0x4008. The group 0x1000 compares the low byte, so 0x1030 matches both 0x1010 and 0x1020. An
// entry of 0 matches nothing.
bool EventCodeMatches(WORD entry, WORD fired) {
    if (entry >= 1 && entry <= 0x3FF) return entry == fired;
    if ((entry & 0xE000) && (entry & fired & 0xE000) && (entry & fired & 0x0FFF)) return true;
    return (entry & 0x1000) && (fired & 0x1000) && (entry & fired & 0x00FF);
}

// Replaces an earlier scope. ListOf consults it when the object takes up its list, so a later
// change does not move an object that already holds one.
void SetEventScope(AutomationObject* object, const EventScope& scope) {
    if (object) State().scopes[object] = scope;
}

// ---- Entries ----

bool IsEventPersistable(AutomationObject* o, WORD code, WORD action) {
    if (!o) return false;
    const DWORD type = TypeOf(o);
    // The code must be one of these exactly. A combined mask such as 0x8018 is not in the table,
    // so an entry with it cannot be made persistent.
    static constexpr WORD kCodes[] = {1, 2, 801, 0x8008, 0x4008, 0x8010, 0x4010};
    return SharesItemList(type) && std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes) &&
           o->AcceptsEventCode(code) && (action & ~kEventDisabled) == kEventRunAddon;
}

// Adds an entry and returns its id. The action must be one of the two plain values: one that
// already has the disabled flag is refused. The sink gets a reference of its own here, so the
// caller keeps and releases the one it passed.
WORD AddEventEntry(AutomationObject* o, WORD code, WORD action, const std::string& target,
                   const std::string& arguments, IDispatch* sink, DISPID dispid, DWORD* id) {
    if (id) *id = 0;
    if (!o || !o->AcceptsEventCode(code) || (action != kEventRunAddon && action != kEventCallSink))
        return kErrEventNotAccepted;
    const bool persistent = IsEventPersistable(o, code, action);
    EventList* list = ListOf(o, true);
    if (!list) return kErrEventInconsistent;
    // The next id would run into the kEventNotPersistent bit. If the list is empty, the object is
    // taken out of the holders again, as it may have joined them for this call alone.
    if (list->counter >= kEventNotPersistent) {
        if (list->entries.empty()) LeaveHolders(o);
        return kErrEventNotAccepted;
    }
    auto e = std::make_unique<EventEntry>();
    // The counter 5 gives id 5 for a persistent entry and 5 | kEventNotPersistent for another.
    e->id = list->counter | (persistent ? 0 : kEventNotPersistent);
    e->code = code;
    e->action = action;
    e->target = target;
    e->arguments = arguments;
    e->sink = sink;
    e->dispid = dispid;
    if (sink) sink->AddRef();
    if (id) *id = e->id;
    list->entries.push_back(std::move(e));
    // The counter moves on before MarkModified stores it. Written the other way round, the
    // document would reopen with a counter that gives out this entry's id again.
    ++list->counter;
    if (persistent) {
        list->notSaved = false;
        MarkModified(o);
    }
    return 0;
}

WORD AddAddonEntry(AutomationObject* o, WORD code, const char* addon, const char* arguments, DWORD* id) {
    if (id) *id = 0;
    // Null texts are refused here because AddEventEntry takes strings, which cannot be built from
    // null.
    if (!addon || !arguments) return kErrEventParameter;
    return AddEventEntry(o, code, kEventRunAddon, addon, arguments, nullptr, 0, id);
}

// Registers a client object as a sink. It accepts an object pointer directly or by reference,
// requires IDispatch, and looks up the event procedure's id now, so that a delivery can invoke it
// without another name lookup. An object without that procedure is refused.
WORD AdviseEventSink(AutomationObject* o, WORD code, const VARIANT* sink, const IID* sinkIid, const char* arguments,
                     DWORD* id) {
    if (id) *id = 0;
    if (!sink || !arguments) return kErrEventParameter;
    IUnknown* unknown = nullptr;
    switch (sink->vt) {
    case VT_DISPATCH: unknown = sink->pdispVal; break;
    case VT_UNKNOWN: unknown = sink->punkVal; break;
    case VT_BYREF | VT_DISPATCH: unknown = sink->ppdispVal ? *sink->ppdispVal : nullptr; break;
    case VT_BYREF | VT_UNKNOWN: unknown = sink->ppunkVal ? *sink->ppunkVal : nullptr; break;
    default: return kErrEventParameter;
    }
    if (!unknown) return kErrEventParameter;
    // Events are delivered through IDispatch, so a request for a particular interface is turned
    // down; null and GUID_NULL mean that none was asked for.
    if (sinkIid && !IsEqualIID(*sinkIid, GUID_NULL)) return kErrEventNotAccepted;
    IDispatch* dispatch = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return kErrEventNotAccepted;
    static const std::wstring kProc = Wide("PlxEventProc");
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(const_cast<wchar_t*>(kProc.c_str()))};
    DISPID dispid = 0;
    WORD err = 0;
    if (FAILED(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid)))
        err = kErrEventParameter;
    else
        err = AddEventEntry(o, code, kEventCallSink, {}, arguments, dispatch, dispid, id);
    dispatch->Release();  // the entry holds its own reference
    return err;
}

// Code 0 counts the whole list; another code counts the entries it would match. Disabled entries
// are included.
int CountEventEntries(AutomationObject* o, WORD code) {
    EventList* list = ListOf(o, false);
    if (!list) return 0;
    int n = 0;
    for (auto& e : list->entries) n += code == 0 || EventCodeMatches(e->code, code);
    return n;
}

bool FindEventEntry(AutomationObject* o, DWORD id, int position, DWORD* found) {
    EventList* list = ListOf(o, false);
    if (!list) return false;
    const EventEntry* e = nullptr;
    // A given id takes precedence and the position is ignored. With 0xFFFFFFFF the zero-based
    // position selects the entry, and one out of range finds nothing and leaves *found unchanged.
    if (id != 0xFFFFFFFFu)
        e = EntryById(list, id);
    else if (position >= 0 && static_cast<size_t>(position) < list->entries.size())
        e = list->entries[static_cast<size_t>(position)].get();
    if (e && found) *found = e->id;
    return e != nullptr;
}

WORD GetEventEntry(AutomationObject* o, DWORD id, EventEntryFields* out) {
    const EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return kErrEventInconsistent;
    // The fields are copied, so they stay valid after the entry goes. A null out simply tests
    // whether the entry exists.
    if (out) *out = EventEntryFields{e->code, e->action, e->id, e->target, e->arguments};
    return 0;
}

WORD GetEventEntryTexts(AutomationObject* o, DWORD id, std::string* target, std::string* arguments) {
    const EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return kErrEventInconsistent;
    const WORD action = e->action & ~kEventDisabled;
    if (action != kEventRunAddon && action != kEventCallSink) return kErrEventInconsistent;
    if (target) {
        // A sink entry has no add-on name, so asking for one is an error and the arguments are not
        // filled in either. A null target reads the arguments alone.
        if (action == kEventCallSink) return kErrEventSinkTarget;
        *target = e->target;
    }
    if (arguments) *arguments = e->arguments;
    return 0;
}

WORD SetEventEntryTexts(AutomationObject* o, DWORD id, const char* target, const char* arguments) {
    EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return kErrEventNotAccepted;
    const WORD action = e->action & ~kEventDisabled;
    if (action != kEventRunAddon && action != kEventCallSink) return kErrEventInconsistent;
    // Refused before either text is touched, so a failed call changes nothing. Null leaves a text
    // as it was, while an empty string clears it.
    if (target && action == kEventCallSink) return kErrEventSinkChange;
    if (target) e->target = target;
    if (arguments) e->arguments = arguments;
    if ((target || arguments) && !(e->id & kEventNotPersistent)) MarkModified(o);
    return 0;
}

WORD SetEventEntryCode(AutomationObject* o, DWORD id, WORD code) {
    EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return kErrEventNotAccepted;
    // Setting the code an entry already has does not mark the document as modified.
    if (e->code != code) {
        e->code = code;
        if (!(e->id & kEventNotPersistent)) MarkModified(o);
    }
    return 0;
}

WORD SetEventEntryEnabled(AutomationObject* o, DWORD id, bool enabled) {
    EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return kErrEventNotAccepted;
    // Disabling adds a flag to the action and keeps its kind, so enabling restores it. Delivery
    // compares the whole action, and a flagged one therefore matches neither kind.
    const WORD action = enabled ? WORD(e->action & ~kEventDisabled) : WORD(e->action | kEventDisabled);
    if (action != e->action) {
        e->action = action;
        if (!(e->id & kEventNotPersistent)) MarkModified(o);
    }
    return 0;
}

WORD SetEventEntryPersistent(AutomationObject* o, DWORD id, bool persistent) {
    EventList* list = ListOf(o, false);
    EventEntry* e = EntryById(list, id);
    if (!e) return kErrEventNotAccepted;
    const bool is = !(e->id & kEventNotPersistent);
    if (persistent == is) return 0;
    if (persistent) {
        // Checked before the id changes. Sink entries fail here, since a stored entry has to be an
        // add-on with a persistable code.
        if (!IsEventPersistable(o, e->code, e->action)) return kErrEventSinkChange;
        e->id &= ~kEventNotPersistent;
        list->notSaved = false;
    } else {
        e->id |= kEventNotPersistent;
        bool anySaved = false;
        for (auto& x : list->entries) anySaved = anySaved || !(x->id & kEventNotPersistent);
        if (!anySaved) list->notSaved = true;
    }
    // Needed in both directions: a newly persistent entry has to be written, and one that ceases
    // to be persistent has to be taken out of the store.
    MarkModified(o);
    return 0;
}

// An unknown id counts as deleted and gives 0, which lets callers delete from a list of ids
// collected earlier.
WORD DeleteEventEntry(AutomationObject* o, DWORD id) {
    EventList* list = ListOf(o, false);
    EventEntry* e = EntryById(list, id);
    if (!e) return 0;
    // CallSinkNow is still working with this entry and removes it when the last call returns.
    if (e->inCall > 0) {
        e->deletePending = true;
        return 0;
    }
    RemoveEntry(o, list, e);
    return 0;
}

void ClearEventSinks(AutomationObject* o) {
    EventList* list = ListOf(o, false);
    if (!list) return;
    // The ids are collected first, because a deletion changes the vector being walked and the last
    // one may free the list.
    std::vector<DWORD> sinks;
    for (auto& e : list->entries)
        if ((e->action & ~kEventDisabled) == kEventCallSink) sinks.push_back(e->id);
    for (DWORD id : sinks) DeleteEventEntry(o, id);
}

// Removes the entries that refer to this sink from the holders' lists, comparing interface
// pointers. Deletion waits until the walk is over, as it can unlink holders. A list shared by two
// objects yields the same entry twice, and the second deletion then finds nothing.
void DeleteSinkEntriesOf(IDispatch* sink) {
    if (!sink) return;
    AutomationObject** head = GetEventHolderList();
    std::vector<std::pair<AutomationObject*, DWORD>> gone;
    for (AutomationObject* o = head ? *head : nullptr; o; o = o->NextHolder())
        if (EventList* list = ListOf(o, false))
            for (auto& e : list->entries)
                if (e->sink == sink) gone.emplace_back(o, e->id);
    for (const auto& [o, id] : gone) DeleteEventEntry(o, id);
}

// Delivers one event to an object's list. With id 0xFFFFFFFF the enabled entries whose code
// matches are chosen; with another id that entry alone is chosen, whatever its code. The entries
// chosen share one sequence number.
void FireEventList(AutomationObject* o, DWORD id, WORD code, WORD mode, IUnknown* subject, const char* info,
                   bool clearInfo) {
    if (AreEventsSuspended() || !ListOf(o, false)) return;
    if (mode == kDeliverNow) RunDeferredActions();  // earlier deferred events run before this one
    DWORD* counter = GetEventSequenceNumber();
    if (!counter) return;
    // Zero is skipped on wrap-around, since CurrentEventSequence returns 0 when there is no
    // counter.
    if (++*counter == 0) ++*counter;
    const DWORD sequence = *counter;
    if (clearInfo) SetEventInfoText(nullptr);
    std::vector<DWORD> ids;
    // Asked for again, because the deferred actions run above may have emptied the list or taken
    // the object out of the holders.
    if (EventList* list = ListOf(o, false)) {
        for (auto& e : list->entries) {
            if (e->action & kEventDisabled) continue;
            if (id != 0xFFFFFFFFu ? (e->id & ~kEventNotPersistent) == (id & ~kEventNotPersistent)
                                  : EventCodeMatches(e->code, code))
                ids.push_back(e->id);
        }
    }
    // Entries are found again one by one: an earlier one may have changed the list.
    for (DWORD entryId : ids) DispatchEventEntry(o, code, entryId, mode, subject, info, sequence);
}

// Delivers to one entry, which may be gone or disabled by now. The sink path takes the id rather
// than the entry, and the add-on path copies its texts before running, so neither depends on the
// entry surviving the call.
void DispatchEventEntry(AutomationObject* o, WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                        DWORD sequence) {
    const EventEntry* e = EntryById(ListOf(o, false), id);
    if (!e) return;
    switch (e->action) {
    case kEventRunAddon: RunAddonOfEntry(code, *e, mode, info, sequence); break;
    case kEventCallSink: CallSinkOfEntry(o, code, e->id, mode, subject, info, sequence); break;
    default: break;  // disabled, or an action this program does not know
    }
}

// As DispatchEventEntry, but an entry that is disabled or names a sink is passed over.
// CallEventSink does the same for sink entries.
void RunEventAddon(AutomationObject* o, WORD code, DWORD id, WORD mode, const char* info, DWORD sequence) {
    const EventEntry* e = EntryById(ListOf(o, false), id);
    if (e && e->action == kEventRunAddon) RunAddonOfEntry(code, *e, mode, info, sequence);
}

void CallEventSink(AutomationObject* o, WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                   DWORD sequence) {
    const EventEntry* e = EntryById(ListOf(o, false), id);
    if (e && e->action == kEventCallSink) CallSinkOfEntry(o, code, e->id, mode, subject, info, sequence);
}

// ---- Session ----

// A new session starts with no lists; an ending one lets every list go,
// its sinks released, and its holders leave.
void OpenEventSession() { CloseEventSession(); }
// The holders are unlinked from the head until none is left, then the lists are dropped.
void CloseEventSession() {
    EventState& s = State();
    if (AutomationObject** head = GetEventHolderList())
        while (*head) (*head)->UnlinkHolder();
    while (!s.lists.empty()) DropList(s.lists.begin());
    s.shared.clear();
    s.kept.clear();
    // Deliveries may still be queued at this point. An add-on delivery that no longer finds its
    // text does nothing.
    s.queuedAddons.clear();
}
// Suspensions are counted, so two calls need two calls of ResumeEvents before events flow again.
int SuspendEvents() {
    if (WORD* count = GetEventSuspendCount()) ++*count;
    return 1;
}
int ResumeEvents() {
    // An unmatched resume stops at zero and does not wrap the WORD round to 0xFFFF.
    if (WORD* count = GetEventSuspendCount(); count && *count > 0) --*count;
    return 0;
}
bool AreEventsSuspended() {
    const WORD* count = GetEventSuspendCount();
    // Where no count is available, events are treated as suspended, and the firing functions
    // return early.
    return !count || *count != 0;
}
bool HasRegisteredEvents() {
    AutomationObject** head = GetEventHolderList();
    return head && *head;
}
DWORD CurrentEventSequence() {
    const DWORD* n = GetEventSequenceNumber();
    return n ? *n : 0;
}
const std::string& EventInfoText() {
    // A static string gives the returned reference something lasting to refer to when there is no
    // session.
    static const std::string kNone;
    AutomationSession* session = CurrentAutomationSession();
    return session ? session->eventInfo : kNone;
}
void SetEventInfoText(const char* text) {
    if (AutomationSession* session = CurrentAutomationSession()) session->eventInfo = text ? text : "";
}

// ---- Firing operations ----

void FireApplicationEvent(WORD code, bool clearInfo) {
    if (AreEventsSuspended()) return;
    Firing f;
    f.objectTypes[f.typeCount++] = kTypeApplication;
    // The subject is the session's Application, asked once for the firing.
    IUnknown* subject = nullptr;
    if (AutomationSession* session = CurrentAutomationSession(); session && session->application)
        session->application->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&subject));
    // The two codes delivered at once make the caller wait for the clients; the others go through
    // the queue.
    FireToHolders(f, code, code == 0x1010 || code == 0x1020 ? kDeliverNow : kDeliverDeferred, subject, nullptr,
                  clearInfo);
    Drop(subject);
}

// Reaches the Application, the Windows collection and Window objects whose scope has this handle.
// The handle is written in decimal, so 0x1A2 becomes "/hwnd=418".
void FireWindowEvent(HWND window, WORD code, bool clearInfo) {
    if (AreEventsSuspended()) return;
    Firing f;
    f.objectTypes[f.typeCount++] = kTypeApplication;
    f.objectTypes[f.typeCount++] = kTypeWindows;
    f.window = window;
    char info[32];
    std::snprintf(info, sizeof info, "/hwnd=%ld", static_cast<long>(window));
    EventScope scope;
    scope.window = window;
    IUnknown* subject = Subject(kTypeWindow, scope, f);
    FireToHolders(f, code, code == 0x4001 ? kDeliverNow : kDeliverDeferred, subject, info, clearInfo);
    Drop(subject);
}

namespace {
void DeliverDocumentEvent(DocumentRecord* document, WORD code, bool clearInfo) {
    if (AreEventsSuspended() || !document || document->closing) return;
    char info[64];
    // With no item given the text is the document's position, such as "/doc=1". A document that
    // has no position makes this fail, and the event is not delivered.
    if (BuildAddonCommandLine(document, 0, 0xFFFF, 0, 0xFF, 0xFFFF, 0xFF, false, info, sizeof info)) return;
    Firing f;
    f.objectTypes[f.typeCount++] = kTypeApplication;
    f.objectTypes[f.typeCount++] = kTypeDocuments;
    f.document = document;
    EventScope scope;
    scope.document = document;
    IUnknown* subject = Subject(kTypeDocument, scope, f);
    // Code 0x4002 is delivered at once, before the document goes. Codes 1 and 2 are followed by
    // 0x8002 for the same holders.
    FireToHolders(f, code, code == 0x4002 ? kDeliverNow : kDeliverDeferred, subject, info, clearInfo,
                  code == 1 || code == 2 ? WORD{0x8002} : WORD{0});
    Drop(subject);
}
}  // namespace

void FireDocumentEvent(DocumentRecord* document, WORD code, bool clearInfo) {
    // Delivery comes before the lists are forgotten: afterwards no scope names the document, and
    // its own holders would not be reached.
    DeliverDocumentEvent(document, code, clearInfo);
    // A closing document's lists go and its objects are told even when
    // nothing was delivered: a later record at its address must not find them.
    if (code == 0x4002 && document) {
        ForgetDocumentEventLists(document);
        // Objects that refer to the document are told it closes.
        for (AutomationObject* o = FirstLiveAutomationObject(); o; o = o->FindNextObject(kAnyObjectType, false, nullptr))
            if (!(o->GetStateFlags() & (kObjectClosed | kObjectDeleted | kObjectRefuses)))
                o->DocumentClosing(DocumentRefOf(document));  // as request records name it
    }
}

namespace {
// An event of an item of a document (a page, master, style, shape or cell):
// its info text names the item; the Application and Documents holders and
// those of the item receive it.
void FireItemEvent(const EventScope& scope, bool cell, DWORD subjectType, WORD code, WORD mode, bool clearInfo,
                   WORD followUp = 0) {
    if (AreEventsSuspended() || !scope.document || scope.document->closing) return;
    char info[160];
    // An item that cannot be named, for instance a shape that no longer has a name to look up,
    // cancels the event for all holders.
    if (BuildAddonCommandLine(scope.document, scope.kind, scope.index, scope.shapeId, scope.section, scope.row,
                              scope.column, false, info, sizeof info))
        return;
    Firing f;
    f.objectTypes[f.typeCount++] = kTypeApplication;
    f.objectTypes[f.typeCount++] = kTypeDocuments;
    f.document = scope.document;
    f.kind = scope.kind;
    f.index = scope.index;
    f.shapeId = scope.shapeId;
    f.cell = cell;
    f.section = scope.section;
    f.row = scope.row;
    f.column = scope.column;
    // With type 0 the event is delivered without a subject.
    IUnknown* subject = subjectType ? Subject(subjectType, scope, f) : nullptr;
    FireToHolders(f, code, mode, subject, info, clearInfo, followUp);
    Drop(subject);
}
}  // namespace

void FireMasterEvent(DocumentRecord* document, WORD kind, WORD index, WORD styleId, WORD code, bool clearInfo) {
    // A style event carries the style's id in the shape id field, which is where Reaches and the
    // info text look for it. For masters and pages the field stays 0.
    const EventScope scope{document, kind, index, kind == 1 ? styleId : WORD{0}};
    FireItemEvent(scope, false, kind == 2 ? kTypeMaster : kind == 3 ? kTypePage : 0, code, ModeOf(code), clearInfo);
}

void FireObjectEvent(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, WORD code, bool clearInfo) {
    // The id 0xFFFF becomes 0, which means no particular shape: the info text then names none, and
    // Shape and Style objects are not reached.
    const EventScope scope{document, kind, index, shapeId == 0xFFFF ? WORD{0} : shapeId};
    FireItemEvent(scope, false, kind == 1 ? kTypeStyle : kTypeShape, code, ModeOf(code), clearInfo);
}

void FireCellEvent(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, BYTE section, WORD row,
                   BYTE column, WORD code, bool clearInfo) {
    if (kind != 2 && kind != 3) return;
    const EventScope scope{document, kind, index, shapeId, 0, section, row, column};
    FireItemEvent(scope, true, kTypeCell, code, kDeliverDeferred, clearInfo);
}

void FireSelectionEvent(DocumentRecord* document, WORD kind, WORD index, WORD code, bool clearInfo) {
    if (kind != 2 && kind != 3) return;
    const EventScope scope{document, kind, index};
    // Code 801 is followed by 0x4040, which shares its deferred mode even though ModeOf would
    // deliver that code at once.
    FireItemEvent(scope, false, kTypeSelection, code, code == 901 ? kDeliverNow : kDeliverDeferred, clearInfo,
                  code == 801 ? WORD{0x4040} : WORD{0});
}

// Turns a queued change notice back into an event. The record holds a document handle; if that no
// longer leads to a document, the firing functions drop the event.
WORD FireStoredEvent(DWORD, QueueEntry* q) {
    ChangeEventBlock b;
    if (!q || q->params.size() < sizeof b) return 0;
    std::memcpy(&b, q->params.data(), sizeof b);
    DocumentRecord* document = DocumentOfHandle(b.object.document);
    // Three codes concern pages, masters or styles and one concerns cells. Another code is taken
    // as a shape event if it has a group bit and bit 0x40 or 0x80, so 0x8040 passes and 0x8020 is
    // ignored.
    switch (b.event) {
    case 0x2008:
    case 0x8008:
    case 0x2010:  // a page changed (the shape model queues its page events so)
        FireMasterEvent(document, b.object.kind, b.object.index, b.object.shapeId, b.event, true);
        break;
    case 0x2800:
        FireCellEvent(document, b.object.kind, b.object.index, b.object.shapeId, b.address.section, b.address.row,
                      b.address.cell, b.event, true);
        break;
    default:
        // The shape model queues the events of its shapes (added, changed, text) the same way.
        if ((b.event & 0xE000) && (b.event & 0x00C0) && b.object.kind >= 1 && b.object.kind <= 3)
            FireObjectEvent(document, b.object.kind, b.object.index, b.object.shapeId, b.event, true);
        break;
    }
    return 0;
}

// Counts the entries that would match the code in the Application, Documents and this document's
// lists. Two Document objects sharing a list of three entries give 3 and not 6, because lists
// already seen are skipped.
int CountDocumentEntries(DocumentRecord* document, WORD code) {
    int n = 0;
    std::vector<EventList*> seen;
    for (const Holder& h : CurrentHolders()) {
        const EventScope* s = ScopeOf(h.object);
        const bool reaches = h.type == kTypeApplication || h.type == kTypeDocuments ||
                             (h.type == kTypeDocument && s && s->document == document);
        if (!reaches || std::find(seen.begin(), seen.end(), h.list.get()) != seen.end()) continue;
        seen.push_back(h.list.get());
        for (auto& e : h.list->entries) n += EventCodeMatches(e->code, code);
    }
    return n;
}

// Describes an item in switches, with document, page and master positions counted from 1. The
// third page with shape Box 1, section 1, row 0 and column 2 gives /doc=1 /page=3 /shape="Box 1"
// /sec=1 /row=0 /col=2. The values 0xFF for section and column and 0xFFFF for row leave their
// switch out.
WORD BuildAddonCommandLine(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, BYTE section, WORD row,
                           BYTE column, bool trailingSpace, char* buffer, int size) {
    if (!buffer || size <= 0) return kErrEventInconsistent;
    // Set first, so the buffer holds an empty string after a failure. Without a document that
    // empty string is the successful result.
    buffer[0] = 0;
    if (!document) return 0;
    const int position = DocumentPosition(document);
    if (!position) return kErrEventInconsistent;
    std::string text = "/doc=" + std::to_string(position);
    if (kind == 2 || kind == 3) {
        const int item = ItemPosition(document, kind, index);
        if (item < 0) return kErrEventInconsistent;
        text += (kind == 3 ? " /page=" : " /master=") + std::to_string(item + 1);
    }
    if (shapeId && shapeId != 0xFFFF && kind >= 1 && kind <= 3) {
        char name[64] = {};
        if (!NameOf(document, kind, index, shapeId, name, sizeof name)) return kErrEventInconsistent;
        text += (kind == 1 ? " /style=" : " /shape=") + QuoteSwitchValue(name);
    }
    if (section != 0xFF) text += " /sec=" + std::to_string(section);
    if (row != 0xFFFF) text += " /row=" + std::to_string(row);
    if (column != 0xFF) text += " /col=" + std::to_string(column);
    if (trailingSpace) text += ' ';
    // A text that does not fit with its ending zero is refused, not cut: a 64-byte buffer takes up
    // to 63 characters.
    if (text.size() >= static_cast<size_t>(size)) return kErrEventInconsistent;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// Removes the document's keys from both maps. Objects still holding one of its lists keep it, but
// with no document in their scope MarkModified returns early and writes nothing.
void ForgetDocumentEventLists(DocumentRecord* document) {
    EventState& s = State();
    for (auto it = s.kept.begin(); it != s.kept.end();) it = it->first.document == document ? s.kept.erase(it) : std::next(it);
    for (auto it = s.shared.begin(); it != s.shared.end();)
        it = it->first.document == document ? s.shared.erase(it) : std::next(it);
    // Objects that outlive the document no longer name it.
    for (auto& [object, scope] : s.scopes)
        if (scope.document == document) scope.document = nullptr;
}

// ---- The event-source tear-off ----

HRESULT EventSourceInterface::QueryInterface(REFIID riid, void** out) {
    // Identity and reference count are those of the object behind the tear-off, which has no count
    // of its own.
    if (out) *out = nullptr;
    return object ? object->GetControllingUnknown()->QueryInterface(riid, out) : E_NOINTERFACE;
}
ULONG EventSourceInterface::AddRef() { return object ? object->GetControllingUnknown()->AddRef() : 0; }
ULONG EventSourceInterface::Release() { return object ? object->GetControllingUnknown()->Release() : 0; }
BOOL EventSourceInterface::IsObjectType(DWORD type) { return object && object->IsObjectType(type) ? VARIANT_TRUE : 0; }
AutomationObject* EventSourceInterface::GetObject() { return object; }
WORD EventSourceInterface::AddAddonEntry(WORD code, const char* addon, const char* arguments, DWORD* id) {
    // The leading colons select the free function; without them the name would refer to this
    // method.
    return ::AddAddonEntry(object, code, addon, arguments, id);
}
WORD EventSourceInterface::AdviseEventSink(WORD code, const VARIANT* sink, const IID* sinkIid, const char* arguments,
                                           DWORD* id) {
    return ::AdviseEventSink(object, code, sink, sinkIid, arguments, id);
}
int EventSourceInterface::CountEntries(WORD code) { return CountEventEntries(object, code); }
bool EventSourceInterface::IsPersistable(WORD code, WORD action) { return IsEventPersistable(object, code, action); }
bool EventSourceInterface::FindEntry(DWORD id, int position, DWORD* foundId) {
    return FindEventEntry(object, id, position, foundId);
}
// Entries are named by id: nothing is held for the caller.
void EventSourceInterface::ReleaseEntry(DWORD, bool) {}
bool EventSourceInterface::IsEntryPersistent(DWORD id) {
    EventEntryFields f;
    // An unknown id is reported as not persistent.
    return GetEventEntry(object, id, &f) == 0 && !(f.id & kEventNotPersistent);
}
WORD EventSourceInterface::GetEntryTexts(DWORD id, std::string* target, std::string* arguments) {
    return GetEventEntryTexts(object, id, target, arguments);
}
WORD EventSourceInterface::SetEntryTexts(DWORD id, const char* target, const char* arguments) {
    return SetEventEntryTexts(object, id, target, arguments);
}
WORD EventSourceInterface::DeleteEntry(DWORD id) { return DeleteEventEntry(object, id); }
void EventSourceInterface::Fire(DWORD id, WORD code, WORD mode, IUnknown* subject, const char* info, bool clearInfo) {
    FireEventList(object, id, code, mode, subject, info, clearInfo);
}
WORD EventSourceInterface::AddEntry(WORD code, WORD action, const std::string& target, const std::string& arguments,
                                    IDispatch* sink, DISPID dispid, DWORD* id) {
    return AddEventEntry(object, code, action, target, arguments, sink, dispid, id);
}
void EventSourceInterface::DispatchEntry(WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                                         DWORD sequence) {
    DispatchEventEntry(object, code, id, mode, subject, info, sequence);
}
void EventSourceInterface::RunEventAddon(WORD code, DWORD id, WORD mode, const char* info, DWORD sequence) {
    ::RunEventAddon(object, code, id, mode, info, sequence);
}
void EventSourceInterface::CallEventSink(WORD code, DWORD id, WORD mode, IUnknown* subject, const char* info,
                                         DWORD sequence) {
    ::CallEventSink(object, code, id, mode, subject, info, sequence);
}

// The object is stored without a reference, so it has to outlive the tear-off. The result is null
// when memory runs out.
IUnknown* MakeEventSource(AutomationObject* object) {
    auto* source = new (std::nothrow) EventSourceInterface();
    if (source) source->object = object;
    return source;
}
// Release passes to the object and does not free the tear-off, so it is deleted here; null is
// allowed.
void FreeEventSource(IUnknown* source) { delete static_cast<EventSourceInterface*>(source); }
