// The inputs kept from fuzzing the glue code (seeds and mended findings),
// fed to the fuzz target as an ordinary test: each must run without harm.
#include <gtest/gtest.h>

// The target's entry under a name of its own: a folder's tests share one program.
#define LLVMFuzzerTestOneInput GlueRecordsFuzzInput
#include "model/fuzz/glue_records_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace {

TEST(GlueRecordsFuzz, KeptInputsRunClean) {
    auto inputs = KeptFuzzInputs(FuzzSeedFolder(PLEXA_TEST_DATA, "glue_records_fuzz"));
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
    }
    RegisterSheetStoreServices(nullptr);
}

}  // namespace
