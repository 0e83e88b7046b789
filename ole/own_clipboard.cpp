#include "ole/own_clipboard.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_services.h"
#include "document/merge/merge_shapes.h"
#include "document/merge/merge_undo.h"
#include "document/file_header.h"
#include "core/component/hresult_map.h"
#include "dialogs/engine/message_boxes.h"
#include "document/transfer_blocks.h"
#include "model/shapes/selection_blocks.h"
#include "ole/clipboard_queries.h"
#include "ole/data_object.h"
#include "platform/kernel/system.h"
#include "platform/user/dialogs/message_box.h"
#include "ole/document_rendering.h"
#include "platform/kernel/memory.h"
#include "platform/com/ole_clipboard.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/edit_commands.h"
#include "shell/documents/transfer_formats.h"

namespace {

constexpr SHORT kLine = 31200;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// What the last copy left: its transfer drawing, the page in it that holds
// the shapes (they start at its origin), where they stood, the page they
// came from, and the data object over the drawing that went on the
// clipboard (held here too, so that the drawing outlives it).
struct Held {
    DocumentRecord* transfer = nullptr;
    WORD kind = 0, index = 0;
    double left = 0, bottom = 0;
    DocumentRecord* source = nullptr;
    WORD sourceKind = 0xFFFF, sourceIndex = 0xFFFF;
    bool cut = false;  // the shapes left their page
    IDataObject* object = nullptr;
} g_held;

// The clipboard still holds the data object of the last copy.
bool OwnDataOnClipboard() { return g_held.object && OleIsCurrentClipboard(g_held.object) == S_OK; }

// What the copy holds: its items (none for a whole page), whether it can be
// linked (a page's whole or one object of it, not cut) and whether it is
// one embedded or linked object of another program.
TransferContent DescribeCopy(const MergeEndpoint& from, bool cut, WORD kind, WORD index, WORD* items) {
    const SelectionHeader* h = SelectionHeaderOf(from.selection);
    *items = h ? h->topItems : 0;
    TransferContent c{from.formatSet, from.objectKind, from.objectIndex, 0, kind, index, 0, false, false, false};
    c.canLink = from.objectKind == kPageType && !cut && *items <= 1;
    if (*items == 1) {
        c.embedded = h->topForeign14 == 1;
        c.linked = h->topForeign12 == 1;
    }
    return c;
}

// The data object of the copy over its transfer drawing; null when out of memory.
IDataObject* MakeCopyDataObject(DocumentRecord* transfer, DocumentRecord* owner, const TransferContent& content,
                                WORD items, DWORD command) {
    DataObjectState state;
    state.rendering = DocumentContentRendering();
    state.selectionCount = items;
    state.commandValue = command;
    InitTransferDataObjectState(&state, transfer, owner, content, kFileVersion4);
    ClearErrorTrace();
    IDataObject* object = CreateContentDataObject(state);  // takes the state's handles
    if (!object) FreeDataObjectState(&state);
    return object;
}

void CloseTransfer(DocumentRecord* transfer) {
    if (!transfer) return;
    transfer->LastWindowClosed();
    transfer->Release();
}

// The last copy's object and drawing let go of.
void DropHeld() {
    if (g_held.object) g_held.object->Release();
    CloseTransfer(g_held.transfer);
    g_held = Held{};
}

// Quitting with the program's data on the clipboard: a few items are
// rendered for other programs at once; a whole page or many items only
// when the user wants them kept.
constexpr WORD kMostItemsKeptSilently = 5;
void KeepOrEmptyAtQuit(IDataObject* data) {
    const WORD items = GetSelectionItemCount(data);
    if (items >= 1 && items <= kMostItemsKeptSilently) {
        OleFlushClipboard();
        return;
    }
    if (AskYesNo(kStrKeepClipboardData) == IDYES) OleFlushClipboard();
    else OleSetClipboard(nullptr);
}

}  // namespace

