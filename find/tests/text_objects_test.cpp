/*
 * Tests texts in memory, the record that carries replacement text, and the text of a sheet's
 * shape. The sheet tests run on a fake: g_shape holds the bytes, the functions in kFake read them,
 * and the fixture registers kFake before it makes the object for shape 42. A test sets g_shape
 * first and then asks through the IText or ISheetText pointer. Registered services and the active
 * code page are global, so whoever changes them puts them back. The last parts turn spans into
 * bytes for the speller and search whole words on the same fixture.
 */
#include "find/text_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/component/class_table.h"
#include "find/search_settings.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "find/tests/text_helpers.h"
#include "textedit/text_edit_commands.h"

namespace {

using find_test::All;
using find_test::Make;
using find_test::TextRef;
using find_test::W;

// Ends outside the text are pulled in: -5 to 3 reads 0 to 3, and 4 to 99 reads 4 to 6. An empty
// span such as 3 to 3 succeeds with an empty text.
TEST(TextString, CutAndCopyClampTheSpan) {
    struct Case {
        LONG first, end;
        bool cut;
        const char* taken;
        const char* left;
    } cases[] = {
        {-5, 3, false, "abc", "abcdef"},
        {4, 99, false, "ef", "abcdef"},
        {-1, 2, true, "ab", "cdef"},
        {2, 50, true, "cdef", "ab"},
        {3, 3, true, "", "abcdef"},
    };
    for (const Case& c : cases) {
        TextRef text{Make("abcdef")};
        // A new holder each round, so the text handed out by one case is released before the next.
        TextRef taken;
        HRESULT hr = c.cut ? text.p->Cut(c.first, c.end, &taken.p) : text.p->Copy(c.first, c.end, &taken.p);
        ASSERT_EQ(hr, S_OK) << c.first << ".." << c.end;
        EXPECT_EQ(All(taken.p), W(c.taken));
        EXPECT_EQ(All(text.p), W(c.left));
    }
}

TEST(TextString, BackwardsSpanFailsAndKeepsTheText) {
    TextRef text{Make("abcdef")};
    ITextString* s = nullptr;
    ASSERT_EQ(text.p->QueryInterface(IID_ITextString, reinterpret_cast<void**>(&s)), S_OK);
    // The span methods below belong to the object and not to the interface. The pointer is used
    // only while s still holds its reference.
    auto* object = static_cast<CVTextString*>(s->OwnerObject());
    WCHAR buffer[8] = {};
    EXPECT_EQ(object->DeleteSpan(TextSpan{4, 2}, nullptr, 0), kErrBadSpan);
    EXPECT_EQ(object->DeleteSpan(TextSpan{4, 2}, buffer, 0), kErrBadSpan);
    // The object's own methods do not clamp: 7 is one past the end of six characters and fails,
    // where Cut would shorten the span.
    EXPECT_EQ(object->ReplaceSpan(TextSpan{0, 7}, u"x", nullptr, 0), kErrBadSpan);
    // Clamping does not mend a reversed span: 4 and 2 both lie inside the text, so the order
    // itself is refused.
    EXPECT_EQ(text.p->Cut(4, 2, nullptr), E_UNEXPECTED);
    EXPECT_EQ(All(text.p), W("abcdef"));
    s->Release();
}

TEST(TextString, GetTextPastTheEndLeavesZeros) {
    TextRef text{Make("abc")};
    WCHAR buffer[8];
    // Fills every unit with 0x5555, so a written zero can be told from a unit left alone.
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_EQ(text.p->GetText(1, 6, buffer), S_OK);  // room for 6 characters
    EXPECT_EQ(std::u16string(buffer, 2), u"bc");
    for (int i = 2; i < 6; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[6], 0x5555);  // nothing behind the asked size
}

TEST(TextString, PasteMoveAndSetFrom) {
    TextRef text{Make("hello world")};
    TextRef source{Make("there")};
    LONG inserted = 0;
    // Paste puts a copy in place of characters 6 to 11, "world", and the source keeps its text.
    ASSERT_EQ(text.p->Paste(6, 11, source.p, &inserted), S_OK);
    EXPECT_EQ(inserted, 5);
    EXPECT_EQ(All(text.p), u"hello there");
    EXPECT_EQ(All(source.p), u"there");

    // Move replaces "hello" in the same way but takes the text out of the source, which ends up
    // empty.
    ASSERT_EQ(text.p->Move(0, 5, source.p, &inserted), S_OK);
    EXPECT_EQ(All(text.p), u"there there");
    EXPECT_EQ(All(source.p), u"");

    ITextString* s = nullptr;
    ASSERT_EQ(source.p->QueryInterface(IID_ITextString, reinterpret_cast<void**>(&s)), S_OK);
    ASSERT_EQ(s->SetFromText(text.p), S_OK);
    EXPECT_EQ(All(source.p), u"there there");
    s->Release();

    // The length is the plain difference, 2 - 5 = -3, so a caller has to order the ends itself.
    LONG count = 0;
    EXPECT_EQ(text.p->SpanLength(5, 2, &count), S_OK);  // not clamped
    EXPECT_EQ(count, -3);
}

// COM tells objects apart by their IUnknown pointer, so asking through either interface has to
// give the same one.
TEST(TextString, InterfacesAnswerForOneObject) {
    TextRef text{Make("x")};
    ITextMisc* misc = nullptr;
    ASSERT_EQ(text.p->QueryInterface(IID_ITextMisc, reinterpret_cast<void**>(&misc)), S_OK);
    IUnknown *a = nullptr, *b = nullptr;
    text.p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    misc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    EXPECT_EQ(a, b);
    LONG n = 0;
    EXPECT_EQ(misc->GetLength(&n), S_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(misc->Reserved3(0, 0, 0, 0, nullptr), E_NOTIMPL);
    // An in-memory text is no sheet text: the query fails, and there is nothing to release
    // afterwards.
    void* none = nullptr;
    EXPECT_EQ(text.p->QueryInterface(IID_ISheetText, &none), E_NOINTERFACE);
    a->Release();
    b->Release();
    misc->Release();
}

// A carriage return is stored as a line feed, the 0x1b characters are dropped, and an accented
// letter becomes its single byte. The length counts what is stored: four characters with two 0x1b
// among them give 2.
TEST(SpanWriteRecord, ConvertsForTheReplaceCommand) {
    struct Case {
        std::u16string text;
        std::string stored;
    } cases[] = {
        {u"a\rb", "a\nb"},
        {u"a\x1b" u"b\x1b", "ab"},
        {u"", ""},
        {u"\u00e9t\u00e9", "\xe9t\xe9"},
    };
    for (const Case& c : cases) {
        TextWalkRecord r;
        LONG count = -1;
        BuildSpanWriteRecord(c.text.c_str(), &r, &count);
        EXPECT_EQ(r.size, 1042);
        WORD mode = 0;
        // The mode is the first two bytes of state, copied out so that the check does not depend
        // on the field's type.
        std::memcpy(&mode, &r.state, 2);
        EXPECT_EQ(mode, 512);
        EXPECT_EQ(r.wholeText, 0u);
        EXPECT_EQ(r.length, c.stored.size());
        EXPECT_EQ(count, static_cast<LONG>(c.stored.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r.text)), c.stored);
    }
    // A long text keeps 1023 bytes and the NUL inside the record.
    std::u16string longText(1500, u'q');
    TextWalkRecord r;
    LONG count = 0;
    BuildSpanWriteRecord(longText.c_str(), &r, &count);
    EXPECT_EQ(r.length, 1023);
    EXPECT_EQ(count, 1023);
    EXPECT_EQ(r.text[1022], 'q');
    EXPECT_EQ(r.text[1023], 0);
}

// A shape's text as the text-range services see it: each character is a
// byte, a text field (30 and three bytes) one character of four bytes.
struct FakeShape {
    std::string bytes;
    // Handed out by FakeCharSet whatever byte is asked about: the whole shape has one character
    // set.
    BYTE charSet = 0;
    // Byte offset of the character index.
    size_t Offset(LONG index) const {
        // In "one ", a field and " two", index 4 is byte 4 and index 5 is byte 8, because the
        // field takes four bytes. An index past the end stops at the end of the bytes.
        size_t b = 0;
        for (LONG i = 0; i < index && b < bytes.size(); ++i) b += bytes[b] == 30 ? 4 : 1;
        return b;
    }
    LONG Length() const {
        LONG n = 0;
        // Steps as Offset does, so the two agree: "one ", a field and " two" count 4 + 1 + 4 = 9.
        for (size_t b = 0; b < bytes.size(); b += bytes[b] == 30 ? 4 : 1) ++n;
        return n;
    }
};
// Lives on from test to test, the character set included, so a test that changes charSet sets it
// back to 0.
FakeShape g_shape;
// The reference last passed to FakeMap, kept so that a test can see which shape was asked for.
ObjectRef g_lastRef;

// Writes the clamped span back through first and end, then gives its byte offsets and, if asked, a
// copy of the bytes.
ErrorCode FakeMap(const ObjectRef* ref, LONG* first, LONG* end, WORD* byteStart, WORD* byteEnd, HGLOBAL* text) {
    g_lastRef = *ref;
    LONG n = g_shape.Length();
    if (*first < 0) *first = 0;
    if (*end > n) *end = n;
    // Checked after clamping: with nine characters, 6 to 40 becomes 6 to 9, but 12 to 40 becomes
    // 12 to 9 and fails.
    if (*end < *first) return 200;
    *byteStart = static_cast<WORD>(g_shape.Offset(*first));
    *byteEnd = static_cast<WORD>(g_shape.Offset(*end));
    // A caller that needs only the offsets passes null. Otherwise it receives a movable block with
    // a NUL behind the bytes, which is not freed here.
    if (text) {
        size_t size = *byteEnd - *byteStart;
        *text = GlobalAlloc(GMEM_MOVEABLE, size + 1);
        char* p = static_cast<char*>(GlobalLock(*text));
        std::memcpy(p, g_shape.bytes.data() + *byteStart, size);
        p[size] = 0;
        GlobalUnlock(*text);
    }
    return 0;
}

// Words are runs of letters; a field counts as a letter.
ErrorCode FakeUnitStart(const ObjectRef*, LONG position, WORD, BOOL next, LONG* start) {
    // At the end of the text the offset equals the string's size, where std::string gives a NUL,
    // so the end counts as no letter.
    auto letter = [](LONG i) {
        char c = g_shape.bytes[g_shape.Offset(i)];
        return c == 30 || (c >= 'a' && c <= 'z');
    };
    LONG n = g_shape.Length();
    LONG p = position;
    // Without next it goes back to the start of the run holding the position; with next it goes
    // forward to the end of that run. In "ab cd", position 1 gives 0 and 2. Blanks and punctuation
    // form runs of their own.
    if (!next) {
        while (p > 0 && letter(p - 1) == letter(position)) --p;
    } else {
        // The bound is tested first, so at the end of the text the result is the position itself.
        bool kind = p < n && letter(p);
        while (p < n && letter(p) == kind) ++p;
    }
    *start = p;
    return 0;
}

// Looks only at the first byte of the span: a field is known by its leading 30.
BOOL FakeIsField(const ObjectRef*, WORD byteStart, WORD) {
    return byteStart < g_shape.bytes.size() && g_shape.bytes[byteStart] == 30;
}
ErrorCode FakeCharSet(const ObjectRef*, WORD, BYTE* charSet) {
    *charSet = g_shape.charSet;
    return 0;
}
// Passes the shape number through and fixes the rest, so the tests can look for kind 2 and index
// 7.
ErrorCode FakeInitRef(BlockRef*, WORD shape, ObjectRef* out) {
    *out = ObjectRef{0x1234, 2, 7, 0xFFFF, shape, 0};
    return 0;
}
LONG FakeLength(const ObjectRef*) { return g_shape.Length(); }

// The entries go by position, so their order has to follow the struct. The nulls are services that
// have no fake here.
const ShapeTextRangeServices kFake = {&FakeLength, &FakeMap,    &FakeUnitStart, &FakeIsField, &FakeCharSet,
                                      nullptr,     nullptr,     nullptr,        nullptr,      &FakeInitRef};

class SearchSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the object is made, so that whichever call first needs the services
        // finds the fake.
        RegisterShapeTextRanges(&kFake);
        ISearchSheetInit* init = nullptr;
        ASSERT_EQ(CreateRegisteredObject(CLSID_CVSearchSheet, nullptr, IID_ISearchSheetInit,
                                         reinterpret_cast<void**>(&init)),
                  S_OK);
        BlockRef container{};
        ASSERT_EQ(init->Init(&container, 42), S_OK);
        ASSERT_EQ(init->QueryInterface(IID_IText, reinterpret_cast<void**>(&text)), S_OK);
        ASSERT_EQ(init->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet)), S_OK);
        // text and sheet hold references of their own, so the object outlives this one.
        init->Release();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT stopped SetUp halfway, so either pointer
        // can still be null.
        if (sheet) sheet->Release();
        if (text) text->Release();
        RegisterShapeTextRanges(nullptr);
    }
    IText* text = nullptr;
    ISheetText* sheet = nullptr;
};

