// The texts of the link cells: quoting for formulas, link keys and link
// texts split, property names made of field names, database values as cell
// formulas, action formulas with the list separator.
#include <gtest/gtest.h>

#include "addons/dbwizard/database_session.h"

namespace {

TEST(LinkTexts, QuotedTextsRoundTrip) {
    for (const char* text : {"plain", "it's", "say \"hi\"", "\"", "", "a;b,c", "=1/0"}) {
        const std::string quoted = QuoteFormulaText(text);
        EXPECT_EQ(quoted.front(), '"');
        EXPECT_EQ(UnquoteFormulaText(quoted), text) << quoted;
    }
    EXPECT_EQ(QuoteFormulaText("say \"hi\""), "\"say \"\"hi\"\"\"");
}

TEST(LinkTexts, KeysAndLinksSplit) {
    std::string source, table, primary, secondary;
    SplitLinkKey(JoinLinkKey("shop", "Parts", "Id", ""), &source, &table, &primary, &secondary);
    EXPECT_EQ(source, "shop");
    EXPECT_EQ(table, "Parts");
    EXPECT_EQ(primary, "Id");
    EXPECT_EQ(secondary, "");  // one key although the text ends with "!"
    SplitLinkKey("\"a!Order Lines!Order No!Line\"", &source, &table, &primary, &secondary);
    EXPECT_EQ(table, "Order Lines");
    EXPECT_EQ(secondary, "Line");
    SplitLinkKey(std::string(40, 's') + "!t", &source, &table, &primary, &secondary);
    EXPECT_EQ(source.size(), 32u);
    std::string cell, field;
    EXPECT_EQ(SplitLink("\"Prop.Name==Name\"", &cell, &field), 1);
    EXPECT_EQ(cell, "Prop.Name");
    EXPECT_EQ(field, "Name");
    EXPECT_EQ(SplitLink("Prop.Name", &cell, &field), 0);  // no "=": the list ends there
}

TEST(LinkTexts, PropertyNamesOfFields) {
    EXPECT_EQ(PropertyNameForField("Last Name (2)"), "Prop.LastName2");
    EXPECT_EQ(PropertyNameForField("ABCDEFGHIJKLMNOPQRST"), "Prop.ABCDEFGHIJKLMNO");
}

// Database values become text literals, except a plain number, with a unit name or not.
TEST(LinkTexts, ValuesAsFormulas) {
    struct {
        const char* value;
        const char* formula;
    } cases[] = {{"42", "42"},          {"-1.5e3", "-1.5e3"},      {"12 in.", "12 in."},
                 {"4mm", "4mm"},        {"12 cats", "\"12 cats\""}, {"=Width*2", "\"=Width*2\""},
                 {"Width", "\"Width\""}, {"1-2", "\"1-2\""},        {"", "\"\""},
                 {"SETF(\"x\",1)", "\"SETF(\"\"x\"\",1)\""}};
    for (const auto& c : cases) EXPECT_EQ(ValueFormula(c.value), c.formula) << c.value;
}

}  // namespace
