/*
 * Turns a document into a file image in global memory and back, and writes such an image into an
 * OLE storage as a class identifier and one stream. Saving runs in layers: the new-storage call
 * makes the storage and hands it to the storage save, which takes the image from SaveToGlobal.
 * Each layer frees what it made when a later step fails.
 */
#include "ole/document_storage.h"

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

constexpr OLECHAR kStreamName[] = u"PlexaDocument";
// STGM_CREATE lets a repeated save replace the stream of the earlier one instead of failing
// because the name exists.
constexpr DWORD kNewElement = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

HRESULT WriteImage(IStorage* storage, HGLOBAL image) {
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(kStreamName, kNewElement, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    const void* bytes = GlobalLock(image);
    const ULONG size = static_cast<ULONG>(GlobalSize(image));
    ULONG written = 0;
    hr = bytes ? stream->Write(bytes, size, &written) : E_OUTOFMEMORY;
    if (bytes) GlobalUnlock(image);
    // A stream may report success after a short write, so the count is checked too; otherwise a
    // truncated image would be committed.
    if (SUCCEEDED(hr) && written != size) hr = STG_E_MEDIUMFULL;
    if (SUCCEEDED(hr)) hr = stream->Commit(STGC_DEFAULT);
    stream->Release();
    return hr;
}

}  // namespace

ErrorCode SaveToGlobal(DocumentRecord* document, HGLOBAL* out, DWORD version) {
    *out = 0;
    if (!document || !document->root) return ReportError(kErrNullRef, nullptr, __LINE__);
    if (const ErrorCode e = SaveBlockToMemory(document->root, out, version)) return ReportError(e, nullptr, __LINE__);
    return 0;
}

ErrorCode LoadFromGlobal(HGLOBAL image, DocumentRecord** out) {
    *out = nullptr;
    BlockRef* store = nullptr;
    if (const ErrorCode e = CreateFileStore(nullptr, nullptr, &store)) return ReportError(e, nullptr, __LINE__);
    BlockRef* root = nullptr;
    ErrorCode e = OpenMemoryAsStore(store, &root, image, kNoId, kNoIndex);
    if (!e) e = CreateDocumentObject(&root, 0, 1, false, out);
    if (e) {
        // Once a root exists, the root is closed in place of the store; before that the store is
        // still held here and is released directly.
        if (root) CloseFileRoot(&root);
        else ReleaseBlock(&store, nullptr, 0);
        return ReportError(e, nullptr, __LINE__);
    }
    return 0;
}

HRESULT SaveDocumentIntoStorage(DocumentRecord* document, IStorage* storage, REFCLSID clsid, DWORD version) {
    if (!storage) return E_INVALIDARG;
    HGLOBAL image = 0;
    // The image is made before the storage is touched, so a document that can't be saved leaves
    // the container's storage as it was.
    if (SaveToGlobal(document, &image, version)) return E_FAIL;
    HRESULT hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = WriteImage(storage, image);
    GlobalFree(image);
    // A commit that fails is tried again overwriting.
    if (SUCCEEDED(hr) && FAILED(storage->Commit(STGC_DEFAULT))) hr = storage->Commit(STGC_OVERWRITE);
    return hr;
}

HRESULT SaveDocumentToNewStorage(DocumentRecord* document, REFCLSID clsid, DWORD version, IStorage** out) {
    *out = nullptr;
    ILockBytes* bytes = nullptr;
    // TRUE ties the global memory to the byte array: it is freed with the last reference, so no
    // code here frees it.
    HRESULT hr = CreateILockBytesOnHGlobal(0, TRUE, &bytes);
    if (FAILED(hr)) return hr;
    IStorage* storage = nullptr;
    hr = StgCreateDocfileOnILockBytes(bytes, kNewElement, 0, &storage);
    bytes->Release();  // the storage holds it
    if (FAILED(hr)) return hr;
    hr = SaveDocumentIntoStorage(document, storage, clsid, version);
    if (FAILED(hr)) {
        storage->Release();
        return hr;
    }
    *out = storage;
    return S_OK;
}

void CloseTransferDocument(DocumentRecord** document) {
    if (!*document) return;
    (*document)->LastWindowClosed();
    (*document)->Release();
    *document = nullptr;
}
