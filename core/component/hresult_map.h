// The one place where HRESULTs of the OLE and Automation borders meet the
// program's 16-bit error codes.
#pragma once

#include "core/base/errors.h"
#include "platform/com/hresult.h"

// Codes of the OLE band that have no message of their own.
constexpr ErrorCode kErrOleFailure = 3400;      // any failure not listed elsewhere
constexpr ErrorCode kErrOleComLibrary = 3401;
constexpr ErrorCode kErrOleClassObject = 3402;
constexpr ErrorCode kErrOleRemoteCall = 3403;
constexpr ErrorCode kErrOleMoniker = 3404;
constexpr ErrorCode kErrOleDataTransfer = 3405;
constexpr ErrorCode kErrOleClipboard = 3406;
constexpr ErrorCode kErrOleDragDrop = 3407;
constexpr ErrorCode kErrOleObject = 3408;
constexpr ErrorCode kErrOleInPlace = 3409;
constexpr ErrorCode kErrOleStorage = 3413;
constexpr ErrorCode kErrOleDispatch = 3414;
constexpr ErrorCode kErrOleTypeLibrary = 3415;
constexpr ErrorCode kErrOleNotImplemented = 3416;

// The error code of an HRESULT by the fixed table: 0 for the harmless success
// codes, 1400 to 1431 and 1502 for failures with a message, 3401 to 3416 for
// the known OLE and Automation failures, 3400 for anything else (also an
// unlisted success code). Pure.
ErrorCode MapHresultToError(HRESULT hr);
inline ErrorCode HresultToError(HRESULT hr) { return MapHresultToError(hr); }

// S_OK for code 0 (only the low 16 bits count), E_FAIL for any other code.
HRESULT ErrorToHresult(DWORD code);
inline HRESULT HresultFromError(DWORD code) { return ErrorToHresult(code); }
