// The document-level operations of the summary information: the info block,
// the properties record, the summary object and the thumbnail.
#include <cstring>
#include <string>

#include "core/component/hresult_map.h"
#include "core/base/service_tables.h"
#include "core/docinfo/pictures.h"
#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/text/path_helpers.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/strings.h"

namespace {

constexpr SHORT kLine = 5200;
// Reports the error under a number that marks the place, and returns what ReportError answers.
// Fail(err, 10) reports 5210, so each call site keeps a small number of its own.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// Null until registration. The table is kept by pointer, not copied, so it must outlive its use
// here, and both the table and the single entry are tested before a call.
const DocumentSummaryServices* g_services = nullptr;

struct InfoField {
    WORD field;
    size_t offset;
    size_t size;
};
// Drives both the reading and the writing of the info block. The sizes are passed as buffer limits
// when reading, so they must match the arrays in the record. The template path has no entry, so
// the block neither supplies nor stores it.
const InfoField kInfoFields[] = {
    {kInfoTitleField, offsetof(DocumentPropertiesRecord, title), 64},
    {kInfoSubjectField, offsetof(DocumentPropertiesRecord, subject), 64},
    {kInfoAuthorField, offsetof(DocumentPropertiesRecord, author), 64},
    {kInfoKeywordsField, offsetof(DocumentPropertiesRecord, keywords), 64},
    {kInfoCommentsField, offsetof(DocumentPropertiesRecord, comments), 192},
};

char* FieldOf(DocumentPropertiesRecord* r, const InfoField& f) { return reinterpret_cast<char*>(r) + f.offset; }
const char* FieldOf(const DocumentPropertiesRecord* r, const InfoField& f) {
    return reinterpret_cast<const char*>(r) + f.offset;
}

// Each byte of the text widened (the summary's form of its texts).
struct WideText {
    WCHAR chars[256];
    explicit WideText(const char* text) {
        size_t i = 0;
        // The cast to BYTE stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. Texts are
        // cut to 255 characters to leave room for the NUL.
        for (; text[i] && i + 1 < 256; ++i) chars[i] = static_cast<BYTE>(text[i]);
        chars[i] = 0;
    }
};

// A wide text's bytes into the buffer, cut to its size.
void NarrowInto(LPCWSTR text, char* buffer, size_t size) {
    size_t i = 0;
    // Only the low byte survives, so 0x20AC becomes 0xAC. A null text gives an empty string, and
    // size must be at least 1 for the NUL.
    for (; text && text[i] && i + 1 < size; ++i) buffer[i] = static_cast<char>(text[i] & 0xFF);
    buffer[i] = 0;
}

ErrorCode OpenInfoBlock(DocumentRecord* document, BlockRef** out, bool create) {
    *out = nullptr;
    BlockRef* root = DocumentRootBlock(document);
    if (!root) return kErrNullRef;
    ErrorCode err = OpenBlockByType(root, out, kDocInfoBlockType, 0);
    // Only a missing block leads to a new one; another error goes back to the caller, so a block
    // that could not be opened is not doubled.
    if (err == kErrNoElement && create) err = CreateBlock(root, out, kDocInfoBlockType, kNoId, kNoIndex);
    return err;
}

void AnnounceChange(DocumentRecord* document) {
    if (!g_services) return;
    if (g_services->FireSheetEvents) g_services->FireSheetEvents(document, kDocumentPropertiesEvent);
    if (g_services->RefreshDocumentShapes) g_services->RefreshDocumentShapes(document);
    if (g_services->NotifyChange) g_services->NotifyChange(document, kDocumentPropertiesChanged);
}

IStorage* DocumentStorage(DocumentRecord* document) {
    BlockRef* root = DocumentRootBlock(document);
    // Null when there is no root, no registered service or no storage. The caller releases what it
    // gets.
    return root && g_services && g_services->GetFileStorage ? g_services->GetFileStorage(root, 2) : nullptr;
}

}  // namespace

