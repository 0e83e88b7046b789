// The style sheets of a document as the Define Styles dialog reads and edits
// them: a style's record loaded from its sheet, and a selection holding the
// sheet alone for the property commands.
#pragma once

#include "dialogs/format/define_styles_dialog.h"

ErrorCode LoadDocumentStyleRecord(DocumentRecord* document, WORD style, StyleRecord* record);
ErrorCode OpenStyleSheetSelection(DocumentRecord* document, WORD style, ObjectHandle* selection);
void CloseStyleSheetSelection(ObjectHandle selection);
const StyleSheetServices* DocumentStyleSheetServices();
