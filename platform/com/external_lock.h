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

// Outside holders: references that the channel to other processes holds on
// an object for its clients. Hold takes a reference through the object's
// identity and answers a cookie; Release gives it back (E_INVALIDARG for an
// unknown cookie).
HRESULT CoHoldForOutside(IUnknown* object, DWORD* cookie);
HRESULT CoReleaseOutsideHold(DWORD cookie);

// Cuts every outside connection to the object: the outside holds and the
// external locks on its identity are given back, so that no outside client
// keeps it alive or calls it again. S_OK also when there were none.
HRESULT CoDisconnectObject(IUnknown* object, DWORD reserved);
