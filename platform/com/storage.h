// Compound files: storages and streams kept in one file or byte array, in the
// published compound-file layout (512-byte sectors, version 3), and streams
// and byte arrays on global memory.
//
// Direct mode writes changes to the underlying bytes when any element is
// committed and when the root (the last element, as every element keeps its
// parent) is released; transacted mode keeps the changes apart until Commit
// and drops them on Revert. A transacted root on a file commits
// by writing a temporary beside the file and renaming it over the file, so a
// failed commit leaves the file as it was.
#pragma once

#include "platform/com/storage_interfaces.h"

// Element names are 1 to 31 characters, without '/', '\\', ':' or '!'.
constexpr int kStgMaxNameChars = 31;

// Creates a compound file. pwcsName null makes a file of a unique temporary
// name. Without STGM_CREATE an existing file gives STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
// Opens a compound file. A file that is not a compound file gives
// STG_E_FILEALREADYEXISTS; a damaged one STG_E_INVALIDHEADER or
// STG_E_DOCFILECORRUPT. pstgPriority and snbExclude must be null.
HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstgOpen);
// S_OK when the file starts with the compound-file signature, S_FALSE when
// not, STG_E_FILENOTFOUND when it does not exist.
HRESULT StgIsStorageFile(LPCOLESTR pwcsName);

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen);

// Byte arrays and streams on a global memory block. hGlobal 0 allocates a new
// movable block; the initial size is the block's GlobalSize. With
// fDeleteOnRelease the block is freed when the last user is released.
HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);
HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

// The class identifier of a storage.
HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);
HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
