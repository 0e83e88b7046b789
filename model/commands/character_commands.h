// The one-cell format commands of the selection: the character style
// toggles (Bold, Italic, Underline, Small Caps, Superscript, Subscript,
// Normal Text), which read the selection's character format and write the
// opposite, and the toolbar choices of font, size and text alignment.
#pragma once

#include "platform/types.h"
#include "shell/commands/command_table.h"

constexpr WORD kCmdSetFont = 1129, kCmdFontSize = 1130;
constexpr WORD kCmdBold = 1131, kCmdItalic = 1132, kCmdSmallCaps = 1133, kCmdSuperscript = 1134,
               kCmdSubscript = 1135, kCmdUnderline = 1136, kCmdNormalText = 1149;
constexpr WORD kCmdHorizontalAlign = 1137, kCmdVerticalAlign = 1138;
constexpr WORD kOneCellBlockSize = 17;
constexpr WORD kFontChoiceRecordSize = 80;  // 1128 to 1130
constexpr WORD kAlignChoiceRecordSize = 18;
constexpr WORD kFontSizeBox = 206;
constexpr UINT kStrNumberNotValid = 25319;  // "Number is not valid."

// The toolbar's choice record: u16 size, u16 choice (the control it came
// from), then for a size the typed text from byte 4 (ended by its NUL within
// the record), for a font the font's index at byte 10.
constexpr size_t kChoiceTextOffset = 4, kChoiceFontOffset = 10;

// Back to the toolbar's box with its text selected, after a size that is
// not a number; filled by the control bars at start-up.
struct CharacterCommandServices {
    void (*RefocusBarControl)(WORD control);
};
void RegisterCharacterCommandServices(const CharacterCommandServices* services);

// A typed font size evaluated as an expression, in points unless it names
// its unit; false when it is not a number.
bool FontSizeOfText(const char* text, double* value);

// True for 1131 to 1136 and 1149.
bool IsCharacterToggle(WORD command);
WORD CharacterToggleCommand(ActionContext* context, void* parameter);
// 1129, 1130, 1137, 1138, 1407 to 1414 and 1422.
WORD FormatChoiceCommand(ActionContext* context, void* parameter);
void RegisterCharacterCommands();
