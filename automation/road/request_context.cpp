/*
 * Keeps the table of request contexts by handle and works out, for a request, which window and
 * which target it acts on. A context's own target wins; without one, the context's window, or else
 * the active window, is asked for its target. Setting a target opens the object and keeps it until
 * the target is cleared, and a selection over that object is made on demand and goes with it. Mask
 * tests read the same state, and the going message drops windows and targets that are about to
 * vanish. Documents travel in requests as handles, which are turned back into records here.
 */
#include "automation/road/request_context.h"

#include <cstring>
#include <map>

#include "automation/road/document_walks.h"
#include "automation/road/request_records.h"
#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "document/document_table.h"
#include "document/documents/document_record.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/shell_services.h"

namespace {
const AutomationHostServices* g_host = nullptr;
// Owns the contexts. A handle is looked up here as a plain key and not turned into an address, so
// an unknown or released one is merely a miss.
std::map<DWORD, std::unique_ptr<RequestContext>> g_contexts;
// One handle per document, kept so that repeated requests for a document see the same number and
// it can be compared with message data.
std::map<DocumentRecord*, DWORD> g_documentRefs;

constexpr DWORD kMsgTargetsGoing = 2201;

// Index 0xFFFF asks for the container of that kind, any other index for an item in it. A document
// always takes the block type, even with 0xFFFF.
WORD ContainerOrSheetType(WORD kind, WORD index, WORD* type) {
    return index == 0xFFFF && kind != kContainerDocument ? ContainerTypeFromKind(kind, type)
                                                         : BlockTypeFromKind(kind, type);
}

WORD WindowKindOf(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    return window && w && w->GetWindowKind ? w->GetWindowKind(window) : 0;
}

// The target the window answers to 2150, described.
bool WindowTarget(HWND window, RequestTarget* out) {
    // Zeroed first, so a window that returns success without filling in the record still counts as
    // having no target.
    DWORD record[10] = {};
    if (!window || SendObjectMessage(window, kMsgGetTargetRecord, record) || !record[0]) return false;
    const DocumentServices* d = Documents();
    RequestTarget t;
    t.object = record[0];
    t.document = d && d->DocumentOfObject ? d->DocumentOfObject(t.object) : nullptr;
    WORD type = 0, index = 0xFFFF;
    if (d && d->GetObjectTypeAndIndex && d->GetObjectTypeAndIndex(t.object, &type, &index) == 0) {
        if (KindFromBlockType(type, &t.kind)) {
            // Requests name pages and masters by id; the window's object answers its order.
            t.index = t.kind == kContainerDocument ? 0 : ItemIdOfIndex(t.document, t.kind, index);
            // The shape is the low word of the second entry: 0x00050003 gives 3.
            t.shapeIndex = static_cast<WORD>(record[1] & 0xFFFF);
        } else if (KindFromContainerType(type, &t.kind)) {
            t.index = 0xFFFF;
        }
    }
    *out = t;
    // An object whose type matches neither table is still a target; its kind stays 0 and its index
    // 0xFFFF.
    return true;
}
}  // namespace

PLEXA_SERVICE_TABLE(AutomationHostServices, g_host);

void RegisterAutomationHostServices(const AutomationHostServices* services) { g_host = services; }
const AutomationHostServices* AutomationHost() { return g_host; }

DWORD MakeRequestContext(WORD sessionId) {
    auto context = std::make_unique<RequestContext>();
    context->sessionId = sessionId;
    context->strings = std::make_unique<ActionBlock>();
    context->strings->type = kResultBlockType;
    context->handle = AddressToTypedHandle32(context.get(), AddressKind::RequestContext);
    context->stringsHandle = AddressToHandle32(context->strings.get());
    // Both handles are needed; if either is missing, both are given back and the local pointer
    // frees the context and its strings.
    if (!context->handle || !context->stringsHandle) {
        ReleaseHandle32(context->handle);
        ReleaseHandle32(context->stringsHandle);
        return 0;
    }
    // Copied before the move below empties the local pointer. The move leaves the context at its
    // address, so the handle made from that address still holds.
    DWORD handle = context->handle;
    g_contexts[handle] = std::move(context);
    return handle;
}

