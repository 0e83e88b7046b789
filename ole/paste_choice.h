// Paste Special: the formats the clipboard's data offers that the target's
// format set accepts, listed in the OLE user-interface library's dialog;
// the one chosen goes into the paste command's record.
#pragma once

struct ActionContext;

// false when cancelled, when the clipboard holds nothing or when no format
// of it is accepted; else the record (a PasteRecord) names the format.
bool RunPasteSpecialDialog(ActionContext* context, void* record);
