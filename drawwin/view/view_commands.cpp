/*
 * Binds the command ids of the zooms, the grid, scrolling, stacking order and Paste Format to
 * their handlers by passing a static table, row by row, to JoinDrawingCommand. Several ids share a
 * handler: all four stacking ids lead to ReorderCommand, which has only its context and parameter
 * to tell them apart.
 */
#include "drawwin/view/view_commands.h"

#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/paste_format.h"
#include "drawwin/view/shape_order.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/zoom_commands.h"

void JoinViewCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdZoomWholePage, &ZoomCommand},  {kCmdZoom75, &ZoomCommand},        {kCmdZoomActualSize, &ZoomCommand},
        {kCmdZoom150, &ZoomCommand},        {kCmdZoom200, &ZoomCommand},       {kCmdZoom50, &ZoomCommand},
        {kCmdZoom400, &ZoomCommand},        {kCmdSetZoom, &ZoomCommand},       {kCmdCustomZoom, &ZoomCommand},
        {kCmdLastZoom, &ZoomCommand},       {kCmdZoomPageWidth, &ZoomCommand}, {kCmdZoomSingleTile, &ZoomCommand},
        {kCmdZoomIn, &ZoomInCommand},       {kCmdZoomOut, &ZoomOutCommand},    {kCmdChangeZoom, &ChangeZoomCommand},
        {kCmdAreaZoom, &AreaZoomCommand},   {kCmdGrid, &GridCommand},          {kCmdScrollView, &ScrollCommand},
        {kCmdBringForward, &ReorderCommand}, {kCmdBringToFront, &ReorderCommand},
        {kCmdSendBackward, &ReorderCommand}, {kCmdSendToBack, &ReorderCommand},
        {kCmdPasteFormat, &PasteFormatCommand},
    };
    // Rows are joined in table order, so a new command needs just a row above.
    for (const CommandTableRecord& r : kRecords) JoinDrawingCommand(r.id, r.handler);
}
