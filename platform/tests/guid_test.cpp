/*
 * Checks GUIDs as text: formatted wide and narrow, parsed back, refused when malformed, and newly
 * made. The full text is 38 characters with its braces, so the formatting functions return 39 with
 * the terminator and need room for that many. Wide and narrow functions run over the same samples
 * and the same bad strings, which holds both to one format.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/com/guid.h"
#include "platform/com/task_memory.h"

namespace {

std::u16string W(const char* s) { return std::u16string(s, s + std::strlen(s)); }

constexpr GUID kSample = {0x00021ADC, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The bytes within each field differ, so a swapped byte changes the text. The first three fields
// print as numbers, Data4 as bytes in stored order: 0x10, 0x32 gives 1032.
constexpr GUID kMixed = {0x89ABCDEF, 0x0123, 0xFEDC, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}};

TEST(Guid, FormatsUpperCaseAndParsesBack) {
    struct Case {
        GUID guid;
        const char* text;
    } cases[] = {
        {kSample, "{00021ADC-0000-0000-C000-000000000046}"},
        {kMixed, "{89ABCDEF-0123-FEDC-1032-547698BADCFE}"},
        {GUID_NULL, "{00000000-0000-0000-0000-000000000000}"},
    };
    for (const Case& c : cases) {
        OLECHAR buf[40];
        ASSERT_EQ(StringFromGUID2(c.guid, buf, 40), 39);
        EXPECT_EQ(std::u16string(buf), W(c.text));
        GUID back;
        EXPECT_EQ(CLSIDFromString(buf, &back), S_OK);
        EXPECT_EQ(back, c.guid);
        // Exactly the text and its terminator, the smallest size that works.
        char abuf[39];
        ASSERT_EQ(GuidToStringA(c.guid, abuf, sizeof(abuf)), 39);
        EXPECT_STREQ(abuf, c.text);
        EXPECT_TRUE(GuidFromStringA(abuf, &back));
        EXPECT_EQ(back, c.guid);
    }
    GUID lower;
    EXPECT_EQ(IIDFromString(W("{89abcdef-0123-fedc-1032-547698badcfe}").c_str(), &lower), S_OK);
    EXPECT_EQ(lower, kMixed);
}

TEST(Guid, RefusesMalformedText) {
    const char* bad[] = {
        "",
        "00021ADC-0000-0000-C000-000000000046",     // no braces
        "{00021ADC-0000-0000-C000-000000000046",    // no closing brace
        "{00021ADC-0000-0000-C000-000000000046}x",  // trailing text
        "{00021ADC-0000-0000-C000-00000000046}",    // one digit short
        "{00021ADC-0000-0000-C000-0000000000046}",  // one digit long
        "{00021ADC+0000-0000-C000-000000000046}",   // wrong separator
        "{00021ADC-0000-0000-C0000-00000000046}",   // separator in the wrong place
        "{0002 ADC-0000-0000-C000-000000000046}",   // space
        "{00021ADG-0000-0000-C000-000000000046}",   // not hex
        "{-0021ADC-0000-0000-C000-000000000046}",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starts from a value other than GUID_NULL, so the check below proves that the failed
        // parse cleared it.
        GUID g = kSample;
        EXPECT_EQ(CLSIDFromString(W(text).c_str(), &g), CO_E_CLASSSTRING);
        EXPECT_EQ(g, GUID_NULL);
        EXPECT_EQ(IIDFromString(W(text).c_str(), &g), E_INVALIDARG);
        EXPECT_FALSE(GuidFromStringA(text, &g));
    }
    // A wide character whose low byte is a hex digit is not one.
    std::u16string wide = W("{00021ADC-0000-0000-C000-000000000046}");
    // Cut to a byte, 0x0130 is 0x30, the very '0' it replaces, so a parser that narrows first
    // would accept this text.
    wide[1] = 0x0130;
    GUID g;
    EXPECT_EQ(CLSIDFromString(wide.c_str(), &g), CO_E_CLASSSTRING);
    // A null text is GUID_NULL.
    g = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &g), S_OK);
    EXPECT_EQ(g, GUID_NULL);
}

TEST(Guid, ShortBuffersAndAllocatedText) {
    OLECHAR buf[38];
    // The 38 characters would fit but not their terminator: the result is 0, not a cut text.
    EXPECT_EQ(StringFromGUID2(kSample, buf, 38), 0);
    char abuf[38];
    EXPECT_EQ(GuidToStringA(kSample, abuf, 38), 0);

    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kMixed, &text), S_OK);
    EXPECT_EQ(std::u16string(text), W("{89ABCDEF-0123-FEDC-1032-547698BADCFE}"));
    // The caller owns the text and must free it with the task allocator.
    CoTaskMemFree(text);
}

TEST(Guid, CreatesDistinctVersion4Guids) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        // The top two bits are the variant, binary 10, so the fourth group starts with 8, 9, A or
        // B.
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        char text[39];
        GuidToStringA(g, text, sizeof(text));
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
