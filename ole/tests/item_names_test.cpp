// Item names built for a document's parts and parsed back, as one table,
// and the scanning of an item out of a display name.
#include "ole/item_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/base/errors.h"

namespace {

// A drawing's names: page 1 "Page-1", master 2 "Box" (also the stencil's
// master 2); on the page, group 5 "Outer" holds group 6 "Inner", which
// holds shape 9; shape 4 is on the top level. Long names are registered
// on the fly.
struct Names {
    // Keyed by shape id. Ids 2 and 4 carry default-looking names, so a built name such as
    // "Sheet.2" comes from this table, not from the id.
    std::map<WORD, std::string> shapes{{4, "Sheet.4"}, {5, "Outer"}, {6, "Inner"}, {9, "Sheet.9"}, {2, "Sheet.2"}};
    // A parent of 0 stands for the top level. Walking from shape 9 gives 6, then 5, then 0, the
    // chain a nested path is built from.
    std::map<WORD, WORD> parents{{4, 0}, {5, 0}, {6, 5}, {9, 6}, {2, 0}};
};
Names g_names;

// Knows two parts, page 1 and master 2. For the rest it answers 2, a code the tests expect to get
// back from BuildItemName unchanged.
ErrorCode PartName(DocumentRecord*, WORD code, WORD index, char* buffer, int size) {
    const char* name = code == kItemPage && index == 1 ? "Page-1" : code == kItemMaster && index == 2 ? "Box" : nullptr;
    if (!name) return 2;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", name);
    return 0;
}
// snprintf leaves room for the terminator, so a buffer of 35 keeps 34 characters of a longer name.
ErrorCode ShapeName(DocumentRecord*, WORD, WORD, WORD shape, int, char* buffer, int size) {
    auto it = g_names.shapes.find(shape);
    if (it == g_names.shapes.end()) return 2;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", it->second.c_str());  // cut as a name buffer cuts
    return 0;
}
// Tells a top-level shape (0) from an unknown one (kItemNone), so a shape added to a test needs an
// entry here if its parent is asked for.
WORD ParentGroup(DocumentRecord*, WORD, WORD, WORD shape) {
    auto it = g_names.parents.find(shape);
    return it == g_names.parents.end() ? kItemNone : it->second;
}
// Turns a name into an id by the kind of list asked. Master names are looked up under
// kItemStencil, for "Master\~Box" as well as "Stencil\Box". Other codes search the shapes, where a
// scope of kItemNone accepts any parent and another value must equal the shape's parent.
WORD Resolve(DocumentRecord*, const char* text, WORD code, WORD, WORD scope) {
    const std::string t(text);
    if (code == kItemPageList) return t == "Page-1" ? 1 : kItemNone;
    if (code == kItemStencil) return t == "Box" ? 2 : kItemNone;
    for (const auto& [id, name] : g_names.shapes)
        if (name == t && (scope == kItemNone || g_names.parents[id] == scope)) return id;
    return kItemNone;
}
const ItemNameModel kModel = {PartName, ShapeName, ParentGroup, Resolve};

// Widens byte by byte, which is right for ASCII names alone.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ItemNamesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterItemNameModel(&kModel); }
    void TearDown() override {
        RegisterItemNameModel(nullptr);
        ClearErrorTrace();
    }
};

