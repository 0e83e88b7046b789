/*
 * Reads and writes single words and bytes of a document's root block, and keeps the default styles
 * on top of that. Access by document goes through RootOf, which gives null for a missing document,
 * root or address, so one test covers all three. DefaultStylesOfStore starts from a block
 * reference instead and shares only WordOfRoot.
 */
#include "document/documents/document_root.h"

#include <cstring>

#include "document/documents/document_record.h"

namespace {

const BlockRef* RootOf(const DocumentRecord* document) {
    return document && document->root && document->root->address ? document->root : nullptr;
}

WORD WordOfRoot(const BlockRef* root, DWORD offset) {
    WORD w = 0;
    // Copied bytewise because the offset may be odd; both bytes must fit, so a 20-byte root has
    // its last word at offset 18.
    if (root && root->address && root->size >= offset + 2) std::memcpy(&w, root->address + offset, 2);
    return w;
}

}  // namespace

WORD DocumentRootWord(const DocumentRecord* document, DWORD offset) { return WordOfRoot(RootOf(document), offset); }

BYTE DocumentRootByte(const DocumentRecord* document, DWORD offset) {
    const BlockRef* root = RootOf(document);
    return root && root->size > offset ? root->address[offset] : 0;
}

bool SetDocumentRootWord(DocumentRecord* document, DWORD offset, WORD value) {
    const BlockRef* root = RootOf(document);
    if (!root || root->size < offset + 2) return false;
    BYTE* at = root->address + offset;
    WORD old = 0;
    std::memcpy(&old, at, 2);
    // An equal value reports false, which keeps SetDefaultStyles from marking an unchanged
    // document.
    if (old == value) return false;
    std::memcpy(at, &value, 2);
    return true;
}

void SetDocumentRootByte(DocumentRecord* document, DWORD offset, BYTE value) {
    const BlockRef* root = RootOf(document);
    // Neither reports a change nor marks the document; that is left to the caller.
    if (root && root->size > offset) root->address[offset] = value;
}

void GetDefaultStyles(DocumentRecord* document, WORD* text, WORD* line, WORD* fill) {
    *text = DocumentRootWord(document, kRootDefaultText);
    *line = DocumentRootWord(document, kRootDefaultLine);
    *fill = DocumentRootWord(document, kRootDefaultFill);
}

void SetDefaultStyles(DocumentRecord* document, WORD text, WORD line, WORD fill) {
    constexpr WORD kLeave = 65535;
    bool changed = false;
    if (text != kLeave) changed |= SetDocumentRootWord(document, kRootDefaultText, text);
    if (line != kLeave) changed |= SetDocumentRootWord(document, kRootDefaultLine, line);
    if (fill != kLeave) changed |= SetDocumentRootWord(document, kRootDefaultFill, fill);
    if (changed) MarkDocumentDirty(document);
}

bool AreDocumentStylesProtected(DocumentRecord* document) { return DocumentRootByte(document, kRootProtectStyles) != 0; }

ErrorCode DefaultStylesOfStore(BlockRef* store, WORD* line, WORD* fill, WORD* text) {
    *line = *fill = *text = 0xFFFF;
    const BlockRef* root = DocumentRootOfRef(store);
    // Fill has the highest offset, 18, so 20 bytes cover all three words; a shorter root leaves
    // them 0xFFFF, not WordOfRoot's 0.
    if (!root || !root->address || root->size < kRootDefaultFill + 2) return 0;
    *text = WordOfRoot(root, kRootDefaultText);
    *line = WordOfRoot(root, kRootDefaultLine);
    *fill = WordOfRoot(root, kRootDefaultFill);
    return 0;
}
