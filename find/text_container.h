// The enumerator through which find, replace and the spelling check receive
// the texts of their scope: CVSearchEngine walks the scope (scope_walker.h)
// from the shape the user works on, CVTextContainer hands its text objects
// out as IText. One container lives for one run.
#pragma once

#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "find/scope_walker.h"
#include "find/text_objects.h"

constexpr CLSID CLSID_CVSearchEngine = FrameworkGuid(0x00D00302);
constexpr CLSID CLSID_CVTextContainer = FrameworkGuid(0x00D00303);
constexpr IID IID_ISearchWalk = FrameworkGuid(0x00D00312);
constexpr IID IID_ITextStep = FrameworkGuid(0x00D00313);
constexpr IID IID_ITextContainer = FrameworkGuid(0x00D00314);
constexpr IID IID_ITextEnumSource = FrameworkGuid(0x00D00380);
constexpr IID IID_IEnumText = FrameworkGuid(0x00D00383);

struct ISearchWalk : IUnknown {
    // Walks the scope; with a selection, from its primary shape, and the
    // range selected in that shape's text as the start span.
    STDMETHOD(Start)(BlockRef* scope, BlockRef* selection, TextSpan* start) PURE;
    STDMETHOD(StartAfter)(IUnknown* object) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ITextStep : IUnknown {
    // S_OK and the next text object, or S_FALSE (1) when the walk is over.
    STDMETHOD(Next)(IUnknown** object) PURE;
    STDMETHOD(Reset)() PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct IEnumText;
struct ITextContainer : IUnknown {
    STDMETHOD(Init)(BlockRef* scope, const SearchSettings* settings, BlockRef* selection, TextSpan* start) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ITextEnumSource : IUnknown {
    STDMETHOD(GetEnumerator)(IEnumText** out) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct IEnumText : IUnknown {
    STDMETHOD(Next)(DWORD count, IText** texts, DWORD* fetched) PURE;
    STDMETHOD(Skip)(DWORD count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumText** out) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

class CVSearchEngine : public CVCOMObject, public CVInterface<ISearchWalk>, public CVInterface<ITextStep> {
    PLX_FRAMEWORK_CLASS(CVSearchEngine)

public:
    CVSearchEngine() = default;
    ~CVSearchEngine();

    STDMETHODIMP Start(BlockRef* scope, BlockRef* selection, TextSpan* start) override;
    STDMETHODIMP StartAfter(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP Next(IUnknown** object) override;
    STDMETHODIMP Reset() override;

private:
    ScopeWalker* walker_ = nullptr;
};

class CVTextContainer : public CVCOMObject,
                        public CVInterface<ITextContainer>,
                        public CVInterface<ITextEnumSource>,
                        public CVInterface<IEnumText> {
    PLX_FRAMEWORK_CLASS(CVTextContainer)

public:
    CVTextContainer() = default;
    ~CVTextContainer();

    STDMETHODIMP Init(BlockRef* scope, const SearchSettings* settings, BlockRef* selection, TextSpan* start) override;
    STDMETHODIMP GetEnumerator(IEnumText** out) override;
    STDMETHODIMP Next(DWORD count, IText** texts, DWORD* fetched) override;
    STDMETHODIMP Skip(DWORD count) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumText**) override { return E_NOTIMPL; }

private:
    ITextStep* step_ = nullptr;
};
