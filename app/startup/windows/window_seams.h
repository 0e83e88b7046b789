// Joins the program windows to the documents: the window-record table with
// the document a view's window record shows, whether a view shows a page for
// the place of its new MDI child frame, the file a menu-less view shows, the
// window entries of the documents' open and the way of change notices.
#pragma once

#include "platform/types.h"

struct BlockRef;
struct DocumentRecord;
struct OpenDocumentServices;

void FillWindowOpens(OpenDocumentServices* services);
void InstallWindowSeams();
