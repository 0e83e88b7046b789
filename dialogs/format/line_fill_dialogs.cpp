/*
 * Runs the format dialogs for line, fill and protection as three message procedures that share one
 * course. The first message finds the context and starts the dialog from its spec, later ones
 * store the user's choices in the context's fields, and what a procedure doesn't finish itself
 * goes to the shared handler with the same spec. A row's index in a binding table is also the
 * index of its field in the context, so table order and field order must agree. Choosing a line
 * weight, or a line or fill colour, may also turn an empty pattern solid, and then the pattern's
 * list has to be set to match.
 */
#include "dialogs/format/line_fill_dialogs.h"

#include "dialogs/format/format_pickers.h"
#include "dialogs/engine/message_boxes.h"
#include "document/commands/document_settings.h"
#include "document/documents/document_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

// The rule can fire once per field: a value of 0 with just kFieldInherited set becomes 1 and
// touched and returns true, while a second call finds 1 and returns false. Callers use the result
// to decide whether the pattern list must follow.
bool ApplySolidPatternRule(FormatField* pattern) {
    if (!pattern || FieldInteger(pattern) != 0) return false;
    if (pattern->state & (kFieldTouched | kFieldAmbiguous)) return false;
    // A field with none of these three states is left alone, even when its value is 0.
    if (!(pattern->state & (kFieldApplied | kFieldConstant | kFieldInherited))) return false;
    SetFieldInteger(pattern, 1);
    pattern->state |= kFieldTouched;
    return true;
}

namespace {

// ---- Line and Corners ----

constexpr int kPattern = 0, kWeight = 1, kColour = 2, kCap = 3, kBegin = 4, kEnd = 5, kArrowSize = 6, kRounding = 7;
constexpr int kPatternPicker = 260, kWeightPicker = 262, kColourPicker = 264, kCapList = 272, kBeginPicker = 274,
              kEndPicker = 276, kSizeList = 14, kRoundingField = 34;
// The rows must stay in the order of kPattern to kRounding, because those constants index the
// context's fields. The last number of a row is the label's id; the procedure's switch repeats
// these ids as plain numbers, so a change here has to be made there too.
const FieldBinding kLineMap[] = {
    {kBindList, 0, kPatternPicker, 259}, {kBindList, 0, kWeightPicker, 261}, {kBindList, 0, kColourPicker, 263},
    {kBindList, 0, kCapList, 265},       {kBindList, 0, kBeginPicker, 273},  {kBindList, 0, kEndPicker, 275},
    {kBindList, 0, kSizeList, 13},       {kBindList, 0, kRoundingField, 33},
};
const FormatMove kLineMoves[] = {{25, 1066}, {26, 1067}};

// Reads the rounding field with messages in the entry's own unit; a
// negative rounding is taken as its size.
bool ValidateLine(HWND dialog, FormatDialogContext* context) {
    FormatField* rounding = ContextField(context, kRounding);
    // A layout without the rounding edit has nothing to check and passes.
    if (!rounding || !GetDlgItem(dialog, kRoundingField)) return true;
    if (!ReadFormatEdit(dialog, rounding, kRoundingField, rounding->tag, kValueLength)) return false;
    // An entry of -0.25 is kept as 0.25 and written back, so the edit shows the value that is
    // stored.
    if (rounding->number < 0) {
        rounding->number = -rounding->number;
        SetDlgItemFieldValue(dialog, kRoundingField, rounding, rounding->tag);
    }
    return true;
}
const FormatDialogSpec kLineSpec = {kLineMap, 8, 27, 1324, true, kLineMoves, 2, ValidateLine};

void SolidLine(HWND dialog, FormatDialogContext* context) {
    if (!ApplySolidPatternRule(ContextField(context, kPattern))) return;
    // The picker is numbered from 0, so index 1 is the value 1 just stored. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so the selection handler doesn't run again and the label has to be repainted
    // here.
    SendDlgItemMessageA(dialog, kPatternPicker, CB_SETCURSEL, 1, 0);
    InvalidateDialogItem(dialog, 259);
}

// What the rounding field holds now, as the corner buttons compare it.
void ReadRoundingQuietly(HWND dialog, FormatDialogContext* context) {
    FormatField* rounding = ContextField(context, kRounding);
    if (!rounding) return;
    // The button of the old rounding is invalidated before the number is overwritten, and that of
    // the new one after the read. Without both calls, one of the two buttons could keep an
    // outdated look.
    InvalidateCornerButtonOf(dialog, rounding->number, context);
    // The text is read into a copy, so a failed read leaves the field's tag as it was and changes
    // just the number.
    ValueRecord v{};
    v.tag = rounding->tag;
    v.number = rounding->number;
    if (ReadDlgItemValue(dialog, kRoundingField, &v, rounding->tag, false, kValueLength) == 0) {
        rounding->tag = v.tag;
        rounding->number = v.number;
    } else {
        rounding->number = -1;  // no button matches
    }
    InvalidateCornerButtonOf(dialog, rounding->number, context);
    TouchField(dialog, rounding, 33);
}

WORD Selection(HWND dialog, int id) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return static_cast<WORD>(at < 0 ? 0 : at);
}

}  // namespace

