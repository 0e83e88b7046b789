/*
 * Switches a drawing view between drawing and print preview, and moves its current tile across the
 * page and on to the neighbouring pages. PrintPreviewCommand and TileCommand dispatch on the
 * action's phase, find the view and hand over to TogglePrintPreview, MoveTile or RestoreTile. Tile
 * moves write the new place to the view through SetTile and then settle at the Single Tile zoom;
 * at the Whole Page zoom the same commands turn pages instead. Undo works from the TileParams that
 * MoveTile fills. While the program runs in place, preview goes to the container through the
 * registered services.
 */
#include "drawwin/rulers/print_preview.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/base/service_tables.h"
#include "document/commands/page_navigation.h"
#include "document/documents/document_record.h"
#include "drawwin/rulers/tile_tool.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "render/page_tiling.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 0;
constexpr INT kFarMove = 100;  // row and column moves that reach the last tile

const PreviewServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(PreviewServices, g_services);

// The page shown (its block's directory entry), to tell whether a page command moved the view.
uintptr_t PageKey(const DrawingViewRecord* view) {
    const BlockRef* p = view->shownSheetRef;
    // Only compared for equality; a view without a page gives 0.
    return p ? reinterpret_cast<uintptr_t>(p->entry) : 0;
}

// A page command in the action's phase, or as a view command without one.
ErrorCode RunPageCommand(ActionContext* context, WORD id) {
    // A redo also runs the page command's do phase; only an undo is passed on as it is.
    if (context) return CallCommandHandler(context, id, context->phase == kPhaseUndo ? kPhaseUndo : kPhaseDo, nullptr);
    return ExecuteViewCommand(id);
}

// Callers give either a tile index with no moves, or -1 with row and column moves. The tile fields
// on the view are written only on success, so they keep their old values when the move fails.
ErrorCode SetTile(DrawingViewRecord* view, INT index, INT rows, INT columns) {
    INT i = 0, r = 0, c = 0;
    if (ErrorCode e = MoveCurrentTile(&view->render, view->shownSheetRef, view->shownSheetId, index, rows, columns, &i,
                                      &r, &c))
        return ReportError(e, nullptr, kLine + __LINE__);
    view->tileIndex = i, view->tileRow = r, view->tileColumn = c;
    return 0;
}

// Ends a move on a single tile: Single Tile runs unless nothing moved at that zoom already.
ErrorCode EndOnSingleTile(ActionContext* context, DrawingViewRecord* view, bool moved) {
    if (!moved && view->setZoom == kZoomSingleTile) return 0;
    // Run in the do phase even when RestoreTile calls it during an undo.
    if (context) return CallCommandHandler(context, kCmdZoomSingleTile, kPhaseDo, nullptr);
    return ExecuteMenuCommand(view->viewWindow, kCmdZoomSingleTile);
}

bool IsMaximisedActiveChild() {
    // Stays FALSE when there is no MDI client window, as then nothing writes to it.
    BOOL maximised = FALSE;
    if (App().mdiClientWindow) SendMessageA(App().mdiClientWindow, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
    return maximised != FALSE;
}

TileMove MoveOfCommand(WORD id) {
    switch (id) {
    case kCmdPreviousTile: return kTilePrevious;
    case kCmdNextTile: return kTileNext;
    case kCmdFirstTile: return kTileFirst;
    default: return kTileLast;
    }
}

// At the Whole Page zoom up and left turn back a page, down and right turn forward.
WORD PageCommandOfMove(TileMove op) {
    switch (op) {
    case kTileFirst: return kCmdFirstPage;
    case kTileLast: return kCmdLastPage;
    case kTilePrevious:
    case kTileUp:
    case kTileLeft: return kCmdPreviousPage;
    default: return kCmdNextPage;
    }
}

bool InPlace() { return App().inPlaceSession != nullptr; }

// A drawing view of the command's window that may preview: a page sheet of a document not embedded.
DrawingViewRecord* PreviewableView(ActionContext* context) {
    HWND window = context ? context->commandWindow : 0;
    DrawingViewRecord* view = IsDrawingViewWindow(window) ? GetDrawingView(window) : nullptr;
    if (!view || view->shownSheetId != 0 || !view->shownSheetRef) return nullptr;
    if (view->doc.document && view->doc.document->embedded) return nullptr;
    return view;
}

}  // namespace

// Keeps only the pointer, so the table must outlive its use; null takes the services away, and the
// callers here test for that.
void RegisterPreviewServices(const PreviewServices* services) { g_services = services; }

