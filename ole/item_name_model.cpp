// What item names read of an open document: page and master names, the
// names of shapes and groups in their sheets, the group that holds a
// shape, and the ids names resolve to.
#include <cstring>

#include "core/names/name_lists.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "model/structure/sheet_names.h"
#include "ole/item_names.h"

namespace {

// Where a shape block keeps the id of the group that holds it.
constexpr DWORD kShapeParentOffset = 2;

// Holds a document part open for the length of a scope. ref is null when the part cannot be
// opened, and the error trace is cleared, so each user tests ref and chooses its own result.
// Copying is ruled out because two holders would release the same block twice.
struct Sheet {
    BlockRef* ref = nullptr;
    Sheet(DocumentRecord* d, WORD code, WORD index) {
        if (d && OpenDocumentObject(d, code, index, &ref) != 0) ref = nullptr;
        ClearErrorTrace();
    }
    ~Sheet() {
        if (ref) ReleaseBlock(&ref, nullptr, 0);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

ErrorCode PartName(DocumentRecord* d, WORD code, WORD index, char* buffer, int size) {
    Sheet part(d, code, index);
    if (!part.ref) return 2;
    return GetObjectName(part.ref, buffer, static_cast<DWORD>(size));
}

// The style is ignored here: shapes and groups get their names in the same way.
ErrorCode ShapeName(DocumentRecord* d, WORD code, WORD index, WORD shape, int, char* buffer, int size) {
    Sheet part(d, code, index);
    if (!part.ref) return 2;
    return GetSheetName(part.ref, shape, shape, buffer, size, false, kNameStyleSheet);
}

// Reads the two bytes at offset 2 of the shape's block, so a block under 4 bytes is not read.
// kItemNone means the parent could not be read, while 0 is a real answer, the top level.
WORD ParentOf(BlockRef* sheet, WORD shape) {
    BlockRef* block = nullptr;
    WORD parent = kItemNone;
    if (OpenBlockById(sheet, &block, shape, 0) == 0 && block && block->address &&
        block->size >= kShapeParentOffset + 2)
        std::memcpy(&parent, static_cast<const BYTE*>(block->address) + kShapeParentOffset, 2);
    if (block) ReleaseBlock(&block, nullptr, 0);
    ClearErrorTrace();
    return parent;
}

WORD ParentGroup(DocumentRecord* d, WORD code, WORD index, WORD shape) {
    Sheet part(d, code, index);
    return part.ref ? ParentOf(part.ref, shape) : kItemNone;
}

// Pages and stencil masters are looked up in the document's own lists, where scope plays no part.
// Other text is looked up inside the opened part.
WORD Resolve(DocumentRecord* d, const char* text, WORD code, WORD index, WORD scope) {
    if (!d || !d->root || !text || !*text) return kItemNone;
    if (code == kItemPageList) {
        WORD page = kItemNone;
        return FindPageByName(d->root, text, &page) == 0 ? page : kItemNone;
    }
    if (code == kItemStencil) return FindMasterNamed(d, text);
    Sheet part(d, code, index);
    if (!part.ref) return kItemNone;
    // A default sheet name is tried first; only text that is not one is looked up among the given
    // names.
    WORD id = ParseDefaultSheetName(part.ref, text);
    if (id == kItemNone) {
        NameId name = kNoName;
        ResolveName(part.ref, text, kNoId, &name, &id);
        ClearErrorTrace();
    }
    if (id == kItemNone || scope == kItemNone) return id;
    // The shape must sit directly in the scope: with scope 0, a shape inside a group is refused
    // although its name was found.
    return ParentOf(part.ref, id) == scope ? id : kItemNone;
}

const ItemNameModel kModel = {PartName, ShapeName, ParentGroup, Resolve};

}  // namespace

void InstallItemNameModel() { RegisterItemNameModel(&kModel); }
