#include "app/startup/selection_seams.h"

#include "drawwin/select/select_commands.h"

void JoinSelection() {
    JoinSelectionCommands();  // Object Select and Deselect All
}
