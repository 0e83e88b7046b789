// Texts in memory for the find tests: made from single-byte text, read whole.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "find/text_container.h"

#include "find/text_objects.h"

namespace find_test {

// Widens char by char, so the text has to be ASCII: where char is signed, '\xe9' would turn into
// 0xFFE9.
inline std::u16string W(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Releases the text it holds.
struct TextRef {
    // Calls such as Cut and Copy fill p through its address. Whatever reference it then holds is
    // given up at the end of the scope.
    IText* p = nullptr;
    ~TextRef() {
        if (p) p->Release();
    }
};

// The caller owns the one reference returned. A failed creation is reported but still returns, so
// the result can then be null.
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


// The walk of a scope as a fixed list of texts.
class ListEnum : public IEnumText {
public:
    // Borrows the texts without a reference: the test keeps them alive as long as the list.
    explicit ListEnum(std::vector<IText*> texts) : texts_(std::move(texts)) {}
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // Counts but does not delete, so a list can be a plain local or a member.
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }
    STDMETHODIMP Next(DWORD count, IText** out, DWORD* fetched) override {
        *fetched = 0;
        while (*fetched < count && at_ < texts_.size()) {
            out[*fetched] = texts_[at_++];
            out[(*fetched)++]->AddRef();
        }
        // With one text left, a call for two stores one, sets fetched to 1 and returns S_FALSE.
        return *fetched == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Reset() override {
        at_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumText**) override { return E_NOTIMPL; }
    CVCOMObject* OwnerObject() override { return nullptr; }
    ULONG refs_ = 1;

private:
    std::vector<IText*> texts_;
    size_t at_ = 0;
};

}  // namespace find_test
