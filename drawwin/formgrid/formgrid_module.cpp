/*
 * Startup work and window opening for the Formgrid share this code. Two startup messages pass
 * through the module's node: one registers the block types, the other joins each command handler
 * to the shared command chains, and both go on to the next handler. Afterwards Show Formgrid
 * reduces the current selection to one sheet id, takes the document from the selection's store and
 * asks for a view window. The creator below works from a store type and id instead, opening the
 * object itself and releasing it once the window call returns.
 */
#include "drawwin/formgrid/formgrid_module.h"

#include <cstring>
#include <iterator>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/windows/document_windows.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

// The 0xFFFF row ends the list for readers that walk it. FormgridBlockTypes takes one off the
// array size, so these five rows are reported as four and the end row is never counted as a type.
const TypeDescriptor kTypes[] = {
    {kFormgridStateType, 0, 0, 8, 0, "Formgrid state", nullptr},
    {kFormgridSectionType, 0, 0, 2, 0, "Formgrid section", nullptr},
    {kFormgridLineType, 0, 0, 2, 0, "Formgrid line", nullptr},
    {kFormgridCellType, 0, 0, 8, 0, "Formgrid cell", nullptr},
    {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
};

// Several ids may share a handler: FormgridKeyCommand serves eight of them, so such a handler has
// to tell from its context which command is running. A row added or removed here must be matched
// in the size check below.
CommandTableRecord g_commands[] = {
    {kCmdShowFormgrid, &ShowFormgridCommand},
    {kCmdCollapseSection, &FormgridSectionCommand},
    {kCmdExpandSection, &FormgridSectionCommand},
    {kCmdSelectCell, &FormgridSelectCellCommand},
    {kCmdDeselectCell, &FormgridDeselectCellCommand},
    {kCmdCellUp, &FormgridKeyCommand},
    {kCmdCellDown, &FormgridKeyCommand},
    {kCmdCellLeft, &FormgridKeyCommand},
    {kCmdCellRight, &FormgridKeyCommand},
    {kCmdCellHome, &FormgridKeyCommand},
    {kCmdCellEnd, &FormgridKeyCommand},
    {kCmdCellPageUp, &FormgridKeyCommand},
    {kCmdCellPageDown, &FormgridKeyCommand},
    {kCmdCellTab, &FormgridTabCommand},
    {kCmdShowValues, &FormgridDisplayCommand},
    {kCmdShowFormulas, &FormgridDisplayCommand},
    {kCmdValueFormula, &FormgridDisplayCommand},
    {kCmdShowSections, &FormgridShowSectionsCommand},
    {kCmdAddSection, &FormgridAddSectionCommand},
    {kCmdDeleteSection, &FormgridDeleteSectionCommand},
    {kCmdInsertRow, &FormgridInsertRowCommand},
    {kCmdInsertRowAfter, &FormgridInsertRowCommand},
    {kCmdDeleteRow, &FormgridDeleteRowCommand},
    {kCmdChangeRowType, &FormgridChangeRowTypeCommand},
    {kCmdShapeAction, &FormgridShapeActionCommand},
    {kCmdFormgridDuplicate, &FormgridDisabledCommand},
    {kCmdFormgridSelectAll, &FormgridDisabledCommand},
    {kCmdCancelChange, &FormgridCancelCommand},
    {kCmdAcceptFormula, &FormgridAcceptCommand},
    {kCmdSetFormula, &FormgridSetFormulaCommand},
    {kCmdPasteName, &FormgridPasteTextCommand},
    {kCmdPasteFunction, &FormgridPasteTextCommand},
    {kCmdFormgridCut, &FormgridClipboardCommand},
    {kCmdFormgridCopy, &FormgridClipboardCommand},
    {kCmdFormgridPaste, &FormgridClipboardCommand},
    {kCmdFormgridClear, &FormgridClipboardCommand},
};
static_assert(std::size(g_commands) == 36);

// Passing the message on after registering lets the later handlers in the chain take part in the
// same startup step.
WORD TypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    DWORD n = 0;
    const TypeDescriptor* types = FormgridBlockTypes(&n);
    RegisterBlockTypes(types, n);
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}

WORD CommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    for (const CommandTableRecord& r : g_commands)
        if (r.handler) JoinSharedFormgridCommand(r.id, r.handler);
    JoinRemoveFromGroupHandlers();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kModuleMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &TypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandsStep),
    MapEnd(),
};

