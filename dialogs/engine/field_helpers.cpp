/*
 * Moves values between dialog controls and format fields, which pair a tagged number with state
 * bits such as touched, applied and inherited. To show a field, its value is formatted as text and
 * written to the control. To read one, the text is evaluated as an expression, checked for kind
 * and, if asked, for range, and stored only when everything passes. An edit sets the touched bit,
 * applying replaces it, and the state picks the label's colours from a table that must be filled
 * before use and deleted afterwards. The measurement settings and state colours are shared through
 * rsvd_appcb.
 */
#include "dialogs/engine/field_helpers.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/message_boxes.h"
#include "formula/compile/formula_text.h"
#include "formula/recalc/cell_text.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "text/units.h"

namespace {

namespace ctl {
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EN_CHANGE = 0x0300;
}  // namespace ctl

// Room for a control's text in both directions, without the closing null; GetDlgItemTextA cuts
// longer input to this length before it is evaluated.
constexpr int kValueChars = 63;
constexpr UINT kMsgNotValid = 25319;
constexpr UINT kStrApplyBeforeClosing = 4006;


ValueRecord ValueOf(const FormatField* field) {
    ValueRecord v{};
    v.tag = field->tag;
    v.number = field->number;
    return v;
}

// A binding without a label carries the id 0, which is skipped here.
void Repaint(HWND dialog, WORD id) {
    if (id) InvalidateDialogItem(dialog, id);
}

// The built-in colours of the field states, in the order of the table.
constexpr COLORREF kDefaultColours[5] = {RGB(0, 128, 0), RGB(128, 0, 128), RGB(0, 0, 0), RGB(0, 0, 128),
                                         RGB(255, 0, 0)};

// The index must be 0 to 4 and is not checked. The result points at the live setting, so
// CreateFieldStateBrushes can overwrite it.
COLORREF* SettingOf(int index) {
    AppControlBlock& cb = rsvd_appcb;
    COLORREF* settings[5] = {&cb.ColorTouched, &cb.ColorAmbiguous, &cb.ColorInherited, &cb.ColorConstant,
                             &cb.ColorNonConstant};
    return settings[index];
}

}  // namespace

// May rewrite the caller's value as well as format it. With kDisplayPercentOrText, a tag of 32 to
// 85 and the number -1.2, the value becomes 1.2 tagged kUnitPercent; a number of zero or more
// keeps its tag and is shown in kUnitDefaultText.
void FormatDialogValue(ValueRecord* value, BYTE unit, char* out, int size) {
    if (unit == kDisplayPercentOrText) {
        if (value->tag >= 32 && value->tag <= 85 && value->number < 0) {
            // A negative spacing is a multiple of the text size, as the
            // text engine reads it: -1.2 is 120%.
            value->tag = kUnitPercent;
            value->number = -value->number;
            unit = kUnitPercent;
        } else {
            unit = kUnitDefaultText;
        }
    }
    if (size <= 0) return;
    out[0] = 0;
    TokenToText(value, out, size, rsvd_appcb.MeasurementDigits_Dlgs, unit, rsvd_appcb.MeasurementFlags_Dlgs, true);
}

