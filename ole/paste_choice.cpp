/*
 * Offers the user the formats that both the clipboard's data and the target accept, and records
 * the choice for the paste command. The data object is probed for links, embeddings and native
 * formats, and the answers shape the list that fills the dialog's entries. The list and the data
 * object must both last until the dialog has closed and the choice has been read.
 */
#include "ole/paste_choice.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "ole/own_clipboard.h"
#include "platform/com/ole_clipboard.h"
#include "platform/comdlg/paste_choice_dialog.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/edit_commands.h"
#include "shell/documents/transfer_formats.h"

namespace {

// Asks only whether the format could be had, without rendering it. The format block is used
// unchecked, so RunPasteSpecialDialog makes sure of it first.
bool Offers(IDataObject* data, int slot, DWORD tymed) {
    const TransferFormatBlock* b = GetTransferFormats();
    FORMATETC f{b->slots[slot], nullptr, DVASPECT_CONTENT, -1, tymed};
    return data->QueryGetData(&f) == S_OK;
}

bool OffersNative(IDataObject* data) {
    // One native format is enough, so the search ends at the first slot offered.
    for (int slot = 0; slot < kNativeSlotCount; ++slot)
        if (Offers(data, slot, TYMED_HGLOBAL)) return true;
    return false;
}

}  // namespace

bool RunPasteSpecialDialog(ActionContext* context, void* record) {
    if (!context || !record || !GetTransferFormats()) return false;
    const EditBodyServices* bodies = EditBodies();
    // Without the service the target counts as format set 0.
    const WORD set = bodies && bodies->GetTransferFormatSet ? bodies->GetTransferFormatSet(context) : WORD{0};
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data) return false;
    // What the target accepts of what this data can be.
    const bool links = Offers(data, kSlotLinkSource, TYMED_ISTREAM);
    // Either format makes an embedding possible, and both are asked for as storages.
    const bool embedded = Offers(data, kSlotEmbeddedObject, TYMED_ISTORAGE) || Offers(data, kSlotEmbedSource, TYMED_ISTORAGE);
    HGLOBAL list = 0;
    void* locked = nullptr;
    WORD count = 0;
    if (BuildTransferFormatList(set, true, links, embedded, OffersNative(data), true, &list, &locked, &count) != 0) {
        data->Release();
        return false;
    }
    std::vector<OLEUIPASTEENTRYA> entries(count);
    const auto* accepted = static_cast<const PasteEntry*>(locked);
    for (WORD i = 0; i < count; ++i) {
        // The entries borrow their strings from the locked list, which is why it is freed only
        // after the dialog.
        entries[i].fmtetc = accepted[i].format;
        entries[i].lpstrFormatName = accepted[i].formatName;
        entries[i].lpstrResultText = accepted[i].resultText;
        entries[i].dwFlags = accepted[i].flags;
    }
    OLEUIPASTESPECIALA dialog{};
    dialog.cbStruct = sizeof dialog;
    dialog.hWndOwner = App().frameWindow;
    dialog.hInstance = static_cast<HINSTANCE>(rsvd_appcb.ResourceModule);
    dialog.lpszTemplate = "PXPASTESPECIAL";
    dialog.lpSrcDataObj = data;
    dialog.arrPasteEntries = entries.data();
    dialog.cPasteEntries = count;
    DWORD outcome = 0;
    // An empty list shows no dialog and leaves outcome 0, so nothing is reported. The index is
    // checked before it is used on entries.
    const bool chosen = count && RunCommonDialog(kCommonPasteSpecial, &outcome, &dialog, true) &&
                        dialog.nSelectedIndex >= 0 && dialog.nSelectedIndex < count;
    if (chosen) {
        auto* paste = static_cast<PasteRecord*>(record);
        paste->size = sizeof *paste;
        // The record takes the program's own format index, not the clipboard format number; its
        // other fields stay as the caller left them.
        paste->format = GetFormatIndex(entries[dialog.nSelectedIndex].fmtetc.cfFormat);
    } else if (outcome) {
        ReportError(GetCommonDialogError(outcome), nullptr, __LINE__);
    }
    FreeGlobalHandle(&list, &locked);
    data->Release();
    return chosen;
}
