/*
 * Runs FORMAT formulas through the formula engine and compares the evaluated result, written as
 * its kind and its value, with the expected string. The fixture registers the picture services
 * before each test and removes them afterwards.
 */
#include "fields/picture_functions.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/functions/text_functions.h"
#include "platform/kernel/modules.h"
#include "text/number_settings.h"

using namespace formula_test;

namespace {

class PictureFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // month names
        SetNumberTextSettings(NumberTextSettings{});
        // Needed for each test: the load-time registration is gone once a TearDown has run.
        RegisterPictureFunctions();
    }
    void TearDown() override {
        RegisterPictureFormatServices(nullptr);
        FunctionTest::TearDown();
    }
};

// The empty second section of "0.00;;" sends -3 back to the first one, which writes 3.00 without a
// sign. 2.75 becomes 2 3/4 because one digit is enough for the denominator 4, and 1234 keeps two
// decimals as 1.23E+03.
TEST_F(PictureFunctionsTest, FormatWritesValuesThroughThePictures) {
    struct {
        const char* formula;
        const char* want;
    } cases[] = {
        {"FORMAT(1234.5, \"#,##0.00\")", "text 1,234.50"},
        {"FORMAT(-3, \"0.00;;\"\"zero\"\"\")", "text 3.00"},
        {"FORMAT(2.75, \"# #/#\")", "text 2 3/4"},
        {"FORMAT(1234, \"0.00E+00\")", "text 1.23E+03"},
        {"FORMAT(3 FT 6 IN, \"0 u\")", "text 3 ft. 6 in."},
        {"FORMAT(DATE(1996, 3, 5), \"dd MMM yyyy\")", "text 05 Mar 1996"},
        {"FORMAT(\"abc\", \";;;\"\"Name: \"\"@\")", "text Name: abc"},
        {"FORMAT(NA(), \"0;0;0;\"\"n/a\"\"\")", "text n/a"},
        {"FORMAT(NA(), \"0;0;0;n/a\")", "text "},  // unquoted letters write nothing
        {"FORMAT(NA(), \"0;0;0\")", "error 47"},    // no fourth section
        {"FORMAT(1, \"0.00E00\")", "error 47"},     // a bad picture
        {"FORMAT(1, \"#/#/#\")", "error 47"},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluated(c.formula), c.want) << c.formula;
}

}  // namespace
