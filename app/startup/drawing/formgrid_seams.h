// The Formgrid window joined to the program: its module at position 16, the
// view creator of view type 3, the control bars' question whether the
// active Formgrid window shows its formula line, and the target shapes of
// the formulas' window actions (FormulaActionServices' SelectTargetShape
// and ReleaseTargetShape).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

void InstallFormgridSeams();
// The creator of the documents' Formgrid windows (view type 3).
ErrorCode CreateFormgridView(DocumentRecord* document, bool placedElsewhere, WORD sheetType, WORD sheetId, WORD subId,
                             HWND* out);
