// Start-up of the style commands (Set Style, Set Style by Name, Define
// Style): their table in the command tables and what they ask of the
// drawing windows (the document's default styles) and the documents (the
// style protection of a document).
#pragma once

void InstallStyleSeams();
