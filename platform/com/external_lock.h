// External locks: a strong reference on an object held on behalf of outside
// clients (a document shown to the user, an application started for
// Automation), taken and given back by the object's own code.
#pragma once

#include "platform/com/unknown.h"

// lock TRUE takes one lock (one reference on the object's identity). lock
// FALSE gives one back, releasing its reference; lastUnlockReleases is
// accepted for either value, since no other reference is held for outside
// clients in this process. An unlock of an object without locks does nothing.
HRESULT CoLockObjectExternal(IUnknown* object, BOOL lock, BOOL lastUnlockReleases);

// The locks held on an object (its identity's), for tests.
ULONG CoExternalLockCount(IUnknown* object);
