// The objects' failures as clients see them, and unit arguments.
#include "automation/base/automation_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_helpers.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "platform/kernel/strings.h"
#include "shell/actions/action_error.h"
#include "shell/shell_services.h"
#include "text/unit_table.h"

namespace {
// A null BSTR gives an empty string, so a missing description fails a comparison instead of
// crashing the test.
std::string Ansi(BSTR b) {
    char text[600] = {};
    if (b) WideToAnsiBuf(b, text, sizeof text);
    return text;
}

// What `Member` receives through its untyped pointer. The nested result is written back here for
// the test to check after the outer call.
struct Call {
    AutomationCallState* state;
    std::vector<WORD> raise;  // raised by this member
    bool nested = false;      // calls a member that raises 1211 first
    HRESULT nestedResult = S_OK;
};

// Returns S_OK although it raises: errors travel in the call state, and InvokeReportingFirstError
// turns them into DISP_E_EXCEPTION.
HRESULT Inner(void* p) {
    RaiseAutomationError(static_cast<AutomationCallState*>(p), 1211);
    return S_OK;
}

HRESULT Member(void* p) {
    auto* c = static_cast<Call*>(p);
    if (c->nested) {
        EXCEPINFO inner{};
        // Passes the same state as the outer call, so an error of the nested call counts for the
        // outer one as well. Its EXCEPINFO is separate, and its strings are freed here.
        c->nestedResult = InvokeReportingFirstError(c->state, &Inner, c->state, &inner);
        SysFreeString(inner.bstrSource);
        SysFreeString(inner.bstrDescription);
    }
    for (WORD code : c->raise) RaiseAutomationError(c->state, code);
    return S_OK;
}

// With shared state the earliest error wins: the nested 1211 beats the later 1212 and is reported
// as 2211, even after the nested call has reported it itself.
TEST(AutomationErrors, TheFirstErrorOfTheOutermostCallIsReported) {
    struct Case {
        std::vector<WORD> raise;
        bool nested;
        HRESULT result;
        WORD wCode;
    } cases[] = {
        {{}, false, S_OK, 0},
        {{1216, 1212}, false, DISP_E_EXCEPTION, 2216},  // two in one call: the first
        {{1212}, true, DISP_E_EXCEPTION, 2211},         // the nested call's came first
        {{}, true, DISP_E_EXCEPTION, 2211},
    };
    for (const Case& c : cases) {
        AutomationCallState state;
        state.pendingError = 1200;  // left from an earlier call: cleared
        Call call{&state, c.raise, c.nested};
        EXCEPINFO info{};
        EXPECT_EQ(InvokeReportingFirstError(&state, &Member, &call, &info), c.result);
        EXPECT_EQ(info.wCode, c.wCode);
        // The nesting count has to return to zero, or the next call would be taken for a nested
        // one.
        EXPECT_EQ(state.inCall, 0u);
        if (c.nested) {
            EXPECT_EQ(call.nestedResult, DISP_E_EXCEPTION);
        }
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
    }
}

int CustomString(UINT id, char* buffer, int size) {
    // Knows the one text that belongs to code 1216 and returns its length, 25 characters. For
    // another id it returns 0, meaning no text.
    return id == 26216 ? lstrcpynA(buffer, "The unit %s is not known.", size), 25 : 0;
}
const StringServices kCustomStrings = {&CustomString};

TEST(AutomationErrors, TheDescriptionIsTheCustomTextOnlyForItsCode) {
    RegisterStringServices(&kCustomStrings);
    struct Case {
        WORD customFor, code;
        std::string description;
    } cases[] = {
        {1216, 1216, "\n\nThe unit furlong is not known."},  // the text recorded for the code
        {1216, 1212, "\n\nCannot create object."},  // another code's text is not used
        {0, 1299, "\n\nAn exception occurred."},    // no message of its own
    };
    for (const Case& c : cases) {
        // Records the text for one code. It fills the %s only when that same code is reported, so
        // 1216 names the furlong and 1212 keeps its standard message.
        if (c.customFor) SetActionErrorText(c.customFor, "furlong");
        EXCEPINFO info{};
        FillAutomationException(c.code, &info);
        EXPECT_EQ(info.wCode, c.code + 1000);
        EXPECT_EQ(Ansi(info.bstrDescription), c.description) << c.code;
        // Checked after the mismatching case too: a recorded text is dropped even when it was not
        // used, so it cannot turn up in a later error.
        WORD pending = 0;
        PendingActionErrorText(&pending);
        EXPECT_EQ(pending, 0) << "the custom text is used once";
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
    }
    RegisterStringServices(nullptr);
}

TEST(AutomationErrors, UnitsByNameOrNumber) {
    ASSERT_TRUE(LoadUnitTable());
    const char* mm = "MM";
    // Looked up at run time, so the cases do not depend on the unit's number in the table.
    const BYTE millimetres = FindUnitByName(&mm);
    struct Case {
        VARTYPE vt;
        const char* text;
        double number;
        WORD status;
        // Unit 32 accompanies the refusals and also the empty string, which is accepted with
        // status 0. A name must match whole, so "mmx" fails despite its beginning; 65 is taken as
        // the unit number itself, 1e9 does not fit one, and an empty variant gives unit 0.
        BYTE unit;
    } cases[] = {
        {VT_BSTR, "mm", 0, 0, millimetres},  {VT_BSTR, "MM", 0, 0, millimetres},
        {VT_BSTR, "XYZ", 0, 1216, 32},       {VT_BSTR, "mmx", 0, 1216, 32},
        {VT_BSTR, "", 0, 0, 32},             {VT_R8, nullptr, 65, 0, 65},
        {VT_R8, nullptr, 1e9, 1216, 32},     {VT_EMPTY, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VARIANT v;
        VariantInit(&v);
        v.vt = c.vt;
        if (c.vt == VT_BSTR) v.bstrVal = AnsiToBstrCopy(c.text);
        if (c.vt == VT_R8) v.dblVal = c.number;
        // A value that no case expects, so a unit left unwritten is noticed even when the call
        // fails.
        BYTE unit = 0xEE;
        EXPECT_EQ(UnitFromVariant(&v, &unit), c.status) << (c.text ? c.text : "number");
        EXPECT_EQ(unit, c.unit) << (c.text ? c.text : "number");
        VariantClear(&v);
    }
    // By reference.
    BSTR name = AnsiToBstrCopy("mm");
    VARIANT ref;
    VariantInit(&ref);
    // A by-reference variant only points at the caller's string, and clearing it would not free
    // that string. The test therefore frees `name` itself.
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &name;
    BYTE unit = 0;
    EXPECT_EQ(UnitFromVariant(&ref, &unit), 0);
    EXPECT_EQ(unit, millimetres);
    SysFreeString(name);
}
}  // namespace
