// The monitor's event registrations and handlers. A handler borrows the
// object its event concerns and releases every other object it takes; it
// finds the first monitoring session whose document, page and master of
// records the change concerns, and hands the change to the record writes.
#include "addons/dbwizard/monitor_events.h"

#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/shape_commands.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

constexpr SHORT kTypeCell = 4, kTypeDocument = 10, kTypePage = 14, kTypeSelection = 16, kTypeShape = 17;

// The event's object in a client of its type; false for another type.
template <class Client>
bool Borrow(AdviseHelperInterface* advise, TypedProxyInterface* subject, SHORT type, Client* out) {
    // The cast below is unchecked, so this type test is what keeps a cell from being read as, say,
    // a shape. A missing helper or subject is refused here too, before any reference is taken.
    if (!advise || !subject || advise->ProxyObjectType(subject) != type) return false;
    // The event keeps its own reference. This extra one pays for the Release each handler does on
    // its client after a successful Borrow.
    subject->AddRef();
    return out->Attach(static_cast<typename Client::Interface*>(subject));
}

// Where a shape is: its master's, document's and page's names and its own.
struct ShapePlace {
    std::string master, document, page, shape;
};

bool ReadPlace(ShapeClient& shape, ShapePlace* place) {
    MasterClient master;
    DocumentClient document;
    PageClient page;
    // The chain stops at the first read that fails, so on false the place may be half filled and
    // must not be used.
    const bool ok = shape.Master(&master) && master.Name(&place->master, 31) && shape.Document(&document) &&
                    document.FullName(&place->document, 255) && shape.Name(&place->shape, 31) &&
                    shape.ContainingPage(&page) && page.Name(&place->page, 31);
    // Reached on success and failure alike, so a client the chain never got to is released while
    // still empty.
    page.Release(), document.Release(), master.Release();
    return ok;
}

template <class Test>
bool AnySession(Test test) {
    // Sessions that are not monitoring are tested as well; the test itself is never handed a null
    // session.
    for (int i = 0; i < kSessionSlots; ++i)
        if (DatabaseSession* s = SessionSlots()[i].session; s && test(s)) return true;
    return false;
}

// The first monitoring session of the place, or null.
SessionSlot* MonitoringSlot(const std::string& document, const std::string& page, const std::string& master) {
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        const DatabaseSession* s = slot.session;
        // The session keeps its master of records in shapeName, so that is compared with the
        // master's name, not the shape's own. If two slots match all three names, the lower slot
        // gets the change and the other is passed over.
        if (s && slot.monitoring && SameText(s->document, document) && SameText(s->pageName, page) &&
            SameText(s->shapeName, master))
            return &slot;
    }
    return nullptr;
}

