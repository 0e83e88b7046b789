// Start and end of COM and OLE on a thread. Each thread keeps its own counts:
// the first successful call answers S_OK, every further one S_FALSE, and each
// must be paired with an uninitialisation. When a thread's COM count falls to
// 0, the class objects it registered are revoked and in-process servers that
// agree to unload are freed.
#pragma once

#include "platform/com/unknown.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();  // without a matching CoInitialize it does nothing

// OLE initialisation includes COM's: OleInitialize calls CoInitialize and
// answers as it does; OleUninitialize calls CoUninitialize.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// Whether COM is initialised on the calling thread.
bool CoIsInitializedOnThread();

// A number that names the calling thread's use of COM, unique within the
// process and never 0.
DWORD CoGetCurrentProcess();

// The OLE build this layer stands for: major version in the high word, minor
// in the low word (23.700).
DWORD OleBuildVersion();
