/*
 * Delivers a message by walking a linked list of nodes and letting the first node whose map takes
 * the id handle it; later nodes see the message only when that handler calls PassToNextHandler.
 * RouteWindowMessage is the entry for Windows messages and consults the user interface hooks
 * before the walk, while SendObjectMessage goes straight to it. A chain's head sits in the
 * window's own record, in a registered table for other windows, or in a global for the
 * application. Nodes are created unlinked and pushed in front, so the newest node answers first.
 * Destruction travels the same path as a message.
 */
#include "shell/actions/handler_chain.h"

#include <cstring>

#include "core/base/errors.h"
#include "core/base/heap.h"
#include "core/names/name_index.h"
#include "platform/kernel/locale.h"
#include "platform/user/messages/messages.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

namespace {

HandlerNode* g_applicationChain = nullptr;
void* g_applicationObject = nullptr;
// Zero means not set; RouteWindowMessage tests for it, as otherwise message id 0 (WM_NULL) would
// be taken for the help hit test.
UINT g_helpHitTestMessage = 0;

// The first record of the map that takes the id; the scan stops at the end
// record, which takes the chain's destruction when it names a handler (a
// node that holds more than its memory frees it there).
const MessageMapEntry* FindMapEntry(const MessageMapEntry* map, DWORD id) {
    // A node without a map takes nothing, so the walk moves on to the next node.
    if (!map) return nullptr;
    const MessageMapEntry* e = map;
    // The first match wins, so a narrow record must stand before a wide one that covers it.
    // Nothing but the end record stops the scan; a map without it would be read past its end.
    for (; e->firstId != kMsgDestroyChain; ++e)
        if (e->firstId <= id && id <= e->lastId) return e;
    return id == kMsgDestroyChain && e->nodeHandler ? e : nullptr;
}

bool IsWindowsKey(DWORD id) { return id == WM_KEYDOWN || id == WM_KEYUP || id == WM_SYSKEYDOWN || id == WM_SYSKEYUP; }

bool TipOpen(const ShellUiServices* ui) { return ui && ui->IsTipPopupOpen && ui->IsTipPopupOpen(); }
void HideTip(const ShellUiServices* ui) {
    if (ui && ui->HideTipPopup) ui->HideTipPopup();
}
bool IsTipWindow(const ShellUiServices* ui, HWND window) {
    return ui && ui->TipPopupWindow && ui->TipPopupWindow() == window;
}

}  // namespace

// A program window's record answers first; other windows (and the fakes of
// tests) through the table.
void* GetWindowObject(HWND target) {
    if (target == kApplicationChain) return g_applicationObject;
    void* object = nullptr;
    if (RecordedWindowObject(target, &object)) return object;
    const WindowRecordServices* w = WindowRecords();
    return (w && w->GetWindowObject) ? w->GetWindowObject(target) : nullptr;
}

HandlerNode* GetHandlerChain(HWND target) {
    if (target == kApplicationChain) return g_applicationChain;
    // A recorded window's chain is final even when it is null; the table is asked only for windows
    // without a record.
    if (ProgramWindowRecord* r = GetWindowRecord(target)) return r->chain;
    const WindowRecordServices* w = WindowRecords();
    return (w && w->GetHandlerChain) ? w->GetHandlerChain(target) : nullptr;
}

void SetHandlerChain(HWND target, HandlerNode* head) {
    if (target == kApplicationChain) {
        g_applicationChain = head;
        return;
    }
    if (ProgramWindowRecord* r = GetWindowRecord(target)) {
        r->chain = head;
        return;
    }
    const WindowRecordServices* w = WindowRecords();
    if (w && w->SetHandlerChain) w->SetHandlerChain(target, head);
}

void SetApplicationObject(void* object) { g_applicationObject = object; }
void SetHelpHitTestMessage(UINT id) { g_helpHitTestMessage = id; }

