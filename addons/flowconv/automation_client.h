// The converter's Automation client helpers: text and VARIANT arguments made
// from ANSI text (code page 1252), texts read back, the connection to the
// running program through the support library, and the few members the
// driver calls itself.
#pragma once

#include <string>

#include "addons/flowconv/interface_holder.h"
#include "platform/oleaut/variant.h"

// The longest text argument; a longer one fails the call (E_INVALIDARG).
constexpr int kMaxArgumentText = 1023;

// A BSTR argument made from ANSI text; a null text is a null BSTR.
class BstrArg {
public:
    explicit BstrArg(const char* text);
    ~BstrArg();
    BstrArg(const BstrArg&) = delete;
    BstrArg& operator=(const BstrArg&) = delete;
    BSTR get() const { return bstr_; }
    HRESULT status() const { return status_; }

private:
    BSTR bstr_ = nullptr;
    HRESULT status_ = S_OK;
};

// A VARIANT argument: a 32-bit integer, a 16-bit one or an ANSI text.
class VariantArg {
public:
    explicit VariantArg(LONG value);
    static VariantArg Short(SHORT value);
    explicit VariantArg(const char* text);
    ~VariantArg();
    VariantArg(VariantArg&& other) noexcept;
    VariantArg(const VariantArg&) = delete;
    VariantArg& operator=(const VariantArg&) = delete;
    const VARIANT& get() const { return value_; }
    HRESULT status() const { return status_; }

private:
    VariantArg() = default;
    VARIANT value_{};
    HRESULT status_ = S_OK;
};

// The ANSI text of a BSTR; empty for a null one. The BSTR is freed.
std::string TakeAnsiText(BSTR text);

// A member returning text: the text (empty when the call failed) and the HRESULT.
template <class T, class M>
HRESULT GetTextMember(T* object, M member, std::string* out) {
    BSTR text = nullptr;
    HRESULT hr = object ? (object->*member)(&text) : E_POINTER;
    *out = TakeAnsiText(text);
    return hr;
}

// 1 when the Application was had (running or new) and is held, else the
// support library's failure (0, 4, 5 or 6).
int AttachApplication(InterfaceHolder<IApplicationProxy>& application);
// The support library reaches the Automation entry object through the proxy
// module linked into the add-on (until the entry class is registered).
void InstallConverterAppEntry();

HRESULT GetFilterPaths(IApplicationProxy* application, std::string* out);
HRESULT GetProfileName(IApplicationProxy* application, std::string* out);
HRESULT OpenDocumentEx(IDocumentsProxy* documents, const char* fileName, SHORT flags,
                       InterfaceHolder<IDocumentProxy>& out);
