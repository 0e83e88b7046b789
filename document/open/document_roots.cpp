/*
 * Produces the root block of a document from a built-in resource, a copy of another root or a file
 * on disk. New stores live in memory unless a storage is given, in which case they go into its
 * document stream. Each function returns an open root whose parent is the store, so closing must
 * deal with both, as CloseFileRoot does. LoadDocumentFile joins the parts: it opens the file,
 * copies its root into a new store, resets the copied fields, hands on the icon and writes a fresh
 * summary.
 */
#include "document/open/document_roots.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/component/block_objects.h"
#include "core/docinfo/summary_info.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/memory_image.h"
#include "document/open/document_icons.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources.h"

namespace {
const char kDocumentStream[] = "PlexaDocument";  // the stream of a compound file that holds the store
}

namespace {

constexpr SHORT kLine = 27000;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Takes the pointer by reference and nulls it, so error paths can call it on references that were
// never opened.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

void PutByte(BlockRef* r, DWORD offset, BYTE value) {
    if (r && r->address && r->size > offset) r->address[offset] = value;
}
// Writes only when both bytes fit: in a 10-byte block offset 8 is written and offset 9 is skipped
// without a report. The copy through memcpy also allows odd offsets.
void PutWord(BlockRef* r, DWORD offset, WORD value) {
    if (r && r->address && r->size >= offset + 2) std::memcpy(r->address + offset, &value, 2);
}
BYTE GetByte(const BlockRef* r, DWORD offset) { return r && r->address && r->size > offset ? r->address[offset] : 0; }

BYTE PreviewSetting() { return rsvd_appcb.NewFilesSavePreview ? 1 : 0; }

// A new store: in memory, or the document stream of the storage.
ErrorCode NewStore(IStorage* storage, BlockRef** out) {
    return CreateFileStore(storage, storage ? kDocumentStream : nullptr, out);
}

void PrepareNewRoot(BlockRef* root, int fileKind) {
    PutWord(root, kRootFileKind, static_cast<WORD>(fileKind));
    PutByte(root, kRootSizeChanged, 0);
    PutWord(root, kRootLoadedFromFile, 0);
    SetBlockFlags(root, kFlagModified);
}

// Reads built-in document id into the store and prepares its root.
ErrorCode ReadBuiltin(BlockRef* store, WORD id, int fileKind, BlockRef** out) {
    HGLOBAL resource = 0;
    ErrorCode err = FindDocumentResource(&resource, id);
    if (err) return err;
    BlockRef* root = nullptr;
    err = OpenMemoryAsStore(store, &root, resource, kNoId, kNoIndex);
    // Released whether or not the store could be read, so the error check comes after it.
    FreeResource(resource);
    if (err) return err;
    PrepareNewRoot(root, fileKind);
    *out = root;
    return kErrNone;
}

// Without the service every path counts as kind 1.
int KindOfPath(const char* path) {
    const OpenDocumentServices* s = OpenServices();
    return s && s->GetFileKindOfName ? s->GetFileKindOfName(path, 1) : 1;
}

// The summary of the new document: every text empty but the based-on one.
void WriteNewSummary(BlockRef* root, const char* path) {
    // The summary is optional: if the root offers no such object, the function returns quietly and
    // the document stays usable.
    IVSummaryProperties* properties = nullptr;
    if (FAILED(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&properties))) || !properties)
        return;
    DocumentPropertiesRecord record = {};
    record.size = sizeof record;
    // Read from the root, so the caller must have set the preview byte before this runs.
    record.preview = GetByte(root, kRootSavePreview);
    CopyStringBounded(record.templatePath, sizeof record.templatePath, path);
    PushPropertiesToSummary(properties, &record);
    properties->Release();
}

}  // namespace

ErrorCode FindDocumentResource(HGLOBAL* out, WORD id) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = 0;
    // The edition library is searched first, so its document replaces one with the same id in the
    // general resource module. A null module is skipped.
    HMODULE modules[2] = {rsvd_appcb.EditionLibrary, rsvd_appcb.ResourceModule};
    for (HMODULE module : modules) {
        if (!module) continue;
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kBuiltinDocumentType));
        if (!found) continue;
        HGLOBAL loaded = LoadResource(module, found);
        // A resource that is found but cannot be loaded ends the search with an error; the second
        // module is not tried.
        if (!loaded) return Fail(kErrBuiltinNotLoaded, __LINE__);
        *out = loaded;
        return kErrNone;
    }
    return Fail(kErrBuiltinNotFound, __LINE__);
}

ErrorCode NewDocumentRoot(IStorage* storage, int fileKind, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    BlockRef* store = nullptr;
    ErrorCode err = NewStore(storage, &store);
    if (err) return err;
    const bool reallyEmpty = rsvd_appcb.ReallyEmptyDoc != 0;
    BlockRef* root = nullptr;
    err = ReadBuiltin(store, reallyEmpty ? kReallyEmptyDocument : kNewDrawingDocument, fileKind, &root);
    if (err) {
        Release(store);
        return err;
    }
    // In the really empty case the preview byte stays as the built-in document has it, whereas
    // NewRootFromEmptyDocument sets it from the application setting.
    if (!reallyEmpty) PutByte(root, kRootSavePreview, PreviewSetting());
    *out = root;  // the store's reference is the root's parent, released with it
    return kErrNone;
}

// The store belongs to the caller and is not released on failure, which is why
// NewEmptyDocumentOfKind does that itself.
ErrorCode NewRootFromEmptyDocument(BlockRef* store, int fileKind, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    ErrorCode err = ReadBuiltin(store, kReallyEmptyDocument, fileKind, out);
    if (err) return err;
    PutByte(*out, kRootSavePreview, PreviewSetting());
    return kErrNone;
}

