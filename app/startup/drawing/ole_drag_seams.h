// The data drag of shapes: the pointer tool's drags of the selection run
// through the drag loop of the program's drop targets, and the data
// exchange module whose commands do what a drop asks.
#pragma once

void InstallOleDragSeams();
