// The class object an embedding copy registers for its documents, and the
// message filter every copy installs while it serves.
#pragma once

#include "core/base/errors.h"
#include "platform/com/class_objects.h"
#include "platform/user/messages/messages.h"

struct DocumentList;

constexpr CLSID CLSID_ServerClassFactory = {0x00021A0C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Makes a class factory for the class id and registers it as a local
// server, single-use unless multipleUse. 2 when it cannot be made, else the
// mapped registration failure (the factory is then released); *out null on
// failure.
ErrorCode RegisterClassObject(DocumentList* application, REFCLSID clsid, DWORD multipleUse, IClassFactory** out);
// Revokes the factory's registration when it has one.
void RevokeClassObject(IClassFactory* factory);

// Installs the standard message filter for the frame once; a failing
// registration is reported and the filter is kept.
ErrorCode InstallMessageFilter();
void RemoveMessageFilter();
// While an outgoing call waits: paints go on (1), the rest is the filter's (0).
BOOL PaintWhileCallPending(MSG* message);

// S_FALSE while any interface object or framework object lives, else S_OK.
HRESULT OleServerCanUnload();
