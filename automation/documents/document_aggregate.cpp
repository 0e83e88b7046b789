#include "automation/documents/document_aggregate.h"

#include "automation/application/automation_session.h"
#include "automation/base/model_objects.h"
#include "automation/documents/document_object.h"
#include "automation/road/request_context.h"
#include "core/component/interface_object.h"
#include "ole/objects/document_object.h"
#include "platform/com/hresult.h"

HRESULT CreateAutomationDocumentAggregate(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The record object's main interface stands at the start of its memory.
    auto* document = header ? reinterpret_cast<IUnknown*>(ObjectStartOfHeader(header)) : nullptr;
    DocumentRecord* record = document ? RecordOfDocumentObject(document) : nullptr;
    if (!record) return E_NOINTERFACE;
    // The objects' sessions come from the Automation session, made here when
    // a client reaches a document before the Application.
    if (EnsureAutomationSession(false, kActiveKeep) != 0) return E_NOINTERFACE;
    void* made = nullptr;
    if (GetDocumentObject(DocumentReference(DocumentRefOf(record)), iid, outer, &made) != 0 || !made)
        return E_NOINTERFACE;
    *out = static_cast<IUnknown*>(made);
    return S_OK;
}
