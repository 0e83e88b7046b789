// The add-on host joined to the program: its module (position 17), the
// cursor held while add-ons run, the formula actions that run add-ons, the
// add-on lists, the commands bound to delivered add-ons, and the converter
// commands' add-ons of the documents' open.
#pragma once

struct OpenDocumentServices;

void InstallAddonSeams();
// IsAddonBound and RunBoundAddon.
void FillAddonOpens(OpenDocumentServices* s);
