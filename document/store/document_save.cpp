/*
 * Saves a store by writing a complete temporary and then renaming it over the target.
 * WriteDocumentFile settles the target and its refusals first, has the store written to the
 * temporary, swaps it in, and finally decides which file the store stands on. A copy leaves the
 * store on its old file, while the other modes close it and reopen it on the written one, except
 * on removable drives, where it stays closed. Writing changes the store's live header, so paths
 * that return to the old file after a completed write must put the earlier header back.
 * SaveStoreAs uses the same path for a second store that takes the document's place.
 */
#include "document/store/document_save.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "document/document_services.h"
#include "document/store/file_store.h"
#include "document/store/save_faults.h"
#include "document/store/save_place.h"
#include "document/store/save_temporaries.h"
#include "document/store/store_writer.h"
#include "document/store_target.h"
#include "platform/kernel/files.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/strings.h"
#include "core/text/text_helpers.h"

const char kTempDocumentStreamName[] = "TempPlexaDocument";

namespace {

constexpr SHORT kLine = 11800;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

void SetErrorText(ErrorCode code, const std::string& written, const char* own) {
    const DocumentShellServices* s = DocumentShell();
    if (s && s->SetActionErrorText) s->SetActionErrorText(code, written.c_str(), own);
}

// Puts a complete temporary in the target's place: a rename over it, or in a
// caller's compound file the temporary stream renamed after the target
// stream goes (the caller's commit decides what reaches its file).
ErrorCode SwapIntoPlace(IStorage* storage, const std::string& temp, const std::string& target) {
    // Asked before either name is touched, so a failure here leaves the target and the temporary
    // as they were.
    if (SaveStepFails()) return Fail(kErrCannotRename, __LINE__);
    if (storage) {
        BSTR from = AnsiToBstr(temp.c_str()), to = AnsiToBstr(target.c_str());
        HRESULT hr = from && to ? S_OK : E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) {
            // RenameElement does not replace an existing element, so the target stream goes first.
            // The result is ignored because a first save has no such stream yet.
            storage->DestroyElement(to);
            hr = storage->RenameElement(from, to);
        }
        FreeBstr(from);
        FreeBstr(to);
        return FAILED(hr) ? Fail(kErrCannotRename, __LINE__) : 0;
    }
    if (!MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return Fail(kErrCannotRename, __LINE__);
    // The new name is made durable; the file is complete and in place either way.
    SyncFolderOf(target.c_str());
    return 0;
}

// Results are ignored: the callers are already returning the error that made the temporary
// useless.
void RemoveTemp(IStorage* storage, const std::string& temp) {
    if (storage) {
        BSTR name = AnsiToBstr(temp.c_str());
        if (name) storage->DestroyElement(name);
        FreeBstr(name);
    } else if (FileExists(temp.c_str()) == 0) {
        // FileExists gives 0 for a file that is there.
        DeleteFileQuiet(temp.c_str());
    }
}

// Compares names without regard to case. An empty first name matches nothing; two different names
// that lead to one file through a link are caught by the caller, which compares the resolved host
// paths.
bool SamePath(const std::string& a, const std::string& b) { return !a.empty() && lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

// Replaces the store's copy buffer; size 0 just frees it. The block stays locked for as long as
// the root holds it, which is why it is unlocked before it is freed here and in FileStoreFreeRoot.
ErrorCode SetCopyBuffer(BlockRef* store, DWORD size) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root) return Fail(kErrNotFileStore, __LINE__);
    if (root->copyBuffer) {
        GlobalUnlock(root->copyBuffer);
        GlobalFree(root->copyBuffer);
        root->copyBuffer = 0;
        root->copyBufferSize = 0;
    }
    if (!size) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!h || !GlobalLock(h)) {
        if (h) GlobalFree(h);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    root->copyBuffer = h;
    root->copyBufferSize = size;
    return 0;
}

