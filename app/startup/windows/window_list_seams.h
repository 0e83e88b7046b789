// The stencil records of a window list joined to the windows: a record's
// window, the floating stencils of its frame and the errors of HRESULTs.
#pragma once

void InstallWindowListSeams();