ErrorCode PutShapesOnOwnClipboard(ActionContext* context, void*, DWORD command) {
    if (!context || !context->document) return Fail(kErrNullRef, __LINE__);
    const MergeServices* s = MergeSvc();
    if (!s->GetActionTarget || !s->GetSelectionExtents) return Fail(kErrMergeServiceMissing, __LINE__);
    BlockRef* object = nullptr;
    BlockRef* selection = nullptr;
    WORD view = 0;
    if (ErrorCode e = s->GetActionTarget(context, &object, &selection, &view)) return Fail(e, __LINE__);
    MergeEndpoint from;
    from.document = context->document;
    from.formatSet = s->GetTransferFormatSet ? s->GetTransferFormatSet(context) : kSetShapes;
    from.objectKind = object->type;
    from.objectIndex = object->id;
    from.view = view;
    from.selection = selection;
    // Where the shapes stand: the transfer page holds them from its origin.
    double r[4] = {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX};
    ErrorCode e = s->GetSelectionExtents(object, selection, view, rsvd_appcb.OLESizeIncludeBlackBits != 0, r);
    ReleaseBlock(&object, nullptr, 0);
    if (e) return Fail(e, __LINE__);
    DocumentRecord* transfer = nullptr;
    WORD kind = 0, index = 0;
    if ((e = BuildTransferDocument(from, &transfer, &kind, &index, r)) != 0) return Fail(e, __LINE__);
    const bool cut = command == kCmdViewCut || command == kCmdStencilCut;
    WORD items = 0;
    const TransferContent content = DescribeCopy(from, cut, kind, index, &items);
    const TransferStamp stamp{static_cast<WORD>(cut ? 1 : 0), GetTickCount()};
    if ((e = WriteTransferBlocks(transfer->root, {from.formatSet, kind, index, 0, kNoTextShape}, &stamp)) != 0) {
        CloseTransfer(transfer);
        return Fail(e, __LINE__);
    }
    IDataObject* data = MakeCopyDataObject(transfer, context->document, content, items, command);
    if (!data) {
        CloseTransfer(transfer);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    // What the clipboard holds now is let go of only once the new object is
    // in its place (so that its drawing outlives the change); a clipboard
    // that cannot be read is left as it was.
    IDataObject* previous = nullptr;
    const HRESULT current = GetOwnClipboardObject(&previous);
    HRESULT hr = current;
    if (SUCCEEDED(current) || current == OLE_E_BLANK || current == CLIPBRD_E_BAD_DATA) hr = OleSetClipboard(data);
    if (previous) previous->Release();
    if (hr != S_OK) {
        data->Release();
        CloseTransfer(transfer);
        return SUCCEEDED(current) || current == OLE_E_BLANK || current == CLIPBRD_E_BAD_DATA
                   ? Fail(HresultToError(hr), __LINE__)
                   : 0;
    }
    DropHeld();
    g_held.transfer = transfer;
    g_held.object = data;
    g_held.kind = kind, g_held.index = index;
    g_held.left = std::fabs(r[0]) == DBL_MAX ? 0 : r[0];
    g_held.bottom = std::fabs(r[2]) == DBL_MAX ? 0 : r[2];
    g_held.source = context->document;
    g_held.sourceKind = from.objectKind, g_held.sourceIndex = from.objectIndex;
    g_held.cut = cut;
    return 0;
}

bool CanPasteOwnShapes(ActionContext* context) {
    if (!context || !context->document || !OwnDataOnClipboard()) return false;
    const MergeServices* s = MergeSvc();
    if (s->GetTransferFormatSet && s->GetTransferFormatSet(context) != kSetShapes) return false;
    BlockRef* object = nullptr;
    BlockRef* selection = nullptr;
    WORD view = 0;
    if (!s->GetActionTarget || s->GetActionTarget(context, &object, &selection, &view) != 0) {
        ClearErrorTrace();
        return false;
    }
    const bool page = object->type == kPageType || object->type == kMasterType;
    ReleaseBlock(&object, nullptr, 0);
    return page;
}

ErrorCode PasteOwnShapes(ActionContext* context, void* record, WORD phase) {
    if (!context || !record) return Fail(kErrNullRef, __LINE__);
    auto* p = static_cast<PasteRecord*>(record);
    if (p->size != sizeof(PasteRecord)) return Fail(kErrBadRecord, __LINE__);
    if (phase == kPhaseRedo) {
        if (ErrorCode e = RedoMergeCommand(&p->storageId, context->document, context->undoUnit)) return Fail(e, __LINE__);
        return 0;
    }
    if (!OwnDataOnClipboard()) return Fail(kErrNothingToPaste, __LINE__);
    MergeEndpoint from, to;
    if (ErrorCode e = MergeTargetOfAction(context, kSetShapes, &to, nullptr)) return Fail(e, __LINE__);
    BlockRef* object = to.object;
    from.document = g_held.transfer;
    from.formatSet = to.formatSet;
    from.objectKind = g_held.kind;
    from.objectIndex = g_held.index;
    // Back where the shapes were copied from; onto the page that still
    // holds them (a copy, not a cut), one paste offset to the right and
    // down, as a duplicate.
    double offset = 0;
    if (!g_held.cut && context->document == g_held.source && object->type == g_held.sourceKind &&
        object->id == g_held.sourceIndex)
        GetPasteOffset(object, &offset);
    ClearErrorTrace();
    MergeResult result;
    ErrorCode e = MergeFragment(from, to, kNoPolicyRow, context->undoUnit, -(g_held.left + offset),
                                -(g_held.bottom - offset), true, &result, nullptr, false, false);
    if (!e) {
        p->format = kSlotShapes;
        p->storageId = result.storageId;
        p->newId = result.primaryId;
        p->secondId = 0xFFFF;
    }
    ReleaseBlock(&object, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode UndoOwnPaste(ActionContext* context, void* record) {
    if (!context || !record) return Fail(kErrNullRef, __LINE__);
    auto* p = static_cast<PasteRecord*>(record);
    if (p->size != sizeof(PasteRecord)) return Fail(kErrBadRecord, __LINE__);
    if (ErrorCode e = UndoMergeCommand(&p->storageId, context->document, context->undoUnit)) return Fail(e, __LINE__);
    return 0;
}

void ReleaseOwnClipboardData(DocumentRecord* document) {
    IDataObject* data = nullptr;
    if (SUCCEEDED(GetOwnClipboardObject(&data)) && data && IsOwnDataObject(data)) {
        if (document && IsDataObjectOfDocument(data, document)) {
            // The copy stays on the clipboard in its own drawing; nothing
            // links to the closed document.
            if (DataObjectState* s = ContentDataObjectState(data); s && s->sourceIsTransferCopy)
                ForgetOwnerDocument(s);
        } else if (!document) {
            KeepOrEmptyAtQuit(data);
        }
    }
    if (data) data->Release();
    if (document && g_held.source == document) g_held.source = nullptr;
    if (!document) DropHeld();
}
