// The records of the shape cells: their golden encodings, the placement of
// attributes and values across Data2 and Data3, and the reads.
#include <gtest/gtest.h>

#include "shapedb/records.h"

namespace {

// The cast to unsigned char keeps bytes above 0x7F, such as \xAB, from being sign-extended when
// they are widened.
WideText W(const char* s) {
    WideText w;
    for (; *s; ++s) w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return w;
}

XDataValue Value(int group) {
    XDataValue v;
    v.group = group;
    return v;
}

// A failed encoding is reported but does not stop the test; the caller then gets whatever is in
// out.
WideText Encoded(const XDataValue& v, const char* app = "APP") {
    WideText out;
    EXPECT_TRUE(EncodeXDataText(W(app), v, &out));
    return out;
}

TEST(ShapeRecords, GoldenEncodings) {
    EXPECT_EQ(EncodeAttributeRecord(u"Tag", {}), W("\x01" "0Tag\x02\x02\x02\x02"));
    EXPECT_EQ(EncodeAttributeRecord(u"T", {u"v", u"d", u"p"}), W("\x01" "0T\x02v\x02" "d\x02p\x02"));

    // The short is widened with its sign before it is written, so -1 becomes 0xffffffff and not
    // 0xffff. Hex numbers are not padded: 255 is 0xff.
    XDataValue shortValue = Value(1070);
    shortValue.shortValue = -1;
    XDataValue longValue = Value(1071);
    longValue.longValue = 255;
    // A point ends with two \x02: one closes the z coordinate, as the others close x and y, and
    // one closes the record.
    XDataValue point = Value(1010);
    point.x = 1;
    point.y = 2.5;
    point.z = 0;
    XDataValue real = Value(1040);
    real.real = 0.1;
    XDataValue binary = Value(1004);
    binary.bytes = std::string("\x01\xAB\xFF", 3);
    XDataValue text = Value(1000);
    text.text = u"hello";
    const struct {
        XDataValue value;
        const char* encoded;
    } cases[] = {
        {shortValue, "\x01" "1APP\x02" "10700xffffffff\x02"},
        {longValue, "\x01" "1APP\x02" "10710xff\x02"},
        {point, "\x01" "1APP\x02" "10101.\x02" "2.5\x02" "0.\x02\x02"},
        {real, "\x01" "1APP\x02" "10400.10000000000000001\x02"},
        {binary, "\x01" "1APP\x02" "100401ABFF\x02"},
        {text, "\x01" "1APP\x02" "1000hello\x02"},
    };
    // Each encoding is decoded again into a fresh value, so fields outside the group must come
    // back with their defaults.
    for (const auto& c : cases) {
        WideText record = Encoded(c.value);
        EXPECT_EQ(record, W(c.encoded)) << c.value.group;
        XDataValue back;
        ASSERT_TRUE(DecodeXDataText(record, &back)) << c.value.group;
        EXPECT_EQ(back.group, c.value.group);
        EXPECT_EQ(back.shortValue, c.value.shortValue);
        EXPECT_EQ(back.longValue, c.value.longValue);
        EXPECT_EQ(back.bytes, c.value.bytes);
        EXPECT_EQ(back.text, c.value.text);
        EXPECT_EQ(back.real, c.value.real);
        EXPECT_EQ(back.y, c.value.y);
    }
    WideText unknown;
    // A group that the encoder does not know is refused, not written as text.
    EXPECT_FALSE(EncodeXDataText(u"APP", Value(1099), &unknown));
}

TEST(ShapeRecords, RealsHaveSeventeenDigitsInTheCLocale) {
    // Numbers from 0.1 up to 1e21 are written out, with a point even when whole; 0.01 and 1e22
    // take an exponent of three digits. Beyond 17 digits zeros fill up: 123456789012345678 gives
    // 123456789012345680.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0."},          {1, "1."},         {-2.5, "-2.5"},
        {0.1, "0.10000000000000001"},          {0.5, "0.5"},
        {1e21, "1000000000000000000000."},     {1e22, "1.e+022"},
        {0.01, "1.e-002"},  {1.5e-300, "1.5000000000000001e-300"}, {123456789012345678.0, "123456789012345680."},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

TEST(ShapeRecords, ReadsFollowTheGroupFamilies) {
    CellTexts t;
    XDataValue app = Value(1001), point = Value(1011), one = Value(1000);
    app.text = u"name";
    point.x = 4;
    t.data2 = Encoded(app) + Encoded(point) + Encoded(one, "A");
    XDataValue out;
    int stored = 0;
    // The name matches in any case. A text read does not accept the stored 1001, but stored still
    // reports what is there; a read as 1010 accepts the 1011 below, as both are points.
    EXPECT_EQ(ReadAppValue(t, u"app", 1, 1000, &out, &stored), kXDataTypeMismatch);
    EXPECT_EQ(stored, 1001);
    ASSERT_EQ(ReadAppValue(t, u"APP", 2, 1010, &out, &stored), S_OK);
    EXPECT_EQ(stored, 1011);
    EXPECT_EQ(out.x, 4);
    // A one-character application with an empty value is 9 characters long.
    EXPECT_EQ(Encoded(one, "A").size(), 9u);
    // \x01, 1, A, \x02, the four digits of the group and \x02 make the 9 characters, the shortest
    // record that decodes.
    ASSERT_EQ(ReadAppValue(t, u"A", 1, 1000, &out, &stored), S_OK);
    EXPECT_TRUE(out.text.empty());
    // Too short, or of the wrong kind, a record does not decode and stays.
    t.data3 = W("\x01" "1A\x02" "100\x02" "\x01" "0X\x02\x02\x02\x02");
    // The damaged record has a group of three digits and so 8 characters. It still takes position
    // 2, though reading it fails; skipping it would shift the positions of later values.
    EXPECT_EQ(CountAppValues(t, u"A"), 2);
    EXPECT_EQ(ReadAppValue(t, u"A", 2, 1000, &out, &stored), E_FAIL);
    EXPECT_EQ(CountAttributes(t), 1);

    unsigned changed = 0;
    // A type can change within its family: text 1001 to 1003, point 1011 to 1032 with its
    // coordinates kept. A point to the real 1040 fails.
    EXPECT_EQ(ChangeAppValueType(t, u"APP", 1, 1003, &changed), S_OK);
    EXPECT_EQ(ChangeAppValueType(t, u"APP", 2, 1040, &changed), E_FAIL);
    EXPECT_EQ(ChangeAppValueType(t, u"APP", 2, 1032, &changed), S_OK);
    ASSERT_EQ(ReadAppValue(t, u"APP", 2, 1010, &out, &stored), S_OK);
    EXPECT_EQ(stored, 1032);
    EXPECT_EQ(out.x, 4);
}

TEST(ShapeRecords, PositionsRunOverData2ThenData3) {
    CellTexts t;
    XDataValue v = Value(1070);
    for (int i = 1; i <= 3; ++i) {
        // Data2 ends up with value 1, an attribute named APP, value 2 and a value of "other";
        // Data3 with value 3 and the attribute "second". Attribute and application names are
        // separate, so the attribute takes no position among the values of APP.
        v.shortValue = static_cast<int16_t>(i);
        (i == 3 ? t.data3 : t.data2) += Encoded(v);
        if (i == 1) t.data2 += EncodeAttributeRecord(u"APP", {u"attr", {}, {}});
    }
    t.data3 += EncodeAttributeRecord(u"second", {});
    t.data2 += Encoded(Value(1000), "other");
    EXPECT_EQ(CountAttributes(t), 2);
    EXPECT_EQ(CountAppValues(t, u"app"), 3);
    EXPECT_EQ(AppNames(t), (std::vector<WideText>{u"APP", u"other"}));
    WideText name;
    ASSERT_TRUE(AttributeAt(t, 2, &name, nullptr));
    EXPECT_EQ(name, u"second");
    // A null name starts the walk. Afterwards the same variable is both the key and the result, so
    // the key must be used before the result overwrites it.
    ASSERT_TRUE(NextAttributeName(t, nullptr, &name));
    EXPECT_EQ(name, u"APP");
    ASSERT_TRUE(NextAttributeName(t, &name, &name));
    EXPECT_EQ(name, u"second");
    EXPECT_FALSE(NextAttributeName(t, &name, &name));

    unsigned changed = 0;
    // Value 2 lies in Data2, so only that cell is marked as changed. Value 3 in Data3 then answers
    // to position 2.
    ASSERT_EQ(DeleteAppValue(t, u"APP", 2, &changed), S_OK);
    EXPECT_EQ(changed, kChangedData2);
    XDataValue out;
    int stored = 0;
    ASSERT_EQ(ReadAppValue(t, u"APP", 2, 1070, &out, &stored), S_OK);
    EXPECT_EQ(out.shortValue, 3);
    EXPECT_EQ(CountAttributes(t), 2);

    DeleteApp(t, u"app", &changed);
    // Values 1 and 3 were in different cells, so both are marked. The attribute named APP
    // survives, as the count of 2 below shows.
    EXPECT_EQ(changed, kChangedData2 | kChangedData3);
    EXPECT_EQ(CountAppValues(t, u"APP"), 0);
    EXPECT_EQ(CountAttributes(t), 2);
}

// A text of about n characters of attribute records other than "A".
WideText Filler(size_t n) {
    WideText text;
    // A filler record is just under 1000 characters, so the loop stops with a remainder for "last"
    // to fill.
    for (int i = 0; text.size() + 1000 < n; ++i)
        text += EncodeAttributeRecord(W(("f" + std::to_string(i)).c_str()), {WideText(990, u'x'), {}, {}});
    // The record around this value takes 10 characters: \x01, 0, the four letters of "last" and
    // four \x02. Subtracting them makes the text exactly n long; at least 10 characters must be
    // left.
    text += EncodeAttributeRecord(u"last", {WideText(n - text.size() - 10, u'y'), {}, {}});
    return text;
}

TEST(ShapeRecords, AttributesMoveWhenTheirCellIsFull) {
    CellTexts t;
    // Leaves room for five characters, while the record of "A" with the value "1" needs eight.
    t.data2 = Filler(kCellTextLimit - 5);
    ASSERT_EQ(t.data2.size(), kCellTextLimit - 5);
    unsigned changed = 0;
    WideText value = u"1";
    // A full Data2: the new attribute goes to Data3.
    EXPECT_EQ(WriteAttribute(t, u"A", &value, nullptr, nullptr, true, &changed), AttributeWrite::Appended);
    EXPECT_EQ(changed, kChangedData3);
    EXPECT_TRUE(t.data3 == EncodeAttributeRecord(u"A", {u"1", {}, {}}));
    // Growing "last" in Data2 past the limit moves it whole to Data3.
    WideText longer(2000, u'z');
    EXPECT_EQ(WriteAttribute(t, u"LAST", nullptr, nullptr, &longer, false, &changed), AttributeWrite::Updated);
    EXPECT_EQ(changed, kChangedData2 | kChangedData3);
    AttributeFields f;
    ASSERT_TRUE(FindAttribute(t, u"last", &f));
    EXPECT_EQ(f.prompt, longer);
    // The moved record is appended behind "A" in Data3, so its position changes to the last one.
    EXPECT_EQ(AttributePosition(t, u"last"), CountAttributes(t));
    EXPECT_LT(t.data2.size(), kCellTextLimit - 10);
    // A name neither cell holds, without creation, changes nothing.
    CellTexts before = t;
    EXPECT_EQ(WriteAttribute(t, u"none", &value, nullptr, nullptr, false, &changed), AttributeWrite::Absent);
    EXPECT_TRUE(t.data2 == before.data2);
    // A record that fits in neither cell: no room, texts unchanged.
    t.data2 = t.data3 = Filler(kCellTextLimit - 5);
    before = t;
    EXPECT_EQ(WriteAttribute(t, u"B", &longer, nullptr, nullptr, true, &changed), AttributeWrite::NoRoom);
    // Even an empty value of APP needs 11 characters, more than the five free in either cell.
    // Neither failure may leave a half-done move behind, which the comparison below checks.
    EXPECT_EQ(AppendAppValue(t, u"APP", 1, Value(1000), &changed), E_OUTOFMEMORY);
    EXPECT_TRUE(t.data2 == before.data2 && t.data3 == before.data3);
}

TEST(ShapeRecords, AppendedValuesBalanceTheCells) {
    CellTexts t;
    XDataValue v = Value(1000);
    v.text = u"value";
    t.data3 = Encoded(v) + Encoded(v, "B");
    unsigned changed = 0;
    // Data3 longer than Data2 moves into it first; the value follows its application's last.
    ASSERT_EQ(AppendAppValue(t, u"APP", 2, v, &changed), S_OK);
    EXPECT_EQ(changed, kChangedData2 | kChangedData3);
    EXPECT_TRUE(t.data3.empty());
    // Position 2 counts only the values of APP, so the record of "B" may stand between them.
    EXPECT_EQ(t.data2, Encoded(v) + Encoded(v, "B") + Encoded(v));
    // An existing position is replaced in place.
    v.text = u"new";
    // B already has a value 1, so the count stays at 1 and only the text changes.
    ASSERT_EQ(AppendAppValue(t, u"B", 1, v, &changed), S_OK);
    EXPECT_EQ(CountAppValues(t, u"B"), 1);
    XDataValue out;
    int stored = 0;
    ASSERT_EQ(ReadAppValue(t, u"B", 1, 1000, &out, &stored), S_OK);
    EXPECT_EQ(out.text, u"new");
}

TEST(ShapeRecords, SeparatorsAreReplaced) {
    // Each separator becomes its digit, \x01 to 1 and \x02 to 2, so the text keeps its length. A
    // null ends the text, which is why the next line passes the length 5 explicitly.
    EXPECT_EQ(SanitizeSeparators(W("a\x01" "b\x02" "c")), u"a1b2c");
    EXPECT_EQ(SanitizeSeparators(WideText(u"ab\0cd", 5)), u"ab");
    // Case is ignored beyond ASCII too: U+00E9 equals U+00C9. A common beginning is not enough, as
    // the longer "Tags" shows.
    EXPECT_TRUE(CompareNoCase(u"Tag\xe9", u"TAG\xc9"));
    EXPECT_FALSE(CompareNoCase(u"Tag", u"Tags"));
}

}  // namespace