bool IsTileParamsSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(TileParams)) return false;
    TileParams p;
    // Copied out because the bytes may lie at any alignment. Bytes past the record are ignored,
    // and -1 is the lowest index, row or column let through.
    std::memcpy(&p, bytes, sizeof p);
    return p.size == sizeof p && p.index >= -1 && p.row >= -1 && p.column >= -1;
}

ErrorCode TogglePrintPreview(ActionContext* context, DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    view->printPreview = !view->printPreview;
    // Passes the state being left: false on entering preview, true on leaving.
    if (g_services && g_services->NotifyChildPreview) g_services->NotifyChildPreview(view->viewWindow, !view->printPreview);
    const HWND frame = GetMdiFrameOfView(view->viewWindow);
    ErrorCode e = 0;
    if (view->printPreview) {
        ClearSelection(view, 0);
        view->toolMode = kToolBitTile;
        e = InstallTool(view);
        if (!e) e = SetTile(view, 0, 0, 0);
        SetWindowMenuSet(view->viewWindow, kMenuSetPreview);
        // Has to be read before the maximise message below, which would make it true each time;
        // leaving preview uses it to decide on restoring the window.
        view->previewWasMaximised = IsMaximisedActiveChild();
        if (!view->previewWasMaximised && frame && App().mdiClientWindow)
            SendMessageA(App().mdiClientWindow, WM_MDIMAXIMIZE, frame, 0);
    } else {
        SetWindowMenuSet(view->viewWindow, kMenuSetDrawing);
        // Restores only a window that was not maximised before preview and is maximised now.
        if (IsMaximisedActiveChild() && !view->previewWasMaximised && frame && App().mdiClientWindow)
            SendMessageA(App().mdiClientWindow, WM_MDIRESTORE, frame, 0);
        view->toolMode = kToolBitPointer;
        e = InstallTool(view);
        ClearStatusPanes();
    }
    // Both directions end at the Whole Page zoom, but only with a context and when the steps above
    // gave no error.
    if (!e && context) e = CallCommandHandler(context, kCmdZoomWholePage, kPhaseDo, nullptr);
    RefreshBarsAtIdle();
    return e;
}

ErrorCode MoveTile(ActionContext* context, TileParams* operand, DrawingViewRecord* view, TileMove op) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // The undo record takes the position before anything moves.
    if (operand) *operand = TileParams{sizeof(TileParams), view->tileIndex, view->tileRow, view->tileColumn};
    HideGlueHighlight(view);
    // Kept from before the move to tell below whether the page or tile changed; the page commands'
    // own results are not always looked at.
    const uintptr_t page = PageKey(view);
    const INT tile = view->tileIndex;
    ErrorCode e = 0;
    if (view->setZoom != kZoomWholePage) {
        switch (op) {
        case kTileFirst:
            if (!(e = RunPageCommand(context, kCmdFirstPage))) e = SetTile(view, 0, 0, 0);
            break;
        case kTileLast:
            if (!(e = RunPageCommand(context, kCmdLastPage))) e = SetTile(view, -1, kFarMove, kFarMove);
            break;
        case kTilePrevious:
            if (view->tileIndex == 0) {
                // On tile 0 the move crosses to the previous page and lands on its last tile. If
                // no page command moved the view, the key stays the same and the tile is left
                // alone.
                RunPageCommand(context, kCmdPreviousPage);
                if (PageKey(view) != page) e = SetTile(view, -1, kFarMove, kFarMove);
            } else {
                e = SetTile(view, view->tileIndex - 1, 0, 0);
            }
            break;
        case kTileNext:
            e = SetTile(view, view->tileIndex + 1, 0, 0);
            // An unchanged index means there was no further tile. With tiles 0 to 3, asking for 4
            // from 3 leaves 3, so the next page is shown from tile 0.
            if (!e && view->tileIndex == tile) {
                RunPageCommand(context, kCmdNextPage);
                if (PageKey(view) != page) e = SetTile(view, 0, 0, 0);
            }
            break;
        // Row and column moves stay on the page: no page command runs at its edge.
        case kTileUp: e = SetTile(view, -1, -1, 0); break;
        case kTileDown: e = SetTile(view, -1, 1, 0); break;
        case kTileLeft: e = SetTile(view, -1, 0, -1); break;
        case kTileRight: e = SetTile(view, -1, 0, 1); break;
        }
        if (!e) e = EndOnSingleTile(context, view, view->tileIndex != tile || PageKey(view) != page);
    } else {
        RunPageCommand(context, PageCommandOfMove(op));
        e = SetTile(view, 0, 0, 0);
    }
    ShowTileFeedback(view, true);
    if (PageKey(view) == page && view->tileIndex == tile) MessageBeep(static_cast<UINT>(-1));
    return e;
}

