// What start-up fills on the road from opening a drawing to drawing it: the
// documents' sheets (new pages' cells, names, page sizes) from the shape
// model; the documents' shell (error texts, strings, render state, dates);
// the shapes' texts for drawing, measuring and fields from the text engine;
// document colours and shapes' layer states and texts for drawing.
#pragma once

#include "core/store/block_ref.h"
#include "document/document_services.h"

const DocumentShellServices* ProgramDocumentShell();
// The shape model's table with the entries start-up adds (master links, names).
const DocumentSheetServices* ProgramDocumentSheets();
void InstallDrawingSeams();
