/*
 * Opens, creates, closes, removes and renames the places a StoreFileRecord reads from or writes
 * to, behind one interface for plain files and compound-file streams. CreateStoreTarget and
 * OpenStoreSource reset the record first and fill in its kind, handle, stream and storage only
 * after the last step that can fail. The kind they store then steers CloseFileRecord and
 * DiscardStoreFile. A stream record also holds one reference to its storage, which CloseFileRecord
 * leaves in place and CloseFileRecordAndStorage gives back.
 */
#include "document/store_target.h"

#include "core/component/hresult_map.h"
#include "core/files/file_services.h"
#include "core/text/text_helpers.h"
#include "document/file_header.h"
#include "platform/com/storage.h"

// Part of the file format: under another name, compound files already written would no longer open
// and would give kErrNotPlexaFile.
const WCHAR kDocumentStreamName[] = u"PlexaDocument";
const CLSID CLSID_PlexaDrawing = {0x00021A11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

constexpr SHORT kLine = 10400;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }
// A full medium is the file services' full disk, whichever step finds it.
ErrorCode FailHr(HRESULT hr, int line) { return Fail(hr == STG_E_MEDIUMFULL ? kErrDiskFull : HresultToError(hr), line); }

// A wide copy of an ANSI name for the compound-file calls.
struct WideName {
    // A null name and a failed conversion both leave text null. The callers rule out a null name
    // beforehand, so for them null text means out of memory.
    explicit WideName(const char* name) : text(name ? AnsiToBstr(name) : nullptr) {}
    ~WideName() { FreeBstr(text); }
    // A copy would free the same BSTR twice.
    WideName(const WideName&) = delete;
    WideName& operator=(const WideName&) = delete;
    BSTR text;
};

// The same condition can arrive as a storage code or as a wrapped Win32 code 2, so both forms are
// tested.
bool IsNotFound(HRESULT hr) {
    return hr == STG_E_FILENOTFOUND || hr == HRESULT_FROM_WIN32(2) || hr == STG_E_PATHNOTFOUND;
}

// Creates the stream, releases it and opens it again for reading and writing.
ErrorCode CreateRecordStream(IStorage* storage, LPCOLESTR name, IStream** out) {
    *out = nullptr;
    IStream* s = nullptr;
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &s);
    if (FAILED(hr)) return FailHr(hr, __LINE__);
    // The stream was created with exclusive sharing, so this pointer has to go before the same
    // name can be opened again.
    s->Release();
    hr = storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &s);
    if (FAILED(hr)) {
        // Without this, a failed reopening would leave an empty stream in the storage.
        storage->DestroyElement(name);
        return FailHr(hr, __LINE__);
    }
    *out = s;
    return 0;
}

ErrorCode OpenRecordStream(IStorage* storage, LPCOLESTR name, WORD accessMode, bool ownCompound, IStream** out) {
    *out = nullptr;
    DWORD mode = STGM_SHARE_EXCLUSIVE | (accessMode ? STGM_READWRITE : STGM_READ);
    HRESULT hr = storage->OpenStream(name, nullptr, mode, 0, out);
    if (FAILED(hr)) {
        // Only the fixed stream of a compound file of its own tells whether the file is one of
        // ours. A missing stream in a caller's storage keeps its mapped HRESULT.
        if (ownCompound && IsNotFound(hr)) return Fail(kErrNotPlexaFile, __LINE__);
        return FailHr(hr, __LINE__);
    }
    return 0;
}

ErrorCode StreamSize(IStream* s, DWORD* size) {
    // Finds the size by seeking to the end, then goes back to the start so that reading begins at
    // byte 0.
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER end;
    end.QuadPart = 0;
    HRESULT hr = s->Seek(zero, STREAM_SEEK_END, &end);
    if (SUCCEEDED(hr)) hr = s->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return FailHr(hr, __LINE__);
    // Lengths are kept in a DWORD: 0xFFFFFFFF bytes still pass, one byte more is refused instead
    // of being cut to 0.
    if (end.QuadPart > 0xFFFFFFFFull) return Fail(kErrBadFileLength, __LINE__);
    *size = static_cast<DWORD>(end.QuadPart);
    return 0;
}

// The mode is set after the reset so that the reset cannot overwrite it. CloseFileRecord flushes
// only when the mode is kRecordWriting.
void ResetClosed(StoreFileRecord* record, WORD mode) {
    InitFileRecord(record);
    record->mode = mode;
}

}  // namespace

int32_t TargetKindFor(IStorage* storage, DWORD version) {
    // A caller's storage decides the kind whatever the version is.
    if (storage) return kTargetCallerStream;
    return version == kFileVersion2 ? kTargetFile : kTargetOwnCompound;
}

