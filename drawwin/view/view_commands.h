// The commands of the view's own arithmetic, joined to the drawing window
// module's command table: the zooms, Grid, the scroll command, the stacking
// order and Paste Format. Each describes its own properties (phase 10).
#pragma once

// Before the module registers its table (start-up step 2009).
void JoinViewCommands();
