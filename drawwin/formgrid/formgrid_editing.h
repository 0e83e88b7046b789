// Editing a Formgrid cell through the formula bar: the text the bar shows,
// an accepted text stored as the cell's formula (or a row's new name), the
// errors and their messages, the bar's clipboard and paste commands, and a
// cell's name typed into the bar by clicking it.
#pragma once

#include "core/base/errors.h"
#include "dialogs/sheet/formgrid_records.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdCancelChange = 1139;
constexpr WORD kCmdAcceptFormula = 1140;
constexpr WORD kCmdSetFormula = 1141;
constexpr WORD kCmdPasteName = 1381;
constexpr WORD kCmdPasteFunction = 1382;
constexpr WORD kCmdFormgridCut = 1152;
constexpr WORD kCmdFormgridCopy = 1156;
constexpr WORD kCmdFormgridPaste = 1160;
constexpr WORD kCmdFormgridClear = 1164;
constexpr ErrorCode kErrDamagedOperand = 106;
constexpr UINT kFormulaErrorString = 25305;
constexpr UINT kCircularString = 25310;
constexpr int kFormulaRecordText = 256;

#pragma pack(push, 1)
struct FormgridFormulaRecord {
    WORD size;  // 268
    WORD zero[2];
    char text[kFormulaRecordText];
    WORD section;
    WORD line;
    WORD cell;
};
#pragma pack(pop)
static_assert(sizeof(FormgridFormulaRecord) == 268);

// The formula bar's text of an item (at most size - 1 characters).
void GetFormulaBarText(FormgridState* state, const FormgridCellItem& item, char* out, int size);
// Puts the current cell's text into the formula bar unless the bar has the focus.
void UpdateFormulaBar(HWND window);
// Types the name of the cell under the content point into the formula bar.
void InsertReferenceAtPoint(FormgridState* state, LONG x, LONG y);
// The text enclosed in double quotes with its own quotes doubled; false when
// it does not fit the size.
bool QuoteLiteral(const char* text, char* out, size_t size);
// An operand's text that ends within its field; false for damaged data.
bool TextEndsWithin(const char* text, size_t size);

WORD UndoFormgridEdit(ActionContext* context);
WORD FormgridSetFormulaCommand(ActionContext* context, void* parameter);  // 1141
WORD FormgridAcceptCommand(ActionContext* context, void* parameter);      // 1140
WORD FormgridCancelCommand(ActionContext* context, void* parameter);      // 1139
WORD FormgridPasteTextCommand(ActionContext* context, void* parameter);   // 1381, 1382
WORD FormgridClipboardCommand(ActionContext* context, void* parameter);   // 1152, 1156, 1160, 1164
