// What the documents ask of the shell and the platform, answered from them:
// the current action's error text, the program's strings, a document's
// title (its file name, or its default name with its untitled number), the
// questions in message boxes over the frame (the first button the default,
// which is also the answer without a display), commands run on a document,
// the windows of documents, periodic actions on the queue, the animation
// setting and the control bars' refresh (the status bar shows "Ready").
#pragma once

#include "document/document_services.h"

// Fills those slots of the documents' shell table; the others are left as
// they are.
void FillDocumentShellLinks(DocumentShellServices* services);
