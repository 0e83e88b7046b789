// The Automation Document object as the aggregate of a document's record
// object: made on the first query of the document object for IDispatch or
// the private object interface, from the reference of that document, with
// the document object as its controlling unknown.
#pragma once

#include "platform/com/unknown.h"

struct ObjectHeader;

// The aggregate's own IUnknown in *out; E_NOINTERFACE when the document has
// no record or its object cannot be made.
HRESULT CreateAutomationDocumentAggregate(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out);
