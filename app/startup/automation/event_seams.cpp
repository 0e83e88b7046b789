/*
 * Connects the code that changes documents, windows, sheets and shapes to the Automation events by
 * putting functions into the service tables which that code calls. Tables complete in themselves
 * are constants and are registered by InstallAutomationEventSeams. Tables that modules have
 * already registered are handled by JoinAutomationEventSlots: it copies each into a global here,
 * replaces some entries and registers the copy, so it must run after those modules. The small
 * adapters turn a store into the kind and id that the firing functions take, and fire nothing for
 * a store without a kind. The slot functions at the end serve tables built in other start-up
 * files.
 */
#include "app/startup/automation/event_seams.h"

#include "automation/events/event_objects.h"
#include "automation/events/event_store.h"
#include "automation/events/events.h"
#include "automation/base/model_objects.h"
#include "core/store/block_ref.h"
#include "document/documents/document_record.h"
#include "document/document_links.h"
#include "document/document_services.h"
#include "document/merge/merge_services.h"
#include "document/open/open_services.h"
#include "drawwin/commands/delete_object.h"
#include "geometry/shapes/geometry_services.h"
#include "model/masters/master_services.h"
#include "model/services/model_services.h"
#include "model/shapes/selection_blocks.h"
#include "ole/document_adapters.h"
#include "ole/document_server.h"
#include "ole/container/container_services.h"
#include "ole/objects/document_object.h"
#include "ole/modal_state.h"
#include "shell/actions/formula_actions.h"
#include "shell/commands/file_commands.h"
#include "shell/documents/document_open.h"
#include "shell/tracking/inplace_border.h"
#include "shell/windows/program_windows.h"
#include "sheet/status_bar.h"

namespace {

// The kind of a page's, a master's or the styles' store (0 for others).
WORD KindOfStore(const BlockRef* store) {
    // A null store is switched on as type 0 instead of being dereferenced. Callers take a result
    // of 0 as the sign to fire nothing, and test it before they read the store's id.
    switch (store ? store->type : 0) {
    case kPartPage: return 3;
    case kPartMaster: return 2;
    case kPartStyleList: return 1;
    default: return 0;
    }
}

// The table passes a DWORD code and a WORD flag; the code keeps its low 16 bits and any nonzero
// flag becomes true.
void WindowEvent(HWND view, DWORD code, WORD flag) { FireWindowEvent(view, static_cast<WORD>(code), flag != 0); }
void DocumentEvent(DocumentRecord* document, WORD code) { FireDocumentEvent(document, code, true); }

bool DocumentListens(DocumentRecord* document, WORD event) { return CountDocumentEntries(document, event) > 0; }
// A null selection, or one whose store has no kind, returns before store->id is read. The text
// must be set before the event is fired, and the last argument is true only when there is no text.
void SelectionEvent(BlockRef* selection, WORD event, const char* text) {
    BlockRef* store = selection ? SelectionStore(selection) : nullptr;
    const WORD kind = KindOfStore(store);
    if (!kind) return;
    if (text) SetEventInfoText(text);  // what the deletion tells beside the event ("/shapes=...")
    FireSelectionEvent(DocumentOfObject(store), kind, store->id, event, text == nullptr);
}

const WindowEventServices kWindowEvents = {&WindowEvent, [](WORD code) { FireApplicationEvent(code, true); }};
const ShapeDeleteEventServices kDeleteEvents = {&DocumentListens, &SelectionEvent};
const InPlaceBorderServices kBorder = {&ContainerClipRect};
// The subjects of events are the model's objects, made by their factories.
const EventSubjectServices kSubjects = {&MakeEventSubject};
const ModalStateServices kModal = {[](WORD code) { FireApplicationEvent(code, true); }, nullptr};

// Master and page events of a store's item, and shape events of its shapes.
void MergeEvent(BlockRef* object, WORD sheet, DWORD code) {
    // The item's number goes to a different argument by case. Item 5 of a master list fires as
    // kind 2, id 5, shape 0; item 5 of a page with id 4 fires as kind 3, id 4, shape 5.
    if (!object) return;
    DocumentRecord* document = DocumentOfObject(object);
    if (object->type == kPartMasterList) {
        FireMasterEvent(document, 2, sheet, 0, static_cast<WORD>(code), true);
        return;
    }
    if (const WORD kind = KindOfStore(object))
        FireObjectEvent(document, kind, object->id, sheet, static_cast<WORD>(code), true);
}

// Fires event 0x8040 with the store's kind and id and the new shape's id. A null store or one of
// another type is skipped, and its document is then not looked up.
void ShapeAdded(BlockRef* store, WORD shape) {
    if (const WORD kind = KindOfStore(store)) FireObjectEvent(DocumentOfObject(store), kind, store->id, shape, 0x8040, true);
}

WORD CommandLineOf(const ObjectRef* object, char* buffer, int size) {
    // Without an object the command line is still built, with no document, kind 0, index 0xFFFF
    // and shape 0.
    if (!object) return BuildAddonCommandLine(nullptr, 0, 0xFFFF, 0, 0xFF, 0xFFFF, 0xFF, false, buffer, size);
    return BuildAddonCommandLine(DocumentOfHandle(object->document), object->kind, object->index, object->shapeId,
                                 0xFF, 0xFFFF, 0xFF, false, buffer, size);
}

// The joined copies live at file scope because their addresses are handed to the registration
// functions and must stay valid after JoinAutomationEventSlots returns.
MasterServices g_masters{};
GeometryModelServices g_geometry{};
FileSaveServices g_saves{};
SheetModelServices g_sheetModel{};
FormulaActionServices g_formulaActions{};
DocumentOpenServices g_documentOpens{};
StatusBarServices g_statusBar{};
}  // namespace

