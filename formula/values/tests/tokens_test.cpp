/*
 * Checks three layers of formula tokens: the size of a single token, the walk over a whole stream
 * to its end token, and the conversion between tokens and value records. The size and stream tests
 * work on plain byte arrays. The TokenValues tests run on the fixture, because string values need
 * its object store and root. Expected sizes count the opcode, while payload sizes leave it out, so
 * opcode 112 is 8 bytes as a token and 7 as a payload.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/values/tokens.h"
#include "value_fixture.h"

namespace {

using formula_test::ValueTest;
using Bytes = std::vector<BYTE>;

// Builds opcode, length, text and an optional NUL. Up to 255 characters the length is one byte, so
// "abc" gives 1 + 1 + 3 + 1 = 6 bytes; from 256 on it is two bytes, low byte first, so 256
// characters give 1 + 2 + 256 + 1 = 260.
Bytes StringToken(const std::string& text, bool terminated = true) {
    Bytes t;
    if (text.size() <= 255) {
        t = {kTokString, static_cast<BYTE>(text.size())};
    } else {
        t = {kTokLongString, static_cast<BYTE>(text.size() & 0xFF), static_cast<BYTE>(text.size() >> 8)};
    }
    t.insert(t.end(), text.begin(), text.end());
    if (terminated) t.push_back(0);
    return t;
}

TEST(TokenSizes, EveryOpcodeOfTheFormat) {
    struct Case { Bytes token; WORD size; };
    Bytes number(9, 0);
    number[0] = 65;
    const Case cases[] = {
        {{3}, 1}, {{14}, 1}, {{20}, 1}, {{26}, 1}, {{32, 0, 0, 0, 0, 0, 0, 0, 0}, 9}, {number, 9},
        {{85, 0, 0, 0, 0, 0, 0, 0, 0}, 9}, {{97, 1}, 2}, {{98, 0xFF, 0xFF}, 3},
        {{112, 1, 0, 2, 0, 1, 3, 192}, 8}, {{113, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 11},
        {{114, 0, 0, 1, 2, 192}, 6}, {{115, 0, 0, 0, 0, 0, 0, 0, 0}, 9}, {{116, 0, 0x20, 5, 0}, 5},
        {{117, 0, 0x60}, 3}, {{120, 0, 0, 0, 0, 0, 0, 0, 0}, 9}, {{121, 0, 0, 0, 0, 0, 0, 0, 0}, 9},
        {{122, 0, 0}, 3}, {{123, 3, 0, 0}, 4}, {{128, 0, 0}, 3}, {{129, 3, 8, 0x40}, 4},
        {{144}, 1}, {{145, 5}, 2}, {{146, 1}, 2}, {{147}, 1}, {{160, 9, 0}, 3}, {{163, 9, 0}, 3},
        {{175, 0, 0}, 3}, {{224, 47}, 2}, {Bytes(19, 0), 0}, {{228}, 1}, {{229}, 1}, {{240}, 1}, {{254}, 1},
    };
    for (const Case& c : cases) {
        Bytes t = c.token;
        WORD expected = c.size;
        // The all-zero case is a placeholder recognised by its 19 bytes, so no other case in the
        // list may have that size; its opcode and expected size are filled in here.
        if (t.size() == 19) {  // the point constant
            t[0] = kTokPoint;
            expected = 19;
        }
        EXPECT_EQ(GetTokenSize(t.data()), expected) << int(t[0]);
        EXPECT_EQ(GetTokenSizeWithin(t.data(), t.size()), expected) << int(t[0]);
        // One byte too few must give 0, not a shortened size. For one-byte tokens this passes a
        // length of 0.
        EXPECT_EQ(GetTokenSizeWithin(t.data(), t.size() - 1), 0) << int(t[0]);
    }
}

TEST(TokenSizes, StringTokensNewAndOld) {
    EXPECT_EQ(GetTokenSize(StringToken("").data()), 3);
    EXPECT_EQ(GetTokenSize(StringToken("abc").data()), 6);
    EXPECT_EQ(GetTokenSize(StringToken(std::string(255, 'x')).data()), 258);
    EXPECT_EQ(GetTokenSize(StringToken(std::string(256, 'x')).data()), 260);
    // An old token without its terminator ends right after its text, as long
    // as the byte there is not 0.
    Bytes old = StringToken("abc", false);
    // The 254 does two jobs: it is the nonzero byte after the text, and it is the end token that
    // completes the stream, 5 + 1 = 6 bytes.
    old.push_back(254);
    EXPECT_EQ(GetTokenSize(old.data()), 5);
    WORD length = 0;
    EXPECT_EQ(CheckFormulaStream(old.data(), old.size(), &length), 0);
    EXPECT_EQ(length, 6);
}

TEST(FormulaLength, EndTokenAndNoFormula) {
    const BYTE empty[] = {kTokEnd};
    EXPECT_EQ(GetFormulaLength(empty), 1);
    EXPECT_EQ(GetFormulaLength(nullptr), 0);
    // The tokens take 3 + 3 + 1 + 1 + 1 bytes and the end token one more, which is counted too.
    const BYTE sum[] = {98, 1, 0, 98, 2, 0, 3, 228, 240, 254};
    EXPECT_EQ(GetFormulaLength(sum), 10);
}

TEST(FormulaStreams, DamagedStreamsAreRefused) {
    // These tests do not use the fixture, so the error trace is set up here.
    CreateErrorTrace();
    ClearErrorTrace();
    struct Case { Bytes stream; WORD error; WORD length; };
    const Case cases[] = {
        {{254}, 0, 1},
        {{98, 1, 0, 254, 99}, 0, 4},           // bytes after the end are not read
        {{98, 1, 0}, kErrBadDisk, 0},           // no end token
        {{98, 1}, kErrBadDisk, 0},              // operands past the stream
        {{65, 0, 0, 0, 254}, kErrBadDisk, 0},   // the end byte lies inside a number's operands
        {{96, 10, 'a', 'b', 254}, kErrBadDisk, 0},  // string text past the stream
        {{105, 0xFF, 0xFF, 254}, kErrBadDisk, 0},
        {{96, 1, 'a'}, kErrBadDisk, 0},          // an old string that ends the bytes: no end token
        {{}, kErrBadDisk, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a refused stream passes only if the check itself
        // writes 0.
        WORD length = 99;
        EXPECT_EQ(CheckFormulaStream(c.stream.data(), c.stream.size(), &length), c.error);
        EXPECT_EQ(length, c.length);
    }
}

class TokenValues : public ValueTest {};

// Each token must come back byte for byte, with its opcode serving as the record's tag in between.
// String tokens have their own test, since reading them changes doubled quotes.
TEST_F(TokenValues, RoundTripsKeepOperands) {
    const Bytes tokens[] = {
        {65, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {97, 1}, {98, 0x34, 0x12}, {112, 1, 0, 2, 0, 1, 3, 192},
        {113, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {114, 1, 0, 1, 2, 0}, {115, 1, 2, 3, 4, 5, 6, 7, 8},
        {116, 0, 0x20, 5, 0}, {117, 3, 0x60}, {120, 0, 0, 0, 0, 0, 0, 0, 0x40}, {122, 0x0E, 0x40},
        {123, 2, 0x0E, 0x40}, {128, 0x0F, 0x40}, {129, 3, 8, 0x40}, {145, 5}, {146, 1}, {160, 9, 0},
        {163, 4, 1}, {224, 55}, {225, 65, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 69, 0, 0, 0, 0, 0, 0, 0, 0x40},
        {3}, {26}, {144}, {147}, {228}, {229},
    };
    for (const Bytes& t : tokens) {
        ValueRecord v;
        InitValue(&v);
        TokenToValue(t.data(), &v);
        EXPECT_EQ(v.tag, t[0]);
        EXPECT_EQ(GetEmittedSize(&v), t.size()) << int(t[0]);
        BYTE out[32] = {};
        BYTE* end = ValueToToken(&v, out);
        // The length is asserted first because the comparison below reads that many bytes of out;
        // the longest token here has 19 bytes and out holds 32.
        ASSERT_EQ(static_cast<size_t>(end - out), t.size()) << int(t[0]);
        EXPECT_EQ(std::memcmp(out, t.data(), t.size()), 0) << int(t[0]);
        FreeValue(&v);
    }
}

TEST_F(TokenValues, ValueOnlyTagsAndOthersCarryNothing) {
    for (BYTE op : {BYTE(231), BYTE(232)}) {
        const BYTE t[] = {op, 1, 2, 3, 4};
        ValueRecord v;
        InitValue(&v);
        TokenToValue(t, &v);
        EXPECT_EQ(v.tag, kTagEmpty);
    }
    // Opcode 230 differs from the two above: the record keeps the tag, but the operand bytes are
    // not taken over and its value stays 0.
    const BYTE t[] = {230, 1, 2, 3, 4};
    ValueRecord v;
    InitValue(&v);
    TokenToValue(t, &v);
    EXPECT_EQ(v.tag, 230);
    EXPECT_EQ(+v.dword, 0u);
}

TEST_F(TokenValues, StringsUndoubleQuotesAndComeBackAsStringTokens) {
    // Counted before the first string is made, so the comparison at the end also covers the
    // strings that v held and then replaced.
    int refs = LiveRefs();
    // "hi" typed between doubled quotes is stored with them, 6 characters.
    Bytes t = StringToken("\"\"hi\"\"");
    EXPECT_EQ(GetTokenSize(t.data()), 9);
    ValueRecord v;
    InitValue(&v);
    TokenToValue(t.data(), &v);
    ASSERT_EQ(v.tag, kTagString);
    EXPECT_STREQ(ValueStringText(&v), "\"hi\"");
    // With false the doubled quotes stay as they are. The record then holds all 6 characters
    // again, which is why the emitted token below has 9 bytes and equals the original; writing a
    // value does not double quotes.
    ReadStringToken(t.data(), &v, false);
    EXPECT_STREQ(ValueStringText(&v), "\"\"hi\"\"");
    BYTE out[16];
    EXPECT_EQ(GetEmittedSize(&v), 9);
    ValueToToken(&v, out);
    EXPECT_EQ(std::memcmp(out, t.data(), t.size()), 0);

    // These two lengths lie on either side of the switch from a one-byte to a two-byte length
    // field.
    for (size_t n : {size_t(255), size_t(256)}) {
        std::string text(n, 'q');
        ASSERT_TRUE(SetStringValue(&v, text.data(), static_cast<DWORD>(n)));
        // The buffer has exactly the announced size, so the returned end must fall on its last
        // byte plus one.
        std::vector<BYTE> buf(GetEmittedSize(&v));
        EXPECT_EQ(buf.size(), n == 255 ? 258u : 260u);
        BYTE* end = ValueToToken(&v, buf.data());
        EXPECT_EQ(static_cast<size_t>(end - buf.data()), buf.size());
        EXPECT_EQ(buf[0], n == 255 ? kTokString : kTokLongString);  // never opcode 231
        EXPECT_EQ(buf.back(), 0);
        EXPECT_EQ(GetTokenSize(buf.data()), buf.size());
    }
    FreeValue(&v);
    EXPECT_EQ(LiveRefs(), refs);
}

TEST_F(TokenValues, PayloadSizes) {
    struct Case { BYTE tag; WORD size; };
    const Case cases[] = {
        {32, 8}, {85, 8}, {120, 8}, {121, 8}, {115, 8}, {97, 1}, {100, 1}, {101, 1}, {145, 1}, {146, 1},
        {224, 1}, {98, 2}, {99, 2}, {117, 2}, {122, 2}, {128, 2}, {160, 2}, {163, 2}, {102, 4}, {103, 4},
        {104, 4}, {116, 4}, {230, 4}, {112, 7}, {113, 10}, {114, 5}, {123, 3}, {129, 3}, {225, 18},
        {3, 0}, {255, 0}, {240, 0},
    };
    for (const Case& c : cases) {
        // Only the tag is set: the size follows from it alone for these tags, and with no string
        // behind the record there is nothing to free.
        ValueRecord v{};
        v.tag = c.tag;
        EXPECT_EQ(GetValuePayloadSize(&v), c.size) << int(c.tag);
    }
}

}  // namespace
