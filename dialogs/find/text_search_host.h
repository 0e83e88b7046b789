// What the Find, Replace and Spelling dialogs reach in the text search and
// spelling host, filled in by that host at start-up. A run is the host's
// own record, opaque here. With nothing registered the commands report
// that there is nothing to search.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

// The nine words the search runs on: scope, match case, whole words, match
// width (the search settings' layout).
struct SearchWords {
    DWORD selectionOnly, allPages, singleScope, kept3, kept4, matchCase, wholeWords, kept7, matchWidth;
};
static_assert(sizeof(SearchWords) == 36);

using SearchRun = void;

// The message of a scope: of the selection, of all pages, else of the page.
inline UINT ScopeMessage(const SearchWords& words, UINT selection, UINT allPages, UINT page) {
    return words.selectionOnly ? selection : words.allPages ? allPages : page;
}

struct TextSearchHostServices {
    // The shared settings block and its two lists (0 searched for, 1 put in).
    ErrorCode (*OpenSearchSettings)();
    ErrorCode (*ReadSearchWords)(SearchWords* words);
    ErrorCode (*WriteSearchWords)(const SearchWords* words);
    ErrorCode (*ReadSearchHistory)(WORD list, DWORD index, char* buffer, DWORD size);
    ErrorCode (*AddSearchHistory)(WORD list, const char* text);
    // A run's record, made empty and freed ended.
    SearchRun* (*NewSearchRun)();
    void (*FreeSearchRun)(SearchRun* run);
    // Begins over the scope of the drawing window; with `from`, the run
    // takes over whether showing a match changed the selection. 0, 1 when
    // the scope holds no text, else an error.
    int (*BeginTextSearch)(HWND window, SearchRun* run, SearchWords* words, SearchRun* from);
    ErrorCode (*FindNextText)(const char* pattern, SearchRun* run, const SearchWords* words);
    // Shows the match; non-zero once the window's selection changed.
    DWORD (*ShowFoundText)(SearchRun* run);
    int (*ReplaceFoundText)(const char* replacement, SearchRun* run, SearchRun* other);
    ErrorCode (*RestartTextSearch)(SearchRun* run, const SearchWords* words);
    ErrorCode (*EndTextSearch)(SearchRun* run);
    // Whether the run holds a match now.
    DWORD (*HasFoundText)(SearchRun* run);
    ErrorCode (*TranslateSearchCodes)(const char* typed, char* pattern, DWORD size);
};

void RegisterTextSearchHostServices(const TextSearchHostServices* services);
const TextSearchHostServices* TextSearchHost();
