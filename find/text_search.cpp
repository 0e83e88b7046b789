/*
 * Walks the texts of a page, of a selection or of all pages and finds, replaces and shows matches
 * of a pattern, keeping its place in a SearchState. BeginTextSearch picks the scope, and
 * BeginTextSearchInScope turns it into an enumerator of texts and takes the first. FindNextText
 * then scans the current text onward from the last match and moves to the next text when that one
 * is used up. ReplaceFound and ShowFound act on the span it left in the state. The state owns
 * references to the enumerator, the current text and the start text, which EndTextSearch releases.
 */
#include "find/text_search.h"

#include <cstring>
#include <vector>

#include "core/component/class_table.h"
#include "document/documents/document_record.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"
#include "find/text_match.h"
#include "platform/kernel/codepage.h"

namespace {

constexpr WORD kPageType = 21;

// The single-byte text as wide characters; false when it cannot be converted.
bool Widen(const char* text, std::vector<WCHAR>* out) {
    out->clear();
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    // A length of 0 makes MultiByteToWideChar fail, so null and empty text are answered here with
    // a lone NUL. The size of the result less one is thus the character count in either case.
    if (n == 0) {
        out->push_back(0);
        return true;
    }
    const int wide = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, n, nullptr, 0);
    if (wide <= 0) return false;
    // One element more than the conversion fills: n leaves out the source's NUL, so the terminator
    // comes from this zero fill.
    out->assign(static_cast<size_t>(wide) + 1, 0);
    return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, n, out->data(), wide) == wide;
}

void Drop(IText** text) {
    if (*text) (*text)->Release();
    *text = nullptr;
}

}  // namespace

// Makes the enumerator's next text current, with the position at 0. The reference Next returned
// passes to state->current, which is overwritten without a release, so the caller must have
// dropped the old one. When no text is left the state is unchanged.
bool TakeNextText(SearchState* state, const SearchSettings* settings) {
    for (;;) {
        IText* next = nullptr;
        DWORD fetched = 0;
        if (!state->container || state->container->Next(1, &next, &fetched) != S_OK || fetched != 1) return false;
        ISheetText* sheet = nullptr;
        // A text without this interface is taken unfiltered, and the character set and language of
        // the text before it stay in the state.
        if (SUCCEEDED(next->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet)))) {
            const bool skip = sheet->SkipForSettings(settings) != 0;
            if (!skip) {
                sheet->GetCharSet(0, &state->charSet);
                sheet->GetLanguage(0, &state->language);
            }
            sheet->Release();
            if (skip) {
                next->Release();
                continue;
            }
        }
        state->current = next;
        state->first = state->end = 0;
        return true;
    }
}

// Two objects can stand for one shape, so differing pointers are compared by the shape reference
// behind them. Texts that lack ISheetText are equal only as the same object.
bool SameText(IText* a, IText* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    ISheetText *sa = nullptr, *sb = nullptr;
    bool same = false;
    if (SUCCEEDED(a->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sa))) &&
        SUCCEEDED(b->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sb)))) {
        SheetTextReference ra{}, rb{};
        sa->GetReference(&ra);
        sb->GetReference(&rb);
        // The structure is packed, so no padding bytes can upset the comparison.
        same = std::memcmp(&ra, &rb, sizeof ra) == 0;
    }
    if (sa) sa->Release();
    if (sb) sb->Release();
    return same;
}

bool PassedStart(const SearchState* state) {
    return state->passedStart && SameText(state->current, state->start) && PastStartSpan(state);
}

// With a selected range of 5 to 12, a match at 9 to 12 still counts and one at 10 to 13 is past
// it. With a bare start position of 5, a match at 3 to 6 counts when the text comes round again,
// while one at 5 is past, since the first pass began there.
bool PastStartSpan(const SearchState* state) {
    if (state->startFirst != state->startEnd) return state->end > state->startEnd;
    return state->first >= state->startEnd;
}