// The text's units as the unit starts give them, counting the reads.
int g_unitReads = 0;
// Writes each unit as a pair of start and end and returns how many there are: "ab cd" gives 0,2
// 2,3 3,5 and the count 3. Units beyond room are counted but not written, so the result can be
// larger than room.
LONG FakeUnits(const ObjectRef* ref, WORD unit, LONG* bounds, LONG room) {
    ++g_unitReads;
    LONG count = 0;
    for (LONG at = 0, n = g_shape.Length(); at < n; ++count) {
        LONG first = 0, end = 0;
        FakeUnitStart(ref, at, unit, FALSE, &first);
        FakeUnitStart(ref, first, unit, TRUE, &end);
        if (count < room) {
            bounds[2 * count] = first;
            bounds[2 * count + 1] = end;
        }
        // The end of one unit is the start of the next, so the units cover the text without gaps.
        // It lies past at, so the loop comes to an end.
        at = end;
    }
    return count;
}

// While the text is held its units are read once, and every position gets
// the span the unit starts give it.
TEST_F(SearchSheetTest, HeldUnitsAnswerAsTheUnitStarts) {
    // The literal is split after \x1e because a, b and c are hex digits and would be read as part
    // of the escape.
    g_shape.bytes = "one \x1e" "abc two, three";
    const LONG n = g_shape.Length();
    // The first pass runs without ShapeTextUnits, so its answers come from the unit starts and
    // serve as the expected ones. It goes up to n itself, the position behind the last character.
    std::vector<TextSpan> asked;
    for (LONG p = 0; p <= n; ++p) {
        TextSpan span{-1, -1};
        ASSERT_EQ(sheet->GetUnitBounds(p, &span, kUnitSpellWord), S_OK);
        asked.push_back(span);
    }
    // A copy of the fake with the one extra service, so that kFake stays as it is for the other
    // tests.
    ShapeTextRangeServices withUnits = kFake;
    withUnits.ShapeTextUnits = &FakeUnits;
    RegisterShapeTextRanges(&withUnits);
    g_unitReads = 0;
    for (int scope = 1; scope <= 2; ++scope) {
        // Ends with each round, so the second round starts with nothing held.
        HeldTextScope held;
        for (LONG p = 0; p <= n; ++p) {
            TextSpan span{-1, -1};
            ASSERT_EQ(sheet->GetUnitBounds(p, &span, kUnitSpellWord), S_OK);
            EXPECT_EQ(span.first, asked[static_cast<size_t>(p)].first) << p;
            EXPECT_EQ(span.end, asked[static_cast<size_t>(p)].end) << p;
        }
        // One read served all the positions of the round: the total is 1 after the first scope and
        // 2 after the second.
        EXPECT_EQ(g_unitReads, scope);  // a new scope reads them again
    }
}

