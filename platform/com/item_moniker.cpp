#include "platform/com/item_moniker.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ole_object.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"

namespace {

char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::u16string Folded(std::u16string s) {
    for (char16_t& c : s) c = Fold(c);
    return s;
}

LPOLESTR TaskCopy(const std::u16string& s) {
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (p) std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(OLECHAR));
    return p;
}

bool Text(LPCOLESTR s, std::u16string* out) {
    if (!s) return false;
    size_t n = 0;
    while (s[n] && n <= kItemMonikerMaxChars) ++n;
    if (n > kItemMonikerMaxChars) return false;
    out->assign(s, n);
    return true;
}

// The operations a moniker here does not offer.
template <CLSID const* Class>
class MonikerBase : public UnknownImpl<IMoniker, IID_IMoniker, IID_IPersistStream, IID_IPersist> {
public:
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = *Class;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker** toLeft, IMoniker** reduced) override {
        if (toLeft) *toLeft = nullptr;
        if (!reduced) return E_POINTER;
        AddRef();
        *reduced = this;
        return MK_S_REDUCED_TO_SELF;
    }
    STDMETHODIMP ComposeWith(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) override {
        if (!composite) return E_POINTER;
        *composite = nullptr;
        if (onlyIfNotGeneric) return MK_E_NEEDGENERIC;
        return CreateGenericComposite(this, right, composite);
    }
    STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return MK_E_UNAVAILABLE; }
    STDMETHODIMP Inverse(IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker** prefix) override {
        if (prefix) *prefix = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP RelativePathTo(IMoniker*, IMoniker** path) override {
        if (path) *path = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten, IMoniker** out) override {
        if (eaten) *eaten = 0;
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
};

// What the moniker to the left binds to, as the item container.
HRESULT LeftContainer(IBindCtx* context, IMoniker* left, IOleItemContainer** out) {
    *out = nullptr;
    if (!left) return MK_E_SYNTAX;
    return left->BindToObject(context, nullptr, IID_IOleItemContainer, reinterpret_cast<void**>(out));
}

class ItemMoniker final : public MonikerBase<&CLSID_ItemMoniker> {
public:
    ItemMoniker(std::u16string delimiter, std::u16string item)
        : delimiter_(std::move(delimiter)), item_(std::move(item)), folded_(Folded(item_)) {}

    const std::u16string& Item() const { return item_; }

    // The delimiter's and the item's lengths, then their characters.
    STDMETHODIMP Save(IStream* stream, BOOL) override {
        if (!stream) return E_POINTER;
        for (const std::u16string* s : {&delimiter_, &item_}) {
            const DWORD n = static_cast<DWORD>(s->size());
            HRESULT hr = stream->Write(&n, sizeof n, nullptr);
            if (SUCCEEDED(hr) && n) hr = stream->Write(s->data(), n * sizeof(OLECHAR), nullptr);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    STDMETHODIMP BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        IOleItemContainer* container = nullptr;
        HRESULT hr = LeftContainer(context, left, &container);
        if (FAILED(hr)) return hr;
        std::u16string item = item_;
        hr = container->GetObject(item.data(), BINDSPEED_INDEFINITE, context, riid, ppv);
        container->Release();
        return hr;
    }
    STDMETHODIMP BindToStorage(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        IOleItemContainer* container = nullptr;
        HRESULT hr = LeftContainer(context, left, &container);
        if (FAILED(hr)) return hr;
        std::u16string item = item_;
        hr = container->GetObjectStorage(item.data(), context, riid, ppv);
        container->Release();
        return hr;
    }
    STDMETHODIMP Enum(BOOL, IEnumMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return S_OK;
    }
    STDMETHODIMP IsEqual(IMoniker* other) override;
    STDMETHODIMP Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        DWORD h = 0;
        for (char16_t c : folded_) h = h * 31 + c;
        *hash = h;
        return S_OK;
    }
    // Running when the container to the left is running and says the item is.
    STDMETHODIMP IsRunning(IBindCtx* context, IMoniker* left, IMoniker* newlyRunning) override {
        if (newlyRunning && IsEqual(newlyRunning) == S_OK) return S_OK;
        if (!left || left->IsRunning(context, nullptr, nullptr) != S_OK) return S_FALSE;
        IOleItemContainer* container = nullptr;
        if (FAILED(LeftContainer(context, left, &container))) return S_FALSE;
        std::u16string item = item_;
        const HRESULT hr = container->IsRunning(item.data());
        container->Release();
        return hr;
    }
    STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (!name) return E_POINTER;
        *name = TaskCopy(delimiter_ + item_);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP IsSystemMoniker(DWORD* kind) override {
        if (!kind) return E_POINTER;
        *kind = MKSYS_ITEMMONIKER;
        return S_OK;
    }
    const std::u16string& FoldedItem() const { return folded_; }

private:
    std::u16string delimiter_, item_, folded_;
};

// Monikers of this file are known by their class and kind; a query for
// the implementation is not offered, so equality reads display names.
std::u16string DisplayName(IMoniker* m) {
    LPOLESTR text = nullptr;
    std::u16string s;
    if (SUCCEEDED(m->GetDisplayName(nullptr, nullptr, &text)) && text) s = text;
    CoTaskMemFree(text);
    return s;
}

STDMETHODIMP ItemMoniker::IsEqual(IMoniker* other) {
    DWORD kind = MKSYS_NONE;
    if (!other || other->IsSystemMoniker(&kind) != S_OK || kind != MKSYS_ITEMMONIKER) return S_FALSE;
    return Folded(DisplayName(other)) == Folded(delimiter_ + item_) ? S_OK : S_FALSE;
}

class CompositeMoniker final : public MonikerBase<&CLSID_CompositeMoniker> {
public:
    explicit CompositeMoniker(std::vector<IMoniker*> parts) : parts_(std::move(parts)) {}
    ~CompositeMoniker() override {
        for (IMoniker* p : parts_) p->Release();
    }
    const std::vector<IMoniker*>& Parts() const { return parts_; }

    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override {
        if (!stream) return E_POINTER;
        const DWORD n = static_cast<DWORD>(parts_.size());
        HRESULT hr = stream->Write(&n, sizeof n, nullptr);
        for (IMoniker* p : parts_) {
            if (FAILED(hr)) break;
            CLSID c{};
            hr = p->GetClassID(&c);
            if (SUCCEEDED(hr)) hr = stream->Write(&c, sizeof c, nullptr);
            if (SUCCEEDED(hr)) hr = p->Save(stream, clearDirty);
        }
        return hr;
    }
    // The last part binds with everything before it as its left.
    STDMETHODIMP BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) override {
        return Split(left, [&](IMoniker* prefix, IMoniker* last) { return last->BindToObject(context, prefix, riid, ppv); },
                     ppv);
    }
    STDMETHODIMP BindToStorage(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) override {
        return Split(left, [&](IMoniker* prefix, IMoniker* last) { return last->BindToStorage(context, prefix, riid, ppv); },
                     ppv);
    }
    STDMETHODIMP IsRunning(IBindCtx* context, IMoniker* left, IMoniker* newlyRunning) override {
        if (newlyRunning && IsEqual(newlyRunning) == S_OK) return S_OK;
        return Split(left, [&](IMoniker* prefix, IMoniker* last) { return last->IsRunning(context, prefix, nullptr); },
                     nullptr);
    }
    STDMETHODIMP Enum(BOOL, IEnumMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;  // MonikerParts gives the parts
    }
    STDMETHODIMP IsEqual(IMoniker* other) override {
        IMoniker** theirs = nullptr;
        ULONG n = 0;
        DWORD kind = MKSYS_NONE;
        if (!other || other->IsSystemMoniker(&kind) != S_OK || kind != MKSYS_GENERICCOMPOSITE) return S_FALSE;
        if (FAILED(MonikerParts(other, &theirs, &n))) return S_FALSE;
        bool same = n == parts_.size();
        for (ULONG i = 0; i < n; ++i) {
            if (same && parts_[i]->IsEqual(theirs[i]) != S_OK) same = false;
            theirs[i]->Release();
        }
        CoTaskMemFree(theirs);
        return same ? S_OK : S_FALSE;
    }
    STDMETHODIMP Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        DWORD h = 0;
        for (IMoniker* p : parts_) {
            DWORD one = 0;
            p->Hash(&one);
            h ^= one;
        }
        *hash = h;
        return S_OK;
    }
    STDMETHODIMP GetDisplayName(IBindCtx* context, IMoniker*, LPOLESTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        std::u16string all;
        for (IMoniker* p : parts_) {
            LPOLESTR one = nullptr;
            const HRESULT hr = p->GetDisplayName(context, nullptr, &one);
            if (FAILED(hr)) return hr;
            if (one) all += one;
            CoTaskMemFree(one);
        }
        *name = TaskCopy(all);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP IsSystemMoniker(DWORD* kind) override {
        if (!kind) return E_POINTER;
        *kind = MKSYS_GENERICCOMPOSITE;
        return S_OK;
    }

private:
    // Runs op on (left composed with every part but the last, the last part).
    template <class Op>
    HRESULT Split(IMoniker* left, Op op, void** ppv) {
        if (ppv) *ppv = nullptr;
        IMoniker* prefix = nullptr;
        if (parts_.size() > 1) {
            prefix = new (std::nothrow) CompositeMoniker(std::vector<IMoniker*>(parts_.begin(), parts_.end() - 1));
            if (!prefix) return E_OUTOFMEMORY;
            for (size_t i = 0; i + 1 < parts_.size(); ++i) parts_[i]->AddRef();
        }
        IMoniker* whole = nullptr;
        HRESULT hr = S_OK;
        if (left && prefix) {
            hr = CreateGenericComposite(left, prefix, &whole);
        } else if (left || prefix) {
            whole = left ? left : prefix;
            whole->AddRef();
        }
        if (prefix) prefix->Release();
        if (SUCCEEDED(hr)) hr = op(whole, parts_.back());
        if (whole) whole->Release();
        return hr;
    }

    std::vector<IMoniker*> parts_;
};

