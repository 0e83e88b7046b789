/*
 * Passes a drag's data object between windows through a token table kept on the application chain.
 * GetDragDataObject sends the request, the frame's handler gets the object from the source window
 * and files it under its handle, and the caller takes its own reference from the table.
 * NotifyDragSourceWindow must follow each success, because an object can't be handed over again
 * while its token is still filed.
 */
#include "ole/drag_handover.h"

#include <map>

#include "ole/drag_data_object.h"
#include "platform/com/external_lock.h"
#include "shell/actions/handler_chain.h"
#include "stencil/drag/master_drag_drop.h"

namespace {

constexpr SHORT kLine = 0;

// The objects handed over, by token, each with the reference the source gave.
std::map<DWORD, IDataObject*>& Handed() {
    static std::map<DWORD, IDataObject*> handed;
    return handed;
}

}  // namespace

WORD HandOverDragObject(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* ask = static_cast<DragHandOver*>(parameter);
    // Only the frame of this process answers, and only a record of its own size.
    if (record->target != kApplicationChain || !ask || ask->size != sizeof *ask)
        return PassToNextHandler(node, record, parameter);
    ask->token = 0;
    IUnknown* object = nullptr;
    // A refusal is stored in the record while the handler returns 0, so the asker learns of it
    // from the answer field. An object supplied along with a refusal is still released.
    if ((ask->answer = SendObjectMessage(ask->source, kMsgProvideDragObject, &object)) != 0) {
        if (object) object->Release();
        return 0;
    }
    if (!object) return ReportError(kErrDragHandOver, nullptr, kLine + __LINE__);
    IDataObject* data = nullptr;
    if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)))) data = nullptr;
    object->Release();
    const DWORD token = HandleOfDragData(OwnDragData(data));
    if (!token || Handed().count(token)) {
        if (data) data->Release();
        return ReportError(kErrDragHandOver, nullptr, kLine + __LINE__);
    }
    // The table keeps the reference that QueryInterface gave.
    Handed()[token] = data;
    ask->token = token;
    return 0;
}

WORD ReleaseHandedDragObject(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (record->target != kApplicationChain || !parameter) return PassToNextHandler(node, record, parameter);
    const DWORD token = *static_cast<const DWORD*>(parameter);
    const auto it = Handed().find(token);
    if (!token || it == Handed().end()) return ReportError(kErrDragHandOver, nullptr, kLine + __LINE__);
    IDataObject* data = it->second;
    // The entry goes before the object is let go, so a second return of the token, even one made
    // during the release, finds nothing.
    Handed().erase(it);
    CoDisconnectObject(data, 0);
    data->Release();
    return 0;
}

ErrorCode GetDragDataObject(HWND source, IDataObject** out, DWORD* token) {
    if (!out || !token) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = nullptr;
    *token = 0;
    DragHandOver ask{sizeof ask, 0, source, 0};
    SendObjectMessage(kApplicationChain, kMsgHandOverDragObject, &ask);
    // If no handler took the message, answer and token are both still 0, and the lookup below
    // reports the error.
    if (ask.answer) return ask.answer;
    const auto it = Handed().find(ask.token);
    if (!ask.token || it == Handed().end()) return ReportError(kErrDragHandOver, nullptr, kLine + __LINE__);
    *out = it->second;
    (*out)->AddRef();
    *token = ask.token;
    return 0;
}

void NotifyDragSourceWindow(HWND, IDataObject* data, DWORD token) {
    if (data) data->Release();
    // There is no result to pass a failure on with, so its error trace is cleared here.
    if (SendObjectMessage(kApplicationChain, kMsgReleaseDragObject, &token) != 0) ClearErrorTrace();
}
