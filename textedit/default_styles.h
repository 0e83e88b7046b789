// The drawing view's style commands: Style (1120) applies a style with all
// it includes, Text Style (1121, 1128), Line Style (1122) and Fill Style
// (1123) apply it as that kind, asking first whether the other formatting
// the style includes goes too. With shapes selected the styles go to them
// (command 1322); with nothing selected they become the view's and the
// document's default styles, with undo.
#pragma once

#include <cstddef>
#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/commands/style_setting_record.h"

struct DrawingViewRecord;

constexpr WORD kCmdSetStyle = 1120, kCmdTextStyle = 1121, kCmdTextStyleToolbar = 1128;
constexpr WORD kCmdLineStyle = 1122, kCmdFillStyle = 1123;
constexpr WORD kStyleCommandRecordSize = 80;
constexpr UINT kIncludesQuestion = 5110;

#pragma pack(push, 1)
struct StyleCommandRecord {
    WORD size;  // 80
    BYTE reserved[8];
    WORD style;
    DWORD mask;  // the parts to apply, filled by the first run (0 until then)
    BYTE rest[kStyleCommandRecordSize - 16];
};
#pragma pack(pop)
static_assert(sizeof(StyleCommandRecord) == kStyleCommandRecordSize && offsetof(StyleCommandRecord, mask) == 12);

// The record applying the style id to every part the mask selects.
StyleSettingRecord BuildStyleApplyRecord(WORD style, DWORD mask);
// The parts of a style applied as the kind: the kind alone, or all that the
// style includes when the user answers Yes to the question naming them.
DWORD AskApplyIncludes(BlockRef* styles, WORD style, DWORD kind);
// The question: the kind's name, the style's, and the one or two other kinds included.
std::string IncludesQuestionText(BlockRef* styles, WORD style, DWORD kind, DWORD includes);
// Each part flagged 512 becomes the view's default; the three go to the document.
void ApplyDefaultStyles(DrawingViewRecord* view, const StyleSettingRecord& record);

WORD SetStyleCommand(ActionContext* context, void* parameter);
WORD StyleKindCommand(ActionContext* context, void* parameter);
WORD ApplyStylesCommand(ActionContext* context, StyleSettingRecord* record);

// Gives the drawing window's command table these handlers.
void JoinStyleCommands();
