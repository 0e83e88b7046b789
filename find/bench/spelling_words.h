// The words of the spelling benchmarks: correctly spelled words, a hundred
// to a box, in the order each box of each page holds them; and the spelling
// library set up on its American dictionary, with its search settings.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "find/search_settings.h"
#include "find/spell_check.h"
#include "find/spell_engine.h"
#include "platform/kernel/paths.h"

namespace spelling_words {

constexpr int kPages = 10, kBoxesPerPage = 100, kWordsPerBox = 100;
constexpr const char* kWords[] = {"the",    "house",  "garden", "window", "paper",  "river",  "yellow", "little",
                                  "orange", "bridge", "summer", "winter", "letter", "number", "people", "school",
                                  "family", "market", "simple", "answer", "second", "circle", "friend", "animal"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

inline std::string LabelOf(int page, int box) {
    std::string text;
    for (int w = 0; w < kWordsPerBox; ++w) {
        if (w) text += ' ';
        text += kWords[(page * kBoxesPerPage + box + w) % kWordCount];
    }
    return text;
}

// The words of a text, split at its spaces, after those already there.
inline void AppendWords(const std::string& text, std::vector<std::string>* words) {
    for (size_t i = 0; i < text.size();) {
        const size_t j = text.find(' ', i);
        words->push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
        i = j == std::string::npos ? text.size() : j + 1;
    }
}

// The library and its dictionary list by their host paths, language 1033.
inline SpellSetup SetupOf(const char* library, const char* dictionaryList) {
    SpellSetup setup{};
    std::string w;
    HostPathToWin(library, &w);
    std::snprintf(setup.enginePath, sizeof setup.enginePath, "%s", w.c_str());
    HostPathToWin(dictionaryList, &w);
    std::snprintf(setup.dictionaryPath, sizeof setup.dictionaryPath, "%s", w.c_str());
    setup.options.language = 1033;
    const DWORD options[11] = {0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1};
    std::memcpy(setup.options.words, options, sizeof options);
    return setup;
}

// The speller over the library and dictionary list, and the search
// settings of its options; false when it cannot be made.
inline bool MakeSpeller(const char* library, const char* dictionaryList, SpellCheckRecord* record,
                        SearchSettings* settings) {
    rsvd_appcb.MaxSpellerWordLength = 50;
    const SpellSetup setup = SetupOf(library, dictionaryList);
    *settings = SearchSettings{};
    std::memcpy(settings, setup.options.words, sizeof *settings);
    return CreateSpeller(&record->engine, &setup) == 0;
}

}  // namespace spelling_words
