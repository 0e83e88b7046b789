/*
 * Checks the string class and its token variant, which treats a quoted run or a backslash escape
 * as one element. Positions count elements rather than bytes, which matters for quotes, escapes
 * and double-byte characters. The tests cover walking, cutting, literal handling, building and
 * direct buffer access, then the small-buffer pool that strings share. The pool count and the code
 * page are process-wide state, so those tests compare against or restore the values found at the
 * start.
 */
#include "text/text_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/kernel/codepage.h"

namespace {

// Copies by address and length, so an element of several bytes arrives whole and the bars show
// where the splits fall.
std::string Elements(const TextString& s) {
    std::string out;
    for (int i = 0; i < s.ElementCount(); ++i) {
        if (i) out += '|';
        out.append(s.ElementAddress(i), static_cast<size_t>(s.ElementLength(i)));
    }
    return out;
}

TEST(TokenString, QuotedRunsAndEscapesAreSingleElements) {
    struct {
        const char* text;
        const char* elements;
    } cases[] = {
        {"0\"E\"0", "0|\"E\"|0"},
        {"\"abc", "\"|a|b|c"},  // an unclosed quote stands alone
        {"'a;b'#\\;x", "'a;b'|#|\\;|x"},
        {"\"a\\\"b\"c", "\"a\\\"b\"|c"},  // backslash-quote inside a run does not end it
        {"'a\"b'", "'a\"b'"},
        {"\\", "\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        TokenString t(c.text);
        EXPECT_EQ(Elements(t), c.elements) << c.text;
    }
    TokenString t("0\"E\"0");
    EXPECT_EQ(t.ElementCount(), 3);
    EXPECT_EQ(t.Find('E'), -1);  // the quoted E's element begins with the quote
    EXPECT_EQ(t.CountOf('0'), 2);
    // The set holds a quote and an x. The quoted run is matched by its opening quote, at element
    // 1; the x inside it is not seen.
    EXPECT_EQ(t.FindLastInSet("\"x"), 1);

    // Walking by cursor visits the elements in both directions.
    std::string forward, backward;
    // A cursor of 0 means the end, so the loop stops by itself. Dereferencing gives an element's
    // first byte, which is why the quoted E contributes just a quote.
    for (TextString::Cursor c = t.FirstCursor(); c;) forward += *t.NextElement(&c);
    for (TextString::Cursor c = t.LastCursor(); c;) backward += *t.PreviousElement(&c);
    EXPECT_EQ(forward, "0\"0");
    EXPECT_EQ(backward, "0\"0");
    TokenString empty("");
    EXPECT_EQ(empty.FirstCursor(), 0u);
    EXPECT_EQ(empty.LastCursor(), 0u);
}

TEST(TextString, SubstringsAreCutToTheText) {
    TextString s("abcdef");
    TextString out;
    // A negative start moves to 0 without shortening the count, so (-2, 2) gives "ab". A negative
    // count or a start past the end gives an empty text.
    struct {
        int i, count;
        const char* want;
    } cases[] = {{5, 10, "f"}, {8, 1, ""}, {-2, 2, "ab"}, {2, -1, ""}, {1, 3, "bcd"}};
    for (const auto& c : cases) {
        ASSERT_EQ(s.Mid(c.i, c.count, &out), 0);
        EXPECT_STREQ(out.Text(), c.want) << c.i << "," << c.count;
    }
    s.Right(2, &out);
    EXPECT_STREQ(out.Text(), "ef");
    s.Left(9, &out);
    EXPECT_STREQ(out.Text(), "abcdef");
    s.Mid(1, 3, &s);  // into itself
    EXPECT_STREQ(s.Text(), "bcd");

    TokenString t("#,##0.00\"x\"");
    TextString kept;
    t.KeepOnly("#0", &kept);
    EXPECT_STREQ(kept.Text(), "###000");
    // The quoted x stays together with its quotes, because the run is tested as one element that
    // begins with a quote.
    t.RemoveSet("#0", &kept);
    EXPECT_STREQ(kept.Text(), ",.\"x\"");
    // Double-quoted runs, escapes and the tail after an unclosed double quote are removed, while
    // the single-quoted 'b' stays.
    TextString plain("0\"un\\\"closed\" \\a'b'\"open");
    plain.WithoutLiterals(&kept);
    EXPECT_STREQ(kept.Text(), "0 'b'");

    TextString literal;
    int next = 0;
    TokenString lit("\\x'q\\'s'\"open");
    ASSERT_EQ(lit.ReadLiteral(0, &literal, &next), 0);
    EXPECT_STREQ(literal.Text(), "x");
    EXPECT_EQ(next, 2);
    ASSERT_EQ(lit.ReadLiteral(1, &literal, &next), 0);
    EXPECT_STREQ(literal.Text(), "q\\'s");  // as it stands
    EXPECT_EQ(next, 2);
    lit.ReadLiteral(2, &literal, &next);
    EXPECT_STREQ(literal.Text(), "");  // unclosed: empty, index kept
    EXPECT_EQ(next, 2);

    TextString trim("a000");
    trim.TrimTrailing('0', 2);
    EXPECT_STREQ(trim.Text(), "a0");
    trim.ReplaceLast('0', '9');
    EXPECT_STREQ(trim.Text(), "a9");
}

TEST(TextString, BuildsNumbersConcatenationsAndWritableBuffers) {
    TextString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Capacity(), 0u);
    s.AssignInt(-42);
    s.AppendChar(' ');
    s.AppendWord(65535);
    s.Append(" x");
    EXPECT_STREQ(s.Text(), "-42 65535 x");
    EXPECT_EQ(s.CharLength(), 11);
    // Source and target share a buffer, so the old 11 characters must still be readable while the
    // text grows to 22.
    s.Append(s);  // appending itself
    EXPECT_STREQ(s.Text(), "-42 65535 x-42 65535 x");
    TextString t = "<" + (TextString("a") + 'b' + TextString("c")) + '>';
    EXPECT_STREQ(('!' + t).Text(), "!<abc>");
    t.ToUpper();
    EXPECT_STREQ(t.Text(), "<ABC>");
    t.ToLower();
    EXPECT_STREQ(t.Text(), "<abc>");
    TextString n("12.5");
    EXPECT_EQ(n.ToDouble(), 12.5);
    EXPECT_EQ(n.ToInt(), 12);
    char* w = n.GetWritable(40);
    ASSERT_NE(w, nullptr);
    std::strcpy(w, "written");
    // strcpy changes the bytes behind the string's back; -1 makes it find the length from the
    // terminator, here 7.
    n.ReleaseWritable(-1);
    EXPECT_STREQ(n.Text(), "written");
    EXPECT_EQ(n.CharLength(), 7);
    n.ShrinkToFit();
    // Capacity does not count the terminator.
    EXPECT_EQ(n.Capacity(), 7u);
    n.Clear();
    EXPECT_TRUE(n.IsEmpty());
    EXPECT_STREQ(n.Text(), "");
}

TEST(TextString, SmallBuffersComeFromThePool) {
    // Strings elsewhere may hold pool buffers, so the checks compare with this count and not with
    // a fixed pool size.
    int before = TextPoolFreeCount();
    {
        TextString s(std::string(20, 'a').c_str());
        EXPECT_TRUE(IsTextPoolBuffer(s.Text()));
        EXPECT_EQ(TextPoolFreeCount(), before - 1);
        s.Append(std::string(20, 'b').c_str());  // 40 bytes: moved to the heap
        EXPECT_FALSE(IsTextPoolBuffer(s.Text()));
        EXPECT_EQ(TextPoolFreeCount(), before);
        EXPECT_EQ(s.ByteLength(), 40u);
        EXPECT_EQ(std::string(s.Text()), std::string(20, 'a') + std::string(20, 'b'));
    }
    EXPECT_EQ(TextPoolFreeCount(), before);
    // An empty pool hands buffers to the heap.
    std::vector<TextString> held(40);
    // Forty one-letter strings use up the free buffers, and the last ones must come from the heap.
    // Clearing the vector gives the pool buffers back.
    for (TextString& t : held) t.Assign("x");
    EXPECT_EQ(TextPoolFreeCount(), 0);
    EXPECT_FALSE(IsTextPoolBuffer(held.back().Text()));
    held.clear();
    EXPECT_EQ(TextPoolFreeCount(), before);
}

TEST(TextString, DoubleByteCharactersAreOneElement) {
    // Both the flag and the code page are set for double-byte text, and both are put back at the
    // end so that later tests see single bytes again.
    rsvd_appcb.IsMultiByteAware = 1;
    UINT previous = SetActiveCodePageForTesting(932);
    // The literal is split because a b directly after \xa0 would be read as another hex digit. The
    // elements start at bytes 0, 1 and 3.
    TextString s("a\x82\xa0" "b");
    EXPECT_EQ(s.ByteLength(), 4u);
    EXPECT_EQ(s.ElementCount(), 3);
    EXPECT_EQ(s.ElementOffset(2), 3);
    EXPECT_EQ(s.ElementLength(1), 2);
    TokenString t("\x82\xa0#");
    EXPECT_EQ(t.ElementCount(), 2);
    EXPECT_EQ(t.ElementOffset(1), 2);
    rsvd_appcb.IsMultiByteAware = 0;
    SetActiveCodePageForTesting(previous);
}

}  // namespace
