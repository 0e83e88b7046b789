// What layers, selections, protection and the connector queries ask of the
// subsystems built after the shape model: the drawing windows (shape kinds,
// the connector master), the documents (selection protection, the windows
// that show a shape, the document of an object), the OLE objects and the
// frame's record of the current master selection. Each later subsystem fills
// in its part at start-up. With nothing registered: a shape has kind 0, no
// document protects selection, no window or OLE object is open, no stencil
// selection is current and no connector master can be found.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;

// The frame's record of which stencil window holds the current master
// selection of any running copy (0 for none) and that selection's kind word.
struct CurrentMasterSelection {
    DWORD window;
    WORD kindWord;
};

struct ShapeEditingServices {
    // The shape kind code of the cursor's sheet (4 one-dimensional shape, 5
    // two-dimensional shape, 6 and 7 groups, 1-3 guides, 9, 11, 13, 15
    // foreign objects, 16 page).
    WORD (*GetShapeKindCode)(SheetCursor* sheet);
    // Whether the document that owns the store protects its shapes' selection.
    bool (*ProtectsSelection)(BlockRef* store);
    // Closing what shows a shape before it is deleted.
    void (*CloseOleObjectsUnder)(BlockRef* store, WORD sheet);
    void (*CloseWindowsShowing)(BlockRef* store, WORD sheet);
    // The frame's current master selection (message 2207 keeps it).
    CurrentMasterSelection (*GetCurrentMasterSelection)();
    DocumentRecord* (*DocumentOfObject)(BlockRef* object);
    // Finds the document's connector master of the kind: its document, id
    // and kind word. Non-zero when there is none.
    WORD (*GetConnectorMaster)(DocumentRecord* document, WORD connectorKind, DocumentRecord** masterDocument,
                               WORD* masterId, WORD* kindWord);
};

void RegisterShapeEditingServices(const ShapeEditingServices* services);
const ShapeEditingServices* ShapeEditing();
