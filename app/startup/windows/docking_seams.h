// Joins the docked stencil sets: the documents they open and show, and the
// open command's docking request.
#pragma once

struct OpenDocumentServices;

void FillDockingOpens(OpenDocumentServices* s);
void InstallDockingSeams();