ErrorCode RestoreTile(ActionContext* context, const TileParams* operand, DrawingViewRecord* view, TileMove op) {
    if (!operand) return 65535;
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    ErrorCode e = 0;
    if (view->setZoom != kZoomWholePage) {
        const bool pageCommand = op == kTileFirst || op == kTileLast ||
                                 ((op == kTilePrevious || op == kTileNext) && view->tileIndex == 0);
        // With an undo context this runs the page command's undo, and it comes first so that the
        // recorded index is then applied to the page brought back.
        if (pageCommand) RunPageCommand(context, PageCommandOfMove(op));
        const INT rows = op == kTileUp ? 1 : op == kTileDown ? -1 : 0;
        const INT columns = op == kTileLeft ? 1 : op == kTileRight ? -1 : 0;
        e = rows || columns ? SetTile(view, -1, rows, columns) : SetTile(view, operand->index, 0, 0);
        if (!e) e = EndOnSingleTile(context, view, true);
    } else {
        RunPageCommand(context, PageCommandOfMove(op));
        e = SetTile(view, 0, 0, 0);
    }
    ShowTileFeedback(view, true);
    return e;
}

WORD PrintPreviewCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    switch (context->phase) {
    case kPhaseDo:
        if (InPlace()) {
            // A container that offers no refusal service counts as refusing.
            if (!g_services || !g_services->ContainerRefusesPreview || g_services->ContainerRefusesPreview()) {
                MessageBeep(static_cast<UINT>(-1));
                return 0;
            }
            return g_services->ContainerPrintPreview ? g_services->ContainerPrintPreview() : 0;
        }
        if (DrawingViewRecord* view = PreviewableView(context)) return TogglePrintPreview(context, view);
        return 0;
    case kPhaseDescribe:
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->level = kLevelWindow;
        }
        return 0;
    case kPhaseEnable:
        if (parameter) {
            WORD state = 0;
            if (InPlace()) {
                // The same test as in the do phase, so in place the command is enabled only when
                // running it would not beep.
                state = g_services && g_services->ContainerRefusesPreview && !g_services->ContainerRefusesPreview()
                            ? kStateEnabled
                            : 0;
            } else if (DrawingViewRecord* view = PreviewableView(context)) {
                state = view->printPreview ? (kStateEnabled | kStateChecked) : kStateEnabled;
            }
            static_cast<PhaseStateRecord*>(parameter)->state = state;
        }
        return 0;
    default: return 0;
    }
}

WORD TileCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const TileMove op = MoveOfCommand(context->commandId);
    HWND window = context->commandWindow;
    DrawingViewRecord* view = IsDrawingViewWindow(window) ? GetDrawingView(window) : nullptr;
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo:
        // A redo fills the undo record again from the current position.
        return MoveTile(context, static_cast<TileParams*>(parameter), view, op);
    case kPhaseUndo: {
        if (!IsTileParamsSound(parameter, sizeof(TileParams))) return 65535;
        TileParams p;
        std::memcpy(&p, parameter, sizeof p);
        return RestoreTile(context, &p, view, op);
    }
    case kPhaseDescribe:
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->level = kLevelWindow;
            p->parameterSize = sizeof(TileParams);
        }
        return 0;
    case kPhaseEnable: {
        auto* s = static_cast<PhaseStateRecord*>(parameter);
        if (!s) return 0;
        if (!view || (view->shownSheetRef && view->shownSheetRef->type == 30)) {
            s->state = 0;
            return 0;
        }
        WORD pageCommand = 0;
        // When the move would leave the page, the page command decides the state; otherwise the
        // state stays as it was handed in. On tile 3 of 0 to 3, Next takes the state of the
        // next-page command.
        if (view->setZoom == kZoomWholePage) {
            pageCommand = PageCommandOfMove(op);
        } else if (op == kTilePrevious && view->tileIndex == 0) {
            pageCommand = kCmdPreviousPage;
        } else if (op == kTileNext) {
            INT last = 0;
            // INT_MAX is clamped to the index of the page's last tile.
            if (ClampTileIndex(&view->render, view->shownSheetRef, view->shownSheetId, INT_MAX, &last) == 0 &&
                view->tileIndex == last)
                pageCommand = kCmdNextPage;
        }
        if (pageCommand) CallCommandHandler(context, pageCommand, kPhaseEnable, s);
        return 0;
    }
    default: return 0;
    }
}