// Searches the current text from state->end, so a repeated call goes on behind the last match.
// True leaves the match in first and end. False means the text is used up, the start was passed or
// a call failed; the caller tells the second case apart by asking PassedStart again.
bool FindInText(const WCHAR* pattern, LONG patternLength, SearchState* state, const SearchSettings* settings) {
    IText* text = state->current;
    for (;;) {
        LONG length = 0;
        if (FAILED(text->GetLength(&length))) return false;
        TextSpan span{state->end, length};
        if (settings->wholeWords) {
            ISheetText* sheet = nullptr;
            if (FAILED(text->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet)))) return false;
            span = TextSpan{state->end, state->end};
            sheet->GetUnitBounds(state->end, &span, kUnitFindWord);
            sheet->Release();
            // An empty unit means that no word follows the position.
            if (span.first == span.end) return false;
        } else if (state->end >= length) {
            return false;
        }
        LONG count = 0;
        if (FAILED(text->SpanLength(span.first, span.end, &count)) || count < 0) return false;
        std::vector<WCHAR> chars(static_cast<size_t>(count) + 1, 0);
        if (FAILED(text->GetText(span.first, span.end, chars.data()))) return false;
        LONG s = 0, e = 0;
        bool matched = MatchPattern(pattern, patternLength, chars.data(), count, *settings, &s, &e);
        if (settings->wholeWords) {
            state->first = span.first;
            state->end = span.first + e;
            // The match must fill the unit. With a word at 10 to 14, a match of its first three
            // characters ends at 13 and is refused; end then moves to 14, so that the next round
            // takes the following word.
            matched = matched && s == 0 && span.first + e == span.end;
            if (!matched) state->end = span.end;
        } else if (matched) {
            state->first = span.first + s;
            state->end = span.first + e;
        } else {
            state->first = span.first;
            state->end = length;
        }
        // An empty match would leave the position where it is and the loop would never end.
        if (state->first == state->end) return false;
        if (PassedStart(state)) return false;
        if (matched) return true;
    }
}

// Returns 0 with the first text current, kSearchExhausted when the scope yields no text, or -1
// when the container or its enumerator cannot be had.
int BeginTextSearchInScope(BlockRef* scope, BlockRef* selection, SearchState* state, SearchSettings* settings) {
    EndTextSearch(state);
    ITextContainer* container = nullptr;
    if (FAILED(CreateRegisteredObject(*CVTextContainer::ClassInfo()->classId, nullptr, IID_ITextContainer,
                                      reinterpret_cast<void**>(&container))))
        return -1;
    TextSpan start{0, 0};
    HRESULT hr = container->Init(scope, settings, selection, &start);
    ITextEnumSource* source = nullptr;
    if (SUCCEEDED(hr)) hr = container->QueryInterface(IID_ITextEnumSource, reinterpret_cast<void**>(&source));
    if (SUCCEEDED(hr)) hr = source->GetEnumerator(&state->container);
    if (source) source->Release();
    container->Release();
    if (FAILED(hr)) return -1;
    // A range sets passedStart at once, so its end limits the very first match. A bare position
    // leaves it 0, as EndTextSearch cleared it, and matches behind the position are accepted on
    // the first pass.
    if (settings->selectionOnly && start.first != start.end) {
        state->startFirst = start.first;
        state->startEnd = start.end;
        state->passedStart = 1;  // only the selected range is searched
    } else {
        state->startFirst = state->startEnd = start.first;
    }
    if (!TakeNextText(state, settings)) return kSearchExhausted;
    state->first = state->end = state->startFirst;
    state->start = state->current;
    // start and current are dropped separately, so each needs a reference of its own.
    state->start->AddRef();
    return 0;
}

int BeginTextSearch(HWND window, SearchState* state, SearchSettings* settings) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view || !view->shownSheetRef) return -1;
    BlockRef* selection = state->noSelection ? nullptr : view->selectionRef;
    const SelectionHeader* header = selection ? SelectionHeaderOf(selection) : nullptr;
    // A selection without top items counts as none, so a selection-only search falls back to the
    // page or to all pages.
    if (!header || !header->topItems) selection = nullptr;
    settings->singleScope = 1;
    BlockRef* scope = view->shownSheetRef;
    if (settings->selectionOnly && selection) {
        scope = selection;
    } else if (settings->allPages && scope->type == kPageType && view->doc.document && view->doc.document->pageList) {
        settings->singleScope = 0;
        scope = view->doc.document->pageList;
    }
    return BeginTextSearchInScope(scope, selection, state, settings);
}

