/*
 * Moves a document's store between memory and either a container's IStorage or a disk file. A
 * storage load reads the image into global memory, opens it as a store and attaches that to the
 * record; a storage flagged for conversion is also saved back at once through SaveDocumentStorage.
 * StorageState carries what one call leaves for the next: a save sets saveMode, and
 * CompleteStorageSave uses it to decide about the dirty flag and then clears it. Loading needs a
 * record with no root yet, saving needs one that has a root.
 */
#include "ole/document_persist.h"

#include <cfloat>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/file_header.h"
#include "document/memory_image.h"
#include "document/merge/merge_fragment.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "ole/data_object.h"
#include "ole/document_storage.h"
#include "ole/item_names.h"
#include "ole/objects/document_object.h"
#include "ole/version1_storage.h"
#include "platform/com/storage.h"
#include "platform/com/storage_format.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"
#include "render/shape_extents.h"

namespace {

constexpr char kSource[] = "OLESTG";
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

constexpr DWORD kVersion2 = 0x20000, kVersion3 = 0x30003, kVersion4 = 0x40000;
constexpr int kDrawingFileKind = 1;
constexpr ErrorCode kErrNoMemory = 2;

DocumentRecord* RecordOf(DocumentRecordObject* d) { return RecordOfDocumentObject(d); }

// The ANSI form of a wide name; false when it does not convert.
bool AnsiName(LPCOLESTR name, char* out, int size) {
    if (!name) return false;
    // The length -1 makes the count include the terminator, so an empty name still gives 1 and
    // succeeds. A result too long for the buffer gives 0, and the callers then refuse the name
    // instead of using a cut one.
    const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, out, size, nullptr, nullptr);
    return n > 0;
}

// Reads the whole stream into new movable global memory, within its size
// and the cap.
HRESULT ReadStreamImage(IStorage* storage, LPCOLESTR name, HGLOBAL* out) {
    *out = 0;
    IStream* stream = nullptr;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    STATSTG stat{};
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    // The 64-bit size is checked before it is narrowed to ULONG below: the cap of 512 << 20 is
    // 536,870,912 bytes, so whatever passes fits in 32 bits.
    if (SUCCEEDED(hr) && (stat.cbSize.QuadPart == 0 || stat.cbSize.QuadPart > kEmbeddedImageCap))
        hr = STG_E_DOCFILECORRUPT;
    HGLOBAL image = 0;
    if (SUCCEEDED(hr)) {
        const ULONG size = static_cast<ULONG>(stat.cbSize.QuadPart);
        image = GlobalAlloc(GMEM_MOVEABLE, size);
        void* bytes = image ? GlobalLock(image) : nullptr;
        if (!bytes) {
            hr = E_OUTOFMEMORY;
        } else {
            ULONG read = 0;
            hr = stream->Read(bytes, size, &read);
            // Read may succeed with fewer bytes than asked for; a short image counts as damaged,
            // since the rest of the block would be uninitialised.
            if (SUCCEEDED(hr) && read != size) hr = STG_E_DOCFILECORRUPT;
            GlobalUnlock(image);
        }
    }
    stream->Release();
    if (FAILED(hr)) {
        if (image) GlobalFree(image);
        return hr;
    }
    *out = image;
    // The block now belongs to the caller, who frees it with GlobalFree; on failure it was freed
    // here and the out handle stays 0.
    return S_OK;
}

// A new store read from the image, attached to the document.
ErrorCode AttachImage(DocumentRecord* record, HGLOBAL image) {
    BlockRef* store = nullptr;
    if (ErrorCode e = CreateFileStore(nullptr, nullptr, &store)) return Fail(e, __LINE__);
    BlockRef* root = nullptr;
    ErrorCode e = OpenMemoryAsStore(store, &root, image, kNoId, kNoIndex);
    if (!e) e = record->AttachStore(root, false);
    // Once a root exists it is closed as a whole; before that only the bare store is there to
    // release. The image is left alone on both paths, because the callers free it whatever the
    // result.
    if (e) {
        if (root) CloseFileRoot(&root);
        else ReleaseBlock(&store, nullptr, 0);
        return Fail(e, __LINE__);
    }
    return 0;
}

// The class a storage names, taken over when it is one of the earlier
// drawing classes.
void TakeStorageClass(DocumentRecordObject* document, REFCLSID clsid) {
    // Another class is not recorded, so a document with no class recorded before is answered by
    // DocumentClassId with the current one.
    if (clsid == CLSID_PlexaDrawing2 || clsid == CLSID_PlexaDrawing3) document->SetLoadedClassId(&clsid);
}

