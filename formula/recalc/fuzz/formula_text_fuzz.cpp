// Compiles arbitrary text as a cell's formula (the first byte chooses the
// number settings: a decimal point or a decimal comma), evaluates what
// compiles on a sheet whose cells hold numbers, writes the tokens back as
// text in the universal and the local form and with placeholder units kept,
// and compiles each text again.
#include <cstring>
#include <string>

#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/recalc/fuzz/fuzz_engine.h"
#include "formula/values/tokens.h"
#include "formula/values/value_record.h"

namespace {

using formula_fuzz::Engine;
using formula_fuzz::FuzzEngine;
using formula_fuzz::kMainSheet;

constexpr size_t kMostText = 2048;
constexpr DWORD kSheetSource = 0x10000000;

NumberTextSettings SettingsFor(BYTE choice) {
    NumberTextSettings st{};
    if (choice & 1) {
        st.decimalSeparator = ',';
        st.thousandsSeparator = '.';
        st.listSeparator = ';';
    }
    return st;
}

ErrorCode Compile(const Engine& e, const char* text, BYTE* tokens) {
    WORD at = 0, at2 = 0;
    return CompileFormula(text, tokens, kMaxFormulaLength, e.store, kMainSheet, &at, &at2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = FuzzEngine();
    ClearErrorTrace();
    if (size < 1 || size > kMostText) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    text.resize(std::strlen(text.c_str()));
    SetNumberTextSettings(SettingsFor(data[0]));
    BYTE tokens[kMaxFormulaLength + 8] = {};
    if (Compile(e, text.c_str(), tokens) == 0) {
        ValueRecord v;
        InitValue(&v);
        EvaluateFormula(tokens, kSheetSource, nullptr, e.store, kMainSheet, &v, nullptr);
        FreeValue(&v);
        static const WORD kFlags[] = {2, kTextLocalNames, 2 | kTextKeepPlaceholders, 2 | kTextUnitOverride};
        for (WORD flags : kFlags) {
            char out[1024];
            if (FormulaToText(tokens, out, sizeof out, 14, 65, flags, e.store, kMainSheet)) continue;
            BYTE again[kMaxFormulaLength + 8] = {};
            Compile(e, out, again);
        }
    }
    SetNumberTextSettings(NumberTextSettings{});
    return 0;
}