void RegisterDocumentSummaryServices(const DocumentSummaryServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(DocumentSummaryServices, g_services);

// --- AssocDocument's association with the document -----------------------------

IStorage* AssocDocument::OpenDocumentStorage() {
    if (!internal_ || !g_services || !g_services->GetFileStorage) return nullptr;
    BlockRef* root = nullptr;
    if (FAILED(internal_->OpenInternalTarget(&root)) || !root) return nullptr;
    IStorage* storage = g_services->GetFileStorage(root, 2);
    // The internal target is open only while its root block is in use; the storage is returned
    // after it has been closed, and the caller releases it.
    internal_->CloseInternalTarget();
    return storage;
}

// Binds the summary to the document's storage first and then lays the texts of the info block over
// it; the other order would let the stream win. A second attach is refused until DetachUnknown.
// When a later step fails internal_ stays set, so DetachUnknown is still needed to release it.
STDMETHODIMP AssocDocument::AttachUnknown(IVDMInternalObject* internal) {
    if (!internal || internal_) return E_UNEXPECTED;
    internal->AddRef();
    internal_ = internal;
    IVSummaryStorage* binding = nullptr;
    HRESULT hr = ControllingUnknown()->QueryInterface(IID_IVSummaryStorage, reinterpret_cast<void**>(&binding));
    if (FAILED(hr)) return hr;
    IStorage* storage = OpenDocumentStorage();
    hr = binding->BindStorage(storage, FALSE);
    if (storage) storage->Release();
    binding->Release();
    // A document without a summary stream is no error, since its texts can still come from the
    // info block.
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return hr;

    // The document's own texts win over those of the stream.
    BlockRef* root = nullptr;
    DocumentRecord* document = nullptr;
    if (SUCCEEDED(internal_->OpenInternalTarget(&root)) && root) document = DocumentOfBlock(root);
    internal_->CloseInternalTarget();
    // Without a document there is nothing to lay over the summary, and what was bound stands.
    if (!document) return S_OK;
    DocumentPropertiesRecord record{};
    // The result is not needed to go on: a field that could not be read is an empty text in the
    // record, and it is pushed like the others.
    ReadDocumentInfoBlock(document, &record);
    IVSummaryProperties* properties = nullptr;
    hr = ControllingUnknown()->QueryInterface(IID_IVSummaryProperties, reinterpret_cast<void**>(&properties));
    if (FAILED(hr)) return hr;
    hr = PushPropertiesToSummary(properties, &record);
    properties->Release();
    return hr;
}

STDMETHODIMP AssocDocument::DetachUnknown() {
    if (!internal_) return E_UNEXPECTED;
    IVDMInternalObject* held = internal_;
    // Cleared before Release, so a call that comes back during it finds the object already
    // detached.
    internal_ = nullptr;
    held->Release();
    return S_OK;
}

STDMETHODIMP AssocDocument::HandsOff() {
    IVSummaryStorage* binding = nullptr;
    if (SUCCEEDED(ControllingUnknown()->QueryInterface(IID_IVSummaryStorage, reinterpret_cast<void**>(&binding)))) {
        binding->HandsOffStorage();
        binding->Release();
    }
    // Deleting the object also releases its stream and storage, so the file is no longer held.
    // Pointers given out by GetDocInfoStream are invalid from here on.
    delete docInfo_;
    docInfo_ = nullptr;
    return S_OK;
}

STDMETHODIMP AssocDocument::GetDocInfoStream(CDocInfoStream** out) {
    if (!out) return E_POINTER;
    // Opened on first use, read-only, and kept until HandsOff. Without a storage the object has an
    // empty set. An object whose open failed is kept too, so callers learn of the failure from
    // HasSet or OpenResult, not from this result.
    if (!docInfo_) {
        IStorage* storage = OpenDocumentStorage();
        docInfo_ = new (std::nothrow) CDocInfoStream(storage, false);
        if (storage) storage->Release();
        if (!docInfo_) return E_OUTOFMEMORY;
    }
    *out = docInfo_;
    return S_OK;
}

// --- the document's info block and properties ----------------------------------------

IVSummaryProperties* GetDocumentSummary(DocumentRecord* document) {
    BlockRef* root = DocumentRootBlock(document);
    if (!root) return nullptr;
    IVSummaryProperties* properties = nullptr;
    // The reference obtained here passes to the caller, who must release it.
    if (FAILED(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&properties)))) return nullptr;
    return properties;
}

