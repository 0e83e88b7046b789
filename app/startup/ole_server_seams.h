// The program as an OLE server: the OLE module's serving steps and what the
// library's class-object exports ask of it (the registered classes' objects
// and the unload answer).
#pragma once

void InstallOleServerSeams();
