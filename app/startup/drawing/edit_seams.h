// Start-up of the edit commands of the drawing and stencil windows: their
// bodies from the selection, the text editor and the merge, and Clear,
// Select All and Select Special in the drawing module's table; the font
// size box the character commands go back to.
#pragma once

void JoinEditCommands();
