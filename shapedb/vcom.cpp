/*
 * Implements creation, identity, lifetime and late-bound calls for objects described by static
 * class records. The records form one global list; creation takes a record, builds the object in
 * task memory and hands out an interface through the record's map. QueryInterface walks that map
 * and, where an entry says so, the base record's, making inner objects on demand; the last release
 * of the inner unknown drops those and frees the block. Type information is loaded on first use
 * and cached in the object, and VInvoke lends the object an EXCEPINFO for SetVcomError to fill.
 */
#include "shapedb/vcom.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "platform/com/task_memory.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/type_library.h"

namespace {

const VcomClassRecord* g_registry = nullptr;
long g_objects = 0;
long g_locks = 0;
HINSTANCE g_module = 0;

// Every inner object of the class and its bases, released and cleared.
void ReleaseInnerObjects(CVCOMObject* object) {
    for (const VcomClassRecord* r = object->ClassRecord(); r; r = r->base)
        for (const InterfaceMapEntry* e = r->map; e && e->kind != kMapEnd; ++e) {
            if (e->kind != kMapAggregate) continue;
            IUnknown** place = e->memberPlace(object);
            if (*place) {
                // The slot is emptied before the release, so code that runs during it finds no
                // pointer to an object that is going away.
                IUnknown* inner = *place;
                *place = nullptr;
                inner->Release();
            }
        }
}

BSTR WideOfAnsi(const char* text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return nullptr;
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    // n counts the terminator and the BSTR's length must not: for "VCOM" n is 5 and the string
    // gets 4 characters.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(n - 1));
}

}  // namespace

VcomRegistration::VcomRegistration(VcomClassRecord* record) {
    // g_registry starts as a constant null, so static initializers can link records in any order.
    // A record has a single link, so registering it twice would close the list into a loop.
    record->next = g_registry;
    g_registry = record;
}

const VcomClassRecord* FindVcomClass(REFCLSID clsid) {
    for (const VcomClassRecord* r = g_registry; r; r = r->next)
        if (r->clsid && std::memcmp(r->clsid, &clsid, sizeof(CLSID)) == 0) return r;
    return nullptr;
}

long VcomObjectCount() { return g_objects; }
long VcomLockCount() { return g_locks; }
void VcomLock(bool lock) { g_locks += lock ? 1 : -1; }
HINSTANCE VcomModule() { return g_module; }
void SetVcomModule(HINSTANCE module) { g_module = module; }

HRESULT CreateVcomObject(const VcomClassRecord* record, IUnknown* outer, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A record without construct describes a base class that serves lookups and maps but cannot be
    // created.
    if (!record || !record->construct) return E_NOINTERFACE;
    void* memory = CoTaskMemAlloc(record->size);
    if (!memory) return E_OUTOFMEMORY;
    CVCOMObject* object = record->construct(memory, outer);
    // Set after construction, because the member's own initializer would clear it. It is kept
    // apart from the object pointer since CVCOMObject need not lie at the start of the block.
    object->memory_ = memory;
    IUnknown* inner = object->Inner();
    if (riid == IID_IUnknown) {
        *out = inner;
        return S_OK;
    }
    // Without an outer, a successful query takes the count from 1 to 2 and the release brings it
    // back to 1, the caller's. After a failed query the release reaches 0.
    HRESULT hr = inner->QueryInterface(riid, out);
    inner->Release();
    return hr;
}

HRESULT CreateVcomObjectById(REFCLSID clsid, IUnknown* outer, REFIID riid, void** out) {
    if (out) *out = nullptr;
    const VcomClassRecord* record = FindVcomClass(clsid);
    if (!record) return E_NOINTERFACE;
    return CreateVcomObject(record, outer, riid, out);
}

CVCOMObject::CVCOMObject(IUnknown* outer) {
    inner_.self = this;
    // The outer is not AddRef'ed: it owns this object, and a counted pointer back would keep both
    // alive for good.
    controlling_ = outer ? outer : &inner_;
    ++g_objects;
}

CVCOMObject::~CVCOMObject() {
    if (typeInfo_) typeInfo_->Release();
    --g_objects;
}

