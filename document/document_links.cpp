/*
 * Joins the documents to the shape model, masters, styles, event cells and action functions by
 * filling service tables with small adapters. The adapters mostly translate between a store and
 * its document, or fit a caller's callback to the walk of ForEachDocumentSheet, which also passes
 * an undo argument. The tables are constants of this code, and InstallDocumentLinks registers
 * their addresses; until then the other subsystems cannot reach these functions through them.
 * RemoveDocumentLinks withdraws the tables in reverse order.
 */
#include "document/document_links.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/document_undo.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "formula/eval/cell_entries.h"
#include "formula/events/action_functions.h"
#include "formula/events/event_cells.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "geometry/shapes/frame_fit.h"
#include "model/masters/master_replay.h"
#include "model/masters/master_services.h"
#include "model/commands/style_commands.h"
#include "model/masters/sheet_styles.h"
#include "model/services/model_services.h"
#include "model/shapes/group_refit.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/locale.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/handler_chain.h"

namespace {

BlockRef* StyleStoreOf(DocumentRecord* document) { return document ? document->styleList : nullptr; }

const SheetStoreServices kSheetStores = {StyleStoreOf};

// Carries the caller's callback and its context through the walk's single context pointer. It
// lives on the stack of ForEachSheetStoreOf, so it is valid only while that walk runs.
struct StoreWalk {
    WORD (*callback)(BlockRef* sheetStore, void* context);
    void* context;
};

ErrorCode EachSheetStore(void* context, BlockRef* store, int undo) {
    auto* w = static_cast<StoreWalk*>(context);
    // Calls with undo set are answered with 0 and never reach the caller's callback, which has no
    // argument to tell them apart.
    return undo ? 0 : w->callback(store, w->context);
}

WORD ForEachSheetStoreOf(BlockRef* store, WORD mask, WORD (*callback)(BlockRef*, void*), void* context) {
    if (!store || !callback) return kErrNullRef;
    StoreWalk walk{callback, context};
    return ForEachDocumentSheet(store, mask, EachSheetStore, &walk);
}

// A store that belongs to no document gives 0, because DocumentHandleOf accepts null.
DWORD HandleOfStore(BlockRef* store) { return DocumentHandleOf(DocumentOfObject(store)); }

// The styles whose cells the list records (sheet entries of the style
// store) reach their users, each with every group it supplies.
WORD PropagateRecordedStyles(BlockRef* store, BlockRef* list, UndoLog*) {
    DocumentRecord* document = DocumentOfObject(store);
    if (!document || !list) return kErrNullRef;
    const DWORD count = GetElementCount(list);
    std::vector<CellEntry> entries(count);
    // An empty list skips the read, finds no styles and ends with 0.
    if (count && ReadElements(list, entries.data(), 0, static_cast<WORD>(count)) != 0) return kErrNullRef;
    std::vector<WORD> styles;
    // Several cells of one style may have been recorded, but the style is to be spread once.
    // Entries for sheets 5, 7 and 5 give the list 5, 7, in order of first appearance.
    for (const CellEntry& e : entries)
        if (e.kind == kCellEntryKindSheet && std::find(styles.begin(), styles.end(), e.sheet) == styles.end())
            styles.push_back(e.sheet);
    // The first failure ends the loop; the styles handled before it have already reached their
    // users.
    for (WORD style : styles)
        if (ErrorCode e = PropagateStyleChange(document, style, kStyleGroupLine | kStyleGroupFill | kStyleGroupText))
            return e;
    return 0;
}

WORD ReplayRecordedMasterChanges(BlockRef* store, BlockRef* list, UndoLog* undoLog) {
    DocumentRecord* document = DocumentOfObject(store);
    return document ? ReplayMasterChangesOnPages(list, document, undoLog) : kErrNullRef;
}

// Foreign objects that open on a double click are OLE's.
EventCellServices MakeEventCells() {
    EventCellServices s{};
    s.ForEachDocumentSheet = ForEachSheetStoreOf;
    s.DocumentHandleOfStore = HandleOfStore;
    s.PropagateStyleList = PropagateRecordedStyles;
    s.ReplayMasterChangesOnPages = ReplayRecordedMasterChanges;
    return s;
}
const EventCellServices kEventCells = MakeEventCells();

struct PageSearch {
    const char* name;
    WORD page;
};

}  // namespace

