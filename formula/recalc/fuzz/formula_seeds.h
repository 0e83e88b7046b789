// What the formula seed makers start from: formula texts with operators,
// units, functions, references within the sheet, to the other sheet and to
// rows the sheets lack, strings and the short-circuit functions; and each
// of them compiled on the fuzz engine.
#pragma once

#include <cstdio>
#include <string>

#include "formula/compile/compiler.h"
#include "formula/recalc/fuzz/fuzz_engine.h"
#include "formula/values/tokens.h"

namespace formula_fuzz {

inline const char* const kSeedTexts[] = {
    "1+2*3",
    "(1+2)*3-4/5",
    "-(2+3)%",
    "2^-3",
    "1.5E20",
    "2 1/2 IN",
    "5'3\"",
    "10 DEG 30'",
    "0[IN,DU]",
    "Scratch.A1*0.5+Scratch.B2",
    "Scratch.X1+Scratch.Y4",
    "Sheet.2!Scratch.A1-Scratch.C3",
    "Scratch.A9",
    "Width*2",
    "IF(Scratch.A1>2,Scratch.B1,Scratch.C1)",
    "AND(Scratch.A1>0,OR(Scratch.B1<1,FALSE))",
    "SUM(1,,3)",
    "ATAN2(Scratch.A2,Scratch.B2)*2",
    "PI()",
    "\"a\"\"b\"&\"\"",
    "1_LT_2",
    "GUARD(Scratch.D1+0.25\")",
};

// Calls seed(index, tokens) for each seed text that compiles on the engine.
template <class Seed>
void ForEachCompiledSeed(Seed seed) {
    Engine& e = FuzzEngine();
    int n = 0;
    for (const char* text : kSeedTexts) {
        BYTE tokens[kMaxFormulaLength + 8] = {};
        WORD at = 0, at2 = 0;
        if (CompileFormula(text, tokens, kMaxFormulaLength, e.store, kMainSheet, &at, &at2) == 0) seed(n++, tokens);
    }
}

// Writes the seed file: the settings or cell byte, then the bytes.
inline void WriteSeed(const std::string& path, BYTE first, const void* bytes, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputc(first, f);
        std::fwrite(bytes, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace formula_fuzz
