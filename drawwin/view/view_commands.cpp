#include "drawwin/view/view_commands.h"

#include "drawwin/view/drawing_module.h"
#include "drawwin/view/paste_format.h"
#include "drawwin/view/shape_order.h"

void JoinViewCommands() {
    // The zooms, Grid and the scroll command register themselves at the
    // module's command step; these join its table.
    static const CommandTableRecord kRecords[] = {
        {kCmdBringForward, &ReorderCommand}, {kCmdBringToFront, &ReorderCommand},
        {kCmdSendBackward, &ReorderCommand}, {kCmdSendToBack, &ReorderCommand},
        {kCmdPasteFormat, &PasteFormatCommand},
    };
    for (const CommandTableRecord& r : kRecords) JoinDrawingCommand(r.id, r.handler);
}