void InstallAutomationEventSeams() {
    RegisterEventBlockTypes();  // the stored event lists of documents, pages and masters
    RegisterWindowEventServices(&kWindowEvents);
    RegisterShapeDeleteEventServices(&kDeleteEvents);
    RegisterInPlaceBorderServices(&kBorder);
    RegisterModalStateServices(&kModal);
    RegisterEventSubjectServices(&kSubjects);
    InstallModalState();
    InstallEventServices();  // events flow while the Automation session is open
}

void JoinAutomationEventSlots() {
    // Each block below follows this pattern: nothing happens if no table is registered or if the
    // registered one is already the copy here, so a repeated call does not copy a table onto
    // itself. Copying the whole table first keeps the entries that are not replaced. The copy is a
    // snapshot: a later change to the module's own table does not reach it.
    if (const MasterServices* m = MasterSvc(); m && m != &g_masters) {
        g_masters = *m;
        // The casts to void give both branches the same type and drop whatever the calls return.
        g_masters.SuspendAutomationEvents = [](bool suspend) { suspend ? (void)SuspendEvents() : (void)ResumeEvents(); };
        RegisterMasterServices(&g_masters);
    }
    if (const GeometryModelServices* g = GeometryServices(); g && g != &g_geometry) {
        g_geometry = *g;
        g_geometry.SuspendEvents = &SuspendEvents;
        g_geometry.ResumeEvents = [] { ResumeEvents(); };
        g_geometry.FireShapeAdded = &ShapeAdded;
        RegisterGeometryModelServices(&g_geometry);
    }
    if (const FileSaveServices* f = FileSaves(); f && f != &g_saves) {
        g_saves = *f;
        g_saves.FireDocumentEvent = &DocumentEvent;
        // The embedding session and the save into the container (OLE).
        g_saves.HasEmbeddingSession = &HasEmbeddingSession;
        g_saves.SessionMaySave = &EmbeddingSessionMaySave;
        g_saves.SessionSave = &EmbeddingSessionSave;
        g_saves.SaveIntoContainer = &SaveIntoContainer;
        RegisterFileSaveServices(&g_saves);
    }
    if (const SheetModelServices* s = SheetModel(); s && s != &g_sheetModel) {
        g_sheetModel = *s;
        // Events count as off for a null document, a closing one, or while events are suspended.
        // The null test must stay first, since the next one reads the document.
        g_sheetModel.AreDocumentEventsOff = [](DocumentRecord* d) { return !d || d->closing || AreEventsSuspended(); };
        g_sheetModel.AreAutomationEventsRegistered = &HasRegisteredEvents;
        g_sheetModel.DeliverAutomationEvent = &FireStoredEvent;
        g_sheetModel.UpdateOleObjects = &UpdateOleObjects;  // resized shapes' objects that recompose
        g_sheetModel.UpdateOleViews = &UpdateOleViews;      // the embedded drawings' containers
        RegisterSheetModelServices(&g_sheetModel);
    }
    if (const FormulaActionServices* a = FormulaActions(); a && a != &g_formulaActions) {
        g_formulaActions = *a;
        g_formulaActions.BuildAddonCommandLine = &CommandLineOf;
        RegisterFormulaActionServices(&g_formulaActions);
    }
    if (const DocumentOpenServices* o = GetDocumentOpenServices(); o && o != &g_documentOpens) {
        g_documentOpens = *o;
        g_documentOpens.FireDocumentAdded = &DocumentEvent;
        RegisterDocumentOpenServices(&g_documentOpens);
    }
    if (const StatusBarServices* b = RegisteredStatusBarServices(); b && b != &g_statusBar) {
        g_statusBar = *b;
        // The table's first argument is ignored; the in-place state is asked for at each call, so
        // the text goes to the one current then.
        g_statusBar.SetContainerStatusText = [](void*, const char* text) {
            SetContainerStatusText(CurrentInPlaceState(), text);
        };
        RegisterStatusBarServices(&g_statusBar);
    }
}

void FireDocumentEventSlot(DocumentRecord* document, WORD code) { FireDocumentEvent(document, code, true); }
// Passes true as the flag, where WindowEvent passes on the flag its caller gave.
void FireWindowEventSlot(HWND window, WORD code) { FireWindowEvent(window, code, true); }
// Style events go to the styles' lists (kind 1), page events to the pages'.
void FireStyleEventSlot(DocumentRecord* document, WORD style, DWORD event) {
    // The store id is fixed at 0 and the style takes the place a shape has in page events, so
    // style 3 fires as kind 1, id 0, item 3.
    FireObjectEvent(document, 1, 0, style, static_cast<WORD>(event), true);
}
void FirePageEventSlot(BlockRef* sheet, WORD event) {
    // The sheet's own id is the subject and the shape is 0: a page with id 4 fires as kind 3, id
    // 4. A null sheet fires nothing.
    if (const WORD kind = KindOfStore(sheet)) FireMasterEvent(DocumentOfObject(sheet), kind, sheet->id, 0, event, true);
}

// Sets just these four entries and leaves the rest of the caller's table alone; the pointer must
// not be null. It only stores function addresses, so it can run while a static table is being
// built, before the events are installed. HasEvents ignores its block and gives one answer for all
// of them.
void FillMergeEventSlots(MergeServices* s) {
    s->HasEvents = [](BlockRef*) { return HasRegisteredEvents(); };
    s->FireEvent = &MergeEvent;
    s->SuspendEvents = [] { SuspendEvents(); };
    s->ResumeEvents = [] { ResumeEvents(); };
}