ErrorCode FindNextText(const char* pattern, SearchState* state, const SearchSettings* settings) {
    if (!state->container && !state->current) return kSearchNoContainer;
    std::vector<WCHAR> wide;
    if (!Widen(pattern, &wide)) return 2;
    const LONG n = static_cast<LONG>(wide.size()) - 1;
    // Keeps the texts read below held for the whole call, so the repeated reads for word bounds,
    // lengths and characters need not fetch a text again.
    HeldTextScope held;
    for (;;) {
        if (state->current && FindInText(wide.data(), n, state, settings)) {
            state->found = 1;
            return 0;
        }
        if (state->current && PassedStart(state)) {
            Drop(&state->current);
            return kSearchExhausted;
        }
        Drop(&state->current);
        state->first = state->end = 0;
        // A selected range lies within one text, so no further text is taken after it.
        if (state->startFirst != state->startEnd) return kSearchExhausted;
        if (!TakeNextText(state, settings)) return kSearchExhausted;
        // From the second text on, coming back to the start text counts as a return, and
        // PassedStart can stop the search there.
        state->passedStart = 1;
    }
}

ErrorCode RestartTextSearch(SearchState* state, const SearchSettings* settings) {
    Drop(&state->start);
    Drop(&state->current);
    state->found = state->passedStart = 0;
    if (!state->container) return kSearchNoContainer;
    state->container->Reset();
    // Either way the new start is a bare position: the first character of the old start, or 0 when
    // all pages are searched.
    if (settings->selectionOnly || !settings->allPages) {
        state->startEnd = state->startFirst;
    } else {
        state->startFirst = state->startEnd = 0;
    }
    if (!TakeNextText(state, settings)) return kSearchExhausted;
    state->first = state->end = state->startFirst;
    state->start = state->current;
    state->start->AddRef();
    return 0;
}

ErrorCode EndTextSearch(SearchState* state) {
    Drop(&state->start);
    Drop(&state->current);
    if (state->container) state->container->Release();
    // noSelection outlives the clearing because ShowFound sets it for a later BeginTextSearch, and
    // starting a search passes through here.
    const DWORD noSelection = state->noSelection;
    *state = SearchState{};
    state->noSelection = noSelection;
    return 0;
}

int ReplaceFound(const char* replacement, SearchState* state, SearchState* other) {
    if (!state->current) return -1;
    std::vector<WCHAR> wide;
    if (!Widen(replacement, &wide)) return 2;
    IText* text = nullptr;
    if (FAILED(MakeTextString(wide.data(), &text))) return -1;
    LONG inserted = 0;
    HRESULT hr = state->current->Paste(state->first, state->end, text, &inserted);
    text->Release();
    if (FAILED(hr)) return -1;
    const LONG change = inserted - (state->end - state->first);
    // In a selected range of 5 to 20, replacing three characters by five moves the end to 22, so
    // text that was inside the range stays inside.
    if (SameText(state->current, state->start) && state->startEnd > state->first) state->startEnd += change;
    if (other && other != state) {
        const LONG otherChange = inserted - (other->end - other->first);
        if (SameText(state->current, other->start) && other->startEnd > other->first) other->startEnd += otherChange;
        if (SameText(state->current, other->current)) {
            if (other->startEnd > other->first) other->startEnd += otherChange;
            if (state->first < other->end) other->end += change;
        }
    }
    // The span now covers the inserted text and the next find starts behind it, so a replacement
    // that contains the pattern is not matched again.
    state->end = state->first + inserted;
    return 0;
}

void ShowFound(SearchState* state) {
    if (!state->current) return;
    ISheetShow* show = nullptr;
    if (FAILED(state->current->QueryInterface(IID_ISheetShow, reinterpret_cast<void**>(&show)))) return;
    // The page-changed result goes into noSelection: once showing a match has changed the page,
    // the next BeginTextSearch disregards the view's selection.
    show->ShowFoundSpan(TextSpan{state->first, state->end}, &state->noSelection);
    show->Release();
}