ErrorCode ReadDocumentInfoBlock(DocumentRecord* document, DocumentPropertiesRecord* record) {
    record->title[0] = record->subject[0] = record->author[0] = 0;
    record->keywords[0] = record->comments[0] = record->templatePath[0] = 0;
    BlockRef* info = nullptr;
    // Reading creates a missing block, so this call can change the document.
    // WriteDocumentInfoBlock relies on the block being there.
    ErrorCode err = OpenInfoBlock(document, &info, true);
    if (!err) {
        for (const InfoField& f : kInfoFields) {
            char* text = FieldOf(record, f);
            ErrorCode e = g_services && g_services->ReadListString
                              ? g_services->ReadListString(info, f.field, text, static_cast<int>(f.size))
                              : kErrBadArgument;
            if (e) text[0] = 0;
            // One bad field does not stop the others. The first real error is remembered and
            // returned at the end, while a field that was never stored just reads as empty.
            if (e && e != kErrNoElement && !err) err = Fail(e, 1);
        }
        ReleaseBlock(&info, nullptr, 0);
    } else if (err != kErrNoElement) {
        Fail(err, 2);
    }
    // An empty author is replaced in the record by the current user's name; the block itself is
    // not changed.
    if (!record->author[0]) {
        char user[kPathBufferSize] = {};
        GetCurrentUserName(user);
        lstrcpynA(record->author, user, sizeof record->author);
    }
    return err == kErrNoElement ? kErrNone : err;
}

ErrorCode WriteDocumentInfoBlock(DocumentRecord* document, const DocumentPropertiesRecord* record) {
    BlockRef* info = nullptr;
    // Does not create the block, so a document that has none fails here with nothing written.
    ErrorCode err = OpenInfoBlock(document, &info, false);
    if (err) return Fail(err, 10);
    for (const InfoField& f : kInfoFields) {
        err = g_services && g_services->WriteListString ? g_services->WriteListString(info, f.field, FieldOf(record, f), 0)
                                                         : kErrBadArgument;
        // Stops at the first failure. Fields written before it stay written, and no change is
        // announced.
        if (err) break;
    }
    ReleaseBlock(&info, nullptr, 0);
    if (err) return Fail(err, 11);
    AnnounceChange(document);
    return kErrNone;
}

ErrorCode ClearDocumentInfoBlock(DocumentRecord* document) {
    // The zeroed record writes five empty texts; the block itself remains, and the change is
    // announced as for other writes.
    DocumentPropertiesRecord empty{};
    return WriteDocumentInfoBlock(document, &empty);
}

HRESULT PushPropertiesToSummary(IVSummaryProperties* properties, const DocumentPropertiesRecord* record) {
    if (!properties || !record) return E_INVALIDARG;
    // Each WideText lives only until the end of its statement, so a setter can use the pointer
    // only during the call. The chain stops at the first failure, with the earlier texts already
    // set.
    HRESULT hr = properties->SetAuthor(WideText(record->author).chars);
    if (SUCCEEDED(hr)) hr = properties->SetComments(WideText(record->comments).chars);
    if (SUCCEEDED(hr)) hr = properties->SetKeywords(WideText(record->keywords).chars);
    if (SUCCEEDED(hr)) hr = properties->SetSubject(WideText(record->subject).chars);
    if (SUCCEEDED(hr)) hr = properties->SetTemplate(WideText(record->templatePath).chars);
    if (SUCCEEDED(hr)) hr = properties->SetTitle(WideText(record->title).chars);
    return hr;
}

// Changes the summary object and the preview flag, not the info block. The flag is set only after
// all texts were accepted, so a failure leaves it as it was.
ErrorCode SetDocumentProperties(DocumentRecord* document, const DocumentPropertiesRecord* record) {
    IVSummaryProperties* properties = GetDocumentSummary(document);
    if (!properties) return Fail(HresultToError(E_INVALIDARG), 20);
    HRESULT hr = PushPropertiesToSummary(properties, record);
    properties->Release();
    if (FAILED(hr)) return Fail(HresultToError(hr), 21);
    if (g_services && g_services->SetPreviewFlag) g_services->SetPreviewFlag(document, record->preview);
    if (document) AnnounceChange(document);
    return kErrNone;
}

