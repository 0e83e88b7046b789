// 32-bit handles of addresses that say what kind of thing they name.
//
// A handle that arrives in outside bytes (an add-on's request record) may
// hold anything: a lookup that expects a caller's text buffer must not hand
// back a request context, nor a context a block of another kind. A handle
// made here keeps its kind in its slot, and a lookup answers only for a
// live handle of the kind asked for; the untyped AddressToHandle32 and
// Handle32ToAddress are the kind Untyped, so they never reach a typed entry.
// ReleaseHandle32 and MoveHandle32 serve every kind.
#pragma once

#include <cstdint>

#include "platform/kernel/handles.h"

enum class AddressKind : uint8_t {
    Untyped = 0,
    RequestContext = 1,  // an Automation request context
    CallerText = 2,      // a text buffer a caller of the request road hands in
    AutomationObject = 3,  // an Automation object, the value of its add-on session
    DataObject = 4,        // a data object a request answers, referenced once for its reader
};

// 0 when the address already has a handle of another kind (ERROR_INVALID_HANDLE).
DWORD AddressToTypedHandle32(void* address, AddressKind kind);
// Null (ERROR_INVALID_HANDLE) unless the handle is live and of the kind.
void* TypedHandle32ToAddress(DWORD handle, AddressKind kind);
