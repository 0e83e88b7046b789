// The Spelling dialog (1270): the next word of the scope that no dictionary
// holds, with the speller's suggestions, ignored once or always, changed
// once or everywhere, or added to a user dictionary; and the Spelling
// Options dialog (1337) on a copy of the spelling options.
#pragma once

#include "core/base/errors.h"
#include "dialogs/find/spelling_host.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kSpellingLayout = 1270;
constexpr WORD kSpellingOptionsLayout = 1337;
constexpr UINT kNoSpellingDictionaryText = 4106;

struct SpellingState {
    ActionContext* context = nullptr;
    HWND window = 0;
    SearchRun* run = nullptr;
    SearchWords words{};  // the options' search words
    Speller* speller = nullptr;
    char suggestions[kSuggestionListBytes] = {};
    DWORD suggestionCount = 0;
    WORD answer = 0;  // of the last word checked
    SpellOptionsData options{};
    WORD result = 0;  // 0, 1 when the walk is done, or an error
};

// The handler of 1270: acts in phase 1 from any source but a repeat.
WORD SpellingCommand(ActionContext* context, void* parameter);
INT_PTR SpellingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Spelling Options over the owner: 1 for OK.
int RunSpellingOptionsDialog(HWND owner);
INT_PTR SpellingOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The completion message of the scope (4104, 4103 or 4105).
UINT SpellingCompleteString(const SearchWords& words);
