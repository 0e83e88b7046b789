// The view's commands that join the drawing window module's command table:
// the stacking order and Paste Format.
#pragma once

// Before the module registers its table (start-up step 2009).
void JoinViewCommands();