void AppendParts(IMoniker* m, std::vector<IMoniker*>* out) {
    if (auto* composite = dynamic_cast<CompositeMoniker*>(m)) {
        for (IMoniker* p : composite->Parts()) {
            p->AddRef();
            out->push_back(p);
        }
        return;
    }
    m->AddRef();
    out->push_back(m);
}

}  // namespace

HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::u16string d, i;
    if (!Text(delimiter ? delimiter : u"", &d) || !Text(item, &i) || i.empty() ||
        d.size() + i.size() > kItemMonikerMaxChars)
        return E_INVALIDARG;
    *out = new (std::nothrow) ItemMoniker(std::move(d), std::move(i));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!first && !rest) return E_INVALIDARG;
    if (!first || !rest) {
        *out = first ? first : rest;
        (*out)->AddRef();
        return S_OK;
    }
    std::vector<IMoniker*> parts;
    AppendParts(first, &parts);
    AppendParts(rest, &parts);
    *out = new (std::nothrow) CompositeMoniker(std::move(parts));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MonikerParts(IMoniker* moniker, IMoniker*** parts, ULONG* count) {
    if (!moniker || !parts || !count) return E_INVALIDARG;
    std::vector<IMoniker*> v;
    AppendParts(moniker, &v);
    *parts = static_cast<IMoniker**>(CoTaskMemAlloc(v.size() * sizeof(IMoniker*)));
    if (!*parts) {
        for (IMoniker* p : v) p->Release();
        return E_OUTOFMEMORY;
    }
    std::memcpy(*parts, v.data(), v.size() * sizeof(IMoniker*));
    *count = static_cast<ULONG>(v.size());
    return S_OK;
}

HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** out) {
    if (eaten) *eaten = 0;
    if (!out) return E_POINTER;
    *out = nullptr;
    std::u16string text;
    if (!context || !eaten || !Text(name, &text) || text.empty()) return E_INVALIDARG;

    // The longest leading path of a running document.
    IMoniker* file = nullptr;
    size_t used = 0;
    for (size_t end = text.size(); end > 0; --end) {
        if (end < text.size() && text[end] != u'!' && text[end] != u'\\') continue;
        IMoniker* m = nullptr;
        if (FAILED(CreateFileMoniker(text.substr(0, end).c_str(), &m))) continue;
        if (m->IsRunning(context, nullptr, nullptr) == S_OK) {
            file = m;
            used = end;
            break;
        }
        m->Release();
    }
    if (!file) {
        const size_t bang = text.find(u'!');
        if (bang != std::u16string::npos) return MK_E_UNAVAILABLE;
        const HRESULT hr = CreateFileMoniker(text.c_str(), out);
        if (SUCCEEDED(hr)) *eaten = static_cast<ULONG>(text.size());
        return hr;
    }

    // The running document parses the rest, piece by piece.
    HRESULT hr = S_OK;
    IMoniker* whole = file;
    while (used < text.size()) {
        IParseDisplayName* parser = nullptr;
        hr = whole->BindToObject(context, nullptr, IID_IParseDisplayName, reinterpret_cast<void**>(&parser));
        if (FAILED(hr)) break;
        std::u16string rest = text.substr(used);
        ULONG got = 0;
        IMoniker* next = nullptr;
        hr = parser->ParseDisplayName(context, rest.data(), &got, &next);
        parser->Release();
        if (SUCCEEDED(hr) && (got == 0 || got > rest.size() || !next)) hr = MK_E_SYNTAX;
        if (FAILED(hr)) {
            if (next) next->Release();
            break;
        }
        IMoniker* composed = nullptr;
        hr = CreateGenericComposite(whole, next, &composed);
        next->Release();
        if (FAILED(hr)) break;
        whole->Release();
        whole = composed;
        used += got;
    }
    if (FAILED(hr)) {
        whole->Release();
        return hr;
    }
    *out = whole;
    *eaten = static_cast<ULONG>(used);
    return S_OK;
}

HRESULT BindMoniker(IMoniker* moniker, DWORD, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!moniker) return E_INVALIDARG;
    IBindCtx* context = nullptr;
    HRESULT hr = CreateBindCtx(0, &context);
    if (FAILED(hr)) return hr;
    hr = moniker->BindToObject(context, nullptr, riid, ppv);
    context->Release();
    return hr;
}
