/*
 * Hands out Automation objects through one shared table of factory pointers. The install functions
 * have to fill the table first; until then the dispatch helpers answer an error and event subjects
 * come back null. The helpers look up a slot, call it without an outer unknown and pass its code
 * back. For the factories there is a pair of helpers, one that finds a live object to give out
 * again and one that publishes a fresh object.
 */
#include "automation/base/model_objects.h"

#include "automation/base/automation_errors.h"
#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/shapes/cell_object.h"
#include "automation/shapes/chars_object.h"
#include "automation/shapes/connects_object.h"
#include "automation/documents/document_object.h"
#include "automation/events/events.h"
#include "automation/documents/font_color_objects.h"
#include "automation/shapes/layer_objects.h"
#include "automation/documents/page_collections.h"
#include "automation/road/request_context.h"
#include "automation/shapes/shape_object.h"
#include "automation/documents/style_objects.h"
#include "automation/application/window_objects.h"

namespace {
// Zeroed, so each slot reads as empty until its install function runs.
ModelObjectFactories g_factories = {};
}  // namespace

ObjectReference DocumentReference(DWORD document) {
    ObjectReference r;
    r.document = document;
    return r;
}

ObjectReference PartReference(DWORD document, WORD kind, WORD index) {
    ObjectReference r;
    r.document = document;
    r.kind = kind;
    r.index = index;
    return r;
}

// Compares only what identifies the thing. The size, session and select fields belong to a
// request, so two references that differ just there still count as the same.
bool SameReference(const ObjectReference& a, const ObjectReference& b) {
    return a.document == b.document && a.kind == b.kind && a.index == b.index && a.subIndex == b.subIndex &&
           a.shapeId == b.shapeId;
}

ModelObjectFactories& ModelFactories() { return g_factories; }

// Each object type's install function fills its own slots.
void InstallModelObjectFactories() {
    InstallDocumentObjectFactories();
    InstallCellObjectFactories();
    InstallPageObjectFactories();
    InstallShapeObjectFactories();
    InstallCharsObjectFactories();
    InstallConnectsObjectFactories();
    InstallLayerObjectFactories();
    InstallStyleObjectFactories();
    InstallWindowObjectFactories();
    InstallFontColorObjectFactories();
}

void ClearModelObjectFactories() { g_factories = ModelObjectFactories{}; }

WORD MakeModelDispatch(ReferenceFactory factory, const ObjectReference& reference, IDispatch** out) {
    *out = nullptr;
    if (!factory) return kErrAutoCannotCreate;
    return factory(reference, IID_IDispatch, nullptr, reinterpret_cast<void**>(out));
}

// The slot takes no reference, so its signature does not fit MakeModelDispatch and the slot check
// is repeated here.
WORD MakeDocumentsDispatch(IDispatch** out) {
    *out = nullptr;
    if (!g_factories.MakeDocuments) return kErrAutoCannotCreate;
    return g_factories.MakeDocuments(IID_IDispatch, nullptr, reinterpret_cast<void**>(out));
}

WORD MakeCellDispatch(const ObjectReference& reference, WORD section, WORD row, WORD column, IDispatch** out) {
    *out = nullptr;
    if (!g_factories.MakeCell) return kErrAutoCannotCreate;
    return g_factories.MakeCell(reference, section, row, column, IID_IDispatch, nullptr, reinterpret_cast<void**>(out));
}

WORD MakeSelectionDispatch(BlockRef* selection, HWND window, IDispatch** out) {
    *out = nullptr;
    if (!g_factories.MakeSelection) return kErrAutoCannotCreate;
    return g_factories.MakeSelection(selection, window, IID_IDispatch, nullptr, reinterpret_cast<void**>(out));
}

WORD MakeWindowDispatch(HWND window, IDispatch** out) {
    *out = nullptr;
    if (!g_factories.MakeWindow) return kErrAutoCannotCreate;
    return g_factories.MakeWindow(window, IID_IDispatch, nullptr, reinterpret_cast<void**>(out));
}

