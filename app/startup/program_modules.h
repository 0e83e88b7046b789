// The modules of the library that start with it besides the application's
// own: documents (with opening, printing's view of documents and their
// pictures), the render caches with the print commands, and the text
// engine; and the tables through which the shell and the documents reach
// each other to open files.
#pragma once

// Registers their creators in the module table.
void RegisterProgramModules();
