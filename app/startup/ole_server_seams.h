// The program as an OLE server: the OLE module's serving steps and what the
// library's class-object exports ask of it (the registered classes' objects
// and the unload answer).
#pragma once

void InstallOleServerSeams();
// What the library's class objects need in a process that loads it without
// starting the program (a shell asking for a file's icon): the registered
// classes' class objects and the icons' pictures. The library's load calls it.
void InstallInProcessServing();