// True means the search is settled, not that it succeeded: a caller has to look at *error and must
// not make a second object. When false is returned, *error is left untouched.
bool ReuseLiveObject(DWORD objectType, IUnknown* outer, LiveObjectTest same, const void* key, REFIID iid,
                     void** out, WORD* error) {
    *out = nullptr;
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* o = head ? head->FindObject(objectType, false, nullptr) : nullptr; o;
         o = o->FindNextObject(objectType, false, nullptr)) {
        // An object made without an outer is its own controlling unknown, so a null outer matches
        // only objects that stand alone, and an aggregated one is found only through its own
        // outer.
        if (o->GetControllingUnknown() != (outer ? outer : static_cast<IUnknown*>(o))) continue;
        // A null test accepts the first object of the type under that controlling unknown.
        if (same && !same(o, key)) continue;
        // COM lets an aggregating outer ask for nothing but IUnknown at creation, and a reused
        // object keeps to the same rule.
        if (outer && !IsEqualIID(iid, IID_IUnknown))
            *error = kErrAutoCannotCreate;
        else
            *error = SUCCEEDED(o->QueryInterface(iid, out)) ? 0 : kErrAutoCannotCreate;
        return true;
    }
    return false;
}

WORD PublishNewObject(AutomationObject* made, REFIID iid, void** out) {
    *out = nullptr;
    if (!made) return kErrAutoCannotCreate;
    if (made->Publish(iid, out) != 0) {
        // Raising and dropping the count sends the failed object through its own Release, which
        // does the destroying.
        made->AddRef();
        made->Release();
        return kErrAutoCannotCreate;
    }
    return 0;
}

IUnknown* MakeEventSubject(DWORD objectType, const EventScope* scope) {
    // A window can be a subject without a document; every other type needs one to be referenced.
    if (!scope || (!scope->document && objectType != kTypeWindow)) return nullptr;
    const DWORD document = DocumentRefOf(scope->document);
    // Shared by shapes, styles and cells. The sub-index stays 0xFFFF, so the shape id alone picks
    // the sheet within the page or master.
    ObjectReference ref = PartReference(document, scope->kind, scope->index);
    ref.shapeId = scope->shapeId;
    IUnknown* subject = nullptr;
    void** out = reinterpret_cast<void**>(&subject);
    const ModelObjectFactories& f = g_factories;
    // Starts as a failure, so an empty slot, a window scope without a handle or an unlisted type
    // ends in null.
    WORD e = kErrAutoCannotCreate;
    switch (objectType) {
    case kTypeDocument:
        if (f.MakeDocument) e = f.MakeDocument(DocumentReference(document), IID_IUnknown, nullptr, out);
        break;
    case kTypeMaster:
        // The kind is fixed by the case, 2 here and 3 for a page, whatever the scope holds, and
        // the shape id stays 0xFFFF.
        if (f.MakeMaster) e = f.MakeMaster(PartReference(document, 2, scope->index), IID_IUnknown, nullptr, out);
        break;
    case kTypePage:
        if (f.MakePage) e = f.MakePage(PartReference(document, 3, scope->index), IID_IUnknown, nullptr, out);
        break;
    case kTypeShape:
        if (f.MakeShape) e = f.MakeShape(ref, IID_IUnknown, nullptr, out);
        break;
    case kTypeStyle:
        if (f.MakeStyle) e = f.MakeStyle(ref, IID_IUnknown, nullptr, out);
        break;
    case kTypeCell:
        if (f.MakeCell) e = f.MakeCell(ref, scope->section, scope->row, scope->column, IID_IUnknown, nullptr, out);
        break;
    case kTypeWindow:
        if (f.MakeWindow && scope->window) e = f.MakeWindow(scope->window, IID_IUnknown, nullptr, out);
        break;
    default: break;
    }
    // A factory that reports an error yet leaves a pointer must not leak its reference or pass for
    // a subject.
    if (e && subject) {
        subject->Release();
        subject = nullptr;
    }
    return subject;
}
