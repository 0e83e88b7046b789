// The documents' tables installed as the program installs them, with the
// first document's style store the page store, so the sheet cursors find a
// document's styles among its shapes. Registered while the object lives; the
// model's table stays the fixture's, on the documents' own.
#pragma once

#include "document/document_links.h"
#include "model/tests/model_fixture.h"
#include "sheet/sheet_cursor.h"

namespace model_test {

class DocumentStylesInStore {
public:
    DocumentStylesInStore(DocumentRecord* document, BlockRef* store) : document_(document) {
        InstallDocumentLinks();
        RegisterSheetModelServices(&g_later->services);
        document_->styleList = store;
    }
    ~DocumentStylesInStore() {
        document_->styleList = nullptr;  // the fixture's store, not the document's to release
        RemoveDocumentLinks();
        RegisterSheetModelServices(&g_later->services);
    }
    DocumentStylesInStore(const DocumentStylesInStore&) = delete;
    DocumentStylesInStore& operator=(const DocumentStylesInStore&) = delete;

private:
    DocumentRecord* document_;
};

// The documents' tables with the page store, which also holds the styles:
// the documents' own walk of the first document passes its page.
using PageHoldsStyles = DocumentStylesInStore;

}  // namespace model_test
