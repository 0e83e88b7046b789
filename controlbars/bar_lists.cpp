/*
 * Keeps the style, font and size lists inside a bar in step with a format state. SetBarFormatLists
 * looks up the items present in the bar and passes style and font lists to their fillers, which
 * call ListToFill to learn whether entries must be loaded or only the selection moved. That
 * decision rests on the document pointer in the list control's user data, so nothing else may be
 * stored there. Size boxes depend on no document and get their text set directly.
 */
#include "controlbars/bar_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controlbars/bar_controls.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "platform/user/system/log_font.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "text/format_flags.h"
#include "text/units.h"
#include "text/value_format.h"
#include "ui/list_helpers.h"
#include "ui/style_lists.h"

namespace {

struct StyleListKind {
    WORD itemId;
    DWORD parts;
    int lines;
};
// The order counts: SetBarFormatLists indexes its array of current styles by the same positions,
// all parts, text, line and fill.
constexpr StyleListKind kStyleLists[] = {{200, kStylePartLine | kStylePartFill | kStylePartText, 11},
                                         {201, kStylePartText, 11},
                                         {202, kStylePartLine, 11},
                                         {203, kStylePartFill, 14}};
constexpr WORD kFontItems[] = {205, 225};
constexpr WORD kSizeItems[] = {206, 226};
constexpr DWORD kListStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT | CBS_HASSTRINGS;
constexpr int kStyleFieldWidthPercent = 150;

// A list control keeps the document it was filled from in its user data;
// a control made anew has none.
DocumentRecord* FilledFrom(HWND control) {
    return reinterpret_cast<DocumentRecord*>(GetWindowLongPtrA(control, GWLP_USERDATA));
}

const StyleListKind* StyleListOf(WORD itemId) {
    // A list also goes by its id plus 20, so item 222 finds the row of 202.
    for (const StyleListKind& k : kStyleLists)
        if (k.itemId == itemId || k.itemId + 20 == itemId) return &k;
    return nullptr;
}

// The list of the item made ready for filling, or the existing one when it
// holds the document's entries already (*fill false).
HWND ListToFill(ControlBar* b, WORD itemId, DocumentRecord* document, int lines, int widthPercent, bool force,
                bool* fill, BarItem** item) {
    *item = FindBarItemById(b, kMaskControls, itemId, nullptr);
    // Here *fill keeps the caller's value, so callers test the item before the control.
    if (!*item) return 0;
    HWND control = (*item)->control;
    // Two nulls match too: without a document, a control whose user data is null is left as it is.
    if (control && !force && FilledFrom(control) == document) {
        *fill = false;
        return control;
    }
    *fill = true;
    control = PrepareBarList(b, itemId, lines, kListStyle, widthPercent, force, item);
    // Set after PrepareBarList, which may have replaced the control and with it the user data.
    if (control) SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(document));
    return control;
}

// True when the selection changed.
bool SelectByData(HWND control, LPARAM data) {
    const int at = FindComboItemByData(control, -1, data);
    // CB_GETCURSEL gives -1 when nothing is selected. The caller redraws the item only on a
    // change, so an unchanged selection costs no repaint.
    if (SendMessageA(control, CB_GETCURSEL, 0, 0) == at) return false;
    SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return true;
}

// The face names of the document's font table with their ids.
void AddFonts(HWND control, DocumentRecord* document) {
    if (!document || !document->fontTable) return;
    BlockRef* e = nullptr;
    WORD err = OpenBlockStep(document->fontTable, &e, 0, kStepFirst);
    while (!err) {
        // Entries of another type, without an address or with no bytes after the fixed part are
        // passed over; the name begins right after that part.
        if (e->type == kFontEntryType && e->address && e->size > kFontEntryFixedBytes) {
            char face[LF_FACESIZE] = {};
            const char* stored = reinterpret_cast<const char*>(e->address + kFontEntryFixedBytes);
            // The copy stops at the block's end or at 31 characters, whichever is first; the
            // zeroed buffer supplies the terminator even when the stored name has none.
            const size_t room = std::min<size_t>(e->size - kFontEntryFixedBytes, LF_FACESIZE - 1);
            std::memcpy(face, stored, strnlen(stored, room));
            // The list sorts itself, so the id must go to the place CB_ADDSTRING returns, not to a
            // running count. A negative result means the face was not added.
            const LRESULT at = SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
            if (at >= 0) SendMessageA(control, CB_SETITEMDATA, static_cast<WPARAM>(at), e->id);
        }
        err = StepBlockRef(e, kStepNext);
    }
    if (e) ReleaseBlock(&e, nullptr, 0);
}

}  // namespace

