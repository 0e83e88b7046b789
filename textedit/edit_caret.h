// The caret commands of an open text edit that move by text positions:
// Left and Right by a character (a field is one), Ctrl+Left and Ctrl+Right
// by words, Ctrl+Up and Ctrl+Down by paragraphs, Ctrl+Home and Ctrl+End to
// the text's ends, Select All, and 1398 which only collapses a range. With
// extend the selection runs from its anchor to the moved end.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "textedit/text_edit_state.h"

constexpr WORD kCmdLineUp = 1390, kCmdLineDown = 1391, kCmdLineStart = 1394, kCmdLineEnd = 1395;
constexpr WORD kCmdPageUp = 1396, kCmdPageDown = 1397;
constexpr WORD kCmdCaretLeft = 1392, kCmdCaretRight = 1393, kCmdCollapse = 1398;
constexpr WORD kCmdWordLeft = 1415, kCmdWordRight = 1416, kCmdParagraphUp = 1417, kCmdParagraphDown = 1418;
constexpr WORD kCmdTextStart = 1419, kCmdTextEnd = 1420, kCmdSelectAllText = 1421;

ErrorCode TextEditCommand(TextEditState* state, WORD command, bool extend);

// The view's handler of these commands: the 18-byte key record's first Shift
// state extends the selection.
WORD CaretCommand(ActionContext* context, void* parameter);
void JoinCaretCommands();
