// Fills the window commands' table (WindowCommandServices): the drawing
// views' guides, the control bars' refresh and the add-on host.
#pragma once

// The table and the docked stencil and add-on commands (at the command tables' step).
void InstallWindowCommandSeams();
// Guides joins the drawing module's table (with the drawing window's seams).
void JoinGuidesCommand();