TEST_F(ItemNamesTest, BuiltNamesParseBackToTheirParts) {
    g_names.shapes[20] = std::string(34, 'L');  // the longest name a buffer holds
    // Without this entry ParentGroup would call shape 20 unknown instead of top-level.
    g_names.parents[20] = 0;
    const WORD several[] = {4, 5};
    const WORD one[] = {9};
    struct Case {
        WORD code, index, group;
        const WORD* selection;
        size_t count;
        WORD shape;
        std::string name;
        ParsedItem parsed;  // part, index, group, item
    };
    // The tilde marks the page, master or group that directly holds the item. For group 6 the
    // parents give 5 and then 0, hence "Outer\~Inner". One selected shape is written by its own
    // name, while two become SELECTION, which parses back without an item. Stencil names carry no
    // index in their text, yet 8 comes back from the parser.
    const Case cases[] = {
        {kItemPage, 1, 0, nullptr, 0, 4, "Drawing\\~Page-1\\Sheet.4", {kItemPage, 1, 0, 4}},
        {kItemPage, 1, 6, nullptr, 0, 9, "Drawing\\Page-1\\Outer\\~Inner\\Sheet.9", {kItemPage, 1, 6, 9}},
        {kItemPage, 1, 6, one, 1, kItemNone, "Drawing\\Page-1\\Outer\\~Inner\\Sheet.9", {kItemPage, 1, 6, 9}},
        {kItemPage, 1, 0, nullptr, 0, kItemNone, "Drawing\\~Page-1", {kItemPage, 1, 0, kItemNone}},
        {kItemPage, 1, 0, several, 2, kItemNone, "Drawing\\~Page-1\\SELECTION", {kItemPage, 1, 0, kItemNone}},
        {kItemPage, 1, 5, nullptr, 0, kItemNone, "Drawing\\Page-1\\~Outer", {kItemPage, 1, 5, kItemNone}},
        {kItemMaster, 2, 0, nullptr, 0, 2, "Master\\~Box\\Sheet.2", {kItemMaster, 2, 0, 2}},
        {kItemStencil, 8, 0, nullptr, 0, 2, "Stencil\\Sheet.2", {kItemStencil, 8, kItemNone, kItemNone}},
        {kItemStencil, 8, 0, several, 2, kItemNone, "Stencil\\SELECTION", {kItemStencil, 8, kItemNone, kItemNone}},
        {kItemStyles, 0, 0, nullptr, 0, kItemNone, "Styles\\ALL STYLES", {kItemMaster, kItemNone, kItemNone}},
        {kItemPage, 1, 0, nullptr, 0, 20, "Drawing\\~Page-1\\" + std::string(34, 'L'), {kItemPage, 1, 0, 20}},
    };
    for (const Case& c : cases) {
        std::u16string built;
        ASSERT_EQ(BuildItemName(nullptr, c.code, c.index, c.group, c.selection, c.count, c.shape, &built), 0)
            << c.name;
        EXPECT_EQ(built, U(c.name));
        ParsedItem p;
        const ErrorCode e = ParseItemName(nullptr, built, &p);
        if (c.code == kItemStyles) {  // "Styles\" parses as a master's name, and no master is "ALL STYLES"
            EXPECT_EQ(e, kErrItemName);
            continue;
        }
        ASSERT_EQ(e, 0) << c.name;
        EXPECT_EQ(p.part, c.parsed.part) << c.name;
        EXPECT_EQ(p.index, c.parsed.index) << c.name;
        EXPECT_EQ(p.group, c.parsed.group) << c.name;
        EXPECT_EQ(p.item, c.parsed.item) << c.name;
        EXPECT_FALSE(p.oldForm);
    }
    // A master of the stencil by its name.
    ParsedItem p;
    ASSERT_EQ(ParseItemName(nullptr, u"Stencil\\Box", &p), 0);
    EXPECT_EQ(p.item, 2);
    // The table is shared by the tests of this file, so the added shape is taken out again.
    g_names.shapes.erase(20);
}

