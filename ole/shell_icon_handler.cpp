/*
 * Chooses the icon the shell shows for a file. Load comes first: it keeps the path and looks for
 * an icon in the file's document information. GetIconLocation and Extract then both branch on
 * reader_, which stays set only when that icon was found: with it the shell is sent on to Extract,
 * without it to a file and an index chosen by extension. A file that cannot be opened as a storage
 * simply gets its type icon.
 */
#include "ole/shell_icon_handler.h"

#include <cstring>
#include <strings.h>

#include "core/base/heap.h"
#include "core/component/class_table.h"
#include "core/docinfo/doc_info_stream.h"
#include "platform/com/storage.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/modules.h"

PLX_DEFINE_CLASS(IconHandlerShellExt, CVCOMObject, CLSID_IconHandlerShellExt, IID_IPersistFile,
                 kClassKindShellExtension, 0)
PLX_INTERFACE_MAP_BEGIN(IconHandlerShellExt)
PLX_INTERFACE(0x104, IID_IPersistFile, CVInterface<IPersistFile>)
PLX_INTERFACE(0x104, IID_IExtractIconA, CVInterface<IExtractIconA>)
PLX_INTERFACE_MAP_END()

namespace {

constexpr int kSmallIconSize = 16;

// The file that holds the file-type icons: the program's executable, beside
// the library in the program folder.
void TypeIconFile(char* out, UINT size) {
    // The library's own name is cut off after the last separator of either kind:
    // "C:\App\PLXLIB32.DLL" becomes "C:\App\", then "C:\App\plexa32". With no separator only the
    // bare name is left. The size must not be 0, as the last byte is written.
    char module[kPathBufferSize] = {};
    HMODULE library = GetModuleHandleA("PLXLIB32.DLL");
    GetModuleFileNameA(library, module, sizeof module);
    char* slash = std::strrchr(module, '/');
    char* backslash = std::strrchr(module, '\\');
    char* cut = slash > backslash ? slash : backslash;
    if (cut) cut[1] = 0;
    else module[0] = 0;
    std::strncat(module, "plexa32", sizeof module - std::strlen(module) - 1);
    std::strncpy(out, module, size);
    out[size - 1] = 0;
}

}  // namespace

// Only dots after the last separator count: "a.pxs\readme" has no extension and gives -2, and
// "a.pxs.bak" gives -2 as well.
int FileTypeIconIndex(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return -2;
    if (!strcasecmp(dot, ".pxs")) return -3;
    if (!strcasecmp(dot, ".pxt") || !strcasecmp(dot, ".pxw")) return -4;
    return -2;  // a drawing, or any other file
}

IconHandlerShellExt::~IconHandlerShellExt() {
    if (path_) MemFree(path_, kPathBufferSize);
    delete reader_;
    if (smallIcon_) DestroyIcon(smallIcon_);
}

STDMETHODIMP IconHandlerShellExt::Load(LPCOLESTR fileName, DWORD) {
    if (!path_) path_ = static_cast<char*>(MemAlloc(kPathBufferSize));
    if (!path_ || !fileName) return S_OK;
    if (!WideCharToMultiByte(CP_ACP, 0, fileName, -1, path_, kPathBufferSize, nullptr, nullptr))
        path_[kPathBufferSize - 1] = 0;  // a longer name is kept cut
    IStorage* storage = nullptr;
    // The test is for S_OK itself, since a file that is no storage answers S_FALSE, which
    // SUCCEEDED would let through.
    if (StgIsStorageFile(fileName) == S_OK &&
        SUCCEEDED(StgOpenStorage(fileName, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage))) {
        reader_ = new CDocInfoStream(storage, false);
        smallIcon_ = reader_->GetDocInfoIcon(kSmallIconSize);
        if (!smallIcon_) {
            delete reader_;
            reader_ = nullptr;
        }
        storage->Release();
    }
    return S_OK;
}

STDMETHODIMP IconHandlerShellExt::GetIconLocation(UINT, LPSTR iconFile, UINT size, int* index, UINT* outFlags) {
    const char* path = path_ ? path_ : "";
    if (reader_) {
        // The document's own icon: its path, cut from the front to fit.
        if (iconFile && size) {
            // The end of a path tells files apart best: 10 characters into a size of 5 start at
            // path + 6, which leaves 4 and the zero.
            const size_t length = std::strlen(path);
            const char* from = length + 1 > size ? path + (length - (size - 1)) : path;
            std::strncpy(iconFile, from, size);
            iconFile[size - 1] = 0;
        }
        if (index) *index = 0;
        // GIL_NOTFILENAME makes the shell call Extract instead of opening the location as an icon
        // file.
        if (outFlags) *outFlags = GIL_PERINSTANCE | GIL_NOTFILENAME;
        return S_OK;
    }
    if (iconFile && size) TypeIconFile(iconFile, size);
    if (index) *index = FileTypeIconIndex(path);
    if (outFlags) *outFlags = GIL_PERINSTANCE;
    return S_OK;
}

STDMETHODIMP IconHandlerShellExt::Extract(LPCSTR, UINT, HICON* large, HICON* small, UINT sizes) {
    if (!reader_) return S_FALSE;
    if (small) {
        *small = smallIcon_ ? smallIcon_ : reader_->GetDocInfoIcon(kSmallIconSize);
        smallIcon_ = 0;  // the caller's now
    }
    if (large) *large = reader_->GetDocInfoIcon(LOWORD(sizes));
    return S_OK;
}
