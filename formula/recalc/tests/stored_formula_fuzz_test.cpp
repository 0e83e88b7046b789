// The inputs kept from fuzzing the stored formula tokens, fed to the fuzz
// target as an ordinary test: each must run without harm and leave the
// engine's sheet as it was.
#include <gtest/gtest.h>

// The target's entry under a name of its own: a folder's tests share one program.
#define LLVMFuzzerTestOneInput StoredFormulaFuzzInput
#include "formula/recalc/fuzz/stored_formula_fuzz.cpp"
#include "tests/support/fuzz_inputs.h"

namespace {

TEST(StoredFormulaFuzz, KeptInputsRunClean) {
    auto inputs = KeptFuzzInputs(FuzzSeedFolder(PLEXA_TEST_DATA, "stored_formula_fuzz"));
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
        // The cell the input chose holds its number again.
        SheetCursor c;
        InitSheetCursor(&c, formula_fuzz::FuzzEngine().store, 0);
        EXPECT_EQ(SeekSheetCell(&c, formula_fuzz::kMainSheet, formula_fuzz::kScratch, 0, 0), 0);
        ReleaseSheetCursor(&c);
    }
}

}  // namespace
