// What the text fields, the ink trail and the page walk ask of drawing: the
// kind of a foreign object's picture, the device calls that draw the trail,
// and the layer state and document colours of guides.
// Filled at the render module's start-up and emptied at its shut-down.
#pragma once

void InstallRenderLinks();
void RemoveRenderLinks();
