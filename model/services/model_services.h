// What the shape model asks of the subsystems built after it: the open
// documents and their change lists, the windows of a document, the OLE
// server's views and objects, Automation's events and the event cells. Each
// later subsystem fills in its part at start-up. With nothing registered a
// call does what the program does with nothing there: no document is open,
// no window, OLE object or event sink is told, no event cell runs.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/actions/action_queue.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

struct SheetModelServices {
    // The open documents in list order: the first after previous (null: the
    // first one); null at the end.
    DocumentRecord* (*NextOpenDocument)(DocumentRecord* previous);
    // The document's change list (store type 260), kept open with the
    // document; null when it has none.
    BlockRef* (*ChangeListOfDocument)(DocumentRecord* document);
    // The document's deliver-to-windows test: 0 when its windows are sent
    // the change list.
    int (*DeliverToWindowsTest)(DocumentRecord* document);
    // Opens the document's store block of the type with the entry id, handed
    // back to ReleaseDocumentObject; non-zero when it cannot be opened.
    WORD (*OpenDocumentObject)(DocumentRecord* document, WORD storeType, WORD storeId, BlockRef** out);
    void (*ReleaseDocumentObject)(BlockRef* object);
    // The 32-bit handle that stands for the document in an object reference.
    DWORD (*DocumentHandle)(DocumentRecord* document);
    // Whether the document's event-off mark is set.
    bool (*AreDocumentEventsOff)(DocumentRecord* document);

    // The document's windows with a window object, in the order of its
    // window ring: the one after previous (null: the first); null at the end.
    void* (*NextDocumentWindow)(DocumentRecord* document, void* previous);
    // Sends an internal message with a block reference to a window object.
    WORD (*SendObjectMessage)(void* windowObject, UINT message, BlockRef* parameter);

    // The OLE server side: brings the document's linked and embedded views
    // up to date; brings the OLE objects of the listed sheets up to date.
    WORD (*UpdateOleViews)(DocumentRecord* document);
    WORD (*UpdateOleObjects)(DocumentRecord* document, BlockRef* store, const WORD* sheets, WORD count);

    // Automation: whether any event sink is registered, and the deferred
    // action that delivers one queued event (its 28-byte ChangeEventBlock).
    bool (*AreAutomationEventsRegistered)();
    QueuedActionHandler DeliverAutomationEvent;

    // The event cells: runs the cell of the event (1: EventXFMod) of each
    // listed sheet of the store.
    WORD (*FireSheetEvents)(BlockRef* store, const WORD* sheets, WORD count, WORD event);

    // Layers: the layer state byte of the cursor's sheet (0x33 on no layer),
    // and taking it off every layer.
    BYTE (*GetLayerState)(SheetCursor* sheet);
    WORD (*TakeOffAllLayers)(SheetCursor* sheet, UndoLog* undoLog);

    // The document that owns a store (a page's, a master's or its own sheet
    // store): its master list, whose children by entry id are the masters'
    // stores, and its own sheet store, which holds the styles. Null when the
    // store belongs to no open document.
    BlockRef* (*MasterListOfStore)(BlockRef* store);
    BlockRef* (*StyleStoreOfStore)(BlockRef* store);
};

void RegisterSheetModelServices(const SheetModelServices* services);

// The shape model's own answers for the layer slots (model/shapes/layers):
// the combined layer state of the sheet (0x33 on no layer, or when it cannot
// be read), and taking the sheet off every layer.
BYTE ShapeLayerStateOf(SheetCursor* sheet);
ErrorCode TakeShapeOffAllLayers(SheetCursor* cursor, UndoLog* undoLog);
const SheetModelServices* SheetModel();
