#include "find/text_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "find/tests/text_helpers.h"

namespace {

using find_test::All;
using find_test::ListEnum;
using find_test::Make;

// A run whose walk gives the texts (the start text first, and again at the
// end as a page's walk does), begun at the start position.
struct SearchRun {
    SearchRun(std::vector<IText*> walk, LONG startAt) : list(walk) {
        state.container = &list;
        list.AddRef();
        DWORD n = 0;
        list.Next(1, &state.current, &n);
        state.start = state.current;
        state.start->AddRef();
        state.first = state.end = state.startFirst = state.startEnd = startAt;
    }
    ~SearchRun() { EndTextSearch(&state); }
    // The spans found, as "text:first-end".
    std::vector<std::string> FindAll(const char* pattern, std::vector<IText*> names, const char* replacement = nullptr) {
        std::vector<std::string> out;
        while (FindNextText(pattern, &state, &settings) == 0) {
            size_t i = 0;
            while (i < names.size() && names[i] != state.current) ++i;
            out.push_back(std::to_string(i) + ":" + std::to_string(state.first) + "-" + std::to_string(state.end));
            if (replacement) EXPECT_EQ(ReplaceFound(replacement, &state, nullptr), 0);
            if (out.size() > 20) break;
        }
        return out;
    }
    ListEnum list;
    SearchState state;
    SearchSettings settings = kDefaultSearchSettings;
};

TEST(TextSearch, FindsInOneText) {
    IText* a = Make("aaab");
    SearchRun run({a}, 0);
    EXPECT_EQ(run.FindAll("aab", {a}), (std::vector<std::string>{"0:1-4"}));
    a->Release();
}

TEST(TextSearch, FromTheStartRoundTheScopeToTheStart) {
    IText* a = Make("one cat");
    IText* b = Make("cat two cat");
    SearchRun run({a, b, a}, 4);
    EXPECT_EQ(run.FindAll("CAT", {a, b}), (std::vector<std::string>{"0:4-7", "1:0-3", "1:8-11"}));
    a->Release();
    b->Release();
}

TEST(TextSearch, ALongerReplacementMovesTheStop) {
    IText* a = Make("cat cat cat");
    IText* b = Make("none");
    SearchRun run({a, b, a}, 8);
    // From the third cat: it, then round to the first two, each replaced.
    EXPECT_EQ(run.FindAll("cat", {a, b}, "lionesses"),
              (std::vector<std::string>{"0:8-11", "0:0-3", "0:10-13"}));
    EXPECT_EQ(All(a), u"lionesses lionesses lionesses");
    a->Release();
    b->Release();
}

TEST(TextSearch, ReplacementShiftsTheOtherRun) {
    IText* a = Make("teh cat teh");
    SearchState spell, find;
    spell.current = spell.start = find.current = find.start = a;
    a->AddRef();
    a->AddRef();
    a->AddRef();
    a->AddRef();
    find.first = 0;
    find.end = 3;
    find.startEnd = 11;
    spell.first = 0;
    spell.end = 3;
    spell.startEnd = 11;
    ASSERT_EQ(ReplaceFound("the", &find, &spell), 0);
    EXPECT_EQ(find.end, 3);
    find.first = 8;
    find.end = 11;
    ASSERT_EQ(ReplaceFound("thee", &find, &spell), 0);  // one longer
    EXPECT_EQ(All(a), u"the cat thee");
    EXPECT_EQ(find.startEnd, 12);
    EXPECT_EQ(find.end, 12);
    EXPECT_EQ(spell.startEnd, 13);  // its start and its current text: moved twice
    EXPECT_EQ(spell.end, 3);        // the change lay behind its span
    EndTextSearch(&find);
    EndTextSearch(&spell);
    a->Release();
}

}  // namespace