WORD WalkHandlerChain(HandlerNode* first, MessageRecord* record, void* parameter) {
    for (HandlerNode* node = first; node; node = node->next) {
        const MessageMapEntry* e = FindMapEntry(node->map, record->id);
        if (e) {
            if (node->object && e->objectHandler) {
                IUnknown* object = node->object;
                // The handler may free its own node, which drops the node's reference. This extra
                // one keeps the object alive until the call returns, and the node is not read
                // afterwards.
                object->AddRef();
                WORD r = e->objectHandler(object, node, record, parameter);
                object->Release();
                return r;
            }
            if (e->nodeHandler) return e->nodeHandler(node, record, parameter);
            // The id counts as taken even when no form fits, for example an object record on a
            // node without an object: the walk ends with 0 and later nodes are not asked.
            return 0;
        }
        // Reached when the node's map is null or its end record names no handler; the node is
        // still freed.
        if (record->id == kMsgDestroyChain) return DestroyHandlerNode(node, record, parameter);
    }
    return 0;
}

WORD PassToNextHandler(HandlerNode* node, MessageRecord* record, void* parameter) {
    return node ? WalkHandlerChain(node->next, record, parameter) : 0;
}

WORD DestroyHandlerNode(HandlerNode* node, MessageRecord* record, void* parameter) {
    // The rest of the chain goes first because node->next can't be read once the node is freed.
    // Nodes are thus freed from the tail to the head, and the target's stored head is not changed.
    PassToNextHandler(node, record, parameter);
    FreeHandlerNode(node);
    return 0;
}

HandlerNode* CreateHandlerNode(size_t size, const MessageMapEntry* map) {
    if (size < sizeof(HandlerNode)) size = sizeof(HandlerNode);
    auto* node = static_cast<HandlerNode*>(MemAllocCounted(size, nullptr));
    if (!node) return nullptr;
    // Zero filling leaves object and next null, which the walk and FreeHandlerNode test.
    std::memset(static_cast<void*>(node), 0, size);
    node->map = map;
    return node;
}

HandlerNode* CreateObjectHandlerNode(size_t size, IUnknown* object, const MessageMapEntry* map) {
    if (!object || !map) return nullptr;
    HandlerNode* node = CreateHandlerNode(size, map);
    if (!node) return nullptr;
    node->object = object;
    // Balanced by the Release in FreeHandlerNode. On the failure paths above no reference has been
    // taken.
    object->AddRef();
    return node;
}

void FreeHandlerNode(HandlerNode* node) {
    if (!node) return;
    if (node->object) node->object->Release();
    MemFreeCounted(node);
}

// Frees the nodes without sending kMsgDestroyChain, so handlers that free a node's further state
// do not run.
void FreeHandlerChain(HandlerNode* first) {
    while (first) {
        HandlerNode* next = first->next;
        FreeHandlerNode(first);
        first = next;
    }
}

HandlerNode* PushHandlerNode(HWND target, HandlerNode* node) {
    if (!node) return nullptr;
    // Checked before anything is linked: on null the node is unchanged and still belongs to the
    // caller.
    if (target != kApplicationChain && !GetWindowRecord(target)) {
        const WindowRecordServices* w = WindowRecords();
        if (!w || !w->SetHandlerChain || !w->HasWindowRecord || !w->HasWindowRecord(target)) return nullptr;
    }
    node->next = GetHandlerChain(target);
    SetHandlerChain(target, node);
    return node;
}

HandlerNode* PushHandlerNodeAfter(HandlerNode* inChain, HandlerNode* node) {
    if (!inChain || !node) return nullptr;
    node->next = inChain->next;
    inChain->next = node;
    return node;
}

// Unlinks without freeing; the returned node belongs to the caller again. Null means the node was
// not in this chain.
HandlerNode* RemoveHandlerNode(HWND target, HandlerNode* node) {
    HandlerNode* head = GetHandlerChain(target);
    if (!node || !head) return nullptr;
    if (head == node) {
        SetHandlerChain(target, node->next);
        node->next = nullptr;
        return node;
    }
    for (HandlerNode* p = head; p->next; p = p->next)
        if (p->next == node) {
            p->next = node->next;
            node->next = nullptr;
            return node;
        }
    return nullptr;
}

