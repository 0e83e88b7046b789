// Writes small valid inputs for the formula text fuzz target into a folder:
// formulas written back as text in the universal and the local form by the
// program's own writer, behind the settings byte (a decimal point).
#include <cstring>
#include <string>

#include "formula/compile/formula_text.h"
#include "formula/recalc/fuzz/formula_seeds.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    BlockRef* store = formula_fuzz::FuzzEngine().store;
    formula_fuzz::ForEachCompiledSeed([&](int n, const BYTE* tokens) {
        for (WORD flags : {WORD(2), kTextLocalNames}) {
            char out[1024];
            if (FormulaToText(tokens, out, sizeof out, 14, 65, flags, store, formula_fuzz::kMainSheet)) continue;
            formula_fuzz::WriteSeed(dir + "/text_" + std::to_string(n) + "_" + std::to_string(flags) + ".txt", 0, out,
                                    std::strlen(out));
        }
    });
    return 0;
}
