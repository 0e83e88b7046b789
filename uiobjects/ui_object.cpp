/*
 * Keeps the root of a user-interface tree and moves it between memory and its stored forms. Files,
 * resources and global memory blocks are wrapped in a CVUIStream, after which the same Load and
 * Save handle the root's own record and then its children. The collections sit in numbered slots
 * of the aggregated parent and are reached through ControllingUnknown(). A stream frees the block
 * it still holds when it is released, so a block that must outlive it is detached first.
 */
#include "uiobjects/ui_object.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/component/class_table.h"
#include "core/files/folder_lists.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/replacing_file.h"
#include "platform/kernel/resources.h"
#include "platform/oleaut/bstr.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_stream.h"

// The map below answers the dual, root and persistence interfaces from this object itself, but
// passes IID_IVParentCollection on to the aggregated parent in inner_.
PLX_DEFINE_CLASS(CVUIObject, CVChild, CLSID_CVUIObject, IID_VUIObject, kClassKindUIRoot, 1)
PLX_INTERFACE_MAP_BEGIN(CVUIObject)
PLX_INTERFACE(0x104, IID_VUIObject, CVUIDual<VUIObject>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VUIObject>)
PLX_INTERFACE(0x104, IID_IVUIRoot, CVInterface<IVUIRoot>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

namespace {

// First word of a stored root. The reader compares for equality, so raising this number makes it
// refuse trees saved with the old one.
constexpr WORD kRootVersion = 1;
// The file functions move at most this much in one call.
constexpr ULONG kFileOneCall = 65534;
// Piece size once a transfer has to be split: 100000 bytes go as 65520 and then 34480.
constexpr ULONG kFilePiece = 65520;

// A client string as ANSI text: an owned copy, or null for a null string.
struct AnsiArg {
    // A null text can mean a null string or a failed conversion, so a caller that must tell them
    // apart also tests its source pointer.
    explicit AnsiArg(const OLECHAR* text) : text(text ? WideToAnsiAlloc(text) : nullptr) {}
    // Since the text is freed here, an AnsiArg has to stay an uncopied local: two holders would
    // free the same text twice.
    ~AnsiArg() {
        if (text) FreeAnsiText(text);
    }
    char* text;
};

// Stops at the first failed write. A size of 65533 goes in one call, 65534 in two (65520 and 14),
// and 0 succeeds without a call.
bool WriteAll(ReplacingFile* file, const BYTE* data, ULONG size) {
    const ULONG piece = size < kFileOneCall ? size : kFilePiece;
    for (ULONG done = 0; done < size;) {
        const ULONG n = size - done < piece ? size - done : piece;
        if (!file->Write(data + done, n)) return false;
        done += n;
    }
    return true;
}

// Returns the bytes that arrived. A failed read and the end of the file both just end the loop, so
// the caller sees them only as a count below size.
ULONG ReadAll(HANDLE file, BYTE* data, ULONG size) {
    const ULONG piece = size < kFileOneCall ? size : kFilePiece;
    ULONG done = 0;
    while (done < size) {
        const ULONG n = size - done < piece ? size - done : piece;
        DWORD read = 0;
        if (!ReadFile(file, data + done, n, &read, nullptr)) break;
        done += read;
        if (read < n) break;
    }
    return done;
}

}  // namespace

CVUIObject::~CVUIObject() = default;

void CVUIObject::OnLastExternalRelease() { CVChild::OnLastExternalRelease(); }

// --- VUIObject ---------------------------------------------------------------

STDMETHODIMP CVUIObject::Delete() {
    // A root with no parent has no collection to be removed from. The call below may drop the last
    // reference to this object, so its result is returned without touching a member afterwards.
    if (!parent_) return E_FAIL;
    return parent_->ReleaseChildById(childId_);
}

STDMETHODIMP CVUIObject::put_Name(BSTR name) {
    AnsiArg ansi(name);
    // Separates a failed conversion from a null name, which is valid and clears the stored one.
    if (name && !ansi.text) return E_OUTOFMEMORY;
    // A name that is too long is refused before anything is stored, so the old name and the dirty
    // mark stay as they were.
    if (HRESULT hr = name_.Put(ansi.text); FAILED(hr)) return hr;
    dirty_ = 1;
    return S_OK;
}

// An absent name is a success with a null string; otherwise the caller owns the new string.
STDMETHODIMP CVUIObject::get_Name(BSTR* out) {
    if (!out) return E_POINTER;
    *out = name_.present() ? AnsiToBstr(name_.c_str()) : nullptr;
    return S_OK;
}

STDMETHODIMP CVUIObject::put_Flavor(SHORT flavor) {
    flavor_ = flavor;
    dirty_ = 1;
    return S_OK;
}

STDMETHODIMP CVUIObject::get_Flavor(SHORT* out) {
    if (!out) return E_POINTER;
    *out = flavor_;
    return S_OK;
}

// The getters below differ only in the slot and collection class they pass here, and those two
// must match. HasInSlot uses the same slots but names no class.
HRESULT CVUIObject::SlotCollection(DWORD slot, REFCLSID collectionClass, IDispatch** out) {
    return GetOwnedCollection(ControllingUnknown(), slot, collectionClass, IID_IDispatch, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVUIObject::get_MenuSets(IDispatch** out) {
    return SlotCollection(kRootSlotMenuSets, CLSID_CVMenuSets, out);
}
STDMETHODIMP CVUIObject::get_ToolbarSets(IDispatch** out) {
    return SlotCollection(kRootSlotToolbarSets, CLSID_CVToolbarSets, out);
}
STDMETHODIMP CVUIObject::get_StatusBars(IDispatch** out) {
    return SlotCollection(kRootSlotStatusBars, CLSID_CVStatusBars, out);
}
STDMETHODIMP CVUIObject::get_AccelTables(IDispatch** out) {
    return SlotCollection(kRootSlotAccelTables, CLSID_CVAccelTables, out);
}

STDMETHODIMP CVUIObject::SaveToFile(BSTR fileName) {
    AnsiArg ansi(fileName);
    if (!ansi.text) return E_FAIL;
    return SaveToFileA(ansi.text);
}

STDMETHODIMP CVUIObject::LoadFromFile(BSTR fileName) {
    AnsiArg ansi(fileName);
    if (!ansi.text) return STG_E_FILENOTFOUND;
    return LoadFromFileA(ansi.text);
}

// Serialises the whole tree into memory first, so an error in Save is returned before the target
// file is touched.
HRESULT CVUIObject::SaveToFileA(const char* path) {
    CVUIStream* stream = NewUIStream();
    if (!stream) return E_OUTOFMEMORY;
    HRESULT hr = stream->CreateNew(0);
    if (SUCCEEDED(hr)) hr = Save(static_cast<IStream*>(stream), TRUE);
    HGLOBAL block = 0;
    // The block must be taken out before the stream is released, or it would be freed with the
    // stream. From here on each path has to free it.
    if (SUCCEEDED(hr)) hr = stream->DetachGlobal(&block);
    ReleaseUIStream(stream);
    if (FAILED(hr)) return hr;
    // The whole block is written, so the file ends in zeros after the tree.
    const ULONG size = static_cast<ULONG>(GlobalSize(block));
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    // Written beside the target and put in its place when complete, so a
    // failed save leaves the old file whole.
    ReplacingFile file;
    if (!file.Open(path)) {
        hr = E_FAIL;
    } else if (!WriteAll(&file, data, size) || !file.Commit()) {
        hr = STG_E_WRITEFAULT;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return hr;
}

// Only the first two characters count: "C:main.ui" is not bare, but "sub\main.ui" is, and so is
// searched for in the add-on folders. For an empty name the letter test fails first, so name[1] is
// not read.
bool IsBareFileName(const char* name) {
    if (name[0] == '\\' || name[0] == '/') return false;
    const char c = name[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !(letter && name[1] == ':');
}

bool FindInAddonFolders(const char* name, char* buffer, int size) {
    const char* list = rsvd_appcb.AddonsPath;
    // A setting that is null or empty falls back to this one relative folder.
    if (!list || !*list) list = "add-ons";
    return FindFileOnFolderList(list, nullptr, name, buffer, size) != nullptr;
}

HRESULT CVUIObject::LoadFromFileA(const char* path) {
    char found[MAX_PATH + 1] = {};
    if (IsBareFileName(path)) {
        // A bare name is looked up in the add-on folders alone; when it is not there, the current
        // directory is not tried.
        if (!FindInAddonFolders(path, found, sizeof found)) return STG_E_FILENOTFOUND;
        path = found;
    }
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return STG_E_FILENOTFOUND;
    const DWORD size = GetFileSize(file, nullptr);
    // An empty file and the failure value of GetFileSize both skip the allocation. The return
    // below then reports an empty file as corrupt, not as a lack of memory.
    HGLOBAL block = size && size != 0xFFFFFFFFu ? GlobalAlloc(GHND, size) : 0;
    if (!block) {
        CloseHandle(file);
        return size ? E_OUTOFMEMORY : STG_E_DOCFILECORRUPT;
    }
    BYTE* data = static_cast<BYTE*>(GlobalLock(block));
    if (!data) {
        CloseHandle(file);
        GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    const ULONG read = ReadAll(file, data, size);
    CloseHandle(file);
    GlobalUnlock(block);
    CVUIStream* stream = NewUIStream();
    if (!stream) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    // After a short read the stream is given just the bytes that arrived. The block passes to the
    // stream only if this succeeds, which is why the failure branch frees it here.
    HRESULT hr = stream->AttachGlobal(block, read ? read : size);
    if (SUCCEEDED(hr)) hr = Load(static_cast<IStream*>(stream));
    else GlobalFree(block);
    ReleaseUIStream(stream);  // frees the block it holds
    return hr;
}

STDMETHODIMP CVUIObject::UpdateUI() {
    // The cached data goes before the callback runs, and the callback is called even when this
    // fails; the failure is still returned.
    const HRESULT hr = DropCachedUIData(this);
    if (callback_) callback_();
    return hr;
}

// --- IVUIRoot ------------------------------------------------------------------

STDMETHODIMP CVUIObject::LoadFromResource(HMODULE module, WORD id, WORD type) {
    // FindResourceA would take a null module to mean the program's own executable and search there
    // instead.
    if (!module) return E_UNEXPECTED;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (!found) return E_UNEXPECTED;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return E_UNEXPECTED;
    CVUIStream* stream = NewUIStream();
    if (!stream) {
        FreeResource(loaded);
        return E_OUTOFMEMORY;
    }
    HRESULT hr = stream->AttachResource(loaded, size);
    if (SUCCEEDED(hr)) hr = Load(static_cast<IStream*>(stream));
    ReleaseUIStream(stream);
    return hr;
}

// No children, an unfilled slot and an unknown id all give the same answer, 1. Each reference is
// released as soon as the next step no longer needs it.
int CVUIObject::HasInSlot(DWORD slot, LONG id) {
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return 1;
    IVParentCollection* collection = nullptr;
    HRESULT hr = GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&collection));
    children->Release();
    if (FAILED(hr)) return 1;
    IUnknown* element = nullptr;
    hr = collection->ItemAtID(id, IID_IUnknown, reinterpret_cast<void**>(&element));
    collection->Release();
    // A lookup that succeeds but yields no element also counts as absent.
    if (FAILED(hr) || !element) return 1;
    element->Release();
    return 0;
}

STDMETHODIMP_(int) CVUIObject::HasMenuSet(LONG id) { return HasInSlot(kRootSlotMenuSets, id); }
STDMETHODIMP_(int) CVUIObject::HasToolbarSet(LONG id) { return HasInSlot(kRootSlotToolbarSets, id); }
STDMETHODIMP_(int) CVUIObject::HasAccelTable(LONG id) { return HasInSlot(kRootSlotAccelTables, id); }
STDMETHODIMP_(int) CVUIObject::HasStatusBar(LONG id) { return HasInSlot(kRootSlotStatusBars, id); }

// Keeps one callback, so a new one replaces the last, and null switches the call in UpdateUI off.
// It is not part of the saved record.
STDMETHODIMP CVUIObject::SetChangeCallback(UIChangeCallback callback) {
    callback_ = callback;
    return S_OK;
}

// The handle is zeroed first, so a failed save leaves no stale value in it. On success the caller
// owns the block and must free it.
STDMETHODIMP CVUIObject::SaveToGlobalMemory(HGLOBAL* out) {
    if (!out) return E_POINTER;
    *out = 0;
    CVUIStream* stream = NewUIStream();
    if (!stream) return E_OUTOFMEMORY;
    HRESULT hr = stream->CreateNew(0);
    if (SUCCEEDED(hr)) hr = Save(static_cast<IStream*>(stream), TRUE);
    if (SUCCEEDED(hr)) hr = stream->DetachGlobal(out);
    ReleaseUIStream(stream);
    return hr;
}

// The block stays the caller's whether or not the load succeeds: it is detached again after Load,
// before releasing the stream could free it.
STDMETHODIMP CVUIObject::LoadFromGlobalMemory(HGLOBAL block) {
    CVUIStream* stream = NewUIStream();
    if (!stream) return E_OUTOFMEMORY;
    HRESULT hr = stream->AttachGlobal(block, 0);
    if (SUCCEEDED(hr)) {
        hr = Load(static_cast<IStream*>(stream));
        HGLOBAL back = 0;
        stream->DetachGlobal(&back);  // the caller keeps the block
    }
    ReleaseUIStream(stream);
    return hr;
}

// --- IPersistStream -------------------------------------------------------------

STDMETHODIMP CVUIObject::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVUIObject;
    return S_OK;
}

// The old name is dropped before anything is read, so a failed load can leave the root unnamed.
// The reader takes just the root's own fields, and the children are read from where it stopped.
STDMETHODIMP CVUIObject::Load(IStream* stream) {
    dirty_ = 0;
    name_.clear();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kRootVersion); FAILED(hr)) return hr;
    SHORT flavor = 0, length = 0;
    if (HRESULT hr = in.I16(&flavor); FAILED(hr)) return hr;
    if (HRESULT hr = in.I16(&length); FAILED(hr)) return hr;
    // Set only after both words have been read, so a stream that ends before them leaves the old
    // flavor.
    flavor_ = flavor;
    if (HRESULT hr = in.Text(length, &name_); FAILED(hr)) return hr;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

// Writes version, flavor, name length, name and then the children. Flavor 2 with the name "Main"
// gives 01 00, 02 00, 05 00 and five bytes of text with its NUL, 11 in all; without a name the
// length is 0 and the record is 6 bytes. Load must read the same order.
STDMETHODIMP CVUIObject::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    HRESULT hr = out.U16(kRootVersion);
    if (SUCCEEDED(hr)) hr = out.I16(flavor_);
    if (SUCCEEDED(hr)) hr = out.I16(name_.length());
    if (SUCCEEDED(hr)) hr = out.Text(name_);
    if (SUCCEEDED(hr)) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    // The mark is cleared only once the children are written too, so a save that fails midway
    // leaves the root dirty.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVUIObject::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = static_cast<ULONGLONG>(name_.length()) + 4;
    return S_OK;
}

// --- creation ----------------------------------------------------------------------

CVUIObject* NewUIObject() {
    LinkUIObjectClasses();  // every class a stream may name is known
    return static_cast<CVUIObject*>(CVUIObject::Create(nullptr));
}

// The pointer carries the reference that QueryInterface added, so the caller must release it. A
// null object gives null.
IVUIRoot* RootOf(IUnknown* object) {
    IVUIRoot* root = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root)))) return nullptr;
    return root;
}
