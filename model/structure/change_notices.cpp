/*
 * Gathers change notices in sorted lists, one per document, and later hands each list out as a
 * batch. A Notify call works out the flags, queues any Automation event at once and merges the
 * notice into its target lists through QueueInList. A flush copies a list, empties it, sends the
 * copy to the windows and then lets DispatchStoreChanges fire the transform events and update the
 * OLE objects. Notices raised meanwhile land in the emptied list and go out in the next round.
 * g_changesPending lets the flushes over all documents return early, and g_last remembers the
 * record last used.
 */
#include "model/structure/change_notices.h"

#include <cstring>
#include <vector>

#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "model/services/model_services.h"
#include "sheet/sheet_write_serial.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/shell_services.h"

namespace {

constexpr SHORT kLine = 27100;
constexpr WORD kEventXFMod = 1;
constexpr WORD kNoEventSheet = 0xFFFF;

// Set by every notice, even one that no list took. A flush of a single document does not clear it,
// so it can be true while the lists are empty; the flushes over all documents then find nothing to
// deliver.
bool g_changesPending = false;

ChangeListHeader* HeaderOf(BlockRef* list) { return reinterpret_cast<ChangeListHeader*>(list->address); }
ChangeRecord* RecordsOf(BlockRef* list) {
    return reinterpret_cast<ChangeRecord*>(list->address + sizeof(ChangeListHeader));
}
// The list's layout is this file's (header, then records): the count follows
// from the size without asking the type table on every notice.
WORD CountOf(BlockRef* list) {
    // A block of 110 bytes gives (110 - 6) / 52 = 2 records; one that holds no more than the
    // header gives 0.
    return list->size > sizeof(ChangeListHeader)
               ? static_cast<WORD>((list->size - sizeof(ChangeListHeader)) / sizeof(ChangeRecord))
               : 0;
}

int Compare(WORD a, WORD b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A notice as queued: the key of its record, what it adds to the record and
// the address it names (null: the whole sheet). Records are built from it
// only when one is inserted; merging reads it in place.
struct Notice {
    DWORD code;
    WORD storeType, storeId, sheetType, sheetId;
    WORD flags;
    DWORD bits;
    const ChangeAddress* address;
};

// Store type and id come before the code, so the records of one store stand side by side whatever
// their codes. DispatchStoreChanges needs this to handle a store as one run.
int CompareKey(const ChangeRecord& a, const Notice& b) {
    if (int c = Compare(a.storeType, b.storeType)) return c;
    if (int c = Compare(a.storeId, b.storeId)) return c;
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (int c = Compare(a.sheetType, b.sheetType)) return c;
    return Compare(a.sheetId, b.sheetId);
}

// Must test the same fields as CompareKey, or the shortcut through g_last would merge a notice
// into a record that the search would not pick.
bool SameKey(const ChangeRecord& a, const Notice& b) {
    return a.sheetId == b.sheetId && a.code == b.code && a.storeId == b.storeId && a.storeType == b.storeType &&
           a.sheetType == b.sheetType;
}

// The first record whose key is not below the notice's; *found when equal.
WORD SearchRecord(BlockRef* list, WORD count, const Notice& key, bool* found) {
    // Bisection: records before low are below the key, those from high on are not. Without a match
    // the result is the place where an insertion keeps the order, which is count when every record
    // is below the key.
    const ChangeRecord* r = RecordsOf(list);
    WORD low = 0, high = count;
    while (low < high) {
        WORD mid = static_cast<WORD>((low + high) / 2);
        if (CompareKey(r[mid], key) < 0)
            low = static_cast<WORD>(mid + 1);
        else
            high = mid;
    }
    *found = low < count && CompareKey(r[low], key) == 0;
    return low;
}

bool SameAddress(const ChangeAddress& a, const ChangeAddress& b) {
    return a.row == b.row && a.section == b.section && a.cell == b.cell;
}

// An addressCount of 0 stands for the whole sheet and is never narrowed again: later addresses are
// dropped, while flags and bits still gather. A record with eight addresses becomes a whole-sheet
// record at the next notice that has an address, even one it already lists, because the limit is
// tested before the duplicates.
void MergeInto(ChangeRecord* existing, const Notice& n) {
    existing->flags |= n.flags;
    existing->bits |= n.bits;
    if (!n.address) {
        existing->addressCount = 0;
        return;
    }
    WORD count = existing->addressCount;
    if (count == 0) return;
    if (count >= kMaxChangeAddresses) {
        existing->addressCount = 0;
        return;
    }
    for (WORD i = 0; i < count; ++i)
        if (SameAddress(existing->addresses[i], *n.address)) return;
    existing->addresses[count] = *n.address;
    existing->addressCount = static_cast<WORD>(count + 1);
}

ChangeRecord RecordOf(const Notice& n) {
    ChangeRecord r{};
    r.code = n.code;
    r.storeType = n.storeType;
    r.storeId = n.storeId;
    r.sheetType = n.sheetType;
    r.sheetId = n.sheetId;
    r.flags = n.flags;
    r.bits = n.bits;
    if (n.address) {
        r.addressCount = 1;
        r.addresses[0] = *n.address;
    }
    return r;
}

// The notice of everything changed for a store (0xFFFF: none).
Notice EverythingNotice(WORD storeType, WORD storeId) {
    return Notice{kChangeEverything, storeType, storeId, 0xFFFF, 0xFFFF, 0, 0, nullptr};
}

// Collapses the list to one record of everything changed: what a list that
// cannot take a notice delivers, so that no change goes unseen.
void CollapseList(BlockRef* list) {
    const ChangeRecord r = RecordOf(EverythingNotice(kNoStore, kNoStore));
    if (SetElementCount(list, 1) == 0) {
        RecordsOf(list)[0] = r;
        HeaderOf(list)->recordCount = 1;
    }
    // Set even when the resize failed, so that until the next reset each further notice is widened
    // to everything changed.
    HeaderOf(list)->overflow = 1;
}

// The record the last notice went into: runs of notices for one sheet (a
// recalculation storing its values) merge without a search.
struct LastRecord {
    // The list pointer is only compared and the index is only a hint: resets and insertions can
    // make it stale, so QueueInList checks its range and the record's key before using it.
    const BlockRef* list;
    WORD index;
};
LastRecord g_last = {nullptr, 0};

void QueueInList(BlockRef* list, const Notice& caller) {
    ChangeListHeader* header = HeaderOf(list);
    const WORD count = CountOf(list);
    // Once set, overflow stays until the list is reset. Each notice then keeps its store but loses
    // its code, sheet, flags and address, so from there on a store adds at most one more record.
    if (count >= kMaxChangeRecords || caller.code == kChangeEverything) header->overflow = 1;
    // Read in place: the common notice is not copied.
    Notice everything;
    const Notice* chosen = &caller;
    if (header->overflow) {
        everything = EverythingNotice(caller.storeType, caller.storeId);
        chosen = &everything;
    }
    const Notice& n = *chosen;
    if (g_last.list == list && g_last.index < count && SameKey(RecordsOf(list)[g_last.index], n)) {
        MergeInto(&RecordsOf(list)[g_last.index], n);
        return;
    }
    bool found = false;
    WORD at = SearchRecord(list, count, n, &found);
    if (found) {
        MergeInto(&RecordsOf(list)[at], n);
        g_last = {list, at};
        return;
    }
    // This is the index the new record will have. If the insertion fails, the range and key checks
    // above keep a wrong index from being used.
    g_last = {list, at};
    const ChangeRecord r = RecordOf(n);
    if (WORD e = InsertElements(list, &r, at, 1)) {
        ReportError(e, nullptr, kLine + __LINE__);
        CollapseList(list);
        return;
    }
    // The insertion may move the block, so the header is fetched again. recordCount has to be
    // brought up to date because a flush takes 0 there as an empty list.
    header = HeaderOf(list);
    header->recordCount = CountOf(list);
}

WORD DocumentKindOfStore(WORD storeType) {
    switch (storeType) {
        case 26: return 1;
        case 30: return 2;
        case 21: return 3;
        default: return 0;
    }
}

// A store of type 30 has kind 2, so its id 0 becomes 0xFFFF, whereas id 0 of a store of type 26
// (kind 1) stays 0.
WORD NormalizeObjectIndex(WORD kind, WORD index) {
    return index == 0 && (kind == 0 || kind == 2 || kind == 3) ? 0xFFFF : index;
}

// Tells whether the batch holds a code that calls for an update of the OLE views. A cell change
// (2106) or everything changed (2095) does; a text change (2105) does not.
bool AnyWindowCode(BlockRef* copy) {
    const ChangeRecord* r = RecordsOf(copy);
    for (WORD i = 0, n = CountOf(copy); i < n; ++i) {
        DWORD c = r[i].code;
        if (c == 2095 || (c >= 2100 && c <= 2104) || c == 2106 || (c >= 2108 && c <= 2110) || c == 2115 ||
            c == 2116 || c == 2118 || c == 2126)
            return true;
    }
    return false;
}

void SendChangesToWindows(DocumentRecord* document, BlockRef* copy) {
    if (CountOf(copy) == 0) return;
    const SheetModelServices* s = SheetModel();
    if (!s) return;
    if (s->UpdateOleViews && AnyWindowCode(copy))
        if (WORD e = s->UpdateOleViews(document)) ReportError(e, nullptr, kLine + __LINE__);
    if (!s->NextDocumentWindow || !s->SendObjectMessage) return;
    WORD first = 0;
    for (void* w = s->NextDocumentWindow(document, nullptr); w; w = s->NextDocumentWindow(document, w)) {
        WORD e = s->SendObjectMessage(w, kChangeMessage, copy);
        // A failing window does not stop the others from getting the message. Once first is
        // non-zero, further failures go unreported.
        if (e && !first) first = ReportError(e, nullptr, kLine + __LINE__);
    }
}

void AddUniqueSheetId(std::vector<WORD>* list, WORD id) {
    for (WORD x : *list)
        if (x == id) return;
    list->push_back(id);
}

// The expansion of one listed sheet: its member sheets join the list once;
// a sheet already listed after the one being expanded is not descended into
// (it is expanded from its own place).
struct Expansion {
    std::vector<WORD>* list;
    size_t position;
};

ErrorCode ExpandMember(SheetCursor* cursor, void* context) {
    Expansion* x = static_cast<Expansion*>(context);
    std::vector<WORD>& list = *x->list;
    // With the list {5, 9}, sheet 9 is expanded first and may append its member 10. When 5 is
    // expanded next and the walk meets 9, that stands after position 0, so the walk is pruned
    // there and does not go through 10 again.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == cursor->sheet) return i <= x->position ? 0 : kWalkPrune;
    list.push_back(cursor->sheet);
    return 0;
}

void FireTransformEvents(DocumentRecord* document, WORD storeType, WORD storeId, std::vector<WORD>* sheets) {
    const SheetModelServices* s = SheetModel();
    if (sheets->empty() || !s || !s->OpenDocumentObject || !s->ReleaseDocumentObject) return;
    BlockRef* store = nullptr;
    if (WORD e = s->OpenDocumentObject(document, storeType, storeId, &store)) {
        ReportError(e, nullptr, kLine + __LINE__);
        return;
    }
    // Runs backwards because ExpandMember appends at the end: the indexes still to be handled keep
    // their meaning, and appended sheets are not expanded a second time.
    for (size_t i = sheets->size(); i-- > 0;) {
        Expansion x{sheets, i};
        if (ErrorCode e = ForEachSheetInTreeOf(store, (*sheets)[i], ExpandMember, nullptr, &x))
            ReportError(e, nullptr, kLine + __LINE__);
    }
    if (s->FireSheetEvents)
        if (WORD e = s->FireSheetEvents(store, sheets->data(), static_cast<WORD>(sheets->size()), kEventXFMod))
            ReportError(e, nullptr, kLine + __LINE__);
    s->ReleaseDocumentObject(store);
}

void UpdateOleObjects(DocumentRecord* document, WORD storeType, WORD storeId, const std::vector<WORD>& sheets) {
    const SheetModelServices* s = SheetModel();
    if (sheets.empty() || !s || !s->UpdateOleObjects || !s->OpenDocumentObject || !s->ReleaseDocumentObject) return;
    BlockRef* store = nullptr;
    WORD e = s->OpenDocumentObject(document, storeType, storeId, &store);
    if (!e) e = s->UpdateOleObjects(document, store, sheets.data(), static_cast<WORD>(sheets.size()));
    if (e) ReportError(e, nullptr, kLine + __LINE__);
    // The store is released whenever it was opened, also after a failed update.
    if (store) s->ReleaseDocumentObject(store);
}

void DispatchStoreChanges(DocumentRecord* document, BlockRef* copy) {
    WORD n = CountOf(copy);
    // Records are read by value: the event cells and OLE objects may move
    // blocks, never the copy itself.
    for (WORD i = 0; i < n;) {
        WORD storeType = RecordsOf(copy)[i].storeType, storeId = RecordsOf(copy)[i].storeId;
        // Two lists are needed because FireTransformEvents adds member sheets to the first, while
        // the OLE update gets just the sheets the records name.
        std::vector<WORD> transformed, ole;
        for (; i < n && RecordsOf(copy)[i].storeType == storeType && RecordsOf(copy)[i].storeId == storeId; ++i) {
            const ChangeRecord& r = RecordsOf(copy)[i];
            // Either flag puts the sheet in both lists. Records of everything changed carry no
            // flags, so they cause no transform event and no OLE object update here.
            if (r.flags) {
                AddUniqueSheetId(&transformed, r.sheetId);
                AddUniqueSheetId(&ole, r.sheetId);
            }
        }
        FireTransformEvents(document, storeType, storeId, &transformed);
        UpdateOleObjects(document, storeType, storeId, ole);
    }
}

// The targets of a notice: the store's document, or every open document.
template <typename F>
void ForEachTargetList(BlockRef* store, F f) {
    const SheetModelServices* s = SheetModel();
    if (!s || !s->ChangeListOfDocument) return;
    if (store) {
        // A notice is dropped without an error when its store has no document or the document has
        // no list.
        if (DocumentRecord* d = DocumentOfBlock(store))
            if (BlockRef* list = s->ChangeListOfDocument(d)) f(list);
        return;
    }
    if (!s->NextOpenDocument) return;
    for (DocumentRecord* d = s->NextOpenDocument(nullptr); d; d = s->NextOpenDocument(d))
        if (BlockRef* list = s->ChangeListOfDocument(d)) f(list);
}

bool IsScreenUpdatingOff() {
    const RecalcServices* r = Recalc();
    return r && r->IsScreenUpdatingOff && r->IsScreenUpdatingOff();
}

}  // namespace

ErrorCode CreateChangeList(BlockRef* parent, BlockRef** out) {
    ErrorCode e = CreateBlock(parent, out, kChangeListType, kNoId, kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    std::memset((*out)->address, 0, sizeof(ChangeListHeader));
    return 0;
}

ErrorCode ResetChangeList(BlockRef* list) {
    if (!IsBoundRef(list)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = SetElementCount(list, 0);
    // Cleared even when the resize failed, so flushes see an empty list. This also ends the
    // overflow state, and later notices keep their own codes again.
    std::memset(list->address, 0, sizeof(ChangeListHeader));
    return e;
}

// Wraps b as a notice so that CompareKey stays the one definition of the order; flags, bits and
// addresses play no part in it.
int CompareChangeRecords(const ChangeRecord& a, const ChangeRecord& b) {
    return CompareKey(a, Notice{b.code, b.storeType, b.storeId, b.sheetType, b.sheetId, 0, 0, nullptr});
}

ErrorCode NotifyChange(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, DWORD bits) {
    return NotifyChangeAt(code, store, sheetType, sheetId, nullptr, bits);
}

ErrorCode NotifyChangeAt(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, const ChangeAddress* address,
                         DWORD bits) {
    Notice n{code, store ? store->type : kNoStore, store ? store->id : kNoStore, sheetType, sheetId, 0, bits, address};
    // The flags come from the address alone, so a whole-sheet notice never leads to transform
    // events. On a foreign sheet, cell 2 in row 1 of kSectionSingleRows gets both bits, 1 | 2 = 3;
    // cell 0 of that row gets just 1.
    if (address) {
        if ((address->section == kSectionSingleRows && address->row == 1) || address->section == kSectionConnections)
            n.flags |= kChangeTransform;
        if (sheetType == kSheetForeign && address->section == kSectionSingleRows && address->row == 1 &&
            (address->cell == 2 || address->cell == 3))
            n.flags |= kChangeForeignSize;
    }
    CountSheetWrite();
    // Runs for each notice before any merging, so ten notices for one cell can queue ten events
    // yet leave a single record.
    FireChangeEvents(code, store, sheetId, address);
    ForEachTargetList(store, [&](BlockRef* list) { QueueInList(list, n); });
    g_changesPending = true;
    return 0;
}

ErrorCode NotifyChangeAtAddress(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, BYTE section, WORD row,
                                BYTE cell, DWORD bits) {
    ChangeAddress a{row, section, cell};
    return NotifyChangeAt(code, store, sheetType, sheetId, &a, bits);
}

ErrorCode NotifyCellChange(WORD code, const SheetCursor* cursor, DWORD bits) {
    if (!cursor) return 0;
    ChangeAddress a{cursor->row, cursor->section, cursor->cell};
    return NotifyChangeAt(code, cursor->store, cursor->sheetType, cursor->sheet, &a, bits);
}

// Delivers all that waits in the store's document, not just this notice, and does so even while
// screen updating is off. With a null store the notice is queued for every open document, but the
// flush gets no document and returns at once, so it waits for a later flush.
ErrorCode NotifyChangeNow(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, DWORD bits) {
    NotifyChange(code, store, sheetType, sheetId, bits);
    FlushDocumentChanges(store ? DocumentOfBlock(store) : nullptr, 0, nullptr);
    return 0;
}

ErrorCode NotifyCellChangeNow(WORD code, const SheetCursor* cursor, DWORD bits) {
    NotifyCellChange(code, cursor, bits);
    FlushDocumentChanges(cursor && cursor->store ? DocumentOfBlock(cursor->store) : nullptr, 0, nullptr);
    return 0;
}

// Sets *remaining to 1 when notices stay behind: held back, not copied, or still being raised
// after the last round. A missing document, service or list counts as nothing to do.
ErrorCode FlushDocumentChanges(DocumentRecord* document, int checked, int* remaining) {
    if (remaining) *remaining = 0;
    const SheetModelServices* s = SheetModel();
    if (!document || !s || !s->ChangeListOfDocument) return 0;
    BlockRef* list = s->ChangeListOfDocument(document);
    if (!IsBoundRef(list) || HeaderOf(list)->recordCount == 0) return 0;
    // 1181 records take 6 + 1181 * 52 = 61418 bytes and can be held back; with 1182 the list has
    // 61470 bytes and is delivered regardless.
    if (checked && IsScreenUpdatingOff() && list->size < kHoldBackLimit) {
        if (remaining) *remaining = 1;
        return 0;
    }
    for (int round = 0; round < kMaxDeliveryRounds; ++round) {
        if (HeaderOf(list)->recordCount == 0) return 0;
        BlockRef* copy = nullptr;
        // Copied before the reset, so a failed copy leaves the notices in the list for a later
        // flush.
        ErrorCode e = CopyBlock(GetApplicationStoreRoot(), &copy, list, kNoId, kNoIndex, nullptr);
        if (e) {
            if (remaining) *remaining = 1;
            return ReportError(e, nullptr, kLine + __LINE__);
        }
        // Has to stand between the copy and the delivery: a reset after the delivery would wipe
        // out the notices that the delivery itself raised.
        ResetChangeList(list);
        // A non-zero test result skips the windows and the OLE views, but the store changes below
        // are still dispatched.
        if (!s->DeliverToWindowsTest || s->DeliverToWindowsTest(document) == 0) SendChangesToWindows(document, copy);
        DispatchStoreChanges(document, copy);
        DeleteBlock(copy);
        ReleaseBlock(&copy, nullptr, 0);
    }
    // Notices raised by the tenth round's delivery: everything they name may
    // have changed; one notice of that stays for the next flush.
    if (HeaderOf(list)->recordCount != 0) {
        ResetChangeList(list);
        // This code also sets overflow, so until the next reset later notices are widened to
        // everything changed in their store.
        QueueInList(list, EverythingNotice(kNoStore, kNoStore));
        g_changesPending = true;
        if (remaining) *remaining = 1;
    }
    return 0;
}

void FlushAllChanges() {
    if (!g_changesPending) return;
    const SheetModelServices* s = SheetModel();
    if (s && s->NextOpenDocument)
        for (DocumentRecord* d = s->NextOpenDocument(nullptr); d; d = s->NextOpenDocument(d))
            FlushDocumentChanges(d, 0, nullptr);
    g_changesPending = false;
}

// Lets each document hold its list back while screen updating is off. The pending flag stays set
// as long as one document kept notices, so the next call tries again.
void FlushAllChangesChecked() {
    if (!g_changesPending) return;
    bool any = false;
    const SheetModelServices* s = SheetModel();
    if (s && s->NextOpenDocument)
        for (DocumentRecord* d = s->NextOpenDocument(nullptr); d; d = s->NextOpenDocument(d)) {
            int remaining = 0;
            FlushDocumentChanges(d, 1, &remaining);
            if (remaining) any = true;
        }
    g_changesPending = any;
}

bool AreChangesPending() { return g_changesPending; }
void SetChangesPending(bool pending) { g_changesPending = pending; }

namespace {

// Queues the event of an object of the store's document (a shape when
// sheetId names one), unless the document holds its events back.
void QueueChangeEvent(const SheetModelServices* s, BlockRef* store, WORD event, WORD kind, WORD sheetId,
                      const ChangeAddress* address) {
    DocumentRecord* document = DocumentOfBlock(store);
    if (!document || (s->AreDocumentEventsOff && s->AreDocumentEventsOff(document))) return;
    // The zeroing also covers referenceHeader, clearFlag and action, which are not filled in
    // below.
    ChangeEventBlock b{};
    b.event = event;
    b.object.document = s->DocumentHandle ? s->DocumentHandle(document) : 0;
    b.object.kind = kind;
    b.object.index = NormalizeObjectIndex(kind, store->id);
    b.object.subIndex = 0xFFFF;
    b.object.shapeId = sheetId;
    if (address) b.address = *address;
    else std::memset(&b.address, 0xFF, sizeof b.address);
    if (WORD e = QueueDeferredAction(s->DeliverAutomationEvent, &b, sizeof b, nullptr))
        ReportError(e, nullptr, kLine + __LINE__);
}

}  // namespace

void FireChangeEvents(WORD code, BlockRef* store, WORD sheetId, const ChangeAddress* address) {
    const SheetModelServices* s = SheetModel();
    if (!s || !s->AreAutomationEventsRegistered || !s->DeliverAutomationEvent || !store) return;
    if (!s->AreAutomationEventsRegistered()) return;
    // An event of 0 means that this pair of store type and code raises none. On types 21, 26 and
    // 30 only a cell change with an address does, so a whole-sheet notice with the same code
    // queues nothing.
    WORD event = 0, kind = 0;
    switch (store->type) {
        case 21:
        case 26:
        case 30:
            kind = DocumentKindOfStore(store->type);
            if (code == kChangeCell && address) event = 0x2800;
            break;
        case 29:
            kind = 2;
            if (code == kChangeObjectName || code == kChangePage) event = 0x2008;
            if (code == kChangeMasterAdded) event = 0x8008;
            break;
        case 39:
            kind = 3;
            if (code == kChangePage) event = 0x2010;
            break;
        default: break;
    }
    if (!event) return;
    // Event 0x2800 names the changed sheet; the others concern the store itself and carry 0xFFFF
    // instead.
    QueueChangeEvent(s, store, event, kind, event == 0x2800 ? sheetId : kNoEventSheet, address);
}

// The event code is taken as given and bypasses the change lists, so it neither sets
// g_changesPending nor waits for a flush.
void FireShapeEvent(WORD event, BlockRef* store, WORD sheetId) {
    const SheetModelServices* s = SheetModel();
    if (!s || !s->AreAutomationEventsRegistered || !s->DeliverAutomationEvent || !store) return;
    if (!s->AreAutomationEventsRegistered()) return;
    if (store->type != 21 && store->type != 26 && store->type != 30) return;
    QueueChangeEvent(s, store, event, DocumentKindOfStore(store->type), sheetId, nullptr);
}
