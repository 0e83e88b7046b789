// The current cell of a Formgrid window: selecting and deselecting it, the
// row it stands on announced to the drawing windows, moving it with the
// keys, the mouse, and the commands 1250 to 1262 behind them.
#pragma once

#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct HandlerNode;
struct MessageRecord;

constexpr WORD kCmdCollapseSection = 1250;
constexpr WORD kCmdExpandSection = 1251;
constexpr WORD kCmdSelectCell = 1252;
constexpr WORD kCmdDeselectCell = 1253;
constexpr WORD kCmdCellUp = 1254;
constexpr WORD kCmdCellDown = 1255;
constexpr WORD kCmdCellLeft = 1256;
constexpr WORD kCmdCellRight = 1257;
constexpr WORD kCmdCellHome = 1258;
constexpr WORD kCmdCellEnd = 1259;
constexpr WORD kCmdCellPageUp = 1260;
constexpr WORD kCmdCellPageDown = 1261;
constexpr WORD kCmdCellTab = 1262;
constexpr WORD kFormulaBarItem = 110;
constexpr WORD kFormulaBarGroup = 638;
constexpr WORD kFormgridContextMenuSet = 15;

#pragma pack(push, 1)
struct KeyCommandRecord {
    WORD size;  // 18
    DWORD alt;
    DWORD ctrl;
    DWORD shift;
    DWORD shiftAgain;
};
struct SelectCellRecord {
    WORD size;  // 8
    WORD section;
    WORD line;
    WORD cell;
};
struct SectionIndexRecord {
    WORD size;  // 4
    WORD section;
};
#pragma pack(pop)
static_assert(sizeof(KeyCommandRecord) == 18);
static_assert(sizeof(SelectCellRecord) == 8);
static_assert(sizeof(SectionIndexRecord) == 4);

ErrorCode SelectFormgridCell(FormgridWindowRecord* window, WORD section, WORD line, WORD cell, bool updateBars);
ErrorCode DeselectFormgridCell(FormgridWindowRecord* window, bool updateBars);
void NotifyFormgridRowSelection(FormgridWindowRecord* window, bool on, bool flush);
ErrorCode MoveCurrentCell(FormgridWindowRecord* window, bool toLineEnd, WORD command);
void SelectFirstCell(FormgridWindowRecord* window);
ErrorCode ClickFormgridItem(FormgridWindowRecord* window, LONG x, LONG y, bool dragStart);
// The formula bar (the toolbar's edit control) has the keyboard focus.
bool FormulaBarHasFocus();

WORD FormgridOnKeyDown(HandlerNode* node, MessageRecord* record, void* parameter);
WORD FormgridOnChar(HandlerNode* node, MessageRecord* record, void* parameter);
WORD FormgridOnPress(HandlerNode* node, MessageRecord* record, void* parameter);
WORD FormgridOnRelease(HandlerNode* node, MessageRecord* record, void* parameter);
WORD FormgridOnDragBegin(HandlerNode* node, MessageRecord* record, void* parameter);

// Command handlers.
WORD FormgridSectionCommand(ActionContext* context, void* parameter);  // 1250, 1251
WORD FormgridSelectCellCommand(ActionContext* context, void* parameter);    // 1252
WORD FormgridDeselectCellCommand(ActionContext* context, void* parameter);  // 1253
WORD FormgridKeyCommand(ActionContext* context, void* parameter);      // 1254 to 1261
WORD FormgridTabCommand(ActionContext* context, void* parameter);      // 1262

// The Formgrid window a command runs in; null in any other window.
FormgridWindowRecord* FormgridOfContext(const ActionContext* context);
// Phase 10: the operand size, the flag values cleared and set.
WORD DescribeFormgridCommand(void* parameter, WORD size, DWORD clear, DWORD set);
WORD AnswerFormgridState(void* parameter, WORD state);
