// The render caches module's own part of the program's start-up: at the
// register step the render caches' and the OLE server's block types, the
// abort dialog of printing and the shape operations, the render caches'
// lists with the documents' pages, and the renderer's links; at the command tables step the print commands, the shape
// operations, Fit Curve's options and the geometry editing tables that the
// layers below fill (the shape model's services, the segment commands, new
// shapes' default styles from their document). The drawing windows' part of
// these tables is joined by the program's start-up.
#pragma once

#include "core/base/errors.h"

ErrorCode InstallRenderModule();
void InstallRenderCommands();
// The geometry editing part of the command step (also for the tests of the
// tools that edit shapes as the program does).
void InstallShapeEditing();
