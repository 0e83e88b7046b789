// The shape-operation inputs kept from fuzzing (the seeds and every finding
// mended), fed to the fuzz target as an ordinary test.
#include <gtest/gtest.h>

// The target's entry under a name of its own: a folder's tests share one program.
#define LLVMFuzzerTestOneInput ShapeOpsFuzzInput
#include "geometry/fuzz/shape_ops_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace {

TEST(ShapeOpsFuzz, KeptInputsRunClean) {
    auto inputs = KeptFuzzInputs(FuzzSeedFolder(PLEXA_TEST_DATA, "geometry_shape_ops_fuzz"));
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
    }
}

}  // namespace