INT_PTR LineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, kLineSpec);
        // The layout may lack the line pickers; the pattern picker stands for the whole group, and
        // without it none of the lists is filled.
        if (GetDlgItem(dialog, kPatternPicker)) {
            FillNumberedPicker(dialog, kPatternPicker, 0, kLinePatternItems, FieldInteger(ContextField(context, kPattern)),
                               true);
            // The lookup wants an exact match. A weight outside the table gives -1, which goes to
            // the picker as its selection, while weightRow falls back to 0 so that it remains a
            // valid row index.
            const int row = FindLineWeightRow(ContextField(context, kWeight)->number);
            FillLineWeightPicker(dialog, kWeightPicker, row);
            context->weightRow = row < 0 ? 0 : row;
            FillNumberedPicker(dialog, kColourPicker, 0, context->colourCount, FieldInteger(ContextField(context, kColour)),
                               false);
            FillNumberedPicker(dialog, kBeginPicker, 0, kArrowheadItems, FieldInteger(ContextField(context, kBegin)), true);
            FillNumberedPicker(dialog, kEndPicker, 0, kArrowheadItems, FieldInteger(ContextField(context, kEnd)), true);
            FillComboFromStrings(GetDlgItem(dialog, kCapList), 7815, 2, FieldInteger(ContextField(context, kCap)));
            FillComboFromStrings(GetDlgItem(dialog, kSizeList), 7817, 7, FieldInteger(ContextField(context, kArrowSize)));
        }
        if (FormatField* rounding = ContextField(context, kRounding)) {
            // The sign is dropped for display without marking the field touched, so opening the
            // dialog doesn't count as a change.
            if (rounding->number < 0) rounding->number = -rounding->number;
            SetDlgItemFieldValue(dialog, kRoundingField, rounding, rounding->tag);
        }
        return TRUE;
    }
    if (message == WM_DRAWITEM)
        return DrawFormatDialogItem(dialog, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), context);
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        // With eight roundings the button ids run from 16 to 23.
        if (id >= kFirstCornerButton && id < kFirstCornerButton + kRoundingRows) {
            // Focusing a button makes its rounding the entry's (as it draws).
            if (code == BN_CLICKED) SetFocus(GetDlgItem(dialog, id));
            return TRUE;
        }
        if (id == kRoundingField) {
            // Setting the edit's text from code also raises EN_CHANGE. The focus test limits the
            // reading to changes made while the user is in the field.
            if (code == EN_CHANGE && GetFocus() == static_cast<HWND>(lParam)) ReadRoundingQuietly(dialog, context);
            return TRUE;
        }
        if (code == CBN_SELCHANGE) {
            switch (id) {
            case kPatternPicker:
                StoreListSelection(dialog, ContextField(context, kPattern), id, 259, false);
                // The weight picker and corner buttons are repainted along with a pattern change,
                // but their stored values stay as they are.
                InvalidateDialogItem(dialog, kWeightPicker);
                InvalidateCornerButtons(dialog);
                return TRUE;
            case kWeightPicker: {
                const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives -1 when nothing is selected, so the index is checked before
                // it is used on the weight table.
                if (at >= 0 && at < kLineWeightRows) {
                    context->weightRow = static_cast<int>(at);
                    FormatField* weight = ContextField(context, kWeight);
                    weight->number = kLineWeights[at].inches;
                    // A weight chosen for a line without a pattern would otherwise leave the line
                    // unseen, so the pattern may change here as well.
                    SolidLine(dialog, context);
                    TouchField(dialog, weight, 261);
                    InvalidateDialogItem(dialog, kPatternPicker);
                    InvalidateCornerButtons(dialog);
                }
                return TRUE;
            }
            case kColourPicker:
                // The colour is stored first, and the repaints come after the solid rule, so the
                // samples are drawn from the final colour and pattern.
                StoreListSelection(dialog, ContextField(context, kColour), id, 263, false);
                SolidLine(dialog, context);
                InvalidateDialogItem(dialog, kPatternPicker);
                InvalidateDialogItem(dialog, kWeightPicker);
                InvalidateCornerButtons(dialog);
                return TRUE;
            case kCapList: StoreListSelection(dialog, ContextField(context, kCap), id, 265, false); return TRUE;
            case kBeginPicker: StoreListSelection(dialog, ContextField(context, kBegin), id, 273, false); return TRUE;
            case kEndPicker: StoreListSelection(dialog, ContextField(context, kEnd), id, 275, false); return TRUE;
            case kSizeList: StoreListSelection(dialog, ContextField(context, kArrowSize), id, 13, false); return TRUE;
            default: break;
            }
        }
    }
    // Commands not answered above, such as other notifications of the lists, get here too. The
    // spec must be the one given to StartFormatDialog.
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, kLineSpec);
}