TEST_F(SearchSheetTest, ReadsSpansThroughTheRangeServices) {
    g_shape.bytes = "one \x1e" "abc two";  // a field after "one "
    LONG n = 0;
    ASSERT_EQ(text->GetLength(&n), S_OK);
    EXPECT_EQ(n, 9);
    LONG count = 0;
    // Characters 4 and 5 are the field and the blank behind it, bytes 4 to 9. The length is
    // counted in bytes, unlike GetLength.
    ASSERT_EQ(text->SpanLength(4, 6, &count), S_OK);
    EXPECT_EQ(count, 5);  // the field's four bytes and "t"
    TextRef copy;
    // The end is clamped to 9 by the mapping service, which leaves the last three characters.
    ASSERT_EQ(text->Copy(6, 40, &copy.p), S_OK);
    EXPECT_EQ(All(copy.p), u"two");
    EXPECT_EQ(g_lastRef.shapeId, 42);
    EXPECT_EQ(g_lastRef.kind, 2);

    SheetTextReference ref;
    ASSERT_EQ(sheet->GetReference(&ref), S_OK);
    const BYTE zero[6] = {};
    EXPECT_EQ(std::memcmp(ref.header, zero, 6), 0);
    EXPECT_EQ(ref.object.index, 7);

    // Without text-range services nothing can be read.
    RegisterShapeTextRanges(nullptr);
    EXPECT_EQ(text->GetLength(&n), E_UNEXPECTED);
    EXPECT_EQ(text->Copy(0, 2, nullptr), E_UNEXPECTED);
}