HRESULT CVCOMObject::InnerQueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const IID* wanted = &riid;
    if (riid == IID_IDispatch) {
        // IDispatch is answered with the class's default interface, the same one whose type
        // information VInvoke uses.
        wanted = ClassRecord()->defaultIid;
        if (!wanted) return E_NOINTERFACE;
    }
    const VcomClassRecord* record = ClassRecord();
    while (record) {
        const VcomClassRecord* next = nullptr;
        for (const InterfaceMapEntry* e = record->map; e && e->kind != kMapEnd; ++e) {
            if (*e->iid != *wanted) continue;
            if (e->kind == kMapSelf) {
                // The root's IUnknown entry is the inner unknown.
                // The interface counts on the controlling unknown; the root's
                // IUnknown entry is the inner unknown itself.
                if (e->place) {
                    *out = e->place(this);
                    static_cast<IUnknown*>(*out)->AddRef();
                } else {
                    *out = &inner_;
                    InnerAddRef();
                }
                return S_OK;
            }
            if (e->kind == kMapBase) {
                // The search moves to the base only through such an entry, so a map has to list
                // the base interfaces it wants answered.
                next = record->base;
                break;
            }
            IUnknown** place = e->memberPlace(this);
            if (!*place) {
                // The controlling unknown becomes the inner object's outer, and the slot keeps the
                // inner unknown for later requests.
                HRESULT hr = CreateVcomObjectById(*e->clsid, controlling_, IID_IUnknown, reinterpret_cast<void**>(place));
                if (FAILED(hr)) return hr;
            }
            return (*place)->QueryInterface(*wanted, out);
        }
        record = next;
    }
    return E_NOINTERFACE;
}

ULONG CVCOMObject::InnerAddRef() { return ++refs_; }

ULONG CVCOMObject::InnerRelease() {
    if (--refs_ != 0) return refs_;
    // An AddRef and Release pair during teardown now counts 1, 2, 1.
    refs_ = 1;  // guards against a release reached again while the object goes
    // Has to precede destroy, as it needs the derived class's ClassRecord and members.
    ReleaseInnerObjects(this);
    void* memory = memory_;
    const VcomClassRecord* record = ClassRecord();
    record->destroy(this);
    CoTaskMemFree(memory);
    return 0;
}

void CVCOMObject::SetVcomError(UINT stringId, HRESULT hr) {
    lastError_ = hr;
    if (!excepInfo_) return;
    EXCEPINFO* e = excepInfo_;
    // A second error within one call replaces the first, whose strings are freed here.
    SysFreeString(e->bstrSource);
    SysFreeString(e->bstrDescription);
    SysFreeString(e->bstrHelpFile);
    std::memset(e, 0, sizeof *e);
    e->wCode = 1001;
    e->bstrSource = WideOfAnsi("VCOM");
    char text[512] = {};
    if (LoadStringA(g_module, stringId, text, 512) > 0) e->bstrDescription = WideOfAnsi(text);
    e->scode = hr;
}

HRESULT CVCOMObject::LoadOwnTypeInfo() {
    if (typeInfo_) return S_OK;
    const IID* iid = ClassRecord()->defaultIid;
    if (!iid) return TYPE_E_CANTLOADLIBRARY;
    char path[260] = {};
    DWORD n = GetModuleFileNameA(g_module, path, 260);
    // A result of 260 means the path was cut off to fit the buffer.
    if (n == 0 || n >= 260) return TYPE_E_CANTLOADLIBRARY;
    std::string file(path, n);
    if (file.size() >= 4 && strcasecmp(file.c_str() + file.size() - 4, ".EXE") == 0) file.replace(file.size() - 4, 4, ".TLB");
    std::u16string wide(file.begin(), file.end());
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLib(wide.c_str(), &library);
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(*iid, &typeInfo_);
    library->Release();
    return FAILED(hr) ? TYPE_E_CANTLOADLIBRARY : S_OK;
}

HRESULT CVCOMObject::VGetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CVCOMObject::VGetTypeInfo(UINT index, LCID, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    if (FAILED(LoadOwnTypeInfo())) return TYPE_E_CANTLOADLIBRARY;
    typeInfo_->AddRef();
    *out = typeInfo_;
    return S_OK;
}

HRESULT CVCOMObject::VGetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (FAILED(LoadOwnTypeInfo())) return DISP_E_EXCEPTION;
    if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispGetIDsOfNames(typeInfo_, names, count, ids);
}

HRESULT CVCOMObject::VInvoke(void* iface, DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
    if (FAILED(LoadOwnTypeInfo())) return DISP_E_EXCEPTION;
    if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // Without the caller's record a member's failure is still seen.
    EXCEPINFO local;
    EXCEPINFO* e = excepInfo ? excepInfo : &local;
    // The caller's record is taken as pure output: old contents are overwritten, not freed.
    std::memset(e, 0, sizeof *e);
    // A member may call Invoke on the same object again, so the enclosing call's record is put
    // back afterwards.
    EXCEPINFO* outer = excepInfo_;
    excepInfo_ = e;
    HRESULT hr = DispInvoke(iface, typeInfo_, id, flags, params, result, e, argErr);
    excepInfo_ = outer;
    // The member callbacks can return S_OK after an error, so a negative scode decides here.
    if (SUCCEEDED(hr) && e->scode < 0) hr = DISP_E_EXCEPTION;
    if (e == &local) {
        SysFreeString(local.bstrSource);
        SysFreeString(local.bstrDescription);
        SysFreeString(local.bstrHelpFile);
    }
    return hr;
}
