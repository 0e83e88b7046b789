// Joins the rulers, the pan drag and the tile tool to the drawing windows:
// the trackers of their drag kinds, the tile tool's handlers, and the marks
// and tile readout the tools ask for.
#pragma once

void JoinRulers();
