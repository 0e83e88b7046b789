/*
 * Carries an error code from the member that raised it to the client's EXCEPINFO. The raise only
 * stores the code in the call state; after the dispatch function returns, the invoke wrapper turns
 * a stored code into an exception. Unit arguments are decoded here too, and their error codes are
 * returned to the caller, not raised.
 */
#include "automation/base/automation_errors.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_error.h"
#include "shell/shell_services.h"
#include "text/unit_table.h"

namespace {
constexpr int kSourceMax = 264;
constexpr size_t kCustomTextMax = 254;
constexpr size_t kUnitNameChars = 12;
}  // namespace

void RaiseAutomationError(AutomationCallState* state, WORD code) {
    if (state && code && !state->pendingError) state->pendingError = code;
}

HRESULT InvokeReportingFirstError(AutomationCallState* state, AutomationDispatchFn invoke, void* context,
                                  EXCEPINFO* info) {
    // A nested call finds inCall set and leaves pendingError alone; if an error is already
    // pending, its member is not run at all.
    const DWORD saved = state->inCall;
    if (!state->inCall) {
        state->inCall = 1;
        state->pendingError = 0;
    }
    if (!state->pendingError) {
        const HRESULT hr = invoke(context);
        // A failed HRESULT goes back unchanged, even when an error is pending too.
        if (FAILED(hr) || !state->pendingError) {
            state->inCall = saved;
            return hr;
        }
    }
    FillAutomationException(state->pendingError, info);
    state->inCall = saved;
    return DISP_E_EXCEPTION;
}

void FillAutomationException(WORD code, EXCEPINFO* info) {
    WORD customCode = 0;
    const char* custom = PendingActionErrorText(&customCode);
    std::string text;
    if (custom && customCode == code && std::strlen(custom) < kCustomTextMax) text = custom;
    // Cleared even when the code differs or info is null, so old text cannot attach itself to a
    // later error.
    if (customCode) ClearActionErrorText();
    if (!info) return;
    std::memset(info, 0, sizeof *info);
    // Error 1216 gives wCode 2216 and message string 26216.
    info->wCode = static_cast<WORD>(code + kAutoExceptionBase);
    const WindowRecordServices* w = WindowRecords();
    HWND frame = w && w->GetFrameWindow ? w->GetFrameWindow() : 0;
    char title[kSourceMax + 1] = {};
    if (frame) GetWindowTextA(frame, title, sizeof title);
    info->bstrSource = AnsiToBstrCopy(title);
    if (text.empty()) {
        char message[512] = {};
        if (LoadResString(0, kAutoErrorTextBase + code, message, sizeof message) <= 0)
            LoadResString(0, kAutoExceptionText, message, sizeof message);
        text = message;
    }
    info->bstrDescription = AnsiToBstrCopy(("\n\n" + text).c_str());
}

WORD UnitFromVariant(const VARIANT* value, BYTE* unit) {
    *unit = 32;
    if (!value) return 0;
    const VARTYPE vt = value->vt;
    if (vt == VT_BSTR || vt == (VT_BSTR | VT_BYREF)) {
        BSTR text = vt == VT_BSTR ? value->bstrVal : (value->pbstrVal ? *value->pbstrVal : nullptr);
        if (!text || SysStringLen(text) == 0) return 0;
        char ansi[kUnitNameChars + 1] = {};
        WideToAnsiBuf(text, ansi, sizeof ansi);
        for (char& c : ansi) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const char* at = ansi;
        const BYTE code = FindUnitByName(&at);
        if (at == ansi || *at) return kErrAutoBadUnit;  // not a whole unit name
        *unit = code;
        return 0;
    }
    VARIANT copy;
    VariantInit(&copy);
    // A number must fit a signed 16-bit value: 321 (0x0141) gives unit 0x41, or 65, while 40000
    // overflows and returns 1216.
    const HRESULT hr = VariantChangeType(&copy, value, 0, VT_I2);
    if (FAILED(hr)) return kErrAutoBadUnit;
    *unit = static_cast<BYTE>(copy.iVal & 0xFF);
    VariantClear(&copy);
    return 0;
}