// Works as a move: the source is deleted afterwards unless the copy ended in kErrFileCorrupt. The
// destination must already exist, since it is opened and not created.
ErrorCode CopyFileBytes(BlockRef* store, const char* source, const char* destination) {
    FileStoreRoot* root = FileStoreRootOf(store);
    if (!root || !source || !destination) return Fail(kErrNotFileStore, __LINE__);
    HANDLE in = kNoFile, out = kNoFile;
    ErrorCode err = OpenExistingFile(&in, source, kFileRead);
    if (!err) err = OpenExistingFile(&out, destination, kFileReadWrite);
    DWORD size = in != kNoFile ? GetOpenFileSize(in) : 0;
    if (!err && size == 0) err = Fail(kErrBadFileLength, __LINE__);
    if (!err && root->copyBufferSize < kCopyBufferBytes && SetCopyBuffer(store, kCopyBufferBytes) && !root->copyBuffer)
        err = Fail(kErrOutOfMemory, __LINE__);
    root = FileStoreRootOf(store);
    if (!err) {
        // This lock and unlock just fetch the address. It stays valid afterwards because
        // SetCopyBuffer still holds its own lock.
        BYTE* buffer = static_cast<BYTE*>(GlobalLock(root->copyBuffer));
        GlobalUnlock(root->copyBuffer);
        DWORD piece = root->copyBufferSize;
        // The length is set before copying, so a longer destination keeps no old tail and the loop
        // writes within a file of the final size.
        ErrorCode fault = buffer ? TruncateFileAt(out, size) : kErrOutOfMemory;
        if (!fault) fault = SeekFile(in, 0, 0);
        if (!fault) fault = SeekFile(out, 0, 0);
        // A file of 70000 bytes with a buffer of 32768 goes in pieces of 32768, 32768 and 4464.
        for (DWORD left = size; !fault && left;) {
            DWORD n = left < piece ? left : piece;
            fault = ReadFileExact(in, buffer, n);
            if (!fault) fault = WriteFileBytes(out, buffer, n);
            left -= n;
        }
        // The bytes must be on the disk before the caller renames this copy over the old file.
        if (!fault && !FlushFileBuffers(out)) fault = kErrFileCorrupt;
        // A full disk leaves the target whole: the copy is only a temporary.
        if (fault) err = Fail(fault == kErrDiskFull ? kErrDiskFull : kErrFileCorrupt, __LINE__);
    }
    if (in != kNoFile) CloseFile(&in);
    if (out != kNoFile) CloseFile(&out);
    // After kErrFileCorrupt the source may be the one whole copy of the new document. It is kept,
    // and the caller names it in the error text.
    if (err != kErrFileCorrupt && FileExists(source) == 0) DeleteFileQuiet(source);
    return err;
}

