// One find or replace run: its state, the search of each text of the scope
// from the current end forward, the stop where the walk comes back round to
// the start, and the replacement of a found span.
#pragma once

#include "core/base/errors.h"
#include "find/search_settings.h"
#include "find/text_container.h"
#include "find/text_objects.h"

struct SearchState {
    IEnumText* container = nullptr;  // null before the run begins
    IText* current = nullptr;
    LONG first = 0, end = 0;  // the current span in the current text
    IText* start = nullptr;   // the text where the run began
    LONG startFirst = 0, startEnd = 0;
    DWORD language = 0;
    BYTE charSet = 0;
    DWORD found = 0;
    DWORD passedStart = 0;  // the walk has left the start text
    DWORD noSelection = 0;  // the window's selection is not the scope
};

constexpr ErrorCode kSearchExhausted = 1;
constexpr ErrorCode kSearchNoContainer = 0xFFFF;

// Begins a run over the scope (a selection, a page or master, or the list
// of pages): 0, 1 when the scope holds no text, -1 on a failure. With the
// settings' selection word and a range selected in the edited shape, only
// that range is searched.
int BeginTextSearchInScope(BlockRef* scope, BlockRef* selection, SearchState* state, SearchSettings* settings);
// Begins a run from a drawing window: the window's selection when the
// settings ask for it and there is one (unless the state's no-selection
// flag is set), else the page or master shown, or with all pages the
// document's pages (the single-scope word then 0). -1 without a drawing
// window.
int BeginTextSearch(HWND window, SearchState* state, SearchSettings* settings);
// 0 found (the state's span is the match), 1 the scope is exhausted, 2 out
// of memory, 0xFFFF without a container.
ErrorCode FindNextText(const char* pattern, SearchState* state, const SearchSettings* settings);
// Rewinds to the start of the scope; 1 when it holds no text.
ErrorCode RestartTextSearch(SearchState* state, const SearchSettings* settings);
ErrorCode EndTextSearch(SearchState* state);
// Replaces the found span: 0, 2 when the text cannot be converted, -1 on a
// failure. Positions in the same text, of this state and of the other run's
// (the spelling run during Change All), move by the change of length.
int ReplaceFound(const char* replacement, SearchState* state, SearchState* other);
// Shows the found span in its drawing view; the no-selection flag is set
// once it was shown on another page.
void ShowFound(SearchState* state);
// Both texts name the same shape (or are the same object).
bool SameText(IText* a, IText* b);
// The walk came back round to the start position of the start text.
bool PassedStart(const SearchState* state);
// The position part of it: the current span is at or past the start span.
bool PastStartSpan(const SearchState* state);
// Takes the next text of the walk that the settings do not pass over as the
// current one, at its start, with its character set and language; false
// when none is left.
bool TakeNextText(SearchState* state, const SearchSettings* settings);
// Searches the current text from its current end; true when found.
bool FindInText(const WCHAR* pattern, LONG patternLength, SearchState* state, const SearchSettings* settings);
