// What the text fields, the ink trail, the page walk and the shape model ask
// of drawing: the kind of a foreign object's picture, the device calls that
// draw the trail, the layer state and document colours of guides, and the
// drawn extents of shapes.
// Filled at the render module's start-up and emptied at its shut-down.
#pragma once

void InstallRenderLinks();
void RemoveRenderLinks();
