// The window an object is shown in when it asks its container to show it:
// one on the object's sheet, else a new one, activated and showing the
// whole page.
#pragma once

#include "platform/com/hresult.h"
#include "platform/types.h"

struct DocumentRecord;

HRESULT ShowSiteWindow(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId);
