/*
 * Stores icon images in the information stream of a document kept in a compound file, and hands
 * them from a source file to a new document. SetDocumentIcon reads and checks an icon file, wraps
 * its bytes as a typed item and saves the stream, while CarryDocumentInformation puts an existing
 * item into the new document's information object and leaves saving to later code. Both end by
 * marking the document as new when they succeed.
 */
#include "document/open/document_icons.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/component/block_objects.h"
#include "core/component/hresult_map.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/pictures.h"
#include "core/docinfo/summary_info.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/files.h"

namespace {

IStorage* StorageOf(BlockRef* store) {
    if (!store || !FileStoreRootOf(store)) return nullptr;
    return GetFileStorage(store, 2);
}

// Does nothing when the root has no document record yet. The dirty mark is separate, so that
// carrying an icon into a new document does not by itself count as a change.
void MarkNew(BlockRef* root, bool dirty) {
    DocumentRecord* document = DocumentOfObject(root);
    if (!document) return;
    document->isNew = 1;
    if (dirty) MarkDocumentDirty(document);
}

// The icon file's bytes, checked to be an icon image.
HRESULT ReadIconFile(const char* path, std::unique_ptr<BYTE[]>* bytes, DWORD* size) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // Seeking to the end yields the length; the second seek goes back so that ReadFile starts at
    // the first byte.
    DWORD length = SetFilePointer(file, 0, nullptr, FILE_END);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    // 0xFFFFFFFF is how SetFilePointer reports failure. A file of 65535 bytes is accepted and one
    // of 65536 is refused.
    if (length == 0xFFFFFFFF || length > kMaxIconFileSize) hr = E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        // An empty file still gets a one-byte buffer; whether it is an icon is left to the image
        // check below.
        bytes->reset(new (std::nothrow) BYTE[length ? length : 1]);
        if (!*bytes) hr = E_OUTOFMEMORY;
    }
    DWORD read = 0;
    if (SUCCEEDED(hr) && (!ReadFile(file, bytes->get(), length, &read, nullptr) || read != length)) hr = E_INVALIDARG;
    CloseHandle(file);
    if (FAILED(hr)) return hr;
    *size = length;
    CIconImage image;
    if (!image.LoadIconImageFromMemory(bytes->get(), length)) return E_INVALIDARG;
    // The icon is built just to prove that the first image is usable, and is destroyed at once.
    HICON icon = image.MakeIconFromImage(0);
    if (!icon) return E_INVALIDARG;
    DestroyIcon(icon);
    return S_OK;
}

}  // namespace

ErrorCode SetDocumentIcon(BlockRef* root, int iconId, const char* iconPath, int) {
    IStorage* storage = root ? StorageOf(root->root) : nullptr;
    if (!storage) return 0xFFFF;
    storage->AddRef();
    std::unique_ptr<BYTE[]> bytes;
    DWORD size = 0;
    HRESULT hr = iconPath ? ReadIconFile(iconPath, &bytes, &size) : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        // The stream object lives in this inner scope, so it is destroyed before the storage
        // reference is released below.
        CDocInfoStream info(storage, true);
        hr = info.OpenResult();
        if (SUCCEEDED(hr) && !info.HasSet()) hr = E_UNEXPECTED;
        if (SUCCEEDED(hr)) {
            std::unique_ptr<BYTE[]> item(new (std::nothrow) BYTE[8 + size]);
            if (!item) {
                hr = E_OUTOFMEMORY;
            } else {
                // The item starts with two DWORDs, type and byte count, followed by the image. A
                // 100-byte icon makes an item of 108 bytes with its data from offset 8.
                DWORD head[2] = {kPropTypeBlob, size};
                std::memcpy(item.get(), head, 8);
                if (size) std::memcpy(item.get() + 8, bytes.get(), size);
                hr = info.SetDocInfoValue(static_cast<DWORD>(iconId), item.get());
                if (SUCCEEDED(hr)) hr = info.SaveDocInfoStream();
            }
        }
        if (SUCCEEDED(hr)) MarkNew(root, true);
    }
    storage->Release();
    return FAILED(hr) ? HresultToError(hr) : kErrNone;
}

ErrorCode CarryDocumentInformation(BlockRef* newRoot, int item, BlockRef* sourceStore, int sourceIcon) {
    IStorage* storage = StorageOf(sourceStore);
    HRESULT hr = S_OK;
    // A source that is not a compound file has no icon to hand on; that is a success, and the new
    // document is still marked as new. The same holds when the source has no value under
    // sourceIcon.
    if (storage) {
        CDocInfoStream source(storage, false);
        IVDocInfoAccess* access = nullptr;
        CDocInfoStream* info = nullptr;
        hr = GetBlockObject(newRoot, IID_IVDocInfoAccess, reinterpret_cast<void**>(&access));
        if (SUCCEEDED(hr) && access) {
            if (FAILED(access->GetDocInfoStream(&info)) || !info) hr = E_OUTOFMEMORY;
        } else if (SUCCEEDED(hr)) {
            hr = E_OUTOFMEMORY;
        }
        if (SUCCEEDED(hr)) {
            // The value is used while the source stream object is still alive, as it is destroyed
            // at the end of this block.
            const BYTE* value = source.GetDocInfoValue(static_cast<DWORD>(sourceIcon));
            if (value) hr = info->SetDocInfoValue(static_cast<DWORD>(item), value);
        }
        // The information stream was obtained through this interface, so the interface is released
        // after the last use of the stream.
        if (access) access->Release();
    }
    if (SUCCEEDED(hr)) MarkNew(newRoot, false);
    return FAILED(hr) ? HresultToError(hr) : kErrNone;
}