void SendEntry(SessionSlot& slot, UINT message) {
    // The text is made from the session's names as they are now, so a caller about to rename must
    // send the drop before the change and the show after it. The slot must hold a session.
    // SendMessageA returns only after the message is handled, which lets the local string serve as
    // its parameter.
    const std::string entry = MonitorEntryText(slot.session);
    if (slot.monitor) SendMessageA(slot.monitor, message, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

// Sessions of the document take the index of their open page again.
void RenewIndices(const std::string& document, bool pages) {
    DocumentsClient documents;
    DocumentClient open;
    PagesClient pageList;
    PageClient page;
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        DatabaseSession* s = slot.session;
        // With pages set, only sessions of the named document go on, to renew their page index.
        // Without it the name is ignored and every session renews its document index. Neither case
        // asks whether the slot is monitoring.
        if (!s || (pages && !SameText(s->document, document))) continue;
        if (!s->app.Documents(&documents) || !documents.Item(s->document.c_str(), &open)) continue;
        SHORT index = 0;
        if (!pages) {
            // The index is kept in both the session and its slot, and the two are written
            // together. When a look-up fails, both keep their old value.
            if (open.Index(&index)) s->documentIndex = slot.documentIndex = index;
        } else if (open.Pages(&pageList) && pageList.Item(s->pageName.c_str(), &page) && page.Index(&index)) {
            s->pageIndex = slot.pageIndex = index;
        }
    }
    page.Release(), pageList.Release(), open.Release(), documents.Release();
}

void OnShapeAdded(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                  TypedProxyInterface* subject, VARIANT) {
    ShapeClient shape;
    if (!Borrow(advise, subject, kTypeShape, &shape)) return;
    ShapePlace place;
    MasterClient master;
    // The master's name is read alone first, because it is all the session test below needs.
    const bool hasMaster = shape.Master(&master) && master.Name(&place.master, 31);
    master.Release();
    // A cheap filter: a shape whose master no session uses is dropped before its document and page
    // are asked for. The session found here may be idle or on another page, so MonitoringSlot
    // still decides.
    if (hasMaster && AnySession([&](DatabaseSession* s) { return SameText(s->shapeName, place.master); }) &&
        ReadPlace(shape, &place))
        if (SessionSlot* slot = MonitoringSlot(place.document, place.page, place.master))
            InsertRecordForNewShape(slot->session, &shape);
    shape.Release();
}

void OnCellChanged(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                   TypedProxyInterface* subject, VARIANT) {
    CellClient cell;
    if (!Borrow(advise, subject, kTypeCell, &cell)) return;
    ShapeClient shape;
    SHORT section = 0;
    std::string name;
    LONG linked = 0;
    ShapePlace place;
    // The tests run from cheap to costly: section, then name against the watch list, and only then
    // the shape. A shape lacking User.ODBCKey is left alone even when its cell name is watched.
    const bool watched = cell.Section(&section) && (section == 1 || section == kDbSectionProp || section == 255) &&
                         cell.Name(&name, 255) && WatchListHas(name) && cell.Shape(&shape) &&
                         shape.CellExists("User.ODBCKey", 0, &linked) && linked;
    if (watched && ReadPlace(shape, &place)) {
        if (SessionSlot* slot = MonitoringSlot(place.document, place.page, place.master)) {
            DatabaseSession* s = slot->session;
            // Stays -1 when the cell means nothing to this session. That can happen because the
            // watch list joins the names of all monitored pages, so a hit may come from another
            // session's links.
            int kind = -1;
            // Links are tried before keys: a cell that is both a link and the primary key goes out
            // as kind 0, not 1.
            for (const auto& link : s->links)
                if (SameText(link.first, name)) kind = 0;
            if (kind < 0 && SameText(name, s->primaryCell)) kind = 1;
            // A session with one key has no second key cell to compare, so secondaryCell is looked
            // at only when oneKey is off.
            if (kind < 0 && !s->oneKey && SameText(name, s->secondaryCell)) kind = 2;
            if (kind >= 0) UpdateFieldFromCell(s, place.shape, name, kind);
        }
    }
    shape.Release();
    cell.Release();
}

void OnShapesDeleted(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                     TypedProxyInterface* subject, VARIANT) {
    SelectionClient selection;
    if (!Borrow(advise, subject, kTypeSelection, &selection)) return;
    // Stays 0 if the count cannot be read, and then the loop does nothing.
    SHORT count = 0;
    selection.Count(&count);
    // Items are numbered from 1, so three deleted shapes are items 1, 2 and 3. Each looks up its
    // own slot, since one selection can mix masters of different sessions.
    for (SHORT i = 1; i <= count; ++i) {
        ShapeClient shape;
        ShapePlace place;
        if (selection.Item(i, &shape) && ReadPlace(shape, &place))
            if (SessionSlot* slot = MonitoringSlot(place.document, place.page, place.master))
                DeleteRecordForShape(slot->session, place.shape);
        shape.Release();
    }
    selection.Release();
}

void OnPageBeforeDelete(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                        TypedProxyInterface* subject, VARIANT) {
    PageClient page;
    if (!Borrow(advise, subject, kTypePage, &page)) return;
    DocumentClient document;
    std::string pageName, documentName;
    const bool read = page.Name(&pageName, 31) && page.Document(&document) && document.FullName(&documentName, 255);
    // The names are copies by now, so the page and document can be given back before any message
    // is sent.
    document.Release();
    page.Release();
    if (!read) return;
    // All slots are walked instead of using MonitoringSlot, because sessions with different
    // masters can share the page and each has its own entry to end.
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        if (slot.session && slot.monitoring && SameText(slot.session->document, documentName) &&
            SameText(slot.session->pageName, pageName))
            SendEntry(slot, kMonitorEndEntry);
    }
    RenewIndices(documentName, true);
}

// A page or document of this name moved: the sessions that have it take
// its new position. Only when none did was it renamed: the sessions that
// have it at this position take its new name (a name over the limit is
// refused), and their entries in the monitor's list are replaced.
template <class Owns>
void FollowMoveOrRename(Owns owns, std::string DatabaseSession::*name, SHORT DatabaseSession::*index,
                        SHORT SessionSlot::*slotIndex, const std::string& newName, SHORT newIndex, size_t limit) {
    // Example of a move: Page-2 goes from index 2 to 1. The session named Page-2 takes index 1 and
    // the function returns; without that return, the second pass would take the session of Page-1,
    // also at index 1, for a renamed one.
    bool moved = false;
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        DatabaseSession* s = slot.session;
        if (s && owns(s) && SameText(s->*name, newName) && s->*index != newIndex) {
            s->*index = slot.*slotIndex = newIndex;
            moved = true;
        }
    }
    if (moved) return;
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        DatabaseSession* s = slot.session;
        // Example of a rename: Page-1 at index 1 becomes Orders. No session is called Orders, so
        // the first pass changes nothing, and the monitoring session at index 1 with the other
        // name is the one renamed.
        if (!s || !slot.monitoring || !owns(s) || s->*index != newIndex || SameText(s->*name, newName)) continue;
        SendEntry(slot, kMonitorDropEntry);
        // For a refused name the old one stays, so the entry just dropped is shown again
        // unchanged.
        if (newName.size() <= limit) s->*name = newName;
        SendEntry(slot, kMonitorShowEntry);
    }
}