// The first shape met depth first below the level that is not an opened group.
bool FirstShapeBelow(BlockRef* level, WORD* sheet, int depth) {
    // The outer call passes 0, so levels 0 to 64 are searched. A deeper branch counts as holding
    // no shape, and the search goes on with the next sibling one level up.
    if (depth > 64) return false;
    // The loop has no count to stop at: it ends when opening index i fails or yields no child.
    // Running off the end is the normal way out, so the error it leaves is cleared.
    for (WORD i = 0;; ++i) {
        BlockRef* child = nullptr;
        if (OpenBlockByIndex(level, &child, i, 0) != 0 || !child) {
            ClearErrorTrace();
            return false;
        }
        const SelectionItem* item = SelectionItemOf(child);
        bool found = false;
        if (item) {
            WORD count = 0;
            DWORD plain = 0, ordered = 0, total = 0;
            CountChildBlocks(child, 0xFFFF, &plain, &ordered, &total);
            (void)count;
            // Both conditions are needed. An item with sheetType 71 but no child blocks is taken
            // as a shape itself, and so is an item that has children but another sheetType; just
            // the combination is searched inside.
            const bool opened = total > 0 && item->sheetType == 71;
            if (!opened) {
                *sheet = item->sheet;
                found = true;
            } else {
                // An opened group without a usable shape leaves found false, so the loop moves on
                // to the group's next sibling.
                found = FirstShapeBelow(child, sheet, depth + 1);
            }
        }
        // Released before the result is tested, so the child is let go whether the search stops
        // here or continues. The sheet id has already been copied out by then.
        ReleaseBlock(&child, nullptr, 0);
        if (found) return true;
    }
}

}  // namespace

HandlerNode* CreateFormgridModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kModuleMap); }

const TypeDescriptor* FormgridBlockTypes(DWORD* count) {
    *count = static_cast<DWORD>(std::size(kTypes) - 1);
    return kTypes;
}

const CommandTableRecord* FormgridCommandTable(int* count) {
    *count = static_cast<int>(std::size(g_commands));
    return g_commands;
}

bool FormgridSheetOfSelection(BlockRef* selection, WORD* sheet) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    // 0xFFFF stands for no primary shape. It is set beforehand so that a lookup that writes
    // nothing falls through to the depth-first search, and the trace is cleared because that is an
    // ordinary case.
    WORD primary = 0xFFFF, type = 0, kind = 0;
    GetPrimarySelectionItem(selection, &primary, &type, &kind);
    ClearErrorTrace();
    if (primary != 0xFFFF) {
        *sheet = primary;
        return true;
    }
    if (FirstShapeBelow(selection, sheet, 0)) return true;
    *sheet = h->pageSheet;
    return true;
}

WORD ShowFormgridCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, 6, 1, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    // A negative GetKeyState means the key is down. With Ctrl and Shift both held the debug
    // command runs instead; automation calls skip the test, since keys that happen to be down have
    // nothing to do with them.
    if (context->source != kSourceAutomation && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0)
        return RunCommand(context->commandWindow, kCmdSheetDebug, nullptr);
    auto* selection = static_cast<BlockRef*>(Handle32ToAddress(context->operand));
    HWND opened = 0;
    WORD sheet = 0;
    // Without a selection or a document nothing is opened and the command still succeeds; the
    // caller sees this as a window handle of 0 in the reply.
    if (selection && FormgridSheetOfSelection(selection, &sheet)) {
        BlockRef* store = SelectionStore(selection);
        DocumentRecord* document = store ? DocumentOfObject(store) : nullptr;
        if (document) {
            const ErrorCode e =
                OpenViewWindow(document, kViewTypeFormgrid, false, store->type, store->id, sheet, nullptr, 0, &opened);
            if (e) return Fail(e, __LINE__);
        }
    }
    if (parameter) {
        // The reply is six packed bytes: a WORD holding the size 6, then the window as a DWORD at
        // offset 2. Window 0x00012345 gives 06 00 45 23 01 00. The copies go through memcpy
        // because the DWORD is not on a four-byte boundary.
        BYTE* out = static_cast<BYTE*>(parameter);
        const WORD size = 6;
        const DWORD window = opened;
        std::memcpy(out, &size, 2);
        std::memcpy(out + 2, &window, 4);
    }
    return 0;
}

ErrorCode CreateFormgridViewWindow(DocumentRecord* document, bool placedElsewhere, WORD storeType, WORD storeId,
                                   WORD sheetId, HWND* out) {
    *out = 0;
    BlockRef* store = nullptr;
    ErrorCode e = OpenDocumentObject(document, storeType, storeId, &store);
    if (e) return e;
    // The store reference lasts just for this call and is released on success and failure alike,
    // so the result is kept in e until after the release.
    e = CreateFormgridWindow(document, store, sheetId, placedElsewhere, out);
    ReleaseBlock(&store, nullptr, 0);
    return e;
}