// Needs a document whose record is non-null and has no store yet; LoadFromStorage checks both
// before coming here.
ErrorCode LoadStream(DocumentRecordObject* document, IStorage* storage) {
    HGLOBAL image = 0;
    const HRESULT hr = ReadEmbeddedImage(storage, &image);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    const ErrorCode e = AttachImage(RecordOf(document), image);
    GlobalFree(image);
    return e;
}

// Loads, saves back into the same storage at the version and clears the
// convert flag; a failing save leaves the storage's convert flag set.
ErrorCode LoadAndConvert(DocumentRecordObject* document, StorageState* state, IStorage* storage, DWORD version) {
    if (ErrorCode e = LoadStream(document, storage)) return e;
    DocumentRecord* record = RecordOf(document);
    // SaveDocumentStorage takes no version argument but reads it back from the root, so it must be
    // set before the save. With kVersion2 or kVersion3 it also picks the format name written.
    SetSaveVersion(record->root, version);
    if (FAILED(SaveDocumentStorage(document, state, storage, true, true))) return Fail(kErrOleStorage, __LINE__);
    SetConvertStg(storage, FALSE);
    return 0;
}

// A version-1 storage: the image loaded, its item resolved, then saved in
// the current layout into the same storage and the old streams removed.
ErrorCode ConvertOle1Storage(DocumentRecordObject* document, StorageState* state, IStorage* storage) {
    Version1Contents contents;
    if (ErrorCode e = ReadVersion1Storage(storage, &contents)) return Fail(e, __LINE__);
    DocumentRecord* record = RecordOf(document);
    const ErrorCode e = AttachImage(record, contents.image);
    GlobalFree(contents.image);
    if (e) return e;
    // Without an item name the embedding shows the page a new view shows.
    if (contents.hasItemName) {
        // The item can only be resolved against an attached store, hence after AttachImage. The
        // parsed result is dropped: the call serves to reject a storage whose item name does not
        // fit its drawing.
        ParsedItem parsed;
        if (ParseItemName(record, contents.itemName, &parsed)) return Fail(kErrVersion1Damaged, __LINE__);
    }
    // The new layout is written before the flag is cleared and the old streams are destroyed, so a
    // failing save returns with the version-1 streams not yet removed.
    if (FAILED(SaveDocumentStorage(document, state, storage, true, true))) return Fail(kErrOleStorage, __LINE__);
    SetConvertStg(storage, FALSE);
    storage->DestroyElement(kVersion1NativeStream);
    storage->DestroyElement(kVersion1ItemStream);
    storage->Commit(STGC_DEFAULT);
    return 0;
}

struct ConvertRow {
    const char* format;
    const CLSID* stored;
    DWORD version;
};
// Format and stored class must both match. For example, a storage with the format of the first row
// and CLSID_PlexaDrawing is rewritten at 0x40000, while the last row's format with
// CLSID_PlexaDrawing3 is rewritten at 0x30003.
const ConvertRow kConvertTable[] = {
    {"PLEXA Figures", &CLSID_PlexaDrawing, kVersion4},
    {"PLEXA Shapes", &CLSID_PlexaDrawing, kVersion4},
    {"PLEXA 4.0 Shapes", &CLSID_PlexaDrawing2, kVersion2},
    {"PLEXA 4.0 Shapes", &CLSID_PlexaDrawing3, kVersion3},
};

}  // namespace

HRESULT ReadEmbeddedImage(IStorage* storage, HGLOBAL* out) {
    if (!storage || !out) return E_INVALIDARG;
    return ReadStreamImage(storage, kEmbeddedDocumentStream, out);
}

EmbeddedLayout LayoutOfClass(REFCLSID clsid) {
    if (clsid == CLSID_PlexaDrawing2) return {"PLEXA Figures", u"PLEXA 2 Drawing", kVersion2};
    if (clsid == CLSID_PlexaDrawing3) return {"PLEXA Shapes", u"PLEXA 3 Drawing", kVersion3};
    return {"PLEXA 4.0 Shapes", u"PLEXA 4 Drawing", kVersion4};
}

CLSID DocumentClassId(DocumentRecordObject* document) {
    CLSID id = CLSID_PlexaDrawing;
    if (document && document->GetLoadedClassId(&id)) return id;
    return CLSID_PlexaDrawing;
}

