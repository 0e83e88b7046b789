// Creating and opening root storages on files and on byte arrays.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/lockbytes_file.h"
#include "platform/com/storage_objects.h"
#include "platform/com/task_memory.h"

namespace {

// The leading bytes that mark a compound file, compared when testing a file and before creating
// over a caller's byte array.
constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// A root in direct mode that writes must be the only open of its bytes.
HRESULT CheckRootMode(DWORD mode) {
    // STGM_READWRITE with STGM_SHARE_DENY_NONE is refused in direct mode but accepted with
    // STGM_TRANSACTED. A missing share mode fails the same test.
    HRESULT hr = StgCheckMode(mode);
    if (FAILED(hr)) return hr;
    if (!(mode & STGM_TRANSACTED) && StgModeWrites(mode) && StgShareOf(mode) != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// The name becomes the root's display name. A byte array that cannot be queried or reports no name
// gives an empty string, which Stat later returns as a null name. Stat's string belongs to the
// caller, so it is copied and freed.
std::u16string LockBytesName(ILockBytes* lb) {
    STATSTG st{};
    std::u16string name;
    if (SUCCEEDED(lb->Stat(&st, STATFLAG_DEFAULT)) && st.pwcsName) {
        name = st.pwcsName;
        CoTaskMemFree(st.pwcsName);
    }
    return name;
}

// Makes the root of a new, empty compound file and writes it at once.
HRESULT NewEmptyRoot(ILockBytes* lb, FileLockBytes* file, DWORD mode, std::u16string name, IStorage** out) {
    StorageObject* root = StorageObject::NewRoot(lb, file, CfbNewRoot(), nullptr, mode, std::move(name));
    // Written for a transacted root as well, so the bytes form a valid empty compound file even if
    // nothing is ever committed.
    HRESULT hr = root->WriteRoot(true);
    if (FAILED(hr)) {
        root->Release();
        return hr;
    }
    *out = root;
    return S_OK;
}

// Parses the existing bytes into a tree and puts a root on it; out is not set when that fails. The
// source is passed on for files alone, as a byte array's streams are already in memory by then.
HRESULT OpenRoot(ILockBytes* lb, FileLockBytes* file, DWORD mode, std::u16string name, IStorage** out) {
    StgNodePtr tree;
    CfbSourcePtr source;
    HRESULT hr = CfbOpenLockBytes(lb, &tree, &source);
    // A caller's byte array may change under the root: its streams are read
    // now. A file the root opened is read as its streams are wanted.
    if (SUCCEEDED(hr) && !file) hr = source->Detach();
    if (FAILED(hr)) return hr;
    *out = StorageObject::NewRoot(lb, file, std::move(tree), file ? std::move(source) : nullptr, mode,
                                  std::move(name));
    return S_OK;
}

// A new (create) or existing root storage on a file, which the root holds open.
HRESULT RootOnFile(LPCOLESTR name, DWORD mode, bool create, IStorage** out) {
    FileLockBytes* file = nullptr;
    HRESULT hr = FileLockBytes::Open(name, mode, create, &file);
    if (FAILED(hr)) return hr;
    if (mode & STGM_DELETEONRELEASE) file->SetDeleteOnRelease();
    // The file goes in twice: as the byte array the root reads and holds a reference on, and as
    // the file through which WriteRoot replaces the contents.
    hr = (create ? NewEmptyRoot : OpenRoot)(file, file, mode, file->DisplayName(), out);
    // Gives up the reference from opening. On success the root's own reference keeps the file open
    // until the root is destroyed.
    file->Release();
    return hr;
}

}  // namespace

HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (reserved) return STG_E_INVALIDPARAMETER;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr)) return hr;
    // Creating writes an empty compound file at once, so a read-only mode cannot work. The name
    // may be null here, unlike in StgOpenStorage.
    if (!StgModeWrites(grfMode)) return STG_E_INVALIDFLAG;
    return RootOnFile(pwcsName, grfMode, true, ppstgOpen);
}

HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (pstgPriority || snbExclude) return STG_E_INVALIDFUNCTION;
    if (!pwcsName) return STG_E_INVALIDNAME;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr)) return hr;
    // STGM_CREATE belongs to StgCreateDocfile; opening does not fall back to creating.
    if (grfMode & STGM_CREATE) return STG_E_INVALIDFLAG;
    return RootOnFile(pwcsName, grfMode, false, ppstgOpen);
}

HRESULT StgIsStorageFile(LPCOLESTR pwcsName) {
    std::string path;
    HRESULT hr = StgHostPath(pwcsName, &path);
    if (FAILED(hr)) return hr;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? STG_E_FILENOTFOUND : (errno == ENOTDIR ? STG_E_PATHNOTFOUND : STG_E_ACCESSDENIED);
    BYTE head[8] = {};
    ssize_t got = 0;
    // A read may return fewer bytes than asked or be interrupted, so it repeats until 8 bytes are
    // in or the file ends. A 5-byte file stops with got at 5 and gives S_FALSE.
    while (got < 8) {
        ssize_t n = read(fd, head + got, 8 - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    close(fd);
    return got == 8 && std::memcmp(head, kSignature, 8) == 0 ? S_OK : S_FALSE;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!plkbyt) return STG_E_INVALIDPOINTER;
    if (reserved) return STG_E_INVALIDPARAMETER;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr)) return hr;
    // The bytes belong to the caller and there is no file to delete, so STGM_DELETEONRELEASE is
    // refused here and in the open call below.
    if (!StgModeWrites(grfMode) || (grfMode & STGM_DELETEONRELEASE)) return STG_E_INVALIDFLAG;
    if (!(grfMode & STGM_CREATE)) {
        // Without STGM_CREATE a compound file already there is kept.
        BYTE head[8] = {};
        ULONG got = 0;
        ULARGE_INTEGER at{};
        // A read that fails or gives fewer than 8 bytes counts as no compound file, so a new,
        // empty byte array passes without STGM_CREATE.
        if (SUCCEEDED(plkbyt->ReadAt(at, head, 8, &got)) && got == 8 && std::memcmp(head, kSignature, 8) == 0)
            return STG_E_FILEALREADYEXISTS;
    }
    return NewEmptyRoot(plkbyt, nullptr, grfMode, LockBytesName(plkbyt), ppstgOpen);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!plkbyt) return STG_E_INVALIDPOINTER;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (pstgPriority || snbExclude) return STG_E_INVALIDFUNCTION;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr)) return hr;
    if (grfMode & (STGM_CREATE | STGM_DELETEONRELEASE)) return STG_E_INVALIDFLAG;
    // With no file given, OpenRoot loads the streams immediately, and later writes go back through
    // the caller's byte array.
    return OpenRoot(plkbyt, nullptr, grfMode, LockBytesName(plkbyt), ppstgOpen);
}