// ---- Fill and Shadow ----

namespace {

// Two groups of three rows, each a pattern followed by two colours. The procedure finds a row's
// role with % 3, so rows can't be added or moved singly.
const FieldBinding kFillMap[] = {
    {kBindList, 0, 309, 45}, {kBindList, 0, 310, 46}, {kBindList, 0, 311, 47},
    {kBindList, 0, 312, 48}, {kBindList, 0, 313, 49}, {kBindList, 0, 320, 50},
};
const FormatMove kFillMoves[] = {{33, 1065}, {34, 1067}};
const FormatDialogSpec kFillSpec = {kFillMap, 6, 41, 1325, true, kFillMoves, 2, nullptr};
constexpr int kFillApply = 41;

}  // namespace

INT_PTR FillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, kFillSpec);
        // A layout without control 309 lacks the first group, and filling then starts at row 3,
        // the pattern of the second group.
        for (int i = GetDlgItem(dialog, 309) ? 0 : 3; i < 6; ++i) {
            // Pattern lists get the extra "None" reading for item 0; colour lists don't, as their
            // item 0 is a real colour.
            const bool pattern = i % 3 == 0;
            FillNumberedPicker(dialog, kFillMap[i].controlId, 0, pattern ? kFillPatternItems : context->colourCount,
                               FieldInteger(ContextField(context, i)), pattern);
        }
        return TRUE;
    }
    if (message == WM_DRAWITEM)
        return DrawFormatDialogItem(dialog, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), context);
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        // The click isn't finished here: 41 is not in the table, so after the focus moves the
        // message goes on to the shared handler.
        if (id == kFillApply && code == BN_CLICKED) SetFocus(GetDlgItem(dialog, kFillApply));
        const int at = FindFieldBinding(kFillMap, 6, id, 0xFFFF);
        if (at >= 0 && code == CBN_SELCHANGE) {
            StoreListSelection(dialog, ContextField(context, at), id, kFillMap[at].labelId, false);
            if (at % 3 != 0) {
                // A colour of a group without a pattern makes it solid; else
                // its pattern samples show the new colours.
                const int group = at - at % 3;
                // For the last row, at is 5 and 5 % 3 is 2, so group is 3 and the rule works on
                // the pattern bound to control 312.
                if (ApplySolidPatternRule(ContextField(context, group))) {
                    SendDlgItemMessageA(dialog, kFillMap[group].controlId, CB_SETCURSEL, 1, 0);
                    InvalidateDialogItem(dialog, kFillMap[group].labelId);
                } else {
                    InvalidateDialogItem(dialog, kFillMap[group].controlId);
                }
            }
            return TRUE;
        }
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, kFillSpec);
}