ErrorCode FillPropertiesPaths(DocumentRecord* document, DocumentPropertiesRecord* record) {
    record->size = sizeof(DocumentPropertiesRecord);
    // Without a path request the file name and folder in the record are left untouched.
    if (!record->pathRequest) return kErrNone;
    record->fileName[0] = record->folder[0] = 0;
    char path[kPathBufferSize] = {};
    bool named = false;
    if (g_services && g_services->GetContainerDocName)
        named = g_services->GetContainerDocName(document, path, sizeof path) == kErrNone;
    // The container's name for the document comes first; the file name is asked for only when that
    // fails. With neither, path stays empty and so do both fields.
    if (!named && g_services && g_services->GetDocumentFileName)
        g_services->GetDocumentFileName(document, path, sizeof path);
    SetPropertiesPath(record, path);
    return kErrNone;
}

void SetPropertiesPath(DocumentPropertiesRecord* record, const char* path) {
    const char* file = FileNamePart(path);
    // When no file part is found, the whole path serves as the name and the folder is empty.
    if (!file || !*file) {
        lstrcpynA(record->fileName, path, sizeof record->fileName);
        record->folder[0] = 0;
        return;
    }
    lstrcpynA(record->fileName, file, sizeof record->fileName);
    // The folder keeps its closing separator: "C:\docs\plan.txt" splits into "C:\docs\" and
    // "plan.txt".
    std::string folder(path, static_cast<size_t>(file - path));
    if (folder.size() >= sizeof record->folder) {
        // A long folder loses its start and resumes at a separator where one is left. With a
        // 20-byte field and 30 characters, room is 16 and from is 14; a separator at 17 leaves 13
        // characters, 16 with the dots. Without a separator the cut stays at 14 and fills all 19
        // places before the NUL.
        const size_t room = sizeof record->folder - 4;  // "..." and the NUL
        size_t from = folder.size() - room;
        const size_t separator = folder.find_first_of("\\/", from);
        from = separator == std::string::npos ? from : separator;
        folder = "..." + folder.substr(from);
    }
    lstrcpynA(record->folder, folder.c_str(), sizeof record->folder);
}

ErrorCode GetDocumentProperties(DocumentRecord* document, DocumentPropertiesRecord* record) {
    FillPropertiesPaths(document, record);
    record->preview = g_services && g_services->GetPreviewFlag ? g_services->GetPreviewFlag(document) : 0;
    IVSummaryProperties* p = GetDocumentSummary(document);
    // The paths and the preview flag are already filled in at this point, even though the call
    // fails.
    if (!p) return kErrNullRef;
    LPCWSTR text = nullptr;
    // Each text is copied before the next getter reuses the pointer. A getter that fails leaves
    // the record's field as the caller passed it, so the caller should clear the record first.
    if (SUCCEEDED(p->GetAuthor(&text))) NarrowInto(text, record->author, sizeof record->author);
    if (SUCCEEDED(p->GetComments(&text))) NarrowInto(text, record->comments, sizeof record->comments);
    if (SUCCEEDED(p->GetKeywords(&text))) NarrowInto(text, record->keywords, sizeof record->keywords);
    if (SUCCEEDED(p->GetSubject(&text))) NarrowInto(text, record->subject, sizeof record->subject);
    if (SUCCEEDED(p->GetTemplate(&text))) NarrowInto(text, record->templatePath, sizeof record->templatePath);
    if (SUCCEEDED(p->GetTitle(&text))) NarrowInto(text, record->title, sizeof record->title);
    p->Release();
    return kErrNone;
}