// The characters are a, b, blank, the field at 3, x, y, blank at 6 and z at 7.
TEST_F(SearchSheetTest, UnitBoundsStepOverAField) {
    g_shape.bytes = "ab \x1e" "abcxy z";
    TextSpan span{};
    ASSERT_EQ(sheet->GetUnitBounds(1, &span, kUnitSpellWord), S_OK);
    EXPECT_EQ(span.first, 0);
    EXPECT_EQ(span.end, 2);
    // The word starting with the field: the unit after it is taken.
    ASSERT_EQ(sheet->GetUnitBounds(3, &span, kUnitSpellWord), S_OK);
    // The run at 3 reaches from the field to y, 3 to 6. As it begins with a field it is passed
    // over, and the answer is the blank from 6 to 7.
    EXPECT_EQ(span.first, 6);
    EXPECT_EQ(span.end, 7);
}

TEST_F(SearchSheetTest, SingleByteAndMasters) {
    struct Case {
        const char* bytes;
        BYTE charSet;
        LONG single;
    } cases[] = {
        {"plain", 0, 1},
        {"caf\xe9", 0, 1},
        {"ka\xb1", 128, 0},  // half-width katakana in Shift-JIS
        {"ka\xb1", 0, 1},
    };
    for (const Case& c : cases) {
        g_shape.bytes = c.bytes;
        g_shape.charSet = c.charSet;
        // The byte 0xb1 alone decides nothing: under character set 128 the text is not
        // single-byte, under 0 it is.
        EXPECT_EQ(sheet->IsSingleByte(TextSpan{0, g_shape.Length()}), c.single) << c.bytes;
    }
    // A lead byte of a double-byte code page.
    g_shape.bytes = "a\x82\xa0";
    EXPECT_EQ(sheet->IsSingleByte(TextSpan{0, g_shape.Length()}), 1);
    // The same bytes are judged again with 932 active, where 0x82 opens a two-byte character. The
    // former code page is kept, to be set back afterwards.
    const UINT was = SetActiveCodePageForTesting(932);
    EXPECT_EQ(sheet->IsSingleByte(TextSpan{0, g_shape.Length()}), 0);
    SetActiveCodePageForTesting(was);
    g_shape.charSet = 0;
    // A master's shape (kind 2) is passed over while all pages are searched.
    SearchSettings settings = kDefaultSearchSettings;
    EXPECT_EQ(sheet->SkipForSettings(&settings), 0);
    settings.singleScope = 0;
    EXPECT_EQ(sheet->SkipForSettings(&settings), -1);
}

}  // namespace