void SetDlgItemValue(HWND dialog, int id, ValueRecord* value, BYTE unit) {
    char text[kValueChars + 1];
    FormatDialogValue(value, unit, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
}

// Formatting works on a copy, whose tag and number are then stored back, so a negative spacing
// turned into a percentage stays one in the field too.
void SetDlgItemFieldValue(HWND dialog, int id, FormatField* field, BYTE unit) {
    ValueRecord v = ValueOf(field);
    SetDlgItemValue(dialog, id, &v, unit);
    field->tag = v.tag;
    field->number = v.number;
}

// Tests the tag alone, never the number. Tag 50 passes as a length but fails as an angle, while 33
// passes for both kinds that allow a percentage. A kind not listed accepts everything.
ErrorCode CheckValueKind(const ValueRecord* value, int kind) {
    const BYTE t = value->tag;
    switch (kind) {
    case kValueLength: return t >= 48 && t <= 79 ? 0 : kErrNotLength;
    case kValueNumberOrPercent: return t == 32 || t == 33 || t == 98 ? 0 : kErrNotNumber;
    case kValueLengthOrPercent: return (t >= 48 && t <= 79) || t == 33 ? 0 : kErrNotLengthOrPercent;
    case kValueAngle: return t >= 80 && t <= 85 ? 0 : kErrNotAngle;
    default: return 0;
    }
}

// Both bounds are themselves inside. The largest double marks an open end: as maximum it lifts the
// upper limit, as minimum, with either sign, the lower one. With 0 and the largest double, 5
// passes and -1 fails.
bool IsWithinBounds(double number, double minimum, double maximum) {
    const double largest = std::numeric_limits<double>::max();
    const bool noMin = std::fabs(minimum + largest) <= largest * 1e-15 || std::fabs(minimum - largest) <= largest * 1e-15;
    const bool noMax = std::fabs(maximum - largest) <= largest * 1e-15;
    return (noMin || number >= minimum) && (noMax || number <= maximum);
}

// Null text is evaluated as an empty string. The result is built in a local record, so on any
// error the caller's value is unchanged.
ErrorCode ReadValueText(const char* text, ValueRecord* value, BYTE defaultUnit, int kind) {
    ValueRecord v{};
    if (const ErrorCode e = EvaluateExpression(text ? text : "", &v, defaultUnit)) return e;
    if (const ErrorCode e = CheckValueKind(&v, kind)) return e;
    *value = v;
    return 0;
}

namespace {

ErrorCode ReadChecked(HWND dialog, int id, ValueRecord* value, BYTE defaultUnit, bool report, int kind, bool ranged,
                      double minimum, double maximum) {
    char text[kValueChars + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    ValueRecord v = *value;
    ErrorCode e = ReadValueText(text, &v, defaultUnit, kind);
    // Only the number is compared, not its tag, so the bounds must be in the unit in which the
    // evaluated number is stored.
    if (!e && ranged && !IsWithinBounds(v.number, minimum, maximum)) e = kErrOutOfRange;
    if (!e) {
        *value = v;
        return 0;
    }
    if (report) {
        // The kind's message, else "Number is not valid." (also outside the range).
        AlertBoxByStringId(e >= kErrNotLength && e <= kErrNotAngle ? 25000 + e : kMsgNotValid);
        HWND control = GetDlgItem(dialog, id);
        // Focus moves after the message box has closed, and the whole text is selected so that
        // typing replaces the rejected entry.
        SetFocus(control);
        SendMessageA(control, ctl::EM_SETSEL, 0, -1);
    }
    return e;
}

}  // namespace

ErrorCode ReadDlgItemValue(HWND dialog, int id, ValueRecord* value, BYTE defaultUnit, bool report, int kind) {
    return ReadChecked(dialog, id, value, defaultUnit, report, kind, false, 0, 0);
}

ErrorCode ReadDlgItemValueInRange(HWND dialog, int id, ValueRecord* value, BYTE defaultUnit, bool report, int kind,
                                  double minimum, double maximum) {
    return ReadChecked(dialog, id, value, defaultUnit, report, kind, true, minimum, maximum);
}

bool IsFieldTouched(const FormatField* field) { return (field->state & kFieldTouched) != 0; }

int MarkFieldApplied(HWND dialog, WORD labelId, FormatField* field) {
    if (!IsFieldTouched(field)) return 0;
    // Assignment, not a bit set: inherited, ambiguous and constant marks go too.
    // RetouchAppliedField relies on this, as it looks for a state of exactly kFieldApplied.
    field->state = kFieldApplied;
    Repaint(dialog, labelId);
    return 1;
}

int RetouchAppliedField(FormatField* field) {
    if (field->state != kFieldApplied) return 0;
    field->state = kFieldTouched;
    return 1;
}

// An inherited field is left as it is, yet the result is still true if it was already touched.
bool TouchFieldUnlessInherited(FormatField* field) {
    if (!(field->state & kFieldInherited)) field->state |= kFieldTouched;
    return IsFieldTouched(field);
}

int MarkFieldInherited(FormatField* field) {
    if (field->state == kFieldInherited) return 0;
    field->state = kFieldInherited;
    return 1;
}

int AnyField(const FormatParamRecord* record, bool (*predicate)(const FormatField*)) {
    int any = 0;
    for (int i = 0; i < FieldCount(record); ++i)
        if (predicate(&record->fields[i])) any = 1;
    return any;
}

// The bindings run parallel to the record's fields, so the table needs at least FieldCount entries
// in the same order. The walk goes on after a callback returns non-zero, since later fields need
// their work done too.
int ForEachField(FieldCallback callback, HWND dialog, FormatParamRecord* record, const FieldBinding* bindings,
                 LPARAM a, LPARAM b) {
    int any = 0;
    for (int i = 0; i < FieldCount(record); ++i)
        if (callback(dialog, &record->fields[i], &bindings[i], a, b)) any = 1;
    return any;
}

int ShowFieldValue(HWND dialog, FormatField* field, const FieldBinding* binding, LPARAM, LPARAM) {
    if (binding->kind <= 1) SetDlgItemFieldValue(dialog, binding->controlId, field, binding->unit);
    else if (binding->kind == kBindCheck || binding->kind == kBindStyleBit) CheckDlgButton(dialog, binding->controlId, FieldInteger(field) ? BST_CHECKED : BST_UNCHECKED);
    return 0;
}

int RefreshAppliedField(HWND dialog, FormatField* field, const FieldBinding* binding, LPARAM a, LPARAM b) {
    if (!MarkFieldApplied(dialog, binding->labelId, field)) return 0;
    ShowFieldValue(dialog, field, binding, a, b);
    InvalidateDialogItem(dialog, binding->controlId);
    return 1;
}

// Either id is enough, and the first entry matching one of them wins, even if a later entry
// matches both.
int FindFieldBinding(const FieldBinding* table, int count, WORD controlId, WORD labelId) {
    for (int i = 0; i < count; ++i)
        if (table[i].controlId == controlId || table[i].labelId == labelId) return i;
    return -1;
}

void OnFieldEditNotify(HWND dialog, int controlId, HWND control, UINT notification, FormatField* field,
                       WORD labelId, int kind) {
    if (notification == EN_KILLFOCUS && IsFieldTouched(field)) {
        ValueRecord v = ValueOf(field);
        // Read without reporting, so leaving the control with unfinished text opens no message
        // box; the field then keeps its last good value. The field's own tag serves as the default
        // unit.
        if (ReadDlgItemValue(dialog, controlId, &v, field->tag, false, kind) == 0) {
            field->tag = v.tag;
            field->number = v.number;
        }
    } else if (notification == ctl::EN_CHANGE && GetFocus() == control && !IsFieldTouched(field)) {
        field->state |= kFieldTouched;
        Repaint(dialog, labelId);
    }
}

void OnFieldComboSelect(HWND dialog, HWND combo, FormatField* field, WORD labelId) {
    // The field stores the position in the list, so the order of the combo's items must match the
    // field's values.
    SetFieldInteger(field, static_cast<WORD>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
    if (!IsFieldTouched(field)) {
        field->state |= kFieldTouched;
        Repaint(dialog, labelId);
    }
}

void ToggleFieldCheck(HWND dialog, FormatField* field, int checkId, WORD labelId) {
    const WORD on = FieldInteger(field) ? 0 : 1;
    SetFieldInteger(field, on);
    field->state |= kFieldTouched;
    CheckDlgButton(dialog, checkId, on ? BST_CHECKED : BST_UNCHECKED);
    Repaint(dialog, labelId);
}

// Several bits can be set at once, so the order of the tests decides: an inherited field that has
// been edited shows as touched.
int FieldStateColourIndex(WORD state) {
    if (state & kFieldTouched) return kColourTouched;
    if (state & kFieldAmbiguous) return kColourAmbiguous;
    if (state & (kFieldConstant | kFieldApplied)) return kColourConstant;
    if (state & kFieldInherited) return kColourInherited;
    return kColourNonConstant;
}

void CreateFieldStateBrushes(FieldStateColours* colours) {
    const COLORREF face = GetButtonFaceColor();
    for (int i = 0; i < 5; ++i) {
        COLORREF* setting = SettingOf(i);
        // A label the colour of the face would be invisible.
        if (*setting == face) *setting = kDefaultColours[i];
        // The table owns these brushes. Filling it again without DeleteFieldStateBrushes would
        // lose the old handles.
        colours->entries[i] = {*setting, face, TRANSPARENT, CreateSolidBrush(face)};
    }
}

void DeleteFieldStateBrushes(FieldStateColours* colours) {
    for (FieldStateColour& c : colours->entries) {
        if (c.brush) DeleteObject(c.brush);
        // Cleared so that a second call does not delete the same handle again.
        c.brush = 0;
    }
}

// The brush returned still belongs to the table; the caller must not delete it.
HBRUSH SetFieldStateColors(HDC dc, const FieldStateColours* colours, WORD state) {
    const FieldStateColour& c = colours->entries[FieldStateColourIndex(state)];
    SetTextColor(dc, c.text);
    SetBkColor(dc, c.background);
    SetBkMode(dc, c.mode);
    return c.brush;
}

// A result of 1 means the dialog must stay open for now. Yes posts IDOK, so the dialog's own OK
// handling applies the values once the current message is finished; Cancel, or any other answer,
// just stops the closing.
int ConfirmApplyIfTouched(HWND dialog, const FormatParamRecord* record) {
    if (!record || !AnyField(record, IsFieldTouched)) return 0;
    switch (AskYesNoCancel(kStrApplyBeforeClosing)) {
    case IDYES: PostMessageA(dialog, WM_COMMAND, IDOK, 0); return 1;
    case IDNO: return 0;
    default: return 1;
    }
}

namespace {

void FillFromStrings(HWND control, UINT add, UINT select, UINT first, int count, int selected) {
    int selectAt = -1;
    for (int i = 0; i < count; ++i) {
        char text[256];
        if (LoadResString(0, first + static_cast<UINT>(i), text, sizeof text) <= 0) continue;
        const LRESULT at = SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(text));
        // The position comes from the control, as a skipped string shifts those after it: with
        // three strings, the second missing and selected 2, an empty unsorted list selects
        // position 1. A failed add gives a negative position and selects nothing.
        if (i == selected) selectAt = static_cast<int>(at);
    }
    if (selectAt >= 0) SendMessageA(control, select, static_cast<WPARAM>(selectAt), 0);
}

}  // namespace

void FillListFromStrings(HWND list, UINT first, int count, int selected) {
    FillFromStrings(list, LB_ADDSTRING, LB_SETCURSEL, first, count, selected);
}

void FillComboFromStrings(HWND combo, UINT first, int count, int selected) {
    FillFromStrings(combo, CB_ADDSTRING, CB_SETCURSEL, first, count, selected);
}

void InvalidateDialogItem(HWND dialog, int id) {
    if (HWND item = GetDlgItem(dialog, id)) InvalidateRect(item, nullptr, FALSE);
}

COLORREF GetButtonFaceColor() { return GetSysColor(COLOR_BTNFACE); }
