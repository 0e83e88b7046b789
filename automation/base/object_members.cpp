/*
 * Answers the Document member by handing the object's own document to the shared dispatch result
 * helper.
 */
#include "automation/base/object_members.h"

#include "automation/base/document_content_object.h"

namespace object_members {

namespace {
// Goes back through AutomationObject, so that the later downcast can adjust the pointer.
AutomationObject* Base(void* object) { return static_cast<AutomationObject*>(object); }
}  // namespace

HRESULT GetDocument(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultDispatch(result, static_cast<DocumentContentObject*>(Base(object))->GetDocument(0));
}

}  // namespace object_members
