// Shared set-up of the compiler, interpreter and formula-text tests: the
// value fixture with the name tables loaded, and helpers that show token
// streams as hexadecimal text.
#pragma once

#include <cstdio>
#include <string>

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "formula/compile/compiler.h"
#include "formula/values/tests/value_fixture.h"
#include "formula/values/tokens.h"

namespace formula_test {

class EngineTest : public ValueTest {
protected:
    void SetUp() override {
        ValueTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
    }
    void TearDown() override {
        FreeNameTables();
        SetNumberTextSettings(NumberTextSettings{});
        ValueTest::TearDown();
    }
};

// "0B 62 05 00 FE" for a stream.
inline std::string Hex(const BYTE* formula, size_t length) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(b, sizeof b, "%02X", formula[i]);
        if (!s.empty()) s += ' ';
        s += b;
    }
    return s;
}
inline std::string Hex(const BYTE* formula) { return Hex(formula, GetFormulaLength(formula)); }

// Compiles with the whole output room; the stream as hex, or "error N at P".
inline std::string CompileHex(const char* text, WORD size = kMaxFormulaLength) {
    BYTE out[kMaxFormulaLength + 8] = {};
    WORD at = 0, at2 = 0;
    ErrorCode e = CompileFormula(text, out, size, nullptr, 65535, &at, &at2);
    if (e) return "error " + std::to_string(e) + " at " + std::to_string(at);
    return Hex(out);
}

}  // namespace formula_test
