// Arbitrary bytes read as a personal dictionary's word list: every word comes
// from one line, holds no line end, no NUL and no blank at either end, and the
// lines written back read as the same words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "spelling/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WordList list = ParseWordList(reinterpret_cast<const char*>(data), size);
    for (const std::string& w : list.words) {
        if (w.empty() || w.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
        if (w.front() == ' ' || w.front() == '\t' || w.back() == ' ' || w.back() == '\t' || w.front() == '#')
            std::abort();
    }
    std::string again = WordListFileBytes(list.lines, {});
    WordList back = ParseWordList(again.data(), again.size());
    if (back.words != list.words) std::abort();
    return 0;
}
