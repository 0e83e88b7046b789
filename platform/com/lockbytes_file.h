// Byte arrays on files, as the compound-file functions open them: the file's
// share mode is kept for as long as it is open, and a whole new version of
// the contents is written beside the file and renamed over it.
#pragma once

#include <string>
#include <vector>

#include "platform/com/storage_interfaces.h"
#include "platform/com/unknown_impl.h"

// The host path of a file name, a Windows path as the kernel's file functions
// take it. STG_E_INVALIDNAME for a name with no ANSI form or a bad path,
// STG_E_PATHNOTFOUND for a drive or folder that is not there.
HRESULT StgHostPath(LPCOLESTR name, std::string* out);

class FileLockBytes final : public UnknownImpl<ILockBytes, IID_ILockBytes> {
public:
    // Opens (create false) or creates a file for a root storage. Creating
    // fails with STG_E_FILEALREADYEXISTS when the file exists and mode has no
    // STGM_CREATE; name null creates a file of a unique temporary name. An
    // open that conflicts with the share mode of an open already there, or
    // whose own share mode an open already there breaks, gives
    // STG_E_SHAREVIOLATION.
    static HRESULT Open(LPCOLESTR name, DWORD mode, bool create, FileLockBytes** out);

    // Makes image the file's whole contents: written to a temporary beside the
    // file and renamed over it (in place when the folder cannot take a new
    // file). sync forces the data to the disk first.
    HRESULT Replace(const std::vector<BYTE>& image, bool sync);
    void SetDeleteOnRelease() { deleteOnRelease_ = true; }
    const std::u16string& DisplayName() const { return displayName_; }

    STDMETHOD(ReadAt)(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHOD(WriteAt)(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHOD(Flush)() override;
    STDMETHOD(SetSize)(ULARGE_INTEGER cb) override;
    STDMETHOD(LockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) override;
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) override;
    STDMETHOD(Stat)(STATSTG* out, DWORD flags) override;

private:
    FileLockBytes() = default;
    ~FileLockBytes() override;

    int fd_ = -1;
    DWORD mode_ = 0;
    std::string path_;  // canonical: the key of the share table and the target of renames
    std::u16string displayName_;
    bool deleteOnRelease_ = false;
};
