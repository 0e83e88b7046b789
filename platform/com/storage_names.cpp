// Element names: checking, case-free comparison and the directory's order.
#include "platform/com/compound_file.h"

namespace {

// Simple per-character upper-casing, as the directory's order uses it: Basic
// Latin, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // 0xF7 is the division sign, which has no case. 0xE9 becomes 0xC9.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    // Here capitals are even, so clearing the lowest bit is enough: 0x101 becomes 0x100.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c & ~1u);
    // In these runs capitals are odd: 0x13A becomes 0x139, and 0x139 stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c : static_cast<char16_t>(c - 1);
    // Final sigma shares the capital of ordinary sigma; subtracting 32 would give 0x3A2, which is
    // no letter.
    if (c == 0x3C2) return 0x3A3;
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    // These lie 80 from their capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

}  // namespace

// Length decides before any character does, so "b" sorts ahead of "aa". A tree written in this
// order must be searched in it too.
int CfbCompareNames(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t ca = UpperChar(a[i]);
        char16_t cb = UpperChar(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

bool CfbNamesEqual(const std::u16string& a, const std::u16string& b) { return CfbCompareNames(a, b) == 0; }

HRESULT CfbCheckName(LPCOLESTR name, bool creating, std::u16string* out) {
    if (!name) return STG_E_INVALIDPOINTER;
    std::u16string s;
    for (size_t i = 0; name[i] != 0; ++i) {
        // Reached with i at 31 only by a 32nd character, so 31 characters pass.
        if (i >= static_cast<size_t>(31)) return STG_E_INVALIDNAME;
        char16_t c = name[i];
        // Opening skips this test, so an element already bearing such a name can still be reached.
        if (creating && (c == u'/' || c == u'\\' || c == u':' || c == u'!')) return STG_E_INVALIDNAME;
        s.push_back(c);
    }
    if (s.empty()) return STG_E_INVALIDNAME;
    if (out) *out = std::move(s);
    return S_OK;
}

StgNodePtr CfbFindChild(const StgNode& storage, const std::u16string& name) {
    for (const auto& child : storage.children)
        if (CfbNamesEqual(child->name, name)) return child;
    return nullptr;
}