ErrorCode WriteDocumentFile(IStorage* storage, const char* path, BlockRef* store, WORD mode, bool readOnly) {
    FileStoreRoot* root = FileStoreRootOf(store);
    StoreFiles* files = StoreFilesOf(store);
    if (!root || !files || store != store->root) return Fail(kErrNotFileStore, __LINE__);
    // A copy of the name, because SetStoreFileName later resizes the block that holds it.
    const std::string own = root->fileName;
    std::string target;
    UINT targetDrive = root->driveType;
    // The file the save writes, and the one the store reads, with their links resolved.
    SavePlace place{}, ownPlace{};
    // A name that cannot be resolved leaves ownPlace empty, and the comparison of host paths below
    // then skips it.
    if (!storage && mode != kSaveInPlace && !own.empty() && ResolveSavePlace(own.c_str(), &ownPlace))
        ownPlace = SavePlace{};
    if (mode == kSaveInPlace) {
        if (own.empty()) return Fail(kErrUntitled, __LINE__);
        if (files->readOnly) return Fail(kErrReadOnly, __LINE__);
        target = own;
    } else {
        if (!path || !*path) return Fail(kErrNullPointer, __LINE__);
        // With a storage the path is a stream name and stays as given; a file path is made full
        // below.
        target = path;
        if (!storage) {
            char full[MAX_PATH];
            if (GetFullPath(full, path, MAX_PATH)) return Fail(kErrBadFileName, __LINE__);
            target = full;
            targetDrive = GetStoreDriveType(full);
        }
    }
    if (!storage) {
        ErrorCode err = ResolveSavePlace(target.c_str(), &place);
        if (err) return err;
    }
    if (mode != kSaveInPlace &&
        (SamePath(target, own) || (!storage && !ownPlace.host.empty() && place.host == ownPlace.host))) {
        if (mode != kSaveAs) return Fail(kErrFileInUse, __LINE__);
        // Saving under the store's own name, directly or through a link, is an in-place save and
        // must meet the same read-only rule. A plain copy onto the own file was refused above.
        mode = kSaveInPlace;
        targetDrive = root->driveType;
        if (files->readOnly) return Fail(kErrReadOnly, __LINE__);
    }
    // A file the user may not write is not replaced.
    if (place.readOnly) return Fail(kErrReadOnly, __LINE__);
    const bool keeps = mode == kSaveInPlace || mode == kSaveAs;  // the store goes on the written file
    const UINT drive = mode == kSaveInPlace ? root->driveType : targetDrive;
    if (mode == kSaveAs && targetDrive == DRIVE_REMOVABLE) {
        // After a save to a removable drive the file is not opened again, so blocks still unread
        // could not be fetched later.
        ErrorCode err = LoadAllStoreBlocks(store);
        if (err) return err;
    }
    // The save goes through the system's temporary folder when the file is
    // on a remote drive and NetFlags asks for it.
    const bool viaTempFolder = !storage && mode == kSaveInPlace && drive == DRIVE_REMOTE &&
                               (rsvd_appcb.NetFlags & kNetFlagUsedAttribute);
    // The file a link leads to is the one written, while target keeps the name as given for the
    // store.
    const std::string into = storage ? target : place.name;
    std::string written, farTemp;
    SaveTemporary temporary;
    if (storage) {
        written = kTempDocumentStreamName;
    } else {
        // Has to run before the new temporary is created, which would otherwise lie among the
        // leftovers.
        RemoveSaveLeftovers(place.host, mode == kSaveInPlace ? place.host : ownPlace.host);
        ErrorCode err = temporary.Create(place.host);
        if (err) return err;
        written = temporary.Name();
        if (viaTempFolder) {
            char name[MAX_PATH];
            err = MakeTempFileName(nullptr, "PX0", name);
            if (err) {
                RemoveTemp(nullptr, written);
                return err;
            }
            farTemp = name;
        }
    }
    // A refused rename keeps the complete temporary for the user, under a name no later save removes.
    auto putInPlace = [&]() {
        ErrorCode e = SwapIntoPlace(storage, written, into);
        if (e && !storage) {
            temporary.KeepForUser();
            // Follows the new name, because the error text further down tells the user where the
            // complete file is.
            written = temporary.Name();
        }
        return e;
    };
    // Taken before the write and put back wherever the store ends on its old file after the write
    // has succeeded.
    const FileHeader before = FileStoreRootOf(store)->liveHeader;
    DWORD token = 0, length = 0;
    ErrorCode err = WriteStoreFile(store, storage, viaTempFolder ? farTemp.c_str() : written.c_str(), &token, &length);
    if (err) {
        RemoveTemp(storage, written);
        if (keeps) SetErrorText(err, viaTempFolder ? farTemp : written, own.c_str());
        SetCopyBuffer(store, 0);
        return err;
    }
    if (viaTempFolder) {
        // The temporary comes beside the target first, so that the rename is one step.
        err = CopyFileBytes(store, farTemp.c_str(), written.c_str());
        if (err) {
            RemoveTemp(nullptr, written);
            FileStoreRootOf(store)->liveHeader = before;
            // This is the case in which CopyFileBytes left the far temporary in place, so the text
            // can point to it.
            if (err == kErrFileCorrupt) SetErrorText(err, farTemp, own.c_str());
            SetCopyBuffer(store, 0);
            return err;
        }
    }
    // Done on the temporary, so that the file has these attributes before it appears under the
    // target's name.
    if (!storage) CarrySaveAttributes(place, written.c_str());
    if (!keeps) {
        // A copy: the store stays on its file as it was.
        FileStoreRootOf(store)->liveHeader = before;
        err = putInPlace();
        if (!err && !storage) SetFileAttrs(into.c_str(), readOnly ? kFileAttrReadOnly : kFileAttrNormal);
        SetCopyBuffer(store, 0);
        return err;
    }
    // The new file is swapped in and tested while the store is still open on its old one. If
    // either step fails, the store goes on there without being reopened.
    if (mode == kSaveAs && !storage && !readOnly) {
        err = putInPlace();
        ErrorCode test = err ? 0 : CheckFileWritable(into.c_str());
        if (err || test) {
            FileStoreRootOf(store)->liveHeader = before;
            SetCopyBuffer(store, 0);
            if (err) return err;
            return test == kErrReadOnly ? Fail(kErrWriteProtected, __LINE__) : test;
        }
        // Empty now means the temporary is already in place: the swap below is skipped and a later
        // error names the target.
        written.clear();
    }
    // Releases the old file before an in-place rename goes over it. The file itself must stay, as
    // it is what a failed rename returns to.
    CloseStoreFile(store, kCloseKeepFile);
    if (!written.empty()) {
        err = putInPlace();
        if (err) {
            // Both files stay; the store goes back on its old file.
            FileStoreRootOf(store)->liveHeader = before;
            if (!own.empty()) OpenStoreFile(storage, store, false, false);
            // A rename refused on a remote drive sets the flag that sends the next in-place save
            // through the temporary folder, unless kNetFlagKeep is set.
            if (drive == DRIVE_REMOTE && !(rsvd_appcb.NetFlags & kNetFlagKeep)) rsvd_appcb.NetFlags |= kNetFlagUsedAttribute;
            SetErrorText(err, written, own.c_str());
            SetCopyBuffer(store, 0);
            return err;
        }
    }
    if (!storage) SetFileAttrs(into.c_str(), readOnly ? kFileAttrReadOnly : kFileAttrNormal);
    SetStoreReadOnly(store, readOnly);
    if (mode == kSaveAs) err = SetStoreFileName(store, target.c_str(), storage != nullptr);
    // Fetched again because SetStoreFileName resizes the root block.
    root = FileStoreRootOf(store);
    if (!err && drive != DRIVE_REMOVABLE) {
        // The pending token makes the OpenStoreFile call below verify the reopened file against
        // the token and length of this save.
        files->tokenPending = true;
        files->saveToken = token;
        files->savedLength = length;
        err = OpenStoreFile(storage, store, false, true);
        if (err) err = Fail(kErrFileCorrupt, __LINE__);
    } else if (!err) {
        root->driveType = drive;
        // No file is opened or read back on a removable drive, so the header just written stands
        // as the one read.
        root->headerAsRead = root->liveHeader;
    }
    if (err) SetErrorText(err, written.empty() ? target : written, FileStoreRootOf(store)->fileName);
    SetCopyBuffer(store, 0);
    return err;
}

ErrorCode SaveStoreAs(void*, char* pathBuffer, BlockRef* second, BlockRef* documentStore, WORD mode, bool readOnly) {
    if (!pathBuffer || !FileStoreRootOf(second) || !FileStoreRootOf(documentStore)) return Fail(kErrNotFileStore, __LINE__);
    // The document's file is closed below, so its blocks must be in memory before that.
    ErrorCode err = LoadAllStoreBlocks(documentStore);
    if (err) return err;
    if (mode == kSaveInPlace) {
        lstrcpynA(pathBuffer, StoreFileName(documentStore), MAX_PATH);
        // The second store gets the document's file name, which makes that file its own and lets
        // kSaveInPlace replace it.
        err = SetStoreFileName(second, pathBuffer, false);
        if (err) return err;
        // The old file stays until the new one is renamed over it.
        CloseStoreFile(documentStore, kCloseKeepFile);
        return WriteDocumentFile(nullptr, pathBuffer, second, kSaveInPlace, readOnly);
    }
    CloseStoreFile(documentStore, kCloseKeepFile);
    err = WriteDocumentFile(nullptr, pathBuffer, second, mode, readOnly);
    if (err) return err;
    return SetStoreFileName(documentStore, pathBuffer, false);
}