// Compares names without regard to case, so "PLAN" finds a page called "Plan". When no page
// matches it returns 1 and leaves *pageId as it was.
WORD FindPageByName(BlockRef* store, const char* name, WORD* pageId) {
    if (!store || !name || !pageId) return kErrNullRef;
    // 0xFFFF stands for "not found yet" during the walk and is tested again after it.
    PageSearch search{name, 0xFFFF};
    ForEachDocumentSheet(store, kAllPages, [](void* context, BlockRef* page, int undo) -> ErrorCode {
        auto* s = static_cast<PageSearch*>(context);
        char text[64] = {};
        // Returning 0 lets the walk go on after a hit without treating it as an error, while the
        // test of s->page keeps the first match. A page whose name cannot be read is passed over.
        if (undo || s->page != 0xFFFF || GetObjectName(page, text, sizeof text) != 0) return 0;
        if (lstrcmpiA(text, s->name) == 0) s->page = page->id;
        return 0;
    }, &search);
    // An unreadable name is no failure of the search, so nothing it may have reported is left in
    // the trace.
    ClearErrorTrace();
    if (search.page == 0xFFFF) return 1;
    *pageId = search.page;
    return 0;
}

namespace {

const ActionFunctionServices kActionFunctions = {FindPageByName};



// Besides the callback and its context, this carries the pass, so that the callback can tell a
// page from a master.
struct StorePass {
    DocumentStoreWalk callback;
    void* context;
    WORD pass;
};

// The documents' walk also calls back to take a pass back after a failure:
// the shape model's walks have nothing to take back.
ErrorCode EachStore(void* context, BlockRef* store, int undo) {
    auto* p = static_cast<StorePass*>(context);
    return undo ? 0 : p->callback(store, p->pass, p->context);
}

}  // namespace

ErrorCode WalkDocumentStores(DocumentRecord* document, WORD passMask, DocumentStoreWalk callback, void* context) {
    if (!document || !document->root || !callback) return kErrNullRef;
    // The order is fixed whatever the mask: pages, then masters, then the document's own store. A
    // mask of kStorePassMasters | kStorePassOwn skips the pages and keeps the rest in that order.
    // The first error ends the whole walk.
    const struct {
        WORD pass;
        WORD flags;
    } passes[] = {{kStorePassPages, kAllPages}, {kStorePassMasters, kSheetsMasters}};
    for (const auto& p : passes) {
        if (!(passMask & p.pass)) continue;
        StorePass walk{callback, context, p.pass};
        if (ErrorCode e = ForEachDocumentSheet(document->root, p.flags, EachStore, &walk)) return e;
    }
    // The document's own sheets are a single store, so the callback is called directly and its
    // result returned. A document without one counts as success.
    if ((passMask & kStorePassOwn) && document->styleList)
        return callback(document->styleList, kStorePassOwn, context);
    return 0;
}

// Null asks for the first document, so a caller starts with null and passes back each result until
// it gets null.
DocumentRecord* NextOpenDocumentOf(DocumentRecord* previous) {
    return previous ? NextDocument(previous) : FirstDocument();
}

BlockRef* ChangeListOfDocument(DocumentRecord* document) {
    if (!document) return nullptr;
    // The list is made on the first request and kept in the document, so later calls return the
    // same one. If creation fails the field is set back to null, and the next request tries again.
    if (!document->changeList && CreateChangeList(nullptr, &document->changeList) != 0) document->changeList = nullptr;
    return document->changeList;
}

WORD OpenPartOfDocument(DocumentRecord* document, WORD type, WORD id, BlockRef** out) {
    return OpenDocumentObject(document, type, id, out);
}

void ReleasePartOfDocument(BlockRef* part) {
    // Only this function's copy of the pointer is passed on, so the caller's own pointer keeps its
    // old value and must not be used afterwards.
    if (part) ReleaseBlock(&part, nullptr, 0);
}

