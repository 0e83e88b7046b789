// What the two kinds of proxies share in turning a typed slot call into
// Invoke: the arguments into rgvarg, the result into the caller's pointer.
#pragma once

#include "automation/proxy/proxy_types.h"

// How a DISPATCH argument is passed: the object behind it (held: a
// reference to release after the call, or null).
using ObjectArgument = IDispatch* (*)(IUnknown* argument, IDispatch** held);

// rgvarg from the slot's arguments, the first parameter last; bit 15 of a
// parameter type (a parameter passed by name) is not part of its type.
// False for a type that is not passed (by-reference arrays unless arrays).
bool BuildArguments(const METHODDATA* member, const ProxyArg* args, bool arrays, ObjectArgument object,
                    VARIANT* argv, IDispatch** held);
void ReleaseHeld(IDispatch** held, UINT count);

// Invoke of the member (locale 1033) into value when it has a result. A
// failure with an exception code gives 0x80040000 | the code (codeAlways:
// also without one); a result of another type than the member's gives
// mismatch. value is cleared on every failure.
HRESULT InvokeMember(IDispatch* object, DISPID id, const METHODDATA* member, DISPPARAMS* params, VARIANT* value,
                     HRESULT mismatch, bool codeAlways);

// A non-object result stored through the pointer (BOOL widened with its
// sign); false for DISPATCH and the types that store nothing.
bool StoreValue(VARTYPE vt, const VARIANT& value, void* result);

void FreeExcepInfo(EXCEPINFO* e);