// Returns 1 when the id is no style list or the bar lacks the item, kErrBarWindow when the control
// could not be had, otherwise 0 or the error of the filling. A style of 0xFFFF means no selection.
WORD FillBarStyleList(ControlBar* b, WORD itemId, DocumentRecord* document, WORD style, bool force) {
    const StyleListKind* kind = StyleListOf(itemId);
    if (!kind) return 1;
    bool fill = false;
    BarItem* item = nullptr;
    HWND control = ListToFill(b, itemId, document, kind->lines, kStyleFieldWidthPercent, force, &fill, &item);
    if (!item) return 1;
    if (!control) return kErrBarWindow;
    const LPARAM selection = style == 0xFFFF ? -1 : style;
    if (fill && document && document->styleList)
        if (ErrorCode e = FillStyleList(control, false, document, kind->parts, false, kStyleSampleNone,
                                        kNoSkippedStyle, selection))
            return e;
    if (SelectByData(control, selection) || fill) InvalidateBarItem(b, item);
    return 0;
}

WORD FillBarFontList(ControlBar* b, WORD itemId, DocumentRecord* document, WORD fontId, bool force) {
    bool fill = false;
    BarItem* item = nullptr;
    HWND control = ListToFill(b, itemId, document, 12, 100, force, &fill, &item);
    if (!item) return 1;
    if (!control) return kErrBarWindow;
    if (fill) AddFonts(control, document);
    // A fresh filling redraws the item even when the selection stayed where it was.
    if (SelectByData(control, fontId == 0xFFFF ? -1 : fontId) || fill) InvalidateBarItem(b, item);
    return 0;
}

// A list filled from a document closed since names none.
DocumentRecord* BarListDocument(HWND control) {
    // The user data may outlive the document, so the pointer is only compared and checked for
    // being open before it is given out.
    DocumentRecord* document = control ? FilledFrom(control) : nullptr;
    return document && IsOpenDocument(document) ? document : nullptr;
}

void SetBarFormatLists(ControlBar* b, const BarFormatState& s, bool force) {
    // The all-styles list shows a style only when the three parts agree.
    const WORD all = s.textStyle == s.lineStyle && s.lineStyle == s.fillStyle ? s.textStyle : 0xFFFF;
    const WORD current[] = {all, s.textStyle, s.lineStyle, s.fillStyle};
    for (int k = 0; k < 4; ++k)
        for (WORD id : {kStyleLists[k].itemId, static_cast<WORD>(kStyleLists[k].itemId + 20)})
            if (FindBarItemById(b, kMaskControls, id, nullptr)) FillBarStyleList(b, id, s.document, current[k], force);
    for (WORD id : kFontItems)
        if (FindBarItemById(b, kMaskControls, id, nullptr)) FillBarFontList(b, id, s.document, s.fontId, force);
    // A size of zero or less is shown as 10 points. Sizes are in inches, 72 points each: 0.125
    // gives 9 points.
    const double inches = s.sizeInches > 0 ? s.sizeInches : 10.0 / 72;
    char text[kValueTextMax] = {};
    FormatValueWithUnits(inches, kUnitPoints, text, 2, kFmtLowerCase | 1);  // "10pt.", as its list has it
    for (WORD id : kSizeItems) {
        BarItem* item = FindBarItemById(b, kMaskControls, id, nullptr);
        if (!item) continue;
        // An existing box only has its selection moved, unless forced.
        if (!item->control || force) FillBarSizeList(b, id, static_cast<int>(std::lround(inches * 72)), force);
        else SelectBarSize(b, id, static_cast<int>(std::lround(inches * 72)));
        // Selecting an entry changes the text of the box, and a size not in the list selects none,
        // so the text is compared afterwards and set only when it differs.
        char shown[kValueTextMax] = {};
        if (item->control) GetWindowTextA(item->control, shown, sizeof shown);
        if (item->control && std::strcmp(shown, text) != 0) SetWindowTextA(item->control, text);
    }
}
