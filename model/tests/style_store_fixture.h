// The documents' tables installed as the program installs them, over the
// fixture's fake documents: the first document's style store is the page
// store, so the sheet cursors find a document's styles among its shapes.
// Registered while the object lives.
#pragma once

#include "document/document_links.h"
#include "model/tests/model_fixture.h"
#include "sheet/sheet_cursor.h"

namespace model_test {

class DocumentStylesInStore {
public:
    DocumentStylesInStore(DocumentRecord* document, BlockRef* store) : document_(document) {
        InstallDocumentLinks();
        // The fixture's documents are not in the program's document list: their fakes stay.
        RegisterSheetModelServices(&kFakeLater);
        document_->styleList = store;
    }
    ~DocumentStylesInStore() {
        document_->styleList = nullptr;  // the fixture's store, not the document's to release
        RemoveDocumentLinks();
        RegisterSheetModelServices(&kFakeLater);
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