void ReleaseRequestContext(DWORD handle) {
    auto it = g_contexts.find(handle);
    if (it == g_contexts.end()) return;
    // The target goes first, while the context that holds its object and selection still exists.
    ClearContextTarget(it->second.get());
    ReleaseHandle32(it->second->stringsHandle);
    ReleaseHandle32(handle);  // the key, which no request can write over
    g_contexts.erase(it);
}

RequestContext* FindRequestContext(DWORD handle) {
    auto it = handle ? g_contexts.find(handle) : g_contexts.end();
    return it == g_contexts.end() ? nullptr : it->second.get();
}

// A null context is allowed and means the program's active window; 0 when there is none either.
HWND ContextWindow(const RequestContext* context) {
    if (context && context->window) return context->window;
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetActiveWindow ? w->GetActiveWindow() : 0;
}

bool ContextTarget(const RequestContext* context, RequestTarget* out) {
    if (context && context->target.object) {
        *out = context->target;
        return true;
    }
    return WindowTarget(ContextWindow(context), out);
}

void ClearContextTarget(RequestContext* context) {
    if (!context || !context->target.object) return;
    // The selection lies over the object's store, so it is deleted before the object is released.
    if (BlockRef* selection = ContextSelection(context, false)) {
        ReleaseHandle32(context->target.selection);
        DeleteSelection(&selection);
    }
    const DocumentServices* d = Documents();
    if (d && d->ReleaseObject) d->ReleaseObject(context->target.object);
    context->target = RequestTarget{};
}

BlockRef* ContextSelection(RequestContext* context, bool make) {
    if (!context || !context->target.object) return nullptr;
    RequestTarget& t = context->target;
    // An existing selection is returned whether or not the caller asked to make one; the flag
    // matters just for the first call.
    if (t.selection) return static_cast<BlockRef*>(Handle32ToAddress(t.selection));
    // Only over a page's or master's store of a document kept in a store.
    if (!make || !t.document || !t.document->pageList || (t.kind != kContainerPage && t.kind != kContainerMaster) ||
        t.index == 0xFFFF)
        return nullptr;
    BlockRef* store = ObjectOfHandle(t.object);
    BlockRef* selection = nullptr;
    // Over the group the target is aimed at (where new shapes go), else the top level.
    const WORD level = t.shapeIndex == 0xFFFF ? WORD{0} : t.shapeIndex;
    if (!store || CreateSelection(nullptr, &selection, store, level) || !selection) return nullptr;
    t.selection = AddressToHandle32(selection);
    if (!t.selection) {
        DeleteSelection(&selection);
        return nullptr;
    }
    return selection;
}

