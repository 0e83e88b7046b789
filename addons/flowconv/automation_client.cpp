/*
 * Converts text between ANSI and BSTR for Automation calls and connects the converter to the
 * running application. Argument objects own what they allocate and keep a status, because their
 * constructors cannot return a failure; callers check it before the call. InstallConverterAppEntry
 * hands the support library a table of functions that reach the proxy module. It has to run before
 * AttachApplication, whose GetApplication call goes through the support library. Returned
 * interfaces are either adopted by a holder or released here.
 */
#include "addons/flowconv/automation_client.h"

#include <cstring>
#include <vector>

#include "addons/addonsupport/app_server.h"
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/proxy_server.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/bstr.h"

namespace {

// ANSI to a new BSTR within the argument limit.
HRESULT MakeBstr(const char* text, BSTR* out) {
    *out = nullptr;
    if (!text) return S_OK;
    const size_t length = std::strlen(text);
    // Checked before converting, so the stack buffer is large enough: 1023 bytes pass, 1024 fail.
    if (length > static_cast<size_t>(kMaxArgumentText)) return E_INVALIDARG;
    OLECHAR wide[kMaxArgumentText + 1];
    // Zero length is a failure for MultiByteToWideChar, so empty text skips the call and becomes
    // an empty, non-null BSTR.
    const int n = length ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, static_cast<int>(length), wide,
                                               kMaxArgumentText)
                         : 0;
    if (length && n <= 0) return E_INVALIDARG;
    *out = SysAllocStringLen(wide, static_cast<UINT>(n));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

BstrArg::BstrArg(const char* text) { status_ = MakeBstr(text, &bstr_); }
BstrArg::~BstrArg() { SysFreeString(bstr_); }

VariantArg::VariantArg(LONG value) {
    VariantInit(&value_);
    value_.vt = VT_I4;
    value_.lVal = value;
}

VariantArg VariantArg::Short(SHORT value) {
    VariantArg v;
    VariantInit(&v.value_);
    v.value_.vt = VT_I2;
    v.value_.iVal = value;
    return v;
}

// Unlike BstrArg, a null text becomes an empty string here. When the conversion fails the value
// stays VT_EMPTY, so the destructor has nothing to free.
VariantArg::VariantArg(const char* text) {
    VariantInit(&value_);
    BSTR bstr = nullptr;
    status_ = MakeBstr(text ? text : "", &bstr);
    if (SUCCEEDED(status_)) {
        value_.vt = VT_BSTR;
        value_.bstrVal = bstr;
    }
}

// The BSTR changes owner by plain copy. The source is then reset with VariantInit, not
// VariantClear, which would free the string now held here.
VariantArg::VariantArg(VariantArg&& other) noexcept : value_(other.value_), status_(other.status_) {
    VariantInit(&other.value_);
}

VariantArg::~VariantArg() { VariantClear(&value_); }

// Works by the BSTR's stored length, so embedded nulls survive. The first conversion call only
// measures, the second fills the string.
std::string TakeAnsiText(BSTR text) {
    std::string out;
    const UINT length = SysStringLen(text);
    if (length) {
        const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        if (n > 0) {
            out.resize(static_cast<size_t>(n));
            WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
        }
    }
    SysFreeString(text);
    return out;
}

namespace {

LONG CreateEntry(void** entry) {
    *entry = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, IID_ProxyEntryInterface, entry);
    // The factory is needed only for the creation; the new entry object carries its own reference.
    factory->Release();
    return hr;
}

LONG AcceptVersion(void* entry, DWORD version) {
    return static_cast<ProxyEntryInterface*>(entry)->IsProxyVersionSupported(version) ? S_OK : E_FAIL;
}

LONG FetchApplication(void* entry, DWORD attach, void** application) {
    TypedProxyInterface* out = nullptr;
    const HRESULT hr = static_cast<ProxyEntryInterface*>(entry)->GetApplicationProxy(attach ? 1 : 0, &out);

    *application = out;
    return hr;
}

void ReleaseEntry(void* entry) { static_cast<ProxyEntryInterface*>(entry)->Release(); }
void ReleaseApplication(void* application) { static_cast<TypedProxyInterface*>(application)->Release(); }

// Lives as long as the module, since the support library is given its address.
const AppEntryServices kEntry = {&CreateEntry, &AcceptVersion, &FetchApplication, &ReleaseEntry,
                                 &ReleaseApplication};

}  // namespace

void InstallConverterAppEntry() { SetAppEntryServices(&kEntry); }

int AttachApplication(InterfaceHolder<IApplicationProxy>& application) {
    void* app = nullptr;
    const int result = GetApplication(&app);
    // The void pointer was made from a TypedProxyInterface pointer, so it must go back through
    // that type before the cast to the derived one. An application that comes with any result but
    // 1 is released instead of held.
    if (result == 1 && app) application.Adopt(static_cast<IApplicationProxy*>(static_cast<TypedProxyInterface*>(app)));
    else if (app) ReleaseApplication(app);
    return result;
}

HRESULT GetFilterPaths(IApplicationProxy* application, std::string* out) {
    return GetTextMember(application, &IApplicationProxy::FilterPaths, out);
}

HRESULT GetProfileName(IApplicationProxy* application, std::string* out) {
    return GetTextMember(application, &IApplicationProxy::ProfileName, out);
}

HRESULT OpenDocumentEx(IDocumentsProxy* documents, const char* fileName, SHORT flags,
                       InterfaceHolder<IDocumentProxy>& out) {
    if (!documents) return E_POINTER;
    BstrArg name(fileName);
    if (FAILED(name.status())) return name.status();
    IDocumentProxy* doc = nullptr;
    const HRESULT hr = documents->OpenEx(name.get(), flags, &doc);
    // The holder is emptied on failure, so the caller never sees a document from a failed call; a
    // pointer that came back anyway is released below.
    out.Adopt(SUCCEEDED(hr) ? doc : nullptr);
    if (FAILED(hr) && doc) doc->Release();
    return hr;
}
