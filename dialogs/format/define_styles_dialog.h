// The Define Styles dialog (1064): a style's name, the style it is based on,
// the parts it includes and their formatting, edited through the Text, Line
// and Fill dialogs run on the style, and committed through 1320 and the
// property commands.
#pragma once

#include "core/base/errors.h"
#include "dialogs/engine/field_helpers.h"
#include "model/commands/style_commands.h"
#include "platform/types.h"
#include "shell/shell_services.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kDefineStylesLayout = 1064, kCmdDefineStylesDialog = 1064;
constexpr WORD kNewStyleId = 65533;
constexpr WORD kStyleModeChange = 0, kStyleModeAdd = 1, kStyleModeDelete = 2;
constexpr DWORD kStyleChangedLine = 1, kStyleChangedFill = 2, kStyleChangedText = 4;


// What the dialog needs of the style sheets, filled at start-up.
struct StyleSheetServices {
    // The style's name, based-on ids and includes into the record (every
    // field with flags 1; style 65535 leaves it so with an empty name).
    ErrorCode (*LoadStyleRecord)(DocumentRecord* document, WORD style, StyleRecord* record);
    // A selection holding the style sheet alone, for the property commands;
    // released with CloseStyleSelection.
    ErrorCode (*OpenStyleSelection)(DocumentRecord* document, WORD style, ObjectHandle* selection);
    void (*CloseStyleSelection)(ObjectHandle selection);
};
void RegisterStyleSheetServices(const StyleSheetServices* services);

// The six formats a style holds, each filled and applied by a format
// command and its property command.
enum StylePartIndex : int { kStyleLine, kStyleFill, kStyleTextBlock, kStyleCharacter, kStyleParagraph, kStyleTabs,
                            kStylePartCount };

struct DefineStylesState {
    ActionContext* action = nullptr;
    StyleRecord* record = nullptr;
    FieldStateColours colours{};
    DocumentRecord* document = nullptr;
    WORD partFlags[kStylePartCount] = {};
    FormatParamRecord* parts[kStylePartCount] = {};  // each of its command's size
    DWORD closeAfterApply = 0;
    char labels[7][32] = {};  // OK, Apply, Cancel, Close, Change, Add, "<New style>"
};

INT_PTR DefineStylesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Loads the style (asking first about pending changes unless told not to):
// false when the user kept the current one.
bool SelectStyle(DefineStylesState* state, HWND dialog, WORD style, bool reload, bool noQuestion, bool first);
// Runs the format dialog of the command (1065, 1066, 1067 ...) on the style.
WORD EditStylePart(DefineStylesState* state, HWND dialog, WORD command);
// Creates, changes or deletes the style and applies the changed parts to it;
// with close, the style is then applied to the selection. 0 or the first error.
WORD CommitStyle(DefineStylesState* state, HWND dialog, bool close);
// 1322 in phase 1 with the style for each part it includes.
WORD ApplyStyleToSelection(ActionContext* context, const StyleRecord* record);
// 1064: the dialog in phase 1; a replay applies the record to the selection;
// other phases go to 1320.
WORD DefineStylesCommand(ActionContext* context, void* parameter);
