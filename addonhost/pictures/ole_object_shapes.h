// OLE object shapes: Insert Object's shape (1303) with its undo and redo,
// the verbs of a selected object (1029's OLE part, 1430-1438) and its verb
// menu, the Convert dialog's result (1440), the document's link container
// for the Links dialog (1302), and the verb list the dialogs offer.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "platform/user/menus/menus.h"

struct ActionContext;

constexpr WORD kCmdFirstVerb = 1430, kCmdLastVerb = 1438;
constexpr ErrorCode kErrVerbFailed = 1415;  // "PLEXA is unable to %s the %s object. ..."

// 1303: the record's object made on a new shape at the view's centre.
WORD InsertServerObjectCommand(ActionContext* context, void* record);
// 1440: the Convert dialog's record applied to the selected object.
WORD ConvertOleObjectCommand(ActionContext* context, void* record);
// 1302: enabled while the document has links; phase 7 hands its container
// (with a reference) back in the record's first pointer.
WORD ProvideLinkContainerCommand(ActionContext* context, void* record);
// 1430-1438: verb (command - 1430) of the selected object.
WORD ObjectVerbNumberCommand(ActionContext* context, void* record);
// The verb of 1029's record (verb 0 without one) on the selected object
// shape; false when the selection's shape holds no OLE object.
bool RunSelectedObjectVerb(ActionContext* context, const void* record, WORD* error);

// The Object item's popup: the object's verbs (1430 + verb) and Convert...
bool BuildVerbMenu(ActionContext* context, HMENU menu, WORD position);
// The verbs of the selection's OLE objects, without "&", into a combo box.
ErrorCode FillOleVerbList(HWND combo, BlockRef* selection);
// The verb numbered by its name (any case, "&" ignored); 0 when none.
LONG FindVerbByName(struct IOleObject* object, const char* name);
// Removes every "&" of the text.
void StripAccelerator(char* text);

void RegisterOleObjectCommands();
