// A text search host for the find and spelling dialogs' tests: the scope is
// a list of texts searched in order from the start, exact bytes, with the
// settings and the histories kept here.
#pragma once

#include <string>
#include <vector>

#include "dialogs/find/text_search_host.h"

namespace find_dialog_test {

// The place of a search: the last match is first up to end in texts[text], and the next search
// goes on from end. The flag found holds from a match until the next search, a replacement or a
// reset.
struct FakeRun {
    int text = -1;  // the current text, -1 before the start
    size_t first = 0, end = 0;
    bool found = false;
};

struct FakeSearch {
    std::vector<std::string> texts;
    SearchWords words{0, 0, 1, 0, 0, 0, 0, 0, 0};
    // 0 holds the texts searched for, 1 the replacements, newest last.
    std::vector<std::string> lists[2];
    int begun = 0, finds = 0;
};
inline FakeSearch& Fake() {
    static FakeSearch f;
    return f;
}

inline FakeRun* Run(SearchRun* run) { return static_cast<FakeRun*>(run); }

// Turns ^t, ^r, ^- and ^? into one control byte each; any other character after ^ stands for
// itself, so "^^" gives "^". A lone ^ at the end is dropped. The test n + 1 < size keeps room for
// the closing NUL.
inline ErrorCode Translate(const char* typed, char* out, DWORD size) {
    DWORD n = 0;
    for (const char* p = typed; *p && n + 1 < size; ++p) {
        if (*p == '^' && p[1]) {
            ++p;
            out[n++] = *p == 't' ? '\t' : *p == 'r' ? '\n' : *p == '-' ? '\x1f' : *p == '?' ? '\x0b' : *p;
        } else if (*p != '^') {
            out[n++] = *p;
        }
    }
    out[n] = 0;
    return 0;
}

inline ErrorCode FindNext(const char* pattern, SearchRun* r, const SearchWords*) {
    FakeRun* run = Run(r);
    ++Fake().finds;
    run->found = false;
    const std::string p = pattern;
    // The size is cast to int because text starts at -1, which as an unsigned value would end the
    // loop at once. Moving to another text also sets end back to 0. In "cat dog cat" the pattern
    // "cat" is found at 0, then at 8, then the next text is tried.
    for (; run->text < static_cast<int>(Fake().texts.size()); ++run->text, run->end = 0) {
        if (run->text < 0) continue;
        const std::string& t = Fake().texts[static_cast<size_t>(run->text)];
        // An empty pattern would match everywhere without moving on, so it counts as not found and
        // the walk runs to its end.
        const size_t at = p.empty() ? std::string::npos : t.find(p, run->end);
        if (at != std::string::npos) {
            run->first = at;
            run->end = at + p.size();
            run->found = true;
            return 0;
        }
    }
    return 1;
}

// The entries have no names here, so their order must stay that of TextSearchHostServices.
inline const TextSearchHostServices kFakeHost = {
    [] { return ErrorCode{0}; },
    [](SearchWords* w) {
        *w = Fake().words;
        return ErrorCode{0};
    },
    [](const SearchWords* w) {
        Fake().words = *w;
        return ErrorCode{0};
    },
    [](WORD list, DWORD index, char* buffer, DWORD size) -> ErrorCode {
        if (index >= Fake().lists[list].size()) return 1;
        snprintf(buffer, size, "%s", Fake().lists[list][index].c_str());
        return 0;
    },
    [](WORD list, const char* text) -> ErrorCode {
        auto& l = Fake().lists[list];
        // Refuses a text equal to the newest entry; an older duplicate is added again.
        if (!l.empty() && l.back() == text) return 1;
        l.push_back(text);
        return 0;
    },
    []() -> SearchRun* { return new FakeRun; },
    [](SearchRun* run) { delete Run(run); },
    [](HWND, SearchRun* run, SearchWords*, SearchRun*) {
        ++Fake().begun;
        *Run(run) = FakeRun{};
        return Fake().texts.empty() ? 1 : 0;
    },
    &FindNext,
    [](SearchRun*) { return DWORD{0}; },
    [](const char* replacement, SearchRun* r, SearchRun*) {
        FakeRun* run = Run(r);
        // A match can be replaced once: found is cleared below, and a second call gets -1.
        if (!run->found) return -1;
        std::string& t = Fake().texts[static_cast<size_t>(run->text)];
        t.replace(run->first, run->end - run->first, replacement);
        // The next search starts behind the new text, so a replacement that contains the pattern
        // is not found again.
        run->end = run->first + std::string(replacement).size();
        run->found = false;
        return 0;
    },
    [](SearchRun* run, const SearchWords*) {
        *Run(run) = FakeRun{};
        return ErrorCode{0};
    },
    [](SearchRun* run) {
        Run(run)->found = false;
        return ErrorCode{0};
    },
    [](SearchRun* run) { return DWORD{Run(run)->found ? 1u : 0u}; },
    &Translate,
};

}  // namespace find_dialog_test
