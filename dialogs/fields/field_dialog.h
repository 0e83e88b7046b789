// The Insert Field command (1032) and its dialog: a text field of the
// document, page or shape, a custom formula, or a Notes field (kept as a
// custom formula that reads it), chosen with its format for the Set Text
// Field command (1403).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "dialogs/fields/notes_links.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;

constexpr WORD kFieldLayout = 1032, kCmdInsertFieldDialog = 1032, kCmdSetTextField = 1403;
constexpr WORD kFieldCategories = 7, kFieldsPerCategory = 8;
constexpr WORD kCustomFormulaCategory = 0, kNotesCategory = 6;
constexpr WORD kNoFieldChoice = 65535;
constexpr UINT kFirstFormatString = 7036;
constexpr int kFieldFormulaChars = 126;

#pragma pack(push, 1)
// The parameter record of 1403.
struct TextFieldParams {
    WORD size;  // 272
    WORD unused;
    WORD category;  // 65535 none
    WORD field;     // custom formulas: the Fields row reused, 65535 a new one
    WORD format;    // the format's string id less 7036
    WORD shape;     // the sheet of the shape whose text gets the field
    BYTE unused2[4];
    BYTE formula[256];  // compiled
};
#pragma pack(pop)
static_assert(sizeof(TextFieldParams) == 272);
static_assert(offsetof(TextFieldParams, category) == 4 && offsetof(TextFieldParams, formula) == 16);

struct FieldDialogState {
    ActionContext* context = nullptr;
    TextFieldParams* record = nullptr;
    BlockRef* store = nullptr;  // the page's, holding the shape
    bool hasNotesFields = false;
    std::string notesName;  // the Notes field of the record's own field
    WORD category = kNoFieldChoice;
    WORD chosenField[kFieldCategories];
    WORD format[kFieldCategories][kFieldsPerCategory];
    const WORD* shownList = nullptr;
    std::vector<NotesFormField> notesFields;
};

// The format string ids of a (category, field) pair, ended by 0; null when
// the pair has none.
const WORD* FieldFormatList(WORD category, WORD field);
// A format's text with the locale's decimal, date and time separators.
std::string FieldFormatText(WORD stringId);

// Compiles the text into the 256-byte formula of the shape and evaluates
// it: 0, or the message's code (2307 past 256 bytes) with the part of the
// text to select.
ErrorCode CompileFieldFormula(const char* text, BlockRef* store, WORD shape, BYTE* formula, WORD* selectFrom,
                              WORD* selectTo);
// The message of a failed compile or evaluation: 25305 for the formula
// error values, else 25000 + the code.
UINT FieldFormulaMessage(ErrorCode e);

INT_PTR FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD InsertFieldDialogCommand(ActionContext* context, void* parameter);
