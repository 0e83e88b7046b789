// Start-up of the style commands (Set Style, Set Style by Name, Define
// Style): their table in the command tables. What they ask of the documents
// (the default styles and the style protection) the documents' links fill.
#pragma once

void InstallStyleSeams();