WORD SetContextTarget(RequestContext* context, DocumentRecord* document, WORD kind, WORD index, WORD shapeIndex) {
    if (!context) return kErrReqNoTarget;
    if (!document) {
        ClearContextTarget(context);
        return 0;
    }
    const RequestTarget& t = context->target;
    // Setting the same target again returns early, which keeps the open object and, above all, the
    // selection already made on it.
    if (t.object && t.document == document && t.kind == kind && t.index == index && t.shapeIndex == shapeIndex)
        return 0;
    WORD type = 0;
    if (WORD e = ContainerOrSheetType(kind, index, &type)) return e;
    const DocumentServices* d = Documents();
    ObjectHandle object = 0;
    // The document's services open pages and masters by their order.
    WORD open = kind == kContainerDocument ? 0xFFFF : index == 0xFFFF ? index : ItemIndexOfId(document, kind, index);
    if (open == 0xFFFF && index != 0xFFFF && kind != kContainerDocument) {
        // A list that keeps its items without order indexes (a drawing read
        // from a file): the item is opened by its id.
        BlockRef* part = nullptr;
        // When the opened block yields no handle, nothing could release it later, so it is
        // released here and the object stays 0.
        if (OpenDocumentObject(document, type, index, &part) == 0 && part && !(object = HandleOfObject(part)))
            ReleaseBlock(&part, nullptr, 0);
    } else if (d && d->OpenDocumentObject && d->OpenDocumentObject(document, type, open, &object)) {
        // A failed call may have written something to the object; zeroing it lets the one test
        // below cover both ways of opening.
        object = 0;
    }
    if (!object) return index == 0xFFFF ? kErrReqContainer : kErrReqContainerIndex;
    // The old target is dropped once the new object is open, so a request that fails leaves the
    // earlier target and its selection in place.
    ClearContextTarget(context);
    context->target = RequestTarget{object, document, kind, index, index == 0xFFFF ? WORD{0xFFFF} : shapeIndex};
    return 0;
}

// Groups of bits must all hold, while bits within the window kind group or the page and master
// group are alternatives. Mask 0x000E needs a window whose kind is 7 or 4. The two extremes,
// 0xFFFF and 0, are decided before any state is read.
bool TestContextMask(DWORD handle, WORD mask) {
    if (mask == 0xFFFF) return true;
    if (mask == 0) return false;
    const RequestContext* context = FindRequestContext(handle);
    HWND window = ContextWindow(context);
    if ((mask & 0x0002) && !window) return false;
    if (mask & 0x003C) {
        static constexpr WORD kKinds[][2] = {{0x0004, 7}, {0x0008, 4}, {0x0010, 5}, {0x0020, 6}};
        WORD kind = WindowKindOf(window);
        bool any = false;
        for (const auto& k : kKinds) any = any || ((mask & k[0]) && kind == k[1]);
        if (!any) return false;
    }
    // The context's own target serves as the operand; otherwise the window is asked, except one of
    // kind 6.
    if (mask & 0x0200) {
        ObjectHandle operand = 0;
        if (context && context->target.object)
            operand = context->target.object;
        else if (window && WindowKindOf(window) != 6)
            SendObjectMessage(window, kMsgGetOperand, &operand);
        if (!operand) return false;
    }
    // Bit 0x0040 has no test of its own below: it asks just that some target exists.
    if (mask & 0x01C1) {
        RequestTarget t;
        if (!ContextTarget(context, &t)) return false;
        if ((mask & 0x0001) && !t.document) return false;
        if ((mask & 0x0180) && !(((mask & 0x0080) && t.kind == kContainerPage) ||
                                 ((mask & 0x0100) && t.kind == kContainerMaster)))
            return false;
    }
    return true;
}

void ContextMessage(DWORD handle, DWORD message, DWORD data) {
    RequestContext* context = FindRequestContext(handle);
    if (!context || message != kMsgTargetsGoing) return;
    // The data is compared both as a window and as a document handle. With the window cleared,
    // later requests fall back to the active window.
    if (context->window && static_cast<DWORD>(context->window) == data) context->window = 0;
    const RequestTarget& t = context->target;
    if (t.object && t.document && DocumentRefOf(t.document) == data) ClearContextTarget(context);
}

DWORD DocumentRefOf(DocumentRecord* document) {
    if (!document) return 0;
    // A reference into the map, so a new handle is stored in place; if making one failed, the
    // entry stays 0 and the next call tries again.
    DWORD& ref = g_documentRefs[document];
    if (!ref) ref = AddressToHandle32(document);
    return ref;
}

DocumentRecord* DocumentOfRef(DWORD ref) {
    // Entries outlast their documents in this map, so a match is checked against the open
    // documents before its record is handed out.
    for (const auto& [document, handle] : g_documentRefs)
        if (handle == ref) return IsOpenDocument(document) ? document : nullptr;
    return nullptr;
}
