// Print preview of a drawing window: the page shown as the printer's tiles,
// the tile tool chosen, the preview menus, and the moves from tile to tile
// (the tile commands and, while previewing, Home, End and the arrows) that
// run into the previous or next page at the ends.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;

constexpr WORD kCmdPrintPreview = 1490;
constexpr WORD kCmdPreviousTile = 1513, kCmdNextTile = 1514, kCmdFirstTile = 1515, kCmdLastTile = 1516;
constexpr WORD kMenuSetPreview = 7;

// Tile moves (also the view's keys in preview: Home, End, the arrows).
enum TileMove : WORD { kTileFirst, kTilePrevious, kTileNext, kTileLast, kTileUp, kTileDown, kTileLeft, kTileRight };

#pragma pack(push, 1)
// The tile that was current before a tile command's move.
struct TileParams {
    WORD size;  // 14
    INT index, row, column;
};
#pragma pack(pop)
static_assert(sizeof(TileParams) == 14);

// What print preview asks of the windows and of a container program.
struct PreviewServices {
    // The MDI child's window object learns whether its window is outside preview.
    void (*NotifyChildPreview)(HWND view, bool outside);
    // While the program is edited in place: whether the container refuses
    // a preview, and the container's own preview.
    bool (*ContainerRefusesPreview)();
    ErrorCode (*ContainerPrintPreview)();
};
void RegisterPreviewServices(const PreviewServices* services);

bool IsTileParamsSound(const void* bytes, size_t size);

ErrorCode TogglePrintPreview(ActionContext* context, DrawingViewRecord* view);
// A null context: the key handler's move, its page commands run as view commands.
ErrorCode MoveTile(ActionContext* context, TileParams* operand, DrawingViewRecord* view, TileMove op);
ErrorCode RestoreTile(ActionContext* context, const TileParams* operand, DrawingViewRecord* view, TileMove op);

WORD PrintPreviewCommand(ActionContext* context, void* parameter);  // 1490
WORD TileCommand(ActionContext* context, void* parameter);          // 1513-1516
