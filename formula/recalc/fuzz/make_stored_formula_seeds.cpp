// Writes small valid inputs for the stored formula fuzz target into a
// folder: the compiler's token streams of the seed texts, each behind the
// byte that chooses its row and cell and an empty dependents list; and one
// whose cell lists two cells of the sheet as its dependents.
#include <string>
#include <vector>

#include "formula/recalc/fuzz/formula_seeds.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    formula_fuzz::ForEachCompiledSeed([&](int n, const BYTE* tokens) {
        BYTE at = static_cast<BYTE>((n % formula_fuzz::kRows) << 3 | (n % 6));
        std::vector<BYTE> parts{0};  // no dependents
        parts.insert(parts.end(), tokens, tokens + GetFormulaLength(tokens));
        formula_fuzz::WriteSeed(dir + "/tokens_" + std::to_string(n) + ".bin", at, parts.data(), parts.size());
        if (n == 0) {
            // Cell A1 (row 0, cell 2) with B2 and C3 of sheet 1 as dependents.
            std::vector<BYTE> linked{12, 1, 0, 1, 0, formula_fuzz::kScratch, 3, 1, 0, 2, 0, formula_fuzz::kScratch, 4};
            linked.insert(linked.end(), tokens, tokens + GetFormulaLength(tokens));
            formula_fuzz::WriteSeed(dir + "/dependents.bin", 2, linked.data(), linked.size());
        }
    });
    return 0;
}