TEST_F(ItemNamesTest, NamesThatDoNotResolveOrFitAreRefused) {
    // A longer name is read cut to its buffer; a part that is not there
    // builds nothing.
    g_names.shapes[21] = std::string(40, 'T');
    // Starts non-empty so that a call which leaves the string alone would show.
    std::u16string built = u"left";
    ASSERT_EQ(BuildItemName(nullptr, kItemPage, 1, 0, nullptr, 0, 21, &built), 0);
    EXPECT_EQ(built, u"Drawing\\~Page-1\\" + std::u16string(34, u'T'));
    // Page 7 is unknown to PartName. Its code 2 is passed on, and the name left by the build
    // before is emptied.
    EXPECT_EQ(BuildItemName(nullptr, kItemPage, 7, 0, nullptr, 0, 4, &built), 2);
    EXPECT_TRUE(built.empty());
    g_names.shapes.erase(21);

    // Among these are an empty page name, an unknown page or group, a path with no tilde, nothing
    // after the last backslash, and old forms with an unknown first character or no number.
    for (const char* bad : {"Drawing\\~", "Drawing\\~Nowhere", "Drawing\\~Page-1\\", "Drawing\\Page-1\\Outer\\Sheet.9",
                            "Drawing\\Page-1\\~Nowhere\\Sheet.9", "Drawing\\\\Sheet.4", "?old 3|x 0", "+Page |x 0"}) {
        ParsedItem p;
        EXPECT_EQ(ParseItemName(nullptr, U(bad), &p), kErrItemName) << bad;
        // A refused name must leave no half-filled result, even where the page itself was found,
        // as in "Drawing\~Page-1\".
        EXPECT_EQ(p.part, kItemNone) << bad;
        EXPECT_EQ(p.index, kItemNone) << bad;
    }
    ParsedItem p;
    // One character more than the 34 that parse. Building cuts a long name, but parsing refuses
    // it; the length is the cause, since an unknown tail that fits is accepted below.
    EXPECT_EQ(ParseItemName(nullptr, U("Drawing\\~Page-1\\" + std::string(35, 'L')), &p), kErrItemName);
    // A tail that names nothing resolves to the part without an item.
    ASSERT_EQ(ParseItemName(nullptr, u"Drawing\\~Page-1\\Ghost", &p), 0);
    EXPECT_EQ(p.item, kItemNone);
    EXPECT_EQ(p.index, 1);
}

TEST_F(ItemNamesTest, OldFormNamesGiveCodeIndexAndGroup) {
    struct Case {
        std::string name;
        WORD part, index, group;
    };
    // The first character picks the part, and the numbers before and after the bar give index and
    // group. An index wraps to 16 bits: 70000 - 65536 = 4464. With nothing after the bar the group
    // is kItemNone.
    for (const Case& c : {Case{"+Page 3|Sheet 12", kItemPage, 3, 12}, Case{"-Master 70000|x 1", kItemMaster, 4464, 1},
                          Case{"!Stencil 8|", kItemOldStencil, 8, kItemNone}}) {
        ParsedItem p;
        ASSERT_EQ(ParseItemName(nullptr, U(c.name), &p), 0) << c.name;
        EXPECT_EQ(p.part, c.part);
        EXPECT_EQ(p.index, c.index);
        EXPECT_EQ(p.group, c.group);
        EXPECT_EQ(p.item, kItemNone);
        EXPECT_TRUE(p.oldForm);
    }
    ParsedItem p;
    // The prefix has 8 characters, so this name has 98.
    EXPECT_EQ(ParseItemName(nullptr, U("+Page 3|" + std::string(90, 'x')), &p), kErrItemName);  // 96 and more
}

TEST(ItemNameScan, CopiesTheItemUpToTheNextDelimiter) {
    struct Case {
        std::u16string display, item;
        size_t eaten;
    };
    // Leading separators are skipped but counted: 1 + 23 = 24 in the first row, 2 + 15 = 17 in the
    // second, where the "!" that ends the item is not counted.
    const Case cases[] = {
        {u"\\Drawing\\~Page-1\\Sheet.4", u"Drawing\\~Page-1\\Sheet.4", 24},
        {u"!/Drawing\\~Page-1!Sheet.4", u"Drawing\\~Page-1", 17},
        {u"[:", u"", 2},
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        char16_t buffer[kItemScanChars];
        EXPECT_EQ(ScanItemName(c.display.c_str(), buffer, kItemScanChars), c.eaten);
        EXPECT_EQ(std::u16string(buffer), c.item);
    }
    char16_t small[5];
    // Four characters are read, the skipped backslash among them, which leaves "abc" and the
    // terminator.
    EXPECT_EQ(ScanItemName(u"\\abcdefg", small, 5), 4u);  // capacity - 1 looked at
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_TRUE(IsItemNameDelimiter(u'['));
    // A backslash parts the levels inside an item, so it must not end the scan, although a leading
    // one is skipped.
    EXPECT_FALSE(IsItemNameDelimiter(u'\\'));
}

}  // namespace