ErrorCode CreateStoreTarget(IStorage* storage, int32_t kind, const char* name, WORD accessMode, WORD attributes,
                            StoreFileRecord* record) {
    ResetClosed(record, kRecordWriting);
    if (!name) return Fail(kErrNullRef, __LINE__);
    switch (kind) {
        case kTargetFile: {
            HANDLE h = kNoFile;
            ErrorCode err = CreateNewFile(&h, name, accessMode, attributes);
            if (err == 1505 || err == 1519 || err == 1565) {
                // A read-only or protected file of that name: clear it and cut it.
                SetFileAttrs(name, kFileAttrNormal);
                err = OpenExistingFile(&h, name, accessMode);
                if (!err) {
                    // The existing file keeps its bytes when opened: 600 new bytes over 900 old
                    // ones would leave 300 stale bytes at the end.
                    err = TruncateFileAt(h, 0);
                    // The record has not been given the handle yet, so no later close would reach
                    // it.
                    if (err) CloseFile(&h);
                }
            }
            if (err) return err;
            record->targetKind = kTargetFile;
            record->handle = h;
            return 0;
        }
        case kTargetCallerStream: {
            if (!storage) return Fail(kErrNullRef, __LINE__);
            WideName wide(name);
            if (!wide.text) return Fail(kErrOutOfMemory, __LINE__);
            IStream* s = nullptr;
            ErrorCode err = CreateRecordStream(storage, wide.text, &s);
            if (err) return err;
            // The record's own reference, balanced by the Release in CloseFileRecordAndStorage;
            // the caller keeps its own.
            storage->AddRef();
            record->targetKind = kTargetCallerStream;
            record->storage = storage;
            record->stream = s;
            return 0;
        }
        case kTargetOwnCompound: {
            WideName wide(name);
            if (!wide.text) return Fail(kErrOutOfMemory, __LINE__);
            IStorage* stg = nullptr;
            HRESULT hr = StgCreateDocfile(wide.text, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stg);
            if (FAILED(hr)) return FailHr(hr, __LINE__);
            ErrorCode err = 0;
            hr = WriteClassStg(stg, CLSID_PlexaDrawing);
            if (FAILED(hr)) err = FailHr(hr, __LINE__);
            IStream* s = nullptr;
            if (!err) err = CreateRecordStream(stg, kDocumentStreamName, &s);
            if (err) {
                // The storage holds the file open exclusively, so it is released before the
                // half-made file is deleted.
                stg->Release();
                DeleteFileQuiet(name);
                return err;
            }
            record->targetKind = kTargetOwnCompound;
            record->storage = stg;
            record->stream = s;
            return 0;
        }
        default: return Fail(kErrNullRef, __LINE__);
    }
}

ErrorCode OpenStoreSource(IStorage* storage, const char* name, WORD accessMode, StoreFileRecord* record) {
    ResetClosed(record, kRecordReading);
    if (!name) return Fail(kErrNullRef, __LINE__);
    int32_t kind = kTargetCallerStream;
    if (!storage) {
        WideName wide(name);
        if (!wide.text) return Fail(kErrOutOfMemory, __LINE__);
        HRESULT hr = StgIsStorageFile(wide.text);
        if (FAILED(hr)) return FailHr(hr, __LINE__);
        // StgIsStorageFile answers S_FALSE, a success code, for a file that is not a compound
        // file. The test therefore compares with S_OK; SUCCEEDED would take plain files for
        // compound ones.
        kind = hr == S_OK ? kTargetOwnCompound : kTargetFile;
    }
    if (kind == kTargetFile) {
        HANDLE h = kNoFile;
        ErrorCode err = OpenExistingFile(&h, name, accessMode);
        if (err) return err;
        record->targetKind = kTargetFile;
        record->handle = h;
        record->length = GetOpenFileSize(h);
        return 0;
    }
    WideName wide(name);
    if (!wide.text) return Fail(kErrOutOfMemory, __LINE__);
    IStorage* stg = storage;
    if (kind == kTargetOwnCompound) {
        // Reading lets other readers in but no writers; writing shuts out everyone else.
        DWORD mode = accessMode ? (STGM_READWRITE | STGM_SHARE_EXCLUSIVE) : (STGM_READ | STGM_SHARE_DENY_WRITE);
        HRESULT hr = StgOpenStorage(wide.text, nullptr, mode, nullptr, 0, &stg);
        if (FAILED(hr)) return FailHr(hr, __LINE__);
    } else {
        // From here on both kinds hold exactly one reference of their own, so the failure path
        // below can release stg without asking where it came from.
        stg->AddRef();
    }
    IStream* s = nullptr;
    ErrorCode err = OpenRecordStream(stg, kind == kTargetOwnCompound ? kDocumentStreamName : wide.text, accessMode,
                                     kind == kTargetOwnCompound, &s);
    DWORD size = 0;
    if (!err) err = StreamSize(s, &size);
    if (err) {
        // s is set here only when the stream opened but its size was refused.
        if (s) s->Release();
        stg->Release();
        return err;
    }
    record->targetKind = kind;
    record->storage = stg;
    record->stream = s;
    record->length = size;
    return 0;
}

