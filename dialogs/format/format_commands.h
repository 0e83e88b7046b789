// The Format commands that edit the selected shapes through a dialog: each
// fills its property command's table from the selection (phase 7), runs its
// dialog on it and, when the dialog ended with OK and an entry was changed,
// runs the property command with it. An edit-only run (phase 8) edits the
// table it is given; a replayed action (source 6) and the other phases go
// to the property command as they are.
#pragma once

#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct ActionContext;
struct CommandTableRecord;

struct FormatCommandSpec {
    WORD command;
    WORD layout;
    DLGPROC proc;
    WORD propertyCommand;
    WORD blockSize;
};

WORD RunFormatCommand(ActionContext* context, void* parameter, const FormatCommandSpec& spec);

WORD TextBlockFormatCommand(ActionContext* context, void* parameter);  // 1070
WORD FontFormatCommand(ActionContext* context, void* parameter);       // 1067
WORD ParagraphFormatCommand(ActionContext* context, void* parameter);  // 1068
WORD TabsFormatCommand(ActionContext* context, void* parameter);       // 1069
WORD LineFormatCommand(ActionContext* context, void* parameter);       // 1065
WORD CornersFormatCommand(ActionContext* context, void* parameter);    // 1334
WORD FillFormatCommand(ActionContext* context, void* parameter);       // 1066
WORD ShadowFormatCommand(ActionContext* context, void* parameter);     // 1333
WORD ProtectionFormatCommand(ActionContext* context, void* parameter); // 1072

// The handler of a format dialog's command; null for another id.
using FormatCommandHandler = WORD (*)(ActionContext*, void*);
FormatCommandHandler FormatCommandHandlerOf(WORD command);
