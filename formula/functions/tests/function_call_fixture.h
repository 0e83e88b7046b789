// Shared set-up of the built-in function tests: the engine fixture with the
// interpreter's services and every family's routines installed,
// value makers, and Invoke, which calls a routine through the function table
// as the interpreter does (arguments converted by their letters, error
// arguments ending the call, the result packaged by the result letter).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/compile/tests/engine_fixture.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/functions/builtin_functions.h"
#include "formula/values/function_table.h"
#include "formula/values/value_coerce.h"

namespace formula_test {

inline ValueRecord Num(double v, BYTE tag = 32) {
    ValueRecord r;
    InitValue(&r);
    SetNumberValue(&r, v, tag);
    return r;
}
inline ValueRecord Err(BYTE kind) {
    ValueRecord r;
    InitValue(&r);
    SetErrorValue(&r, kind);
    return r;
}
inline ValueRecord Omitted() {
    ValueRecord r;
    InitValue(&r);
    r.tag = kTagOmitted;
    return r;
}
inline ValueRecord Str(const char* text) {
    ValueRecord r;
    InitValue(&r);
    SetStringValue(&r, text, static_cast<DWORD>(std::strlen(text)));
    return r;
}
inline ValueRecord Pt(double x, double y) {
    ValueRecord r;
    InitValue(&r);
    r.tag = kTagPoint;
    r.point = ValuePoint{65, x, 65, y};
    return r;
}

// Hands the records to the routine (they are freed afterwards) and gives
// the result as the interpreter would store it; B results are plain numbers.
inline ValueRecord Invoke(WORD id, const std::vector<ValueRecord>& list) {
    FunctionRecord record;
    EXPECT_TRUE(GetFunctionRecord(id, &record));
    FunctionRoutine routine = GetFunctionRoutine(record);
    EXPECT_NE(routine, nullptr) << id;
    ValueRecord args[kMaxFunctionArguments];
    int n = 0;
    for (const ValueRecord& v : list)
        if (n < kMaxFunctionArguments) args[n++] = v;
    ValueRecord result;
    InitValue(&result);
    FunctionCall call{};
    call.result = &result;
    call.count = static_cast<BYTE>(n);
    BYTE failure = 0;
    for (int i = n - 1; i >= 0 && !failure; --i) {
        char letter = ArgumentLetter(record, i);
        if (args[i].tag == kTagError && !(record.flags & FNF_TAKES_ERRORS)) {
            failure = args[i].byte;
        } else if (letter == 'T') {
            call.args[i].value = &args[i];
        } else if (letter == 'S' && args[i].tag == kTagError) {
            SetStringValue(&args[i], "", 0);
            call.args[i].value = &args[i];
        } else {
            CoercedValue c{};
            failure = CoerceValue(&args[i], letter, &c);
            if (letter == 'S') call.args[i].value = &args[i];
            else if (letter == 'B') call.args[i].number = c.number;
            else call.args[i].integer = c.integer;
        }
    }
    if (failure || !routine) {
        SetErrorValue(&result, failure ? failure : kErrorName);
    } else {
        FunctionResult r = routine(call);
        switch (record.letters[0]) {
        case 'B': SetNumberValue(&result, r.number, 32); break;
        case 'A': SetBooleanValue(&result, r.integer != 0); break;
        case 'H':
            result.tag = kTagUInt16;
            result.word = r.integer;
            break;
        case 'I':
            result.tag = kTagInt16;
            result.int16 = static_cast<SHORT>(r.integer);
            break;
        default:
            if (r.value && r.value != &result) CopyValue(&result, r.value);
            break;
        }
    }
    for (int i = 0; i < n; ++i) FreeValue(&args[i]);
    return result;
}

// "3 (65)", "#7 (error 68)", "TRUE", "u16 6", "text abc".
inline std::string Show(const ValueRecord& v) {
    char b[96];
    if (IsNumberTag(v.tag)) std::snprintf(b, sizeof b, "%.12g (%d)", v.number, v.tag);
    else if (v.tag == kTagError) std::snprintf(b, sizeof b, "error %d", v.byte);
    else if (v.tag == kTagBoolean) std::snprintf(b, sizeof b, "%s", v.byte ? "TRUE" : "FALSE");
    else if (v.tag == kTagUInt16) std::snprintf(b, sizeof b, "u16 %u", v.word);
    else if (v.tag == kTagInt16) std::snprintf(b, sizeof b, "i16 %d", v.int16);
    else if (v.tag == kTagString) std::snprintf(b, sizeof b, "text %s", ValueStringText(&v));
    else std::snprintf(b, sizeof b, "tag %d", v.tag);
    return b;
}

// Shows the result and frees it.
inline std::string Call(WORD id, const std::vector<ValueRecord>& list) {
    ValueRecord r = Invoke(id, list);
    std::string s = Show(r);
    FreeValue(&r);
    return s;
}

// Evaluates formula text (in the sheet of the store, or with no sheet) and
// shows the value ("failed N" for an evaluation that failed).
inline std::string Evaluated(const char* text, BlockRef* store = nullptr, WORD sheet = 65535,
                             std::string (*show)(const ValueRecord&) = Show) {
    ValueRecord out;
    InitValue(&out);
    ErrorCode e = EvaluateText(text, store, sheet, &out);
    std::string s = e ? "failed " + std::to_string(e) : show(out);
    FreeValue(&out);
    return s;
}

class FunctionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartFormulaInterpreter();
        RegisterBuiltinFunctions();
    }
};

}  // namespace formula_test
