#include "app/startup/drawing/selection_seams.h"

#include "drawwin/glue/connector_route.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/tools/geometry/part_hit_selection.h"

void JoinSelection() {
    JoinSelectionCommands();     // Object Select and Deselect All
    RegisterConnectorRouting();  // route objects answer the routing formulas in place of the model's boxes
    JoinPartHitSelection();      // part mode of point selection reaches the geometry tools' part selection
}
