// The window list joined to the windows and documents: a stencil record's
// window, the floating stencils of its frame and the errors of HRESULTs;
// the documents' roots, names, embedding and read-only state and the
// question asked before unnamed documents are left out.
#pragma once

void InstallWindowListSeams();
