// The inputs kept from fuzzing the layout, fed to the fuzz target as an
// ordinary test: each must lay out without harm.
#include <gtest/gtest.h>

#include "tests/support/fuzz_inputs.h"
// The target's entry under a name of its own: a folder's tests share one program.
#define LLVMFuzzerTestOneInput LayoutFuzzInput
#include "textlayout/fuzz/layout_fuzz.cpp"

namespace {

TEST(LayoutFuzz, KeptInputsRunClean) {
    auto inputs = KeptFuzzInputs(FuzzSeedFolder(PLEXA_TEST_DATA, "layout_fuzz"));
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
    }
    RegisterTextMeasureServices(nullptr);
}

}  // namespace
