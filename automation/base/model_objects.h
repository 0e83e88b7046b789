// The factories of the document model's Automation objects, reached through
// one table so that an object can hand out another without linking against
// its code: each object type's own install function fills its slots, and
// InstallModelObjectFactories fills them all at start-up. An empty slot
// answers 1212 "Cannot create object.". Each factory reuses a live object
// of the same type and key for the same controlling unknown (Selection
// objects excepted), so a client asking twice gets the same object.
#pragma once

#include <cstddef>

#include "platform/com/unknown.h"
#include "platform/oleaut/dispatch.h"
#include "platform/types.h"

struct BlockRef;

// The 22-byte reference of a thing inside a document, laid out as a request
// record so that it can be sent as it stands: the size and the caller
// session (both written by the request road), then the object reference.
#pragma pack(push, 1)
struct ObjectReference {
    WORD size = 0;
    DWORD session = 0;
    DWORD document = 0;      // the document's reference in request records
    WORD kind = 0;           // 1 the document's own sheet (styles), 2 a master, 3 a page, 0 none
    WORD index = 0xFFFF;     // the page or master; 0xFFFF none
    WORD subIndex = 0xFFFF;  // the containing group's shape id; 0xFFFF the top level
    WORD shapeId = 0xFFFF;   // 0xFFFF none, 0 the page's or master's own sheet
    WORD selectClear = 0;    // parameters of the select request, 0 when stored
    WORD selectAction = 0;
};
#pragma pack(pop)
static_assert(sizeof(ObjectReference) == 22);
static_assert(offsetof(ObjectReference, document) == 6);
static_assert(offsetof(ObjectReference, kind) == 10);
static_assert(offsetof(ObjectReference, index) == 12);
static_assert(offsetof(ObjectReference, subIndex) == 14);
static_assert(offsetof(ObjectReference, shapeId) == 16);

// A reference to the document alone, and to one of its pages or masters.
ObjectReference DocumentReference(DWORD document);
ObjectReference PartReference(DWORD document, WORD kind, WORD index);
// Document, kind, index, sub-index and shape id equal.
bool SameReference(const ObjectReference& a, const ObjectReference& b);

// A factory of one object type: the object of the reference (made or the
// live one reused), asked for the interface; a non-null outer unknown may
// ask only for IUnknown. 0, or an error code (1212 when it cannot be made).
using ReferenceFactory = WORD (*)(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);

struct ModelObjectFactories {
    ReferenceFactory MakeDocument;  // the reference's document
    WORD (*MakeDocuments)(REFIID iid, IUnknown* outer, void** out);
    ReferenceFactory MakePages;    // the reference's document
    ReferenceFactory MakeMasters;  // the reference's document
    ReferenceFactory MakePage;     // kind 3, the page's index
    ReferenceFactory MakeMaster;   // kind 2, the master's index
    ReferenceFactory MakeShape;    // a shape, or shape id 0 the page's or master's sheet
    ReferenceFactory MakeShapes;   // the shapes of the group in the sub-index (0xFFFF or 0 the top level)
    // The cell at section, row and column of the reference's sheet.
    WORD (*MakeCell)(const ObjectReference& reference, WORD section, WORD row, WORD column, REFIID iid,
                     IUnknown* outer, void** out);
    // A snapshot of the selection block shown in the window (0 none); never reused.
    WORD (*MakeSelection)(BlockRef* selection, HWND window, REFIID iid, IUnknown* outer, void** out);
    ReferenceFactory MakeStyle;   // kind 1, the style's sheet id as shape id
    ReferenceFactory MakeStyles;  // the reference's document
    ReferenceFactory MakeFonts;   // the reference's document
    ReferenceFactory MakeColors;  // the reference's document
    WORD (*MakeWindow)(HWND window, REFIID iid, IUnknown* outer, void** out);
    ReferenceFactory MakeChars;     // the whole text of the reference's shape
    ReferenceFactory MakeConnects;  // the glue of the reference's shape, as it is when made
    // The layer of the name on the page or master of the reference (kind and index).
    WORD (*MakeLayer)(const ObjectReference& reference, const char* name, REFIID iid, IUnknown* outer, void** out);
    ReferenceFactory MakeLayers;  // the layers of the reference's page or master
};

// The table the install functions fill.
ModelObjectFactories& ModelFactories();
// Fills every object type's slots (start-up).
void InstallModelObjectFactories();
// Empties the table (tests).
void ClearModelObjectFactories();

// The factories as the objects call them, for IDispatch without an outer
// unknown; 1212 for an empty slot.
WORD MakeModelDispatch(ReferenceFactory factory, const ObjectReference& reference, IDispatch** out);
WORD MakeDocumentsDispatch(IDispatch** out);
WORD MakeCellDispatch(const ObjectReference& reference, WORD section, WORD row, WORD column, IDispatch** out);
WORD MakeSelectionDispatch(BlockRef* selection, HWND window, IDispatch** out);
WORD MakeWindowDispatch(HWND window, IDispatch** out);

class AutomationObject;

// What the factories share. The live object of the type whose controlling
// unknown is the outer (the object itself without one) and that the test
// accepts for the key: true when one was found, with *error the answer
// (0, or 1212 when an outer asks for another interface than IUnknown or the
// interface is refused). False when none lives (and without a session).
using LiveObjectTest = bool (*)(AutomationObject* object, const void* key);
bool ReuseLiveObject(DWORD objectType, IUnknown* outer, LiveObjectTest same, const void* key, REFIID iid,
                     void** out, WORD* error);
// Publishes a newly made object (null: out of memory) and asks it for the
// interface; a failure destroys it and answers 1212.
WORD PublishNewObject(AutomationObject* made, REFIID iid, void** out);

// The subject of an event: the object (Document, Master, Page, Shape,
// Style, Cell or Window) that the scope names, referenced as IUnknown;
// null when its type has no factory or it cannot be made.
struct EventScope;
IUnknown* MakeEventSubject(DWORD objectType, const EventScope* scope);
