// Plain text out of stored shape text and back from the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "addonhost/transfer/plain_text.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/kernel/memory.h"

namespace {

std::string Exported(const std::string& stored, WORD flags) {
    HGLOBAL h = 0;
    const auto* b = reinterpret_cast<const BYTE*>(stored.data());
    EXPECT_EQ(ExportPlainText(nullptr, b, b + stored.size(), flags, true, &h), 0);
    if (!h) return "(none)";
    const char* p = static_cast<const char*>(GlobalLock(h));
    const std::string text(p);
    EXPECT_EQ(p[text.size()], 0);
    GlobalUnlock(h);
    GlobalFree(h);
    return text;
}

TEST(PlainText, StoredCharactersBecomePlainTextByTheFlags) {
    struct Case {
        std::string stored;
        WORD flags;
        std::string plain;
    };
    const std::string field("\x1E\x22\x20\x20", 4);  // a field: escape and three parameter bytes
    const Case cases[] = {
        {"a\tb\nc\x0E" "d", 0, "a\tb\r\nc\r\nd"},
        {"a\tb\nc", kPlainTabFourBlanks | kPlainLineEndBlank, "a    b c"},
        {"a\tb", kPlainTabOneBlank, "a b"},
        {"a\tb", kPlainTabOneBlank | kPlainTabFourBlanks, "a    b"},
        {"a \t\x19 b\n\nc", kPlainTabFourBlanks | kPlainLineEndBlank | kPlainCollapseBlanks, "a b c"},
        {"x\x0F" "y\x10z\x11w", 0, "x/y-z\\w"},
        {"\x07\x08\r" "a\x1F", 0, "a"},
        {"a\x1F", kPlainKeepChar31, "a\x1F"},
        {"\x91q\x92 \x93q\x94", 0, "\x91q\x92 \x93q\x94"},
        {"\x91q\x92 \x93q\x94", kPlainAsciiQuotes, "'q' \"q\""},
        // Without a shape cursor a field's four bytes vanish, whatever follows.
        {"a" + field + "b", 0, "ab"},
        {"a" + field + "b", kPlainNoFields, "ab"},
        {"\x04\x05\x06z", 0, "z"},
        {"a\x1E\x22", 0, "a"},  // a field cut short by the end
        {std::string("a\0b", 3), 0, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Exported(c.stored, c.flags), c.plain) << c.stored << " / " << c.flags;
}

TEST(PlainText, CollapsedBlanksGiveTheNewLengthWithTheZero) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"   ", " "}, {"a\t\t b", "a b"}, {"\x1A\x1B" "c", " c"}, {"ab", "ab"}};
    for (const auto& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(CollapseBlanks(t.data()), std::strlen(c.out) + 1) << c.in;
        EXPECT_STREQ(t.c_str(), c.out);
    }
}

class ClipboardText : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {21, 8, 4, kKindContainer, 0, nullptr, nullptr},  // a container for the root, as a page
            {kStringPoolType, 0, 0, 3, 1, nullptr, nullptr},
            {kStringType, 0, 1, 9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 10), 0);
        ASSERT_EQ(CreateBlock(nullptr, &root, 21, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        DeleteStringPool(root);
        EXPECT_EQ(ReleaseBlock(&root, nullptr, 0), 0);
        StopObjectStore();
    }
    // A global of exactly size bytes holding the text (cut to fit, no zero
    // added when it does not fit).
    static HGLOBAL Global(const std::string& text, SIZE_T size) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
        char* p = static_cast<char*>(GlobalLock(h));
        std::memset(p, 'x', size);
        std::memcpy(p, text.data(), text.size() < size ? text.size() : size);
        GlobalUnlock(h);
        return h;
    }
    ErrorCode Read(HGLOBAL h, std::string* out) {
        BlockRef* s = nullptr;
        const ErrorCode e = ReadClipboardText(root, h, &s);
        GlobalFree(h);
        if (s) {
            *out = reinterpret_cast<const char*>(GetBlockPayload(s));
            DeleteStringBlock(&s);
        }
        return e;
    }
    BlockRef* root = nullptr;
};

TEST_F(ClipboardText, CarriageReturnsGoAndTheTextEndsInsideItsGlobal) {
    std::string got;
    ASSERT_EQ(Read(Global(std::string("one\r\ntwo\r\n\0tail", 15), 15), &got), 0);
    EXPECT_EQ(got, "one\ntwo\n");
    // No zero inside the global: the text is the global's bytes, no more.
    ASSERT_EQ(Read(Global("abcdef", 4), &got), 0);
    EXPECT_EQ(got, "abcd");
}

TEST_F(ClipboardText, TextOf65536BytesOrMoreIsRefused) {
    struct Case {
        SIZE_T text;    // bytes before the zero
        SIZE_T global;  // bytes of the global
        ErrorCode error;
    };
    const Case cases[] = {
        {65534, 65535, 0},
        {65535, 65536, kErrClipboardTextTooLarge},
        {65534, 65534, 0},                        // no zero: the global's bytes and a zero
        {65535, 65535, kErrClipboardTextTooLarge},
        {70000, 65536, kErrClipboardTextTooLarge},  // no zero: the global counts
        {10, 70000, 0},                           // a short text in a large global
    };
    for (const Case& c : cases) {
        std::string text(c.text, 'a');
        text.push_back(0);
        std::string got;
        EXPECT_EQ(Read(Global(text, c.global), &got), c.error) << c.text << " in " << c.global;
        if (!c.error) {
            EXPECT_EQ(got.size(), std::min(c.text, c.global));
        }
    }
}

}  // namespace
