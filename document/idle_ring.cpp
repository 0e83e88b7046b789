/*
 * Keeps a circular, singly linked list of handlers and runs one node per call, round robin. The
 * cursor rests just before the next node to run, and a null cursor means an empty ring. Adding,
 * running and removing share the cursor and the cycle mark, so each change to the links has to
 * leave both on nodes still in the ring.
 */
#include "document/idle_ring.h"

#include <new>

namespace {

IdleHandlerNode* g_cursor = nullptr;     // the next handler to run stands after it
IdleHandlerNode* g_cycleMark = nullptr;  // the cursor when the current cycle began
DWORD g_cycles = 0;                      // complete cycles since the count restarted

// Goes round the ring once from the cursor, which must not be null; a lone node is its own
// predecessor.
IdleHandlerNode* PredecessorOf(IdleHandlerNode* node) {
    IdleHandlerNode* p = g_cursor;
    do {
        if (p->next == node) return p;
        p = p->next;
    } while (p != g_cursor);
    return nullptr;
}

}  // namespace

IdleHandlerNode* NewIdleHandlerNode() { return new (std::nothrow) IdleHandlerNode{}; }

IdleHandlerNode* AddIdleHandler(IdleHandlerNode* node, IdleHandler* handler) {
    if (!node || !handler) return nullptr;
    handler->AddRef();
    node->handler = handler;
    if (!g_cursor) {
        node->next = node;
        g_cursor = g_cycleMark = node;
        return node;
    }
    // With ring A, B, C, mark A and cursor B, a new X lands between A and B: C and A still run
    // first, then the cursor meets the mark and X opens the next cycle.
    node->next = g_cycleMark->next;
    g_cycleMark->next = node;
    return node;
}

void RemoveIdleHandler(IdleHandlerNode* node) {
    if (!node || !g_cursor) return;
    IdleHandlerNode* before = PredecessorOf(node);
    if (!before) return;  // not in the ring
    if (node->handler) node->handler->Release();
    node->handler = nullptr;
    if (node->next == node) {
        g_cursor = g_cycleMark = nullptr;
    } else {
        before->next = node->next;
        // Stepping back to the predecessor keeps the node after the removed one next in turn.
        if (g_cursor == node) g_cursor = before;
        if (g_cycleMark == node) g_cycleMark = before;
    }
    node->next = nullptr;
}

int RunNextIdleHandler(DWORD count) {
    if (!g_cursor) return 0;
    if (count == 0) {
        g_cycles = 0;
        g_cycleMark = g_cursor;
    } else if (g_cursor == g_cycleMark) {
        ++g_cycles;
    }
    IdleHandlerNode* node = g_cursor->next;
    if (node->handler && node->handler->RunIdleWork(g_cycles)) {
        g_cursor = node;
    } else {
        // The cursor is not advanced: removal has already linked it to the following node, or
        // cleared it if this was the last one.
        RemoveIdleHandler(node);
        delete node;
    }
    return g_cursor ? 1 : 0;
}

extern "C" int RunIdleStep(DWORD count) { return RunNextIdleHandler(count); }

void RemoveAllIdleHandlers() {
    while (g_cursor) {
        IdleHandlerNode* node = g_cursor->next;
        RemoveIdleHandler(node);
        delete node;
    }
}