ErrorCode NewEmptyDocumentOfKind(int fileKind, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    BlockRef* store = nullptr;
    ErrorCode err = NewStore(nullptr, &store);
    if (err) return err;
    err = NewRootFromEmptyDocument(store, fileKind, out);
    if (err) Release(store);
    return err;
}

// Copies into a new memory store and leaves the root's fields as copied; LoadDocumentFile, by
// contrast, resets kind, preview and loaded state.
ErrorCode CopyDocumentStore(BlockRef* sourceRoot, BlockRef** out) {
    if (!out || !sourceRoot) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    BlockRef* store = nullptr;
    ErrorCode err = NewStore(nullptr, &store);
    if (err) return err;
    err = CopyBlock(store, out, sourceRoot, kNoId, kNoIndex, nullptr);
    if (err) {
        Release(*out);
        Release(store);
    }
    return err;
}

// Mode 1 opens the file read-only and other modes pass no flag. The first block in the store is
// taken as the root, and a file without one gives an error after the store is released.
ErrorCode OpenFileRoot(const char* path, int openMode, BlockRef** out) {
    if (!out || !path) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    BlockRef* store = nullptr;
    ErrorCode err = OpenFileAsStore(nullptr, path, &store, openMode == 1 ? kOpenReadOnly : 0);
    if (err) return err;
    BlockRef* root = nullptr;
    err = OpenBlockStep(store, &root, 0, kStepFirst);
    if (err) {
        Release(store);
        return err;
    }
    PutByte(root, kRootSizeChanged, 0);
    PutWord(root, kRootLoadedFromFile, 1);
    // Clears the four bytes so that a handle value read from the file is not taken for a live one.
    if (root->address && root->size >= kRootRecordHandle + 4) std::memset(root->address + kRootRecordHandle, 0, 4);
    *out = root;
    return kErrNone;
}

void CloseFileRoot(BlockRef** root) {
    if (!root || !*root) return;
    ReleaseBlockObject(*root);  // the root's attached object goes with it
    BlockRef* store = nullptr;
    // Releasing the root also yields its parent store, which is then released in turn. Releasing
    // the root alone would leave the file's store open.
    ReleaseBlock(root, &store, 0);
    *root = nullptr;
    Release(store);
}

ErrorCode LoadDocumentFile(IStorage* storage, const char* path, BlockRef** out) {
    if (!out || !path) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    BlockRef* file = nullptr;
    ErrorCode err = OpenFileRoot(path, 1, &file);
    if (err) return err;
    BlockRef* store = nullptr;
    err = NewStore(storage, &store);
    BlockRef* root = nullptr;
    if (!err) err = CopyBlock(store, &root, file, kNoId, kNoIndex, nullptr);
    if (err) {
        Release(root);
        Release(store);
        CloseFileRoot(&file);
        return err;
    }
    int kind = KindOfPath(path);
    // Kind 3 turns into a document of kind 1 and takes the source's icon 2 as its icon 1. Other
    // kinds are kept and take icon 1: a file of kind 2 gives kind 2 with the preview byte 0. The
    // results of the icon calls are not used, so a failed icon copy does not stop the load.
    if (kind == 3) {
        PutWord(root, kRootFileKind, 1);
        CarryDocumentInformation(root, 1, file->root, 2);
        PutByte(root, kRootSavePreview, PreviewSetting());
    } else {
        PutWord(root, kRootFileKind, static_cast<WORD>(kind));
        CarryDocumentInformation(root, 1, file->root, 1);
        PutByte(root, kRootSavePreview, kind == 1 ? PreviewSetting() : 0);
    }
    PutByte(root, kRootSizeChanged, 0);
    // OpenFileRoot set this word to 1 in the source root before the copy was made, so the new
    // document has to be put back to 0.
    PutWord(root, kRootLoadedFromFile, 0);
    SetBlockFlags(root, kFlagModified);
    // The source stays open until here because the icon calls above need its store through
    // file->root.
    CloseFileRoot(&file);
    WriteNewSummary(root, path);
    *out = root;
    return kErrNone;
}

ErrorCode StampNewDocument(BlockRef* root) {
    const OpenDocumentServices* s = OpenServices();
    if (!s || !s->StampDocumentDates) return kErrNoSuchOperation;
    return s->StampDocumentDates(root, 14);
}

// Returns the number of bytes copied without the terminator. A null text counts as empty, and a
// buffer without room is left untouched.
int CopyStringBounded(char* buffer, int size, const char* text) {
    if (!buffer || size <= 0) return 0;
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length < static_cast<size_t>(size)) {
        std::memcpy(buffer, text, length + 1);
        return static_cast<int>(length);
    }
    int copied = 0;
    while (copied < size - 1) {
        // Text that is too long is cut between characters, not inside a double-byte one. With size
        // 4 and two single bytes followed by a double-byte character, the loop reaches 2, sees
        // that 2 + 2 exceeds 3 and stops, leaving two bytes and the terminator. A lead byte right
        // before the end of the text counts as one byte, so the terminator is not stepped over.
        int step = IsDBCSLeadByte(static_cast<BYTE>(text[copied])) && text[copied + 1] ? 2 : 1;
        if (copied + step > size - 1) break;
        copied += step;
    }
    std::memcpy(buffer, text, static_cast<size_t>(copied));
    buffer[copied] = 0;
    return copied;
}

WORD OpenFileNoopCommand(void*, void*) { return 0; }