HRESULT InitNewInStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage) {
    DocumentRecord* record = RecordOf(document);
    if (!record || !storage) return E_INVALIDARG;
    // A document that already has a store keeps it, and the call still succeeds without touching
    // the state.
    if (record->root) return S_OK;
    state->servedThroughStorage = true;
    STATSTG stat{};
    if (SUCCEEDED(storage->Stat(&stat, STATFLAG_NONAME))) TakeStorageClass(document, stat.clsid);
    BlockRef* root = nullptr;
    ErrorCode e = NewDocumentRoot(nullptr, kDrawingFileKind, &root);
    // Until AttachStore succeeds the new root belongs to this function, so a failed attach must
    // close it here.
    if (!e && (e = record->AttachStore(root, true)) != 0) CloseFileRoot(&root);
    if (!e) state->newEmbedding = 1;
    return HresultFromError(e);
}

HRESULT LoadFromStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage) {
    DocumentRecord* record = RecordOf(document);
    if (!record || !storage) return E_INVALIDARG;
    if (record->root) return E_UNEXPECTED;
    const bool convert = GetConvertStg(storage) == S_OK;
    state->servedThroughStorage = true;
    WORD format = 0;
    LPOLESTR userType = nullptr;
    ReadFmtUserTypeStg(storage, &format, &userType);
    if (userType) CoTaskMemFree(userType);
    // The stored format is a number, so it is turned back into its registered name for comparing.
    // When no format was read the name stays empty, which matters only if the convert flag is set.
    char name[33] = "";
    if (format) GetClipboardFormatNameA(format, name, sizeof name);
    CLSID stored = GUID_NULL;
    ReadClassStg(storage, &stored);
    ErrorCode e = 0;
    if (!convert) {
        TakeStorageClass(document, stored);
        e = LoadStream(document, storage);
    } else if (std::strcmp(name, kVersion1FormatName) == 0) {
        e = ConvertOle1Storage(document, state, storage);
    } else {
        const ConvertRow* row = nullptr;
        for (const ConvertRow& r : kConvertTable)
            if (std::strcmp(name, r.format) == 0 && stored == *r.stored) row = &r;
        // An unknown format is not ours to convert: nothing is loaded and
        // the storage is left as it was.
        if (!row) return E_FAIL;
        TakeStorageClass(document, stored);
        e = LoadAndConvert(document, state, storage, row->version);
    }
    // A conversion can fail after its image was attached, for instance in the save. Detaching
    // leaves the record without a root, so a later load is not turned away with E_UNEXPECTED.
    if (e && record->root) record->DetachStore();
    return HresultFromError(e);
}

HRESULT SaveDocumentStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage, bool sameAsLoad,
                            bool convert) {
    DocumentRecord* record = RecordOf(document);
    if (!record || !record->root || !storage) return E_INVALIDARG;
    WORD mode = sameAsLoad ? kStorageSaveSame : kStorageSaveOther;
    // Convert outranks sameAsLoad: the conversions pass true for both and get kStorageSaveConvert,
    // so CompleteStorageSave does not clear the dirty flag for them.
    if (convert) mode = kStorageSaveConvert;
    // The mark for a template-filled embedding (2) ends with this save; the mark for a new one (1)
    // is kept.
    if (state->newEmbedding >= 2) state->newEmbedding = 0;
    const CLSID clsid = DocumentClassId(document);
    EmbeddedLayout layout = LayoutOfClass(clsid);
    // A store read at an earlier version keeps it and its format.
    const DWORD stored = GetSaveVersion(record->root);
    // The class alone would give a drawing of the current class version 0x40000. If its store was
    // read at 0x30003, it is written at 0x30003 with the matching format name, while the user type
    // still follows the class.
    if (stored == kVersion2 || stored == kVersion3) {
        layout.version = stored;
        layout.format = stored == kVersion2 ? "PLEXA Figures" : "PLEXA Shapes";
    }
    // Registering the same name again yields the same id, and registered ids lie between 0xC000
    // and 0xFFFF, so the cast to WORD below loses nothing.
    const UINT format = RegisterClipboardFormatA(layout.format);
    HRESULT hr = WriteFmtUserTypeStg(storage, static_cast<WORD>(format), layout.userType);
    if (SUCCEEDED(hr)) hr = SaveDocumentIntoStorage(record, storage, clsid, layout.version);
    if (FAILED(hr)) {
        Fail(HresultToError(hr), __LINE__);
        return E_FAIL;
    }
    state->saveMode = mode;
    state->savedOnce = true;
    return S_OK;
}

HRESULT CompleteStorageSave(DocumentRecordObject* document, StorageState* state, IStorage*) {
    DocumentRecord* record = RecordOf(document);
    if (!record) return E_UNEXPECTED;
    // The store lives in memory, so no storage is to be read again; a save
    // into the container's own storage is the document's save.
    if (state->saveMode == kStorageSaveSame) record->dirty = 0;
    state->saveMode = 0;
    document->SendOnSave();
    return S_OK;
}

