// The data drag of shapes: the pointer tool's drags of the selection run
// through the drag loop of the program's drop targets.
#pragma once

void InstallOleDragSeams();
