// What the add-on host asks of the Automation request layer, which is built
// later and fills this table at start-up. With nothing registered no request
// context can be made (callbacks that need one fail with 3119), no context
// mask holds, nothing is prepared and no alert answer is set.
#pragma once

#include "platform/types.h"

struct AddonAutomationServices {
    // A session's request context (non-zero), 0 when it cannot be made; released with ReleaseRequestContext.
    DWORD (*MakeRequestContext)(WORD sessionId);
    void (*ReleaseRequestContext)(DWORD context);
    // Whether every condition the mask's bits choose holds; context 0 is a
    // temporary context of the program's current state.
    bool (*TestContextMask)(DWORD context, WORD mask);
    // HOSTCB_CHECK_REQUEST: 3158 (answered 0x3003) when the request's command
    // is enabled now, 0 when it is not or names no known command.
    WORD (*CheckRequest)(DWORD context, void* record);
    // HOSTCB_REQUEST_SIZE: stores the answer's buffer size in the record.
    WORD (*RequestSize)(DWORD context, void* record);
    // Whether the request table lets the request run below the full level.
    bool (*IsPermittedBelowFull)(const void* record);
    // HOSTCB_EXECUTE_REQUEST: runs the request as an action.
    WORD (*ExecuteRequest)(DWORD context, void* record);
    // HOSTCB_PROPERTY_REQUEST: request 1050 of kind 1 with its 17-byte body.
    WORD (*ExecutePropertyRequest)(DWORD context, const BYTE* body, WORD size);
    void (*PrepareAutomationServer)();
    // The Application's AlertResponse: 0 shows boxes, else the button they answer.
    WORD (*AlertResponse)();
    // An internal message (a window going away) for a session's context.
    void (*ContextMessage)(DWORD context, DWORD message, DWORD data);
};
void RegisterAddonAutomationServices(const AddonAutomationServices* services);
// Start-up: the request layer of automation/ fills the table, and the host
// answers the request layer's questions about sessions.
void InstallAddonAutomation();
const AddonAutomationServices* AddonAutomation();