namespace {

// Plain text: the stored line feed becomes a blank.
ErrorCode FakePlain(const char* stored, DWORD length, DWORD options, char* out, DWORD size, DWORD* outLength) {
    // The spelling option has to arrive here from GetSpanAnsiText, as no other caller reaches this
    // fake.
    EXPECT_EQ(options, kPlainTextForSpelling);
    std::string plain(stored, length);
    for (char& c : plain)
        if (c == '\n') c = ' ';
    // A text as long as the buffer is refused too, which keeps a byte free for the NUL. The fake
    // itself writes none and reports only the length.
    if (plain.size() >= size) return 1;
    std::memcpy(out, plain.data(), plain.size());
    *outLength = static_cast<DWORD>(plain.size());
    return 0;
}
const PlainTextServices kPlain = {&FakePlain};

TEST(SpanAnsiText, ConvertsOrRefuses) {
    RegisterPlainTextServices(&kPlain);
    TextRef text{Make("two\nlines")};
    char buffer[16];
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{0, 9}, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "two lines");
    // An empty span is told apart from a failure: it returns 1 with an empty string, where a
    // failure returns -1.
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{2, 2}, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{0, 9}, buffer, 9), -1);  // no room for the NUL
    RegisterPlainTextServices(nullptr);
    // With no service registered the conversion fails, even for a span that would fit.
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{0, 3}, buffer, sizeof buffer), -1);
}