void OnPageChanged(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                   TypedProxyInterface* subject, VARIANT) {
    PageClient page;
    if (!Borrow(advise, subject, kTypePage, &page)) return;
    DocumentClient document;
    std::string pageName, documentName;
    SHORT index = 0;
    // The page name is read with a limit of 255, not 31, so that a longer one arrives whole and
    // the limit of 31 given below can refuse it: 31 characters pass, 32 do not.
    const bool read = page.Name(&pageName, 255) && page.Index(&index) && page.Document(&document) &&
                      document.FullName(&documentName, 255);
    document.Release();
    page.Release();
    // A page index means something only within its document, so only sessions of the same document
    // are candidates.
    if (read)
        FollowMoveOrRename([&](DatabaseSession* s) { return SameText(s->document, documentName); },
                           &DatabaseSession::pageName, &DatabaseSession::pageIndex, &SessionSlot::pageIndex, pageName,
                           index, 31);
}

void OnDocumentSaved(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                     TypedProxyInterface* subject, VARIANT) {
    DocumentClient document;
    if (!Borrow(advise, subject, kTypeDocument, &document)) return;
    std::string name;
    SHORT index = 0;
    const bool read = document.FullName(&name, kClientTextLimit) && document.Index(&index);
    document.Release();
    // Document indices are counted over all open documents, so every session is a candidate here.
    // After a save under a new name the index is unchanged, which is how the session is found.
    if (read)
        FollowMoveOrRename([](DatabaseSession*) { return true; }, &DatabaseSession::document,
                           &DatabaseSession::documentIndex, &SessionSlot::documentIndex, name, index, 255);
}

void OnDocumentBeforeClose(AdviseHelperInterface* advise, SHORT, TypedProxyInterface*, LONG, LONG,
                           TypedProxyInterface* subject, VARIANT) {
    DocumentClient document;
    if (!Borrow(advise, subject, kTypeDocument, &document)) return;
    std::string name;
    const bool read = document.FullName(&name, 255);
    document.Release();
    if (!read) return;
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        // The page is not compared: closing the document ends the entries of all its monitored
        // pages.
        if (slot.session && slot.monitoring && SameText(slot.session->document, name)) SendEntry(slot, kMonitorEndEntry);
    }
    RenewIndices(name, false);
}

// Answers 1 even when nothing was registered, so the result does not tell whether events will
// arrive. ConnectEventHelper must have succeeded before, since it sets the eventHelper flag tested
// here.
int Advise(DatabaseSession* s, IUnknown* object, SHORT code, EventCallback handler) {
    if (s->eventHelper && object) s->helper.AddAdvise(object, code, handler);
    return 1;
}

}  // namespace

int ConnectEventHelper(DatabaseSession* s) {
    if (!HostSupportsEvents(s->app.Get())) return 0;
    // Set before the helper is made: if making it fails, ClearEventAdvises can tell this case (0)
    // from a program without events (1).
    s->newerHost = true;
    AdviseHelperInterface* helper = MakeEventHelper();
    if (!helper || !s->helper.Attach(helper)) return 0;
    // Set last, so Advise never uses a helper that was not attached.
    s->eventHelper = true;
    return 1;
}

int ClearEventAdvises(DatabaseSession* s) {
    if (!s->newerHost) return 1;
    if (s->helper.empty()) return 0;
    s->helper.Get()->RemoveAllEventAdvises();
    return 1;
}

int AdviseDocumentEvent(DatabaseSession* s) {
    return Advise(s, s->docA.Get(), kDbEventDocumentBeforeClose, &OnDocumentBeforeClose);
}
int AdviseShapeAdded(DatabaseSession* s) { return Advise(s, s->page.Get(), kDbEventShapeAdded, &OnShapeAdded); }
// Registered on shape A itself, unlike the added and deleted events, which are taken from the
// whole page.
int AdviseCellChanged(DatabaseSession* s) { return Advise(s, s->shapeA.Get(), kDbEventCellChanged, &OnCellChanged); }
int AdviseShapeDeleted(DatabaseSession* s) { return Advise(s, s->page.Get(), kDbEventShapesDeleted, &OnShapesDeleted); }
int AdvisePageBeforeDelete(DatabaseSession* s) {
    return Advise(s, s->docA.Get(), kDbEventPageBeforeDelete, &OnPageBeforeDelete);
}
int AdvisePageChanged(DatabaseSession* s) { return Advise(s, s->docA.Get(), kDbEventPageChanged, &OnPageChanged); }
// One handler serves both codes, because it compares names and indices and never looks at which
// event came.
int AdviseDocumentSaved(DatabaseSession* s) {
    Advise(s, s->docA.Get(), kDbEventDocumentSaved, &OnDocumentSaved);
    return Advise(s, s->docA.Get(), kDbEventDocumentSavedAs, &OnDocumentSaved);
}
