/*
 * Fills the tables through which the drawing windows reach the ruler drags, the pan drag, the tile
 * tool and their commands, then registers the mark and readout services. It only connects handlers
 * written elsewhere.
 */
#include "drawwin/rulers/rulers_join.h"

#include "drawwin/rulers/pan_drag.h"
#include "drawwin/rulers/print_preview.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/rulers/ruler_drag.h"
#include "drawwin/rulers/ruler_marks.h"
#include "drawwin/rulers/tile_tool.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/tool_install.h"

namespace {

// Adapts the argument order: the service passes values before their count, SetRulerMarks takes the
// count first.
void ShowDragMarks(DrawingViewRecord* view, const double* x, int xCount, const double* y, int yCount) {
    SetRulerMarks(view, xCount, x, yCount, y);
}

// Registered by address, so both tables must outlive the call and stay at namespace scope.
const RulerMarkServices kMarks = {&ShowDragMarks, &ClearRulerMarks};
const ReadoutServices kReadout = {&ShowTileFeedback};

}  // namespace

void JoinRulers() {
    // Covers each kind numbered between the two ends, so a kind inserted there also gets the ruler
    // tracker.
    for (WORD kind = kDragZeroBoth; kind <= kDragGuideVertical; ++kind) SetDragTrackerMap(kind, RulerDragTrackerMap());
    SetDragTrackerMap(kDragPan, PanDragTrackerMap());
    SetToolHandler(ToolMap::Tile, ToolSlot::DragStart, &TileToolTrack);
    SetToolHandler(ToolMap::Tile, ToolSlot::Click, &TileToolClick);
    JoinDrawingCommand(kCmdRulers, &RulersCommand);
    JoinDrawingCommand(kCmdPrintPreview, &PrintPreviewCommand);
    for (WORD id : {kCmdPreviousTile, kCmdNextTile, kCmdFirstTile, kCmdLastTile}) JoinDrawingCommand(id, &TileCommand);
    RegisterRulerMarkServices(&kMarks);
    RegisterReadoutServices(&kReadout);
}
