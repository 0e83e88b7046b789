// How the Automation objects report failures: the first error raised in the
// outermost call wins, and reaches the client as an exception whose code is
// the error + 1000 with the frame's title and the error's message; and the
// unit arguments that members take as names or numbers.
#pragma once

#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"
#include "platform/types.h"

constexpr WORD kErrAutoBadContainerIndex = 1207;  // an item index outside its collection
constexpr WORD kErrAutoBadParameter = 1211;
constexpr WORD kErrAutoCannotCreate = 1212;
constexpr WORD kErrAutoNoMemory = 1213;
constexpr WORD kErrAutoBadUnit = 1216;
constexpr WORD kAutoExceptionBase = 1000;  // wCode = error + 1000
constexpr UINT kAutoErrorTextBase = 25000;
constexpr UINT kAutoExceptionText = 26201;  // "An exception occurred."

// The pending error and in-call flag of one object's dispatch interface.
struct AutomationCallState {
    WORD pendingError = 0;
    DWORD inCall = 0;
};

// A non-zero code is kept unless one is pending already.
void RaiseAutomationError(AutomationCallState* state, WORD code);

// Runs a member's dispatch (invoke) as Invoke does: the outermost call clears
// the pending error; a pending error after it (or before it, from a nested
// call) is reported in info as an exception and DISP_E_EXCEPTION returned.
using AutomationDispatchFn = HRESULT (*)(void* context);
HRESULT InvokeReportingFirstError(AutomationCallState* state, AutomationDispatchFn invoke, void* context,
                                  EXCEPINFO* info);
// Fills info for the error: wCode, the frame window's title as source, and
// two line feeds and the message as description (the custom text recorded for
// exactly this code, else string 25000 + code, else string 26201).
void FillAutomationException(WORD code, EXCEPINFO* info);

// The unit code a member's unit argument names: a unit name (its first 12
// characters, case ignored) or a number whose low byte is the code; 32 when
// the variant holds neither; 1216 for an unknown name or a number that does
// not convert.
WORD UnitFromVariant(const VARIANT* value, BYTE* unit);
