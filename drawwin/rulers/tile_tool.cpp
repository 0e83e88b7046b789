/*
 * Tracks the printer tile under the pointer and turns clicks into zoom commands. Hovering stores
 * the tile and hit kind in the view, and a later click decides by those stored values instead of
 * testing the point again. In the whole-page view hovering may change the current tile; at other
 * zooms the tile stays fixed and hovering just tells whether the pointer is on it. The status bar
 * readout is refreshed after each hover from the same view fields.
 */
#include "drawwin/rulers/tile_tool.h"

#include <cstdio>

#include "drawwin/select/selection_handles.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/user/input/beep.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/windows/program_windows.h"
#include "render/page_tiling.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "ui/program_cursors.h"

namespace {

constexpr UINT kPromptTile = 430, kPromptTileRow = 431, kPromptTileColumn = 432;
constexpr WORD kCursorTile = 10021, kCursorTileZoom = 10022, kCursorNone = 10050;

void ShowNumber(WORD pane, INT value) {
    // Room for the longest INT, -2147483648, which takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetStatusPaneText(pane, text);
}

POINT EventPoint(const void* parameter) {
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    return track ? POINT{track->x, track->y} : POINT{0, 0};
}

}  // namespace

// The stored index counts from 0 and is shown from 1; row and column are shown as stored.
// TileToolTrack passes false, so its readout also appears in the whole-page view.
void ShowTileFeedback(DrawingViewRecord* view, bool wholePage) {
    if (view && (view->setZoom != kZoomWholePage || !wholePage) && view->tileIndex != -1) {
        ShowStatusPrompt(2, kPromptTile);
        ShowNumber(3, view->tileIndex + 1);
        ShowStatusPrompt(4, kPromptTileRow);
        ShowNumber(5, view->tileRow);
        ShowStatusPrompt(6, kPromptTileColumn);
        ShowNumber(7, view->tileColumn);
    } else {
        ClearStatusPanes();
    }
    SetStatusMode(0, 0);
}

WORD TileToolTrack(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    if (!view) {
        SetProgramCursor(kCursorNone);
        ClearStatusPanes();
        return 0;
    }
    const POINT at = EventPoint(parameter);
    PagePoint p{};
    WindowToPage(view, &at, &p);
    WORD cursor = kCursorNone;
    if (view->setZoom == kZoomWholePage) {
        // Painting still pending is done now, so the highlight goes onto an up-to-date window.
        UpdateWindow(view->viewWindow);
        double rect[4] = {};
        // The results go straight into the view, making the tile under the pointer current. A
        // failed lookup counts as no tile.
        if (TileAtPoint(&view->render, view->shownSheetRef, view->shownSheetId, p.x, p.y, &view->tileIndex,
                        &view->tileRow, &view->tileColumn, rect) != 0)
            view->tileIndex = -1;
        if (view->tileIndex != -1) {
            const PageRect page{rect[0], rect[1], rect[2], rect[3]};
            RECT device{};
            PageRectToDevice(view, &page, &device);
            // One pixel inside the tile on each side: device edges 10 and 110 become 11 and 109.
            ShowGlueHighlight(view, RECT{device.left + 1, device.top + 1, device.right - 1, device.bottom - 1});
            view->hitKind = kHitTile;
            cursor = kCursorTile;
        } else {
            HideGlueHighlight(view);
            view->hitKind = 0;
        }
    } else {
        // Locals here, because the zoomed view must keep its current tile while the pointer passes
        // over others.
        INT index = -1, row = -1, column = -1;
        double rect[4] = {};
        if (TileAtPoint(&view->render, view->shownSheetRef, view->shownSheetId, p.x, p.y, &index, &row, &column,
                        rect) != 0)
            index = -1;
        // Without the test for -1, a pointer off the tiles would match a view that has no current
        // tile.
        if (index != -1 && index == view->tileIndex) {
            view->hitKind = kHitTile;
            cursor = view->setZoom == kZoomSingleTile ? kCursorTile : kCursorTileZoom;
        } else {
            view->hitKind = 0;
        }
    }
    SetProgramCursor(cursor);
    ShowTileFeedback(view, false);
    return 0;
}

WORD TileToolClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return 0;
    if (view->setZoom == kZoomWholePage) {
        if (view->tileIndex == -1) {
            MessageBeep(static_cast<UINT>(-1));
            return 0;
        }
        // The answer goes to locals and is copied after success, so a failure leaves the view's
        // tile as it was.
        INT index = 0, row = 0, column = 0;
        if (ErrorCode e = MoveCurrentTile(&view->render, view->shownSheetRef, view->shownSheetId, view->tileIndex, 0,
                                          0, &index, &row, &column))
            return ReportError(e, nullptr, __LINE__);
        view->tileIndex = index, view->tileRow = row, view->tileColumn = column;
        return ExecuteMenuCommand(view->viewWindow, kCmdZoomSingleTile);
    }
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (track && track->button == kTrackButtonRight) return 0;
    // hitKind comes from the last TileToolTrack call, so a click relies on the hover before it.
    if (view->hitKind != kHitTile) return ExecuteMenuCommand(view->viewWindow, kCmdZoomWholePage);
    if (view->setZoom == kZoomSingleTile) {
        const POINT at = EventPoint(parameter);
        PagePoint p{};
        WindowToPage(view, &at, &p);
        // The clicked point, in page units, becomes the centre of the full-size view. It is
        // converted before the command runs, while the old zoom still applies.
        ChangeZoomRecord z{};
        z.size = sizeof z;
        z.zoom = 1.0;
        z.centreX = p.x;
        z.centreY = p.y;
        return RunCommand(view->viewWindow, kCmdChangeZoom, &z);
    }
    // Reached on the current tile at a zoom other than the two preview ones, for instance 1.0: the
    // click steps back to the single tile.
    return ExecuteMenuCommand(view->viewWindow, kCmdZoomSingleTile);
}
