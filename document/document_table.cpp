/*
 * Answers the shell's requests about documents by turning its 32-bit handles into block references
 * and back. A handle stands for one reference taken on opening, and giving the handle back also
 * gives back that reference. The functions reach the shell only through one constant table, which
 * has to be installed before the shell can use them.
 */
#include "document/document_table.h"

#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "platform/kernel/handles.h"

namespace {

// Pages and masters are named by their logical index, the other parts by
// their part code alone.
WORD OpenByKind(DocumentRecord* document, WORD kind, WORD index, BlockRef** out) {
    *out = nullptr;
    if (!document) return kErrNullRef;
    if (kind == kPageType || kind == kMasterType) {
        BlockRef* list = kind == kPageType ? document->pageList : document->masterList;
        // A document without the list answers 1, which callers treat like any other failure, and
        // the out reference stays null.
        return list ? OpenBlockByIndex(list, out, index, 0) : 1;
    }
    return OpenDocumentObject(document, kind, index, out);
}

DocumentRecord* DocumentOf(ObjectHandle object) { return DocumentOfObject(ObjectOfHandle(object)); }

WORD TypeAndIndex(ObjectHandle object, WORD* type, WORD* index) {
    BlockRef* r = ObjectOfHandle(object);
    if (!r) return kErrNullRef;
    *type = r->type;
    *index = r->index;
    return 0;
}

void MarkWindow(HWND window) { MarkWindowSheetDirty(GetDocWindowRecord(window)); }

void MarkPart(DocumentRecord* document, WORD kind, WORD index) {
    BlockRef* r = nullptr;
    if (OpenByKind(document, kind, index, &r) == 0) MarkObjectDirty(r);
    if (r) ReleaseBlock(&r, nullptr, 0);
}

WORD Open(DocumentRecord* document, WORD kind, WORD index, ObjectHandle* out) {
    *out = 0;
    BlockRef* r = nullptr;
    WORD err = OpenByKind(document, kind, index, &r);
    if (err) return err;
    *out = HandleOfObject(r);
    // Without a handle the shell could never give the reference back, so it is released here.
    if (!*out) {
        ReleaseBlock(&r, nullptr, 0);
        return kErrOutOfMemory;
    }
    return 0;
}

void ReleaseObject(ObjectHandle object) {
    BlockRef* r = ObjectOfHandle(object);
    if (!r) return;
    // The handle is dropped while the reference it names still exists; the block is released after
    // it.
    ReleaseHandle32(object);
    ReleaseBlock(&r, nullptr, 0);
}

void MatchFontsOf(void*, DocumentRecord* document) { MatchDocumentFonts(document, false); }
void MatchAllFonts() { ForEachDocument(&MatchFontsOf, nullptr); }

// The entries are matched to the table's slots by position alone, so their order must follow the
// declaration of DocumentServices.
const DocumentServices kServices = {DocumentOf, TypeAndIndex, MarkDocumentDirty, MarkWindow, MarkPart, Open,
                                    ReleaseObject, MatchAllFonts};

}  // namespace

ObjectHandle HandleOfObject(BlockRef* ref) { return ref ? AddressToHandle32(ref) : 0; }
BlockRef* ObjectOfHandle(ObjectHandle object) { return static_cast<BlockRef*>(Handle32ToAddress(object)); }

void InstallDocumentServices() { RegisterDocumentServices(&kServices); }