// Closing goes on after a failed flush, so that the handle or stream is not left open. The first
// error is the one returned: a flush error hides a later close error.
ErrorCode CloseFileRecord(StoreFileRecord* record, ULONG* remaining) {
    if (remaining) *remaining = 0;
    ErrorCode first = 0;
    if (IsFileRecordOpen(record)) {
        // Buffered bytes need the target still open, so the flush comes before the close.
        if (record->mode == kRecordWriting) first = FlushWriteBuffer(record);
        switch (record->targetKind) {
            case kTargetFile: {
                ErrorCode err = CloseFile(&record->handle);
                if (!first) first = err;
                break;
            }
            case kTargetCallerStream:
            case kTargetOwnCompound: {
                ULONG n = record->stream->Release();
                record->stream = nullptr;
                if (remaining) *remaining = n;
                break;
            }
            default: break;  // a memory image stays the caller's
        }
    }
    // Runs for a record that was never opened too, so a close after a failed create or open still
    // gives back the buffers.
    ReleaseFileBuffers(record);
    record->handle = kNoFile;
    return first;
}

ErrorCode CloseFileRecordAndStorage(StoreFileRecord* record, ULONG* remaining) {
    ErrorCode err = CloseFileRecord(record, remaining);
    if (record->storage) {
        record->storage->Release();
        record->storage = nullptr;
    }
    return err;
}

// The results of the closes are dropped, since a failed flush does not matter for bytes about to
// be removed.
ErrorCode DiscardStoreFile(StoreFileRecord* record, const char* name) {
    if (!name) return Fail(kErrNullRef, __LINE__);
    switch (record->targetKind) {
        // A closed record takes the plain file's path: the file is found by name alone, whether or
        // not this record opened it.
        case kTargetNone:
        case kTargetFile: {
            // An open handle could block the deletion, so the close comes first.
            CloseFileRecord(record);
            // Nothing there is nothing to remove.
            if (FileExists(name) != 0) return 0;
            if (DeleteFileChecked(name)) return Fail(kErrCannotDelete, __LINE__);
            return 0;
        }
        case kTargetCallerStream: {
            // Closes the stream but keeps record->storage, which DestroyElement needs.
            CloseFileRecord(record);
            if (!record->storage) return Fail(kErrNullRef, __LINE__);
            WideName wide(name);
            if (!wide.text) return Fail(kErrOutOfMemory, __LINE__);
            HRESULT hr = record->storage->DestroyElement(wide.text);
            return FAILED(hr) ? FailHr(hr, __LINE__) : 0;
        }
        case kTargetOwnCompound: {
            // The storage itself keeps the file open, so releasing only the stream would not be
            // enough here.
            CloseFileRecordAndStorage(record);
            if (FileExists(name) != 0) return 0;
            if (DeleteFileChecked(name)) return Fail(kErrCannotDelete, __LINE__);
            return 0;
        }
        default: return Fail(kErrNullRef, __LINE__);
    }
}

ErrorCode SwapTempIntoPlace(IStorage* storage, const char* tempName, const char* targetName) {
    if (!tempName || !targetName) return Fail(kErrNullRef, __LINE__);
    // Every rename failure becomes kErrCannotRename, while the storage branch keeps the mapped
    // HRESULT.
    if (!storage) return RenameFile(tempName, targetName) ? Fail(kErrCannotRename, __LINE__) : 0;
    WideName from(tempName), to(targetName);
    if (!from.text || !to.text) return Fail(kErrOutOfMemory, __LINE__);
    // An element cannot be renamed while it is open, so the record that wrote the temporary has to
    // be closed first.
    HRESULT hr = storage->RenameElement(from.text, to.text);
    return FAILED(hr) ? FailHr(hr, __LINE__) : 0;
}

ErrorCode CheckStoreFileExists(IStorage* storage, const char* name, WORD accessMode) {
    if (!name || !*name) return Fail(kErrNullRef, __LINE__);
    // The stream is not looked up here; a missing one shows only when OpenStoreSource opens it.
    if (storage) return 0;
    return CheckFileAccess(name, accessMode);
}
