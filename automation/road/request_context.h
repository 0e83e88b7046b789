// The request context of a caller of the request road (an add-on session, or
// an Automation object through its session): the window its requests act in,
// the target it works on, and the string store that request texts live in.
// A context is named by a 32-bit handle, the value the host writes into
// records as the caller session.
#pragma once

#include <memory>

#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DocumentRecord;

struct RequestTarget {
    ObjectHandle object = 0;  // the target sheet or container, opened; 0 none
    DocumentRecord* document = nullptr;
    WORD kind = 0;
    WORD index = 0xFFFF;       // the sheet's index, 0xFFFF a container
    // The target's shape: the group new shapes are put into (its sheet id);
    // 0xFFFF (or 0) the sheet's top level. The selected shapes are the selection's.
    WORD shapeIndex = 0xFFFF;
    // The shapes the target's selection actions chose: a selection block
    // over the sheet (a handle of its reference), 0 none yet.
    ObjectHandle selection = 0;
};

struct RequestContext {
    WORD sessionId = 0;
    DWORD handle = 0;
    HWND window = 0;  // the window set for the session, 0 none
    RequestTarget target;
    std::unique_ptr<ActionBlock> strings;  // type 279
    DWORD stringsHandle = 0;
};

// What the request layer asks of the add-on host, which is built later.
struct AutomationHostServices {
    // The status the session's last callback kept; non-zero when the session is unknown.
    WORD (*GetSessionLastStatus)(WORD sessionId, WORD* status);
    // Another session's request context; 0 when it is unknown or has none yet.
    DWORD (*FindSessionContext)(WORD sessionId);
};
void RegisterAutomationHostServices(const AutomationHostServices* services);
const AutomationHostServices* AutomationHost();

DWORD MakeRequestContext(WORD sessionId);
void ReleaseRequestContext(DWORD context);
// Null for 0, a released or a foreign handle.
RequestContext* FindRequestContext(DWORD context);

// The context's window, else the program's active window.
HWND ContextWindow(const RequestContext* context);
// The target a request works on: the context's own, else the one its window
// answers. False when there is none.
bool ContextTarget(const RequestContext* context, RequestTarget* out);
// Makes (document, kind, index, shape) the context's own target, opening its
// sheet or container; a null document clears it.
WORD SetContextTarget(RequestContext* context, DocumentRecord* document, WORD kind, WORD index, WORD shapeIndex);
void ClearContextTarget(RequestContext* context);
// The selection of the context's own target on a page or master of a
// document in a store, made when asked; null when there is none.
struct BlockRef;
BlockRef* ContextSelection(RequestContext* context, bool make);

// Whether every condition the mask's bits choose holds; context 0 is the
// program's current state.
bool TestContextMask(DWORD context, WORD mask);
// Message 2201 (a window or document going): targets that name it are cleared.
void ContextMessage(DWORD context, DWORD message, DWORD data);

// Documents in request records: a 32-bit handle of the record, 0 none.
DWORD DocumentRefOf(DocumentRecord* document);
// Null unless the handle names an open document.
DocumentRecord* DocumentOfRef(DWORD ref);
