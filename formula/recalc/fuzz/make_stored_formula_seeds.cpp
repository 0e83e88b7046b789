// Writes small valid inputs for the stored formula fuzz target into a
// folder: the compiler's token streams of the seed texts, each behind the
// byte that chooses its row and cell.
#include <string>

#include "formula/recalc/fuzz/formula_seeds.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    formula_fuzz::ForEachCompiledSeed([&](int n, const BYTE* tokens) {
        BYTE at = static_cast<BYTE>((n % formula_fuzz::kRows) << 3 | (n % 6));
        formula_fuzz::WriteSeed(dir + "/tokens_" + std::to_string(n) + ".bin", at, tokens, GetFormulaLength(tokens));
    });
    return 0;
}