ErrorCode GetDocumentPropertyText(DocumentRecord* document, int variant, char* buffer, int size) {
    if (!buffer || size <= 0) return Fail(kErrNullPointer, 30);
    buffer[0] = 0;
    auto* record = static_cast<DocumentPropertiesRecord*>(MemAllocCounted(sizeof(DocumentPropertiesRecord), nullptr));
    if (!record) return Fail(kErrOutOfMemory, 31);
    // Zeroing also leaves pathRequest at 0, so no paths are looked up for a single text.
    std::memset(record, 0, sizeof *record);
    ErrorCode err = GetDocumentProperties(document, record);
    if (!err) lstrcpynA(buffer, variant == 1 ? record->title : record->comments, size);
    MemFreeCounted(record);
    return err;
}

ErrorCode SaveSummaryToStorage(DocumentRecord* document, IStorage* storage) {
    // A document without a root block is caught by the null test in the function called.
    return SaveRootSummaryToStorage(DocumentRootBlock(document), storage);
}

ErrorCode SaveRootSummaryToStorage(BlockRef* root, IStorage* storage) {
    IVSummaryProperties* p = nullptr;
    if (!root || FAILED(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&p))) || !p)
        return Fail(HresultToError(E_INVALIDARG), 40);
    IVSummaryStorage* binding = nullptr;
    HRESULT hr = p->QueryInterface(IID_IVSummaryStorage, reinterpret_cast<void**>(&binding));
    if (SUCCEEDED(hr)) {
        // The summary lets go of its present storage before it is bound to the target, and is
        // saved only if the binding succeeds. Nothing here binds it back, so the target is still
        // its storage on return.
        binding->HandsOffStorage();
        hr = binding->BindStorage(storage, TRUE);
        binding->Release();
    }
    if (SUCCEEDED(hr)) hr = p->SaveSummary();
    p->Release();
    return FAILED(hr) ? Fail(HresultToError(hr), 41) : kErrNone;
}

ErrorCode WriteDocumentThumbnail(DocumentRecord* document) {
    IVSummaryProperties* p = GetDocumentSummary(document);
    if (!p) return Fail(HresultToError(E_INVALIDARG), 50);
    bool preview = g_services && g_services->GetPreviewFlag && g_services->GetPreviewFlag(document) &&
                   !(g_services->StartedAsEmbedding && g_services->StartedAsEmbedding());
    HRESULT hr = S_OK;
    ErrorCode err = kErrNone;
    // A true preview implies that g_services is set, so only the entry itself needs a test. When
    // no picture is wanted or none can be made, 0 is passed as the thumbnail.
    if (preview && g_services->MakePreviewPicture) {
        HGLOBAL picture = 0;
        err = g_services->MakePreviewPicture(document, &picture);
        if (!err) {
            hr = p->SetThumbnail(picture);
            // Declared after SetThumbnail so that the picture is freed at the end of this block,
            // whether or not the call succeeded.
            CMetafilePicture owner;  // frees the picture and its metafile
            owner.TakePicture(picture);
        }
    } else {
        hr = p->SetThumbnail(0);
    }
    p->Release();
    if (err) return Fail(err, 51);
    return FAILED(hr) ? Fail(HresultToError(hr), 52) : kErrNone;
}

HGLOBAL GetDocumentThumbnail(DocumentRecord* document) {
    IVSummaryProperties* p = GetDocumentSummary(document);
    if (!p) return 0;
    HGLOBAL picture = 0;
    if (FAILED(p->GetThumbnail(&picture))) picture = 0;
    p->Release();
    return picture;
}

ErrorCode RemoveDocInfoStreams(DocumentRecord* document) {
    IStorage* storage = DocumentStorage(document);
    if (!storage) return kErrNullRef;
    HRESULT hr = storage->DestroyElement(kSummaryStreamName);
    // A missing summary stream must not keep the second stream from being removed. Another error
    // skips both this and the commit.
    if (SUCCEEDED(hr) || hr == STG_E_FILENOTFOUND) hr = storage->DestroyElement(kDocInfoStreamName);
    // The file loses them now, not when its storage goes.
    if (SUCCEEDED(hr) || hr == STG_E_FILENOTFOUND) hr = storage->Commit(STGC_DEFAULT);
    storage->Release();
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return Fail(HresultToError(hr), 60);
    return kErrNone;
}