DWORD DocumentHandleOf(DocumentRecord* document) {
    DWORD h = 0;
    const BlockRef* root = document ? document->root : nullptr;
    // A missing document, a root without data or a root too short for the field all give 0. The
    // bytes are copied because the field need not be aligned.
    if (root && root->address && root->size >= kRootRecordHandle + sizeof h)
        std::memcpy(&h, root->address + kRootRecordHandle, sizeof h);
    return h;
}

DocumentRecord* DocumentOfHandle(DWORD handle) {
    // DocumentHandleOf returns 0 for a document without a handle, so a search for 0 would match
    // such a document by mistake.
    if (!handle) return nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (DocumentHandleOf(d) == handle) return d;
    return nullptr;
}

namespace {

// The windows of a document as the shape model walks them, and a message to one.
void* NextDocumentWindowObject(DocumentRecord* document, void* previous) {
    // The document matters only on the first call; after that the walk continues from the previous
    // record.
    DocWindowRecord* r = previous ? NextWindowOfDocument(static_cast<DocWindowRecord*>(previous))
                                  : FirstWindowOfDocument(document);
    while (r && !r->window) r = NextWindowOfDocument(r);
    return r;
}

WORD SendToWindowObject(void* windowObject, UINT message, BlockRef* parameter) {
    const auto* record = static_cast<DocWindowRecord*>(windowObject);
    // A null object or a record without a window gives 0 and nothing is sent.
    return record && record->window ? SendObjectMessage(record->window, message, parameter) : 0;
}

// What the shape model asks of the documents; OLE and Automation come with
// their subsystems.
SheetModelServices MakeSheetModelServices() {
    // Zeroed first, so the services left to other subsystems are null in this table.
    SheetModelServices s{};
    s.NextOpenDocument = NextOpenDocumentOf;
    s.ChangeListOfDocument = ChangeListOfDocument;
    s.OpenDocumentObject = OpenPartOfDocument;
    s.ReleaseDocumentObject = ReleasePartOfDocument;
    s.DocumentHandle = DocumentHandleOf;
    s.FireSheetEvents = FireStoreSheetEvents;
    s.MasterListOfStore = MasterListOfObject;
    s.StyleStoreOfStore = GetDocumentSheetStore;
    s.GetLayerState = ShapeLayerStateOf;
    s.TakeOffAllLayers = TakeShapeOffAllLayers;
    s.NextDocumentWindow = NextDocumentWindowObject;
    s.SendObjectMessage = SendToWindowObject;
    return s;
}
const SheetModelServices kSheetModel = MakeSheetModelServices();

// The masters' walks of a document's stores, a sheet's local points in its
// parent, the group refit.
MasterServices MakeMasterServices() {
    MasterServices s{};
    s.ForEachDocumentStore = WalkDocumentStores;
    s.LocalToParent = ShapeLocalToParent;
    s.UpdateGroupShape = UpdateGroupShapeAt;
    return s;
}
const MasterServices kMasterServices = MakeMasterServices();

// The style commands' defaults and protection are the document root's;
// start-up adds the style sheets' events (InstallStyleSeams).
const StyleCommandServices kStyleCommands = {nullptr, GetDefaultStyles, SetDefaultStyles, AreDocumentStylesProtected};

}  // namespace

const StyleCommandServices& DocumentStyleCommandServices() { return kStyleCommands; }

void InstallDocumentLinks() {
    RegisterSheetModelServices(&kSheetModel);
    RegisterMasterServices(&kMasterServices);
    RegisterSheetStoreServices(&kSheetStores);
    RegisterEventCellServices(&kEventCells);
    RegisterActionFunctionServices(&kActionFunctions);
    RegisterStyleCommandServices(&kStyleCommands);
    RegisterDocumentUndoEntries();
}

void RemoveDocumentLinks() {
    // Null takes a table out again. The tables are constants, so there is nothing to free, and
    // InstallDocumentLinks can register them once more.
    RegisterStyleCommandServices(nullptr);
    RegisterActionFunctionServices(nullptr);
    RegisterEventCellServices(nullptr);
    RegisterSheetStoreServices(nullptr);
    RegisterMasterServices(nullptr);
    RegisterSheetModelServices(nullptr);
}