// A word given as its stored bytes reads as the same characters, hands the
// speller those bytes, and after any write is read from its characters.
TEST(SpanAnsiText, ATextOfBytesKeepsThemUntilItIsWritten) {
    RegisterPlainTextServices(&kPlain);
    TextRef text{Make("")};
    ITextString* s = nullptr;
    ASSERT_EQ(text.p->QueryInterface(IID_ITextString, reinterpret_cast<void**>(&s)), S_OK);
    auto* object = static_cast<CVTextString*>(s->OwnerObject());
    const char* bytes = nullptr;
    DWORD size = 0;
    char buffer[16];

    // Seven bytes become seven characters, one for one, so a span of characters is also a span of
    // bytes. The byte 0x80 reads as the euro sign, as in Windows-1252.
    ASSERT_EQ(object->SetBytes("caf\xe9\x80\nx", 7), S_OK);
    EXPECT_EQ(All(text.p), u"caf\u00e9\u20ac\nx");
    ASSERT_TRUE(GetSpanBytes(text.p, TextSpan{1, 4}, &bytes, &size));
    EXPECT_EQ(std::string(bytes, size), "af\xe9");
    EXPECT_FALSE(GetSpanBytes(text.p, TextSpan{4, 8}, &bytes, &size));  // past the end
    // Length 7 takes in the line feed, which FakePlain turns into a blank.
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{0, 7}, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "caf\xe9\x80 x");

    // A write replaces the bytes: what is read next is the new text.
    LONG inserted = 0;
    TextRef piece{Make("ZZ")};
    // Two characters replace three, so the text is six long from here on.
    ASSERT_EQ(text.p->Paste(0, 3, piece.p, &inserted), S_OK);
    EXPECT_FALSE(GetSpanBytes(text.p, TextSpan{0, 2}, &bytes, &size));
    EXPECT_EQ(GetSpanAnsiText(text.p, TextSpan{0, 6}, buffer, sizeof buffer), 0);
    // The bytes now come from converting the characters back: é gives 0xe9 and the euro sign 0x80
    // again.
    EXPECT_STREQ(buffer, "ZZ\xe9\x80 x");
    ASSERT_EQ(object->SetBytes("again", 5), S_OK);
    // SetText counts as a write just as Paste does and drops the bytes given the line before.
    ASSERT_EQ(s->SetText(u"wide"), S_OK);
    EXPECT_FALSE(GetSpanBytes(text.p, TextSpan{0, 4}, &bytes, &size));
    EXPECT_EQ(All(text.p), u"wide");

    // In a double-byte code page the bytes are converted at once.
    const UINT was = SetActiveCodePageForTesting(932);
    ASSERT_EQ(object->SetBytes("abc", 3), S_OK);
    // Refused right after SetBytes, even for plain ASCII: with 932 active no text keeps its bytes.
    EXPECT_FALSE(GetSpanBytes(text.p, TextSpan{0, 3}, &bytes, &size));
    EXPECT_EQ(All(text.p), u"abc");
    SetActiveCodePageForTesting(was);
    s->Release();
    RegisterPlainTextServices(nullptr);
}

}  // namespace

#include "find/text_search.h"

namespace {

// "cats cat." has its first match at 0 to 3, but the shape's word there is 0 to 4, so the search
// goes on to 5. In "concat scatter" both matches lie inside longer words.
TEST_F(SearchSheetTest, WholeWordsByTheShapesWords) {
    struct Case {
        const char* bytes;
        bool found;
        LONG first, end;
    } cases[] = {
        {"cats cat.", true, 5, 8},  // not inside "cats", but before the full stop
        {"concat scatter", false, 0, 0},
        {"cat", true, 0, 3},
    };
    SearchSettings settings = kDefaultSearchSettings;
    settings.wholeWords = 1;
    const std::u16string pattern = u"cat";
    for (const Case& c : cases) {
        g_shape.bytes = c.bytes;
        SearchState state;
        // Borrowed from the fixture, which releases it in TearDown, so EndTextSearch is not called
        // on this state.
        state.current = text;
        EXPECT_EQ(FindInText(pattern.data(), 3, &state, &settings), c.found) << c.bytes;
        if (c.found) {
            EXPECT_EQ(state.first, c.first) << c.bytes;
            EXPECT_EQ(state.end, c.end) << c.bytes;
        }
    }
}

}  // namespace
