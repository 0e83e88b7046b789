/*
 * Adapts members shared by several automation objects to one callback signature: each function
 * recovers the object from the untyped pointer, asks it for a value and stores that in the result
 * VARIANT.
 */
#include "automation/object_members.h"

#include "automation/document_content_object.h"

namespace object_members {

namespace {
AutomationObject* Base(void* object) { return static_cast<AutomationObject*>(object); }
}  // namespace

HRESULT GetApplication(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultDispatch(result, Base(object)->GetApplicationMember());
}
HRESULT GetStat(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultI2(result, Base(object)->GetStateFlags());
}
HRESULT GetEventList(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultDispatch(result, Base(object)->GetEventListMember());
}
HRESULT GetPersistsEvents(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultBool(result, Base(object)->CanPersistEvents());
}
HRESULT GetDocument(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    // The cast is unchecked, so this callback may only be listed for objects derived from
    // DocumentContentObject.
    return ResultDispatch(result, static_cast<DocumentContentObject*>(Base(object))->GetDocument(0));
}

}  // namespace object_members
