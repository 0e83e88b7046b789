// The item monikers of a document's parts: the links the data objects
// offer name their content by the document's moniker composed with one.
#include "ole/item_monikers.h"

#include "core/store/object_store.h"
#include "model/shapes/selection_blocks.h"
#include "ole/document_rendering.h"
#include "ole/item_names.h"
#include "ole/objects/document_object.h"
#include "platform/com/item_moniker.h"

namespace {

// Fits BuildPartMoniker to the services table: the moniker is returned instead of stored, and no
// shape is passed, so only a selection can name one. The caller owns the reference.
IMoniker* BuildPart(DocumentRecord* document, WORD kind, WORD partIndex, WORD furtherIndex, BlockRef* selection,
                    DWORD assign) {
    IMoniker* out = nullptr;
    BuildPartMoniker(document, kind, partIndex, furtherIndex, selection, kItemNone, assign, &out);
    return out;
}

const ItemMonikerServices kMonikers = {BuildPart};

}  // namespace

IMoniker* BuildItemMoniker(DocumentRecord* document, WORD code, WORD index, WORD group, BlockRef* selection,
                           WORD shape) {
    // Filled in only for a selection of exactly one element. For more, BuildItemName looks at the
    // count and never at the id, so the value may stay kItemNone.
    WORD only = kItemNone;
    size_t count = 0;
    if (selection) {
        count = CountBlockElements(selection);
        if (count == 1) {
            WORD type = 0, kind = 0;
            GetPrimarySelectionItem(selection, &only, &type, &kind);
        }
    }
    std::u16string name;
    // A selection that holds nothing is passed as null, so the shape argument decides, just as
    // without a selection.
    if (BuildItemName(document, code, index, group, count ? &only : nullptr, count, shape, &name) != 0) return nullptr;
    IMoniker* m = nullptr;
    return CreateItemMoniker(u"\\", name.c_str(), &m) == S_OK ? m : nullptr;
}

void BuildPartMoniker(DocumentRecord* document, WORD code, WORD index, WORD group, BlockRef* selection, WORD shape,
                      DWORD assign, IMoniker** out) {
    *out = nullptr;
    IMoniker* item = BuildItemMoniker(document, code, index, group, selection, shape);
    DocumentRecordObject* object = DocumentObjectOfRecord(document);
    IMoniker* whole = object ? object->GetDocumentMoniker(assign) : nullptr;
    // The composite keeps its own references to both halves, so the two held here are given up
    // whether or not it was made.
    if (item && whole && CreateGenericComposite(whole, item, out) != S_OK) *out = nullptr;
    if (item) item->Release();
    if (whole) whole->Release();
}

// The name model is installed along with the table, because BuildPart cannot read page, master or
// shape names without it.
void InstallItemMonikers() {
    InstallItemNameModel();
    RegisterItemMonikerServices(&kMonikers);
}
