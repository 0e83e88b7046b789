// Texts in memory for the find tests: made from single-byte text, read whole.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "find/text_objects.h"

namespace find_test {

inline std::u16string W(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Releases the text it holds.
struct TextRef {
    IText* p = nullptr;
    ~TextRef() {
        if (p) p->Release();
    }
};

inline IText* Make(const char* s) {
    IText* t = nullptr;
    std::u16string w = W(s);
    EXPECT_EQ(MakeTextString(w.c_str(), &t), S_OK);
    return t;
}

inline std::u16string All(IText* t) {
    LONG n = 0;
    t->GetLength(&n);
    std::u16string out(static_cast<size_t>(n) + 1, u'\0');
    t->GetText(0, n, out.data());
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace find_test
