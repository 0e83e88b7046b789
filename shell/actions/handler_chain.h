// Handler chains: every program window and the application own a chain of
// handler nodes; each node's message map says which ids it takes and which
// function handles them. Delivery is synchronous; a handler lets the nodes
// behind it see a message only by passing it on.
#pragma once

#include "platform/com/unknown.h"
#include "platform/types.h"
#include "shell/internal_messages.h"

struct HandlerNode;

// The target value that names the application chain.
constexpr HWND kApplicationChain = 0xFFFFFFFFu;

// What a handler receives about a message. For Windows messages the record
// goes on with WindowMessageArgs, and the handler's parameter points at them.
struct MessageRecord {
    HWND target;
    DWORD id;
    void* windowObject;
};

struct WindowMessageArgs {
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;  // what Windows is to receive
};

struct WindowMessageRecord {
    MessageRecord header;
    WindowMessageArgs args;
};

using NodeHandler = WORD (*)(HandlerNode* node, MessageRecord* record, void* parameter);
using ObjectHandler = WORD (*)(IUnknown* object, HandlerNode* node, MessageRecord* record, void* parameter);

// A record takes every id with firstId <= id <= lastId. A node with an object
// calls the object form when the record has one; otherwise the node form.
struct MessageMapEntry {
    DWORD firstId;
    DWORD lastId;
    NodeHandler nodeHandler;
    ObjectHandler objectHandler;
};

struct HandlerNode {
    const MessageMapEntry* map;
    IUnknown* object;  // one reference held, or null
    HandlerNode* next;
    // A creator's own state follows, within the size it asked for.
};

WORD DestroyHandlerNode(HandlerNode* node, MessageRecord* record, void* parameter);

constexpr MessageMapEntry MapNode(DWORD first, DWORD last, NodeHandler h) { return {first, last, h, nullptr}; }
constexpr MessageMapEntry MapObject(DWORD first, DWORD last, ObjectHandler h) { return {first, last, nullptr, h}; }
// The record that ends every map.
constexpr MessageMapEntry MapEnd() { return {kMsgDestroyChain, kMsgDestroyChain, &DestroyHandlerNode, nullptr}; }

// Builds {target, id, window object} and walks the target's chain; a target
// without a chain gives 0.
WORD SendObjectMessage(HWND target, DWORD id, void* parameter);
// For every message of a program window (see the shared window procedure).
LRESULT RouteWindowMessage(HWND window, DWORD id, WPARAM wParam, LPARAM lParam);
WORD WalkHandlerChain(HandlerNode* first, MessageRecord* record, void* parameter);
WORD PassToNextHandler(HandlerNode* node, MessageRecord* record, void* parameter);

// Nodes come from the library heap, zero-filled; size >= sizeof(HandlerNode).
HandlerNode* CreateHandlerNode(size_t size, const MessageMapEntry* map);
HandlerNode* CreateObjectHandlerNode(size_t size, IUnknown* object, const MessageMapEntry* map);
void FreeHandlerNode(HandlerNode* node);
void FreeHandlerChain(HandlerNode* first);
// Null when the target has no chain to hold the node.
HandlerNode* PushHandlerNode(HWND target, HandlerNode* node);
HandlerNode* PushHandlerNodeAfter(HandlerNode* inChain, HandlerNode* node);
HandlerNode* RemoveHandlerNode(HWND target, HandlerNode* node);
WORD CountHandlerNodes(HWND target);

// Window record accessors; -1 names the application object and chain.
void* GetWindowObject(HWND target);
HandlerNode* GetHandlerChain(HWND target);
void SetHandlerChain(HWND target, HandlerNode* head);
void SetApplicationObject(void* object);

// The id that "PlexaHelpHitTestMsg" was registered as (0: none yet).
void SetHelpHitTestMessage(UINT id);

// Writes the header of a new, empty user-name index block (store block type
// 202) into the first bytes of block.
WORD InitNameIndexHeader(void* block, size_t size);
