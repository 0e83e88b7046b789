// The drawing that document pictures and icons need, given by the graphics
// layer: metafile bytes, playing a metafile picture into a rectangle, and
// icons made from the images stored in documents.
#pragma once

// Fills the pictures' table; run when rendering starts.
void InstallPictureGdiServices();
