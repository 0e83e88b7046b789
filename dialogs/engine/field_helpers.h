// The value fields of a format command's parameter record and the helpers
// that every format dialog shares: showing a value with its unit in a
// control and reading it back as an expression with units, checking its
// kind and range, the fields' states and the colours of their labels.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/base/errors.h"
#include "formula/values/value_record.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

#pragma pack(push, 1)
// One field: its state and a 9-byte value (a unit code tag and a number;
// booleans and list selections keep a 16-bit integer in the number's first
// two bytes).
struct FormatField {
    WORD state;
    BYTE tag;
    double number;
};
// The record of a format command: u16 byte size, four head bytes of the
// command's, then (size - 6) / 11 fields.
struct FormatParamRecord {
    WORD size;
    BYTE head[4];
    FormatField fields[1];
};
#pragma pack(pop)
static_assert(sizeof(FormatField) == 11);
static_assert(offsetof(FormatParamRecord, fields) == 6);

constexpr WORD kFieldConstant = 0x0001, kFieldInherited = 0x0002, kFieldAmbiguous = 0x0100,
               kFieldTouched = 0x0200, kFieldApplied = 0x0400;
// The 16-bit integer of a boolean or list field: held in the value's first
// two bytes under unit code 98, else the value as a plain number (as the
// shapes' format records read a colour or a pattern).
constexpr BYTE kFieldSmallInteger = 98;
inline WORD FieldInteger(const FormatField* field) {
    if (field->tag != kFieldSmallInteger) {
        const double n = field->number;
        return n >= 0 && n <= 65535 ? static_cast<WORD>(n) : 0;
    }
    WORD w;
    std::memcpy(&w, &field->number, 2);
    return w;
}
inline void SetFieldInteger(FormatField* field, WORD w) {
    if (field->tag != kFieldSmallInteger) {
        field->number = w;
        return;
    }
    std::memcpy(&field->number, &w, 2);
}
inline int FieldCount(const FormatParamRecord* record) { return record && record->size >= 6 ? (record->size - 6) / 11 : 0; }

// A field bound to its control and label.
struct FieldBinding {
    BYTE kind;  // 0, 1 a number in an edit control; 2, 3 a check box; 4 a list (filled by its dialog)
    BYTE unit;  // the display unit
    WORD controlId;
    WORD labelId;
};
static_assert(sizeof(FieldBinding) == 6);
constexpr BYTE kBindEdit = 0, kBindCheck = 2, kBindStyleBit = 3, kBindList = 4;

// The five label colours in the order touched, ambiguous, inherited,
// constant, non-constant.
struct FieldStateColour {
    COLORREF text;
    COLORREF background;
    int mode;
    HBRUSH brush;
};
struct FieldStateColours {
    FieldStateColour entries[5];
};
constexpr int kColourTouched = 0, kColourAmbiguous = 1, kColourInherited = 2, kColourConstant = 3,
              kColourNonConstant = 4;

// Value kinds.
constexpr int kValueAny = 0, kValueLength = 1, kValueNumberOrPercent = 2, kValueLengthOrPercent = 3, kValueAngle = 4;
constexpr ErrorCode kErrNotLength = 314, kErrNotNumber = 315, kErrNotLengthOrPercent = 316, kErrNotAngle = 317,
                    kErrOutOfRange = 319;
constexpr BYTE kDisplayPercentOrText = 253;

// The text of a value in the display unit (the dialogs' precision and
// flags); 253 shows a negative number as the percentage of its absolute
// value (-1.2 is 120%; the value becomes that percentage) and any other in
// unit 48.
void FormatDialogValue(ValueRecord* value, BYTE unit, char* out, int size);
void SetDlgItemValue(HWND dialog, int id, ValueRecord* value, BYTE unit);
void SetDlgItemFieldValue(HWND dialog, int id, FormatField* field, BYTE unit);
// Evaluates the control's text (63 characters at most) with the default
// unit; the value is stored only when it is of the kind. With report the
// message is shown and the control takes the focus with its text selected.
ErrorCode ReadDlgItemValue(HWND dialog, int id, ValueRecord* value, BYTE defaultUnit, bool report, int kind);
// The same within [minimum, maximum]; a bound at the largest double is none.
ErrorCode ReadDlgItemValueInRange(HWND dialog, int id, ValueRecord* value, BYTE defaultUnit, bool report, int kind,
                                  double minimum, double maximum);
// The same checks on a text (what the two above read from the control).
ErrorCode ReadValueText(const char* text, ValueRecord* value, BYTE defaultUnit, int kind);
bool IsWithinBounds(double number, double minimum, double maximum);
ErrorCode CheckValueKind(const ValueRecord* value, int kind);

bool IsFieldTouched(const FormatField* field);
int MarkFieldApplied(HWND dialog, WORD labelId, FormatField* field);
int RetouchAppliedField(FormatField* field);
bool TouchFieldUnlessInherited(FormatField* field);
int MarkFieldInherited(FormatField* field);
int AnyField(const FormatParamRecord* record, bool (*predicate)(const FormatField*));
using FieldCallback = int (*)(HWND dialog, FormatField* field, const FieldBinding* binding, LPARAM a, LPARAM b);
int ForEachField(FieldCallback callback, HWND dialog, FormatParamRecord* record, const FieldBinding* bindings,
                 LPARAM a, LPARAM b);
int ShowFieldValue(HWND dialog, FormatField* field, const FieldBinding* binding, LPARAM a, LPARAM b);
int RefreshAppliedField(HWND dialog, FormatField* field, const FieldBinding* binding, LPARAM a, LPARAM b);
int FindFieldBinding(const FieldBinding* table, int count, WORD controlId, WORD labelId);
void OnFieldEditNotify(HWND dialog, int controlId, HWND control, UINT notification, FormatField* field,
                       WORD labelId, int kind);
void OnFieldComboSelect(HWND dialog, HWND combo, FormatField* field, WORD labelId);
void ToggleFieldCheck(HWND dialog, FormatField* field, int checkId, WORD labelId);

// The colour of a field's label by its state (the order above).
int FieldStateColourIndex(WORD state);
void CreateFieldStateBrushes(FieldStateColours* colours);
void DeleteFieldStateBrushes(FieldStateColours* colours);
HBRUSH SetFieldStateColors(HDC dc, const FieldStateColours* colours, WORD state);
// 1 when the close was handled (Cancel keeps the dialog, Yes posts OK).
int ConfirmApplyIfTouched(HWND dialog, const FormatParamRecord* record);

// Strings first .. first + count - 1 appended (missing ones skipped), the
// one at the selected offset selected.
void FillListFromStrings(HWND list, UINT first, int count, int selected);
void FillComboFromStrings(HWND combo, UINT first, int count, int selected);
void InvalidateDialogItem(HWND dialog, int id);
COLORREF GetButtonFaceColor();
