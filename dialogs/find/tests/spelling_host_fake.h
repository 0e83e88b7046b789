// A spelling host for the spelling dialogs' tests, over the fake search's
// texts: words are runs of letters and digits, those listed as wrong are
// flagged unless ignored, with the suggestions listed for them; the options
// and their user dictionaries are kept here.
#pragma once

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/find/spelling_host.h"
#include "dialogs/find/tests/search_host_fake.h"

namespace find_dialog_test {

// A SpellOptionsCopy handle points at one of these: the table's second entry allocates it and the
// third deletes it.
struct FakeOptions {
    SpellOptionsData data{0, 1033, 0, {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1}};
    std::vector<std::pair<WORD, std::string>> dictionaries;
};

// loadResult and createResult are handed back by the load and create entries, so a test sets them
// to force an error; spellers counts the successful creations.
struct FakeSpelling {
    std::set<std::string> wrong;
    std::map<std::string, std::vector<std::string>> suggestions;
    std::set<std::string> ignored;
    std::vector<std::pair<WORD, std::string>> added;
    FakeOptions options;
    ErrorCode loadResult = 0, createResult = 0;
    int spellers = 0, located = 0;
};
// The static sits in an inline function, so all translation units share one object, and what one
// test leaves in it the next one sees.
inline FakeSpelling& Spelling() {
    static FakeSpelling s;
    return s;
}

// A null copy stands for the live options, so the entries serve both through one path.
inline FakeOptions* OptionsOf(SpellOptionsCopy* copy) {
    return copy ? static_cast<FakeOptions*>(copy) : &Spelling().options;
}

// Goes on from run->end, so repeated calls walk the texts. In "a teh b" with "teh" wrong, the
// first call passes "a", sets first 2 and end 5 and returns 0 with answer 1; the next starts at 5.
// Once the texts are used up it returns 1 with answer 0.
inline ErrorCode NextWrongWord(SearchRun* r, const SearchWords*, Speller*, WORD* answer) {
    FakeRun* run = Run(r);
    *answer = 0;
    auto& texts = Fake().texts;
    if (run->text < 0) run->text = 0;
    // Moving to another text resets end, else the beginning of that text would be skipped.
    for (; run->text < static_cast<int>(texts.size()); ++run->text, run->end = 0) {
        const std::string& t = texts[static_cast<size_t>(run->text)];
        size_t i = run->end;
        while (i < t.size()) {
            while (i < t.size() && !std::isalnum(static_cast<unsigned char>(t[i]))) ++i;
            size_t j = i;
            while (j < t.size() && std::isalnum(static_cast<unsigned char>(t[j]))) ++j;
            if (j == i) break;
            const std::string word = t.substr(i, j - i);
            run->first = i;
            run->end = i = j;
            // The comparison is exact in case, and a word ignored meanwhile is passed over from
            // the next call on.
            if (Spelling().wrong.count(word) && !Spelling().ignored.count(word)) {
                *answer = 1;
                run->found = true;
                return 0;
            }
        }
    }
    return 1;
}

// The entries fill the table by position, so they must keep the order of the struct's members.
inline const SpellingHostServices kFakeSpellingHost = {
    [] { return Spelling().loadResult; },
    []() -> SpellOptionsCopy* { return new FakeOptions(Spelling().options); },
    [](SpellOptionsCopy* copy) { delete static_cast<FakeOptions*>(copy); },
    [](SpellOptionsCopy* copy) { Spelling().options = *static_cast<FakeOptions*>(copy); },
    [](SpellOptionsCopy* copy) { return &OptionsOf(copy)->data; },
    [](SpellOptionsCopy* copy) { return static_cast<DWORD>(OptionsOf(copy)->dictionaries.size()); },
    [](SpellOptionsCopy* copy, DWORD i, WORD* id, char* path, DWORD size) {
        auto& list = OptionsOf(copy)->dictionaries;
        if (i >= list.size()) return false;
        *id = list[i].first;
        snprintf(path, size, "%s", list[i].second.c_str());
        return true;
    },
    [](SpellOptionsCopy* copy, const char* path, WORD* id) -> ErrorCode {
        auto& list = OptionsOf(copy)->dictionaries;
        for (auto& e : list)
            if (strcasecmp(e.second.c_str(), path) == 0) return 1;
        *id = list.empty() ? 0 : static_cast<WORD>(list.back().first + 1);
        // The new id is one above the last entry's, 5 after 4; the first entry of an empty list
        // gets 0.
        list.push_back({*id, path});
        return 0;
    },
    [](SpellOptionsCopy* copy, WORD id) -> ErrorCode {
        auto& list = OptionsOf(copy)->dictionaries;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->first == id) {
                list.erase(it);
                return 0;
            }
        return 1;
    },
    [](SpellOptionsCopy* copy) { return OptionsOf(copy)->dictionaries != Spelling().options.dictionaries ? 1 : 0; },
    [](Speller*) { return ErrorCode{0}; },
    [](Speller*) { return ErrorCode{0}; },
    [](WORD) {
        ++Spelling().located;
        return ErrorCode{0};
    },
    [](char*, DWORD) { return ErrorCode{14}; },
    [] { return false; },
    [](Speller** out, const SpellOptionsData*) -> ErrorCode {
        if (Spelling().createResult) return Spelling().createResult;
        ++Spelling().spellers;
        *out = &Spelling();
        return 0;
    },
    [](Speller*) {},
    &NextWrongWord,
    [](const char* word, Speller*, char* list, DWORD* count) -> ErrorCode {
        *count = 0;
        list[0] = 0;
        DWORD at = 0;
        // The strings lie end to end with their NULs: "the" and "ten" take bytes 0 to 3 and 4 to
        // 7, count 2. No extra closing NUL is written, so count tells where the list ends.
        for (const std::string& s : Spelling().suggestions[word]) {
            if (at + s.size() + 1 >= kSuggestionListBytes) break;
            std::memcpy(list + at, s.c_str(), s.size() + 1);
            at += static_cast<DWORD>(s.size() + 1);
            ++*count;
        }
        return 0;
    },
    [](const char* word, Speller*, WORD dictionary) -> ErrorCode {
        // Only ignoring silences a word here; one put in a dictionary is merely recorded and stays
        // flagged.
        if (dictionary == kIgnoreAllDictionary) Spelling().ignored.insert(word);
        else Spelling().added.push_back({dictionary, word});
        return 0;
    },
    [](SearchRun* r, LONG extra, char* buffer, DWORD size) -> ErrorCode {
        FakeRun* run = Run(r);
        if (run->text < 0 || run->text >= static_cast<int>(Fake().texts.size())) return 1;
        const std::string& t = Fake().texts[static_cast<size_t>(run->text)];
        // For "teh cat" with first 0 and end 3, extra 4 gives the whole text and extra 10 is cut
        // to its length of 7.
        const size_t end = std::min(t.size(), run->end + static_cast<size_t>(extra));
        snprintf(buffer, size, "%s", t.substr(run->first, end - run->first).c_str());
        return 0;
    },
    [](SearchRun* r, LONG characters) { Run(r)->end += static_cast<size_t>(characters); },
};

}  // namespace find_dialog_test