HRESULT IsDocumentDirtyForOle(DocumentRecordObject* document) {
    return IsDocumentDirty(RecordOf(document), true) ? S_OK : S_FALSE;
}

HRESULT LoadDocumentFromFile(DocumentRecordObject* document, StorageState* state, LPCOLESTR name, DWORD mode) {
    DocumentRecord* record = RecordOf(document);
    char path[MAX_PATH];
    if (!record || record->root || !AnsiName(name, path, sizeof path)) return E_FAIL;
    const char* dot = std::strrchr(path, '.');
    if (dot && strcasecmp(dot, ".pxw") == 0) return E_FAIL;  // a workspace is not a drawing
    const bool readOnly = (mode & (STGM_WRITE | STGM_READWRITE)) == 0;
    BlockRef* root = nullptr;
    ErrorCode e = OpenFileRoot(path, readOnly ? 1 : 0, &root);
    // A file that refuses writing is opened a second time as read-only. The trace of the first
    // attempt is cleared so that it does not linger as an error after a successful open.
    if (e == kErrReadOnly) {
        ClearErrorTrace();
        e = OpenFileRoot(path, 1, &root);
    }
    if (!e && (e = record->AttachStore(root, false)) != 0) CloseFileRoot(&root);
    state->fitted = false;
    return e ? E_FAIL : S_OK;
}

HRESULT SaveDocumentToFile(DocumentRecordObject* document, LPCOLESTR name, BOOL remember) {
    DocumentRecord* record = RecordOf(document);
    char path[MAX_PATH];
    if (!record || !record->root) return E_UNEXPECTED;
    if (!name) {
        const char* own = StoreFileName(record->root);
        if (!own || !*own) return E_INVALIDARG;
        std::strncpy(path, own, sizeof path - 1);
        path[sizeof path - 1] = 0;
    } else if (!AnsiName(name, path, sizeof path)) {
        return E_INVALIDARG;
    }
    // A drawing file is written at the current version even when the store was read at an earlier
    // one, unlike a save into a storage.
    SetSaveVersion(record->root, kVersion4);
    const ErrorCode e = WriteDocumentFile(nullptr, path, record->root->root, remember ? kSaveAs : kSaveCopy, false);
    // A copy (remember false) leaves the document dirty, as its own file has not received the
    // changes.
    if (!e && remember) record->dirty = 0;
    return HresultFromError(e);
}

HRESULT GetDocumentCurFile(DocumentRecordObject* document, LPOLESTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    DocumentRecord* record = RecordOf(document);
    const char* path = record && record->root ? StoreFileName(record->root) : nullptr;
    const bool untitled = !path || !*path;
    std::string name = untitled ? "Drawing1.pxd" : path;
    // The first call only measures, terminator included: "Drawing1.pxd" has 12 characters, so n is
    // 13 and 26 bytes are allocated. The caller frees them with CoTaskMemFree.
    const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (n <= 0) return E_FAIL;
    auto* wide = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<SIZE_T>(n) * sizeof(OLECHAR)));
    if (!wide) return E_OUTOFMEMORY;
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, n);
    *out = wide;
    return untitled ? S_FALSE : S_OK;
}

ErrorCode FitPageToDrawing(BlockRef* page) {
    if (!page || (page->type != kPageType && page->type != kMasterType)) return 0;
    // The order is least x, greatest x, least y, greatest y. Starting inside out lets the first
    // shape set both ends, and an axis that no shape touched stays recognisable because its least
    // exceeds its greatest.
    double r[4] = {DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
    if (ErrorCode e = GetTopShapesExtents(page, nullptr, true, r)) return Fail(e, __LINE__);
    // An axis without shapes runs from 0 to one inch.
    if (!(r[0] <= r[1])) r[0] = 0, r[1] = 1.0;
    if (!(r[2] <= r[3])) r[2] = 0, r[3] = 1.0;
    // Shapes spanning x 2 to 5 and y 1 to 3 give a page 3 wide and 2 high, with offsets -2 and -1
    // that bring their lower corner to the origin.
    PageSizeRecord size{0, r[1] - r[0], r[3] - r[2], -r[0], -r[2]};
    if (ErrorCode e = ResizePage(page, nullptr, &size)) return Fail(e, __LINE__);
    return 0;
}

BlockRef* OpenEmbeddedPage(DocumentRecord* document) {
    BlockRef* page = nullptr;
    // A drawing without pages is an ordinary answer here, so the error trace is cleared and null
    // returned.
    if (!document || !document->pageList || OpenFirstInOrder(document->pageList, kPageType, &page) != 0) {
        ClearErrorTrace();
        return nullptr;
    }
    return page;
}
