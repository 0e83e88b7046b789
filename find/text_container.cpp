/*
 * Walks a search scope and hands out the text objects in it, singly or in counted batches.
 * CVTextContainer::Init creates the engine through the class registry, starts it on the scope and
 * keeps its ITextStep; Next then pulls one object after another from there and asks it for IText.
 * Until an Init has succeeded, the container enumerates as empty.
 */
#include "find/text_container.h"

#include <new>

#include "core/component/class_table.h"
#include "core/store/object_store.h"
#include "model/shapes/selection_blocks.h"

namespace {
constexpr WORD kPageType = 21;
constexpr WORD kMasterType = 30;
constexpr WORD kTextRangeSelectionType = 267;
}  // namespace

PLX_DEFINE_CLASS(CVSearchEngine, CVCOMObject, CLSID_CVSearchEngine, IID_ISearchWalk, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVSearchEngine)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISearchWalk, ISearchWalk)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextStep, ITextStep)
PLX_INTERFACE_MAP_END()

CVSearchEngine::~CVSearchEngine() { delete walker_; }

// A selection that gives no start shape or no text range is no error: the walk still runs in full,
// and the start span keeps the {0, 0} set on entry.
STDMETHODIMP CVSearchEngine::Start(BlockRef* scope, BlockRef* selection, TextSpan* start) {
    if (start) *start = TextSpan{0, 0};
    delete walker_;
    walker_ = new (std::nothrow) ScopeWalker(scope, false);
    if (!walker_) return E_OUTOFMEMORY;
    if (walker_->BuildWalkList()) return E_OUTOFMEMORY;
    // A selection scope is walked in its page or master.
    scope = walker_->Container();
    if (!selection || !scope || (scope->type != kPageType && scope->type != kMasterType)) return S_OK;
    WORD primary = kNoStartShape, sheetType = 0, kind = 0;
    GetPrimarySelectionItem(selection, &primary, &sheetType, &kind);
    if (primary == kNoStartShape) return S_OK;
    // Done before the tests on the start pointer, since the order of the walk changes even for a
    // caller that wants no span.
    walker_->RotateWalkToStart(primary);
    // The range selected in the start shape's text while it was edited.
    const WalkNode* first = walker_->List().First();
    const ShapeTextRangeServices* s = ShapeTextRanges();
    // The span counts in the first text of the walk. If the rotation did not bring the primary
    // shape to the front, its range would be applied to another shape's text.
    if (!start || !first || first->id != primary || !s || !s->InitShapeRef || !s->ShapeTextPositionToIndex)
        return S_OK;
    BlockRef* item = nullptr;
    if (GetSelectionItem(selection, &item, primary)) return S_OK;
    BlockRef* range = nullptr;
    WORD from = 0, to = 0;
    ObjectRef ref{};
    if (OpenBlockByType(item, &range, kTextRangeSelectionType, 0) == 0 && TextRangeOf(range, &from, &to) &&
        s->InitShapeRef(scope, primary, &ref) == 0) {
        LONG a = 0, b = 0;
        // Both ends must convert before the caller's span is touched, so it never holds one new
        // end and one old.
        if (s->ShapeTextPositionToIndex(&ref, from, &a) == 0 && s->ShapeTextPositionToIndex(&ref, to, &b) == 0)
            *start = TextSpan{a, b};
    }
    if (range) ReleaseBlock(&range, nullptr, 0);
    ReleaseSelectionItem(&item);
    return S_OK;
}

STDMETHODIMP CVSearchEngine::Next(IUnknown** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!walker_) return S_FALSE;
    return walker_->Next(object) == 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CVSearchEngine::Reset() {
    if (walker_) walker_->Reset();
    return S_OK;
}

PLX_DEFINE_CLASS(CVTextContainer, CVCOMObject, CLSID_CVTextContainer, IID_ITextContainer, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVTextContainer)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextContainer, ITextContainer)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextEnumSource, ITextEnumSource)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IEnumText, IEnumText)
PLX_INTERFACE_MAP_END()

CVTextContainer::~CVTextContainer() {
    if (step_) step_->Release();
}

STDMETHODIMP CVTextContainer::Init(BlockRef* scope, const SearchSettings*, BlockRef* selection, TextSpan* start) {
    if (step_) {
        step_->Release();
        step_ = nullptr;
    }
    ISearchWalk* walk = nullptr;
    HRESULT hr = CreateRegisteredObject(*CVSearchEngine::ClassInfo()->classId, nullptr, IID_ISearchWalk,
                                        reinterpret_cast<void**>(&walk));
    if (FAILED(hr)) return hr;
    hr = walk->Start(scope, selection, start);
    // The query takes a reference of its own, so step_ keeps the engine alive after walk is
    // released below.
    if (SUCCEEDED(hr)) hr = walk->QueryInterface(IID_ITextStep, reinterpret_cast<void**>(&step_));
    walk->Release();
    return hr;
}

STDMETHODIMP CVTextContainer::GetEnumerator(IEnumText** out) {
    // The enumerator is this same object, so it shares its position with the container.
    return CVInterface<ITextContainer>::QueryInterface(IID_IEnumText, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVTextContainer::Next(DWORD count, IText** texts, DWORD* fetched) {
    if (count == 0 || !texts || !fetched) return E_INVALIDARG;
    *fetched = 0;
    // Objects without IText are passed over and do not count. Asked for 3 with two texts left,
    // this stores two, sets fetched to 2 and returns S_FALSE; the caller releases each stored
    // text.
    while (step_ && *fetched < count) {
        IUnknown* object = nullptr;
        if (step_->Next(&object) != S_OK) break;
        IText* text = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IText, reinterpret_cast<void**>(&text)))) texts[(*fetched)++] = text;
        object->Release();
    }
    return *fetched == count ? S_OK : S_FALSE;
}

STDMETHODIMP CVTextContainer::Skip(DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        IText* text = nullptr;
        DWORD n = 0;
        if (Next(1, &text, &n) != S_OK || n != 1) return E_FAIL;
        text->Release();
    }
    return S_OK;
}

STDMETHODIMP CVTextContainer::Reset() { return step_ ? step_->Reset() : S_OK; }
