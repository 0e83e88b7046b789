// The ring of idle handlers: objects that each do one small piece of
// background work when the message loop has nothing to do. The loop calls
// RunIdleStep with a running count (0 on the first call after a message)
// while it answers non-zero; each call runs one handler, and a handler that
// answers 0 leaves the ring.
#pragma once

#include "platform/types.h"

// A reference-counted handler object: AddRef and Release keep it alive
// while it is in the ring; RunIdleWork does one piece of work and answers
// 0 when it has no more.
struct IdleHandler {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual int RunIdleWork(DWORD cycleCount) = 0;

protected:
    ~IdleHandler() = default;
};

struct IdleHandlerNode {
    IdleHandler* handler;
    IdleHandlerNode* next;
};

// Links the node right after the cycle mark (an empty ring: the node alone)
// and takes a reference on the handler.
IdleHandlerNode* AddIdleHandler(IdleHandlerNode* node, IdleHandler* handler);
// Releases the node's handler and unlinks it; the caller frees the node.
void RemoveIdleHandler(IdleHandlerNode* node);
// Runs the handler after the cursor; 1 while the ring is not empty.
int RunNextIdleHandler(DWORD count);
// Exported as ordinal 21.
extern "C" int RunIdleStep(DWORD count);
void RemoveAllIdleHandlers();
// A node made on the library heap, freed by the ring when its handler ends.
IdleHandlerNode* NewIdleHandlerNode();
