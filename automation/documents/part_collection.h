// The base of the collections of a document's parts, Masters and Pages: a
// Document object of the document that knows which part list it shows, and
// resolves an item (a position, a name, or a master's braced unique id) to
// the part's id.
#pragma once

#include "automation/documents/document_object.h"

class DocumentPartCollection : public AutomationDocument {
public:
    // kind 2 masters, 3 pages (1 the document's own sheet); another kind
    // closes the object's session, so that its factory refuses it.
    DocumentPartCollection(IUnknown* outer, DWORD document, WORD partKind, DWORD objectType,
                           const InterfaceTable* table, const IID* iid);

    WORD GetPartKind() const { return partKind_; }
    bool IsSameCollection(DWORD document, WORD kind) const { return IsSameDocument(document) && kind == partKind_; }
    // The number of parts; 0 with the error raised.
    SHORT GetCount();
    // The id of the part the item names (1-based position, name, or for
    // masters a braced unique id); 0xFFFF and the error when none.
    WORD ResolveItemIndex(const VARIANT* item, WORD* partId);
    WORD FindByUniqueId(const char* text, WORD* partId);
    // Whether construction succeeded (a session aimed at the document).
    bool IsUsable() { return partKind_ >= 1 && partKind_ <= 3 && GetSessionId() != kNoSession; }

private:
    WORD partKind_;
};
