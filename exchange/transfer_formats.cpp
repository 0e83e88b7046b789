#include "exchange/transfer_formats.h"

#include "drawwin/view/view_record.h"
#include "exchange/native_source.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "stencil/stencil_window.h"

namespace {

constexpr SHORT kLine = 31100;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

bool IsEditedText(HWND window) {
    const HWND parent = window ? GetParent(window) : 0;
    const DrawingViewRecord* view = parent ? GetDrawingView(parent) : nullptr;
    return view && view->textEditWindow == window;
}

}  // namespace

WORD GetTransferFormatSet(const ActionContext* context) {
    if (!context || context->source == kSourceAutomation) return kTargetDrawing;
    if (GetStencilWindow(context->commandWindow)) return kTargetStencil;
    if (IsEditedText(context->commandWindow)) return kTargetText;
    return kTargetDrawing;
}

WORD GetImportMode(WORD format) {
    if (format <= kFormatOldStencil) return kImportNative;
    if (format == kFormatLinkSource || format == 13) return kImportLink;
    return kImportPlain;
}

ErrorCode ChooseDropFormat(ActionContext* context, DWORD dataObject, WORD* format, WORD* mode, TransferTarget* target) {
    if (!context || !format || !mode || !target) return Fail(kErrNullRef, __LINE__);
    *target = TransferTarget{};
    target->document = context->document;
    target->formatSet = GetTransferFormatSet(context);
    // This process's own data keeps the format it names, but in a text being
    // edited, where only the text formats count: it offers none of them.
    const WORD own = OwnDataFormat(dataObject);
    if (own == 0xFFFF || target->formatSet == kTargetText) return Fail(kErrNoAcceptableFormat, __LINE__);
    *format = own;
    *mode = GetImportMode(own);
    if (target->formatSet == kTargetStencil) {
        const StencilWindowRecord* w = GetStencilWindow(context->commandWindow);
        target->object = w ? w->masterList : nullptr;
    } else {
        target->object = ActionTargetStore(context);
        target->selection = ActionSelection(context);
        const SelectionHeader* h = target->selection ? SelectionHeaderOf(target->selection) : nullptr;
        target->pageSheet = h ? h->pageSheet : 0;
    }
    if (!target->object) return Fail(kErrNullRef, __LINE__);
    return 0;
}
