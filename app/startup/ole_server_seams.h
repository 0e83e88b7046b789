// The program as an OLE server: the OLE module's serving steps and what the
// library's class-object exports ask of it.
#pragma once

void InstallOleServerSeams();