WORD CountHandlerNodes(HWND target) {
    WORD n = 0;
    for (HandlerNode* p = GetHandlerChain(target); p; p = p->next) ++n;
    return n;
}

WORD SendObjectMessage(HWND target, DWORD id, void* parameter) {
    HandlerNode* head = GetHandlerChain(target);
    if (!head) return 0;
    MessageRecord record{target, id, GetWindowObject(target)};
    return WalkHandlerChain(head, &record, parameter);
}

LRESULT RouteWindowMessage(HWND window, DWORD id, WPARAM wParam, LPARAM lParam) {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->IsHelpModeOn && ui->IsHelpModeOn() && ui->HelpModeFilter) {
        LRESULT result = 0;
        if (ui->HelpModeFilter(window, id, wParam, lParam, &result)) return result;
    }
    // A registered id is known only at run time and can't stand in a constant map, so it is
    // exchanged for a fixed one before the record is built.
    if (g_helpHitTestMessage != 0 && id == g_helpHitTestMessage) id = kMsgHelpHitTest;

    WindowMessageRecord record{{window, id, GetWindowObject(window)}, {wParam, lParam, 0}};
    HandlerNode* head = GetHandlerChain(window);
    if (!head) {
        if (TipOpen(ui)) HideTip(ui);
        return 0;
    }
    if (id == WM_NCMOUSEMOVE) {
        if (ui && ui->IsStatusBarInMenuHelp && ui->IsStatusBarInMenuHelp() && ui->SetStatusReady) ui->SetStatusReady();
        if (TipOpen(ui)) {
            bool forTip = IsTipWindow(ui, window);
            HideTip(ui);
            if (forTip) return 0;
        }
    }
    if (id >= WM_MOUSEFIRST && id <= WM_MOUSELAST) {
        // The filter gets the address of the record's wParam, so a change it makes reaches the
        // handlers.
        if (ui && ui->MouseTrackingFilter && ui->MouseTrackingFilter(&record, &record.args.wParam)) return 0;
    } else if (ui && ui->MouseTrackingNotify) {
        ui->MouseTrackingNotify(&record);
    }
    if (IsWindowsKey(record.header.id)) {
        bool shiftOrControl = wParam == VK_SHIFT || wParam == VK_CONTROL;
        // For example, lParam 0x002A0001 gives 0 (first press), 0x402A0001 gives 1 (repeat) and
        // 0xC02A0001 gives 3 (release). Only the repeat skips the feedback refresh.
        DWORD bits = static_cast<DWORD>(lParam) >> 30;  // bit 31 released, bit 30 was down before
        bool autoRepeat = bits == 1;
        if (shiftOrControl && !autoRepeat && ui && ui->RefreshTrackingFeedback) ui->RefreshTrackingFeedback();
        if (TipOpen(ui)) {
            bool forTip = IsTipWindow(ui, window);
            HideTip(ui);
            if (forTip) return 0;
        }
    }
    if (record.header.id == kMsgHelpHitTest) {
        // Here the parameter is the pointer carried in lParam, not the message arguments, and the
        // handler's WORD is the answer. It is sign-extended, so 0xFFFF reaches the sender as -1.
        WORD r = WalkHandlerChain(head, &record.header, reinterpret_cast<void*>(lParam));
        return static_cast<LRESULT>(static_cast<SHORT>(r));
    }
    // The returned WORD is dropped; Windows receives what a handler stored in result, or the
    // initial 0.
    WalkHandlerChain(head, &record.header, &record.args);
    return record.args.result;
}

WORD InitNameIndexHeader(void* block, size_t size) {
    if (!block || size < sizeof(NameIndexHeader)) return ReportError(kErrNullRef, nullptr, 101);
    // Built in a local and copied as bytes, so the block needs no alignment. Fields not set below
    // are zero, and bytes after the header stay as they were.
    NameIndexHeader h{};
    h.root = kNoNode;
    h.freeHead = kNoNode;
    h.pendingKey = kNoNode;
    h.pendingRight = kNoNode;
    h.language = GetUserDefaultLangID();
    std::memcpy(block, &h, sizeof(h));
    return 0;
}
