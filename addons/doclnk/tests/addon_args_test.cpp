/*
 * Checks how the add-on's argument text is split into a kind, document and page numbers, a name
 * and leftover pairs, and that a document path survives being written as an argument and parsed
 * back. The first test is a table of texts with expected fields; the second builds the text with
 * DocNameArgument and reads it with GetDocNameArg.
 */
#include "addons/doclnk/addon_args.h"

#include <gtest/gtest.h>

namespace {

TEST(AddonArgs, TheObjectSwitchesAndTheOtherPairs) {
    struct Case {
        const char* text;
        int kind, document, page;
        const char* name;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"/doc=1 /page=2 /shape=Sheet.3", kArgsPage, 1, 2, "Sheet.3", {}},
        {"/DOC=4 /Page= -7\t/SHAPE=Sheet.12", kArgsPage, 4, 0, "Sheet.12", {}},  // " -7" is no value of its own
        {"/plexa=9 /style=Normal", kArgsStyle, 0, 0, "Normal", {}},
        {"/master=3 /x", kArgsMaster, 0, 0, "", {{"x", ""}}},
        {"/docname=\"c:\\My Plans\\a.pxd\" /drpshdw", kArgsNone, 0, 0, "", {{"docname", "c:\\My Plans\\a.pxd"}, {"drpshdw", ""}}},
        {"/a=b\"c /=v", kArgsNone, 0, 0, "", {{"a", "b\"c"}, {"", "v"}}},
        {"no switches", kArgsNone, 0, 0, "", {}},
        {"/docname=\"open to the end", kArgsNone, 0, 0, "", {{"docname", "open to the end"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each case, so no field can pass on a value left by the one before.
        AddonArgs args;
        EXPECT_EQ(ParseAddonArgs(&args, c.text), c.kind);
        EXPECT_EQ(args.document, c.document);
        EXPECT_EQ(args.page, c.page);
        EXPECT_EQ(args.name, c.name);
        EXPECT_EQ(args.pairs, c.pairs);
    }
    // Null text must be accepted and give the same kind as text without switches.
    AddonArgs none;
    EXPECT_EQ(ParseAddonArgs(&none, nullptr), kArgsNone);
}

TEST(AddonArgs, ALinkedPathComesBackWhole) {
    // The samples hold spaces, commas, semicolons and text that looks like switches, which would
    // split the path if the quotes were not honoured.
    for (const char* path : {"/home/ann/plans, draft; 2.pxd", "c:\\a b\\c;d,e.doc", "/x/=y /z"}) {
        SCOPED_TRACE(path);
        const std::string text = "/doc=1 /page=1 /shape=Sheet.4 " + DocNameArgument(path);
        AddonArgs args;
        ParseAddonArgs(&args, text.c_str());
        std::string name;
        ASSERT_TRUE(GetDocNameArg(args, &name));
        EXPECT_EQ(name, path);
    }
    // A quote in the path cannot travel between the argument's quotes.
    EXPECT_EQ(DocNameArgument("a\"b.pxd"), "");
    AddonArgs args;
    // Two spellings of one switch: case is ignored and the first value wins.
    ParseAddonArgs(&args, "/DocName=\"first\" /docname=\"second\"");
    std::string name;
    ASSERT_TRUE(GetDocNameArg(args, &name));
    EXPECT_EQ(name, "first");
}

}  // namespace
