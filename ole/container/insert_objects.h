// New OLE objects on shapes (from a class, a file, a link to a file, a data
// object) and the changes made to existing ones: convert, activate as,
// display aspect and icon, unload and reload, verb texts.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "dialogs/ole/ole_dialogs.h"  // the insert choice
#include "platform/com/ole_object.h"

class ClientSite;
struct DocumentRecord;


// The shape is the new shape's sheet store and id. The extent comes back in
// drawing units (a zero side as 1.0).
ErrorCode CreateObjectFromInsertChoice(const InsertChoice& choice, DocumentRecord* document, BlockRef* sheet,
                                       WORD shapeId, WORD groupId, ClientSite** site, double* width,
                                       double* height, bool* link, bool* icon);
ErrorCode CreateObjectFromData(IDataObject* data, DocumentRecord* document, BlockRef* sheet, WORD shapeId,
                               WORD groupId, ClientSite** site, double* width, double* height, bool* link,
                               bool icon, HGLOBAL iconPicture);
ErrorCode CreateSiteStorage(ClientSite* site);
HRESULT UnloadSiteObject(ClientSite* site, DWORD option);
HRESULT ReloadSiteObject(ClientSite* site);
HRESULT CacheObjectContent(ClientSite* site);
HRESULT DiscardObjectChanges(ClientSite* site);
bool IsOwnDrawingObject(ClientSite* site);
// The short user type ("OLE" when none) and the verb's text ("&Edit" when
// the object has no such verb), the verb in lower case.
void GetObjectVerbText(ClientSite* site, char* userType, size_t userSize, LONG verb, char* verbText, size_t verbSize);

// The has-links mark of a document: set when a link is made or found.
void SetDocumentHasLinks(DocumentRecord* document, bool value);
bool DocumentHasLinks(DocumentRecord* document);