// ---- Protection ----

namespace {

// Lock k has the box id 5 + k, which gives ids 5 to 20; kLockSelect, 15, is therefore the box with
// id 20.
constexpr int kLocks = 16, kFirstLockBox = 5, kLockSelect = 15, kAllButton = 3, kNoneButton = 4;
constexpr UINT kStrSelectLockNeedsProtection = 4073;
const FieldBinding* ProtectionMap() {
    // The table is static because the spec keeps a pointer to it after this function returns. Each
    // box serves as its own label.
    static FieldBinding map[kLocks];
    for (int k = 0; k < kLocks; ++k)
        map[k] = {kBindCheck, 0, static_cast<WORD>(kFirstLockBox + k), static_cast<WORD>(kFirstLockBox + k)};
    return map;
}
const FormatDialogSpec& ProtectionSpec() {
    // The spec is built on the first call and then reused, so starting the dialog and handling its
    // messages work with the same object.
    static const FormatDialogSpec spec = {ProtectionMap(), kLocks, 0, 1331, false, nullptr, 0, nullptr};
    return spec;
}
// The boxes of the crop to size-by-formula locks have no control in the layout.
bool HasBox(int k) { return kFirstLockBox + k < 14 || kFirstLockBox + k > 19; }

}  // namespace

INT_PTR ProtectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, ProtectionSpec());
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id >= kFirstLockBox && id < kFirstLockBox + kLocks) {
            ToggleFieldCheck(dialog, ContextField(context, id - kFirstLockBox), id, static_cast<WORD>(id));
            return TRUE;
        }
        if (id == kAllButton || id == kNoneButton) {
            for (int k = 0; k < kLocks; ++k) {
                FormatField* f = ContextField(context, k);
                // Locks 9 to 14 would have ids 14 to 19 and are skipped, so All and None change
                // locks 0 to 8 and 15 and leave the values of the others untouched.
                if (!f || !HasBox(k)) continue;
                SetFieldInteger(f, id == kAllButton ? 1 : 0);
                // The field counts as touched even if it already had this value, so All and None
                // state a choice for each lock they reach.
                f->state |= kFieldTouched;
                CheckDlgButton(dialog, kFirstLockBox + k, id == kAllButton ? BST_CHECKED : BST_UNCHECKED);
                InvalidateDialogItem(dialog, kFirstLockBox + k);
            }
            return TRUE;
        }
        if (id == IDOK) {
            // Protection from selection holds only under document protection.
            const FormatField* select = ContextField(context, kLockSelect);
            // The message appears just when this lock was newly switched on. It is a notice and
            // not a refusal: the dialog still closes with 1 and the lock stays set.
            if (select && IsFieldTouched(select) && FieldInteger(select) == 1 &&
                !DocumentProtectsShapes(context->document ? context->document->root : nullptr))
                AlertBoxByStringId(kStrSelectLockNeedsProtection);
            EndDialog(dialog, 1);
            return TRUE;
        }
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, ProtectionSpec());
}
