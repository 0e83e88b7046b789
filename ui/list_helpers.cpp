/*
 * Finds, selects and adds entries of list boxes and combo boxes by their item data, and fills such
 * controls with layers, sheet names and add-ons. One set of private helpers serves both control
 * types, with a ListMessages table supplying the message numbers. The fillers stop at the first
 * error and report it with a trace line, leaving the entries added so far in the control. Only the
 * layer filler empties its control first.
 */
#include "ui/list_helpers.h"
#include "core/base/service_tables.h"
#include "ui/list_messages.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/text/resource_loaders.h"
#include "platform/user/messages/message_queue.h"
#include "model/shapes/layers.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 3500;  // trace lines of this file: kLine + n
constexpr WORD kSheetNameEntry = 36;
constexpr WORD kSheetNameOffset = 6;
constexpr int kAddOnNameChars = 80;

const AddOnListServices* g_addOns = nullptr;

constexpr const ListMessages& kList = kListBoxMessages;
constexpr const ListMessages& kCombo = kComboBoxMessages;

// Asks the control for its items one by one; an after of 2 starts at item 3, so passing the last
// result back finds the next match, and a negative after starts at 0.
int FindByData(HWND control, const ListMessages& m, int after, LPARAM data) {
    const int count = static_cast<int>(SendMessageA(control, m.count, 0, 0));
    for (int i = after < 0 ? 0 : after + 1; i < count; ++i)
        if (SendMessageA(control, m.getData, static_cast<WPARAM>(i), 0) == data) return i;
    return -1;
}

void SelectByData(HWND control, const ListMessages& m, LPARAM data) {
    // No match leaves the present selection alone.
    const int at = FindByData(control, m, -1, data);
    if (at >= 0 && SendMessageA(control, m.getCursel, 0, 0) != at)
        SendMessageA(control, m.setCursel, static_cast<WPARAM>(at), 0);
}

// Adds the text with its item data; kErrListRefused when the control refuses it.
ErrorCode AddEntry(HWND control, const ListMessages& m, const char* text, LPARAM data) {
    return AddListEntry(control, m, text, data) < 0 ? kErrListRefused : 0;
}

// The bits combine: filter 3 needs a layer that is both visible and printed, and filter 0 lets
// every layer through.
bool PassesLayerFilter(const LayerProperties& p, WORD filter) {
    if ((filter & kListVisibleLayers) && !p.visible) return false;
    if ((filter & kListPrintedLayers) && !p.print) return false;
    if ((filter & kListInactiveLayers) && p.active) return false;
    if ((filter & kListUnlockedLayers) && p.locked) return false;
    if ((filter & kListSnappingLayers) && !p.snap) return false;
    if ((filter & kListGluingLayers) && !p.glue) return false;
    if ((filter & kListUncolouredLayers) && p.color != 255) return false;
    return true;
}

}  // namespace

int FindComboItemByData(HWND combo, int after, LPARAM data) { return FindByData(combo, kCombo, after, data); }
int FindListItemByData(HWND list, int after, LPARAM data) { return FindByData(list, kList, after, data); }
void SelectComboItemByData(HWND combo, LPARAM data) { SelectByData(combo, kCombo, data); }
void SelectListItemByData(HWND list, LPARAM data) { SelectByData(list, kList, data); }

void SetComboText(HWND combo, const char* text) {
    // CB_FINDSTRING matches prefixes without regard to case, so "12" would select an entry "12
    // pt".
    const LRESULT at = SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (at >= 0) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        return;
    }
    // Clearing the selection also empties the edit field, so the text must be set after it.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

std::string ListItemText(HWND list, int index) {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) return {};
    // One extra byte takes the terminating null; the string is then cut back to the text's real
    // length, as LB_GETTEXTLEN may report more than LB_GETTEXT copies.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

LPARAM GetComboSelectionData(HWND combo) {
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return kNoComboData;
    return SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

ErrorCode FillLayerListBox(HWND list, SheetCursor* page, bool addNone, WORD filter) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (WORD row = 0;; ++row) {
        char name[64] = {};
        LayerProperties p{};
        const ErrorCode e = GetLayerProperties(page, row, name, sizeof name, &p);
        if (e == 1) break;  // past the last row
        if (e) return ReportError(e, nullptr, kLine + 1);
        // Skipped rows still count, so the item data is the row on the page and not the position
        // in the list.
        if (!name[0] || p.status != kLayerInUse || !PassesLayerFilter(p, filter)) continue;
        if (ErrorCode a = AddEntry(list, kList, name, row)) return ReportError(a, nullptr, kLine + 2);
    }
    if (addNone) {
        char none[64] = {};
        LoadResString(0, kNoLayerString, none, sizeof none);
        if (ErrorCode a = AddEntry(list, kList, none, kNoLayerData)) return ReportError(a, nullptr, kLine + 3);
    }
    return 0;
}

ErrorCode FillSheetNameList(HWND combo, BlockRef* nameList) {
    if (!nameList) return ReportError(kErrNullRef, nullptr, kLine + 4);
    const DWORD count = GetElementCount(nameList);
    for (DWORD i = 0; i < count; ++i) {
        BYTE entry[kSheetNameEntry] = {};
        if (ErrorCode e = ReadElements(nameList, entry, static_cast<WORD>(i), 1)) return ReportError(e, nullptr, kLine + 5);
        // The name field has 36 - 6 = 30 bytes; the extra zero byte ends a name that fills all of
        // them.
        char name[kSheetNameEntry - kSheetNameOffset + 1] = {};
        std::memcpy(name, entry + kSheetNameOffset, kSheetNameEntry - kSheetNameOffset);
        // Inserting at -1 appends without sorting, so the combo box keeps the order of the name
        // list.
        if (SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) < 0)
            return ReportError(kErrListRefused, nullptr, kLine + 6);
    }
    return 0;
}

void RegisterAddOnListServices(const AddOnListServices* services) { g_addOns = services; }
PLEXA_SERVICE_TABLE(AddOnListServices, g_addOns);

ErrorCode FillAddOnList(HWND control, bool isListBox) {
    if (!g_addOns || !g_addOns->Count || !g_addOns->Entry) return 0;  // no add-ons
    const ListMessages& m = isListBox ? kList : kCombo;
    const int count = g_addOns->Count();
    for (int i = 0; i < count; ++i) {
        char name[kAddOnNameChars + 1] = {};
        WORD kind = 0;
        // A disabled add-on leaves a gap in the item data: with 1 disabled out of 0 to 2, the
        // entries carry 0 and 2.
        if (!g_addOns->Entry(i, name, sizeof name, &kind)) continue;
        name[kAddOnNameChars] = 0;
        if (kind == 2 && g_addOns->NormalisePath) {
            if (ErrorCode e = g_addOns->NormalisePath(name, sizeof name)) return ReportError(e, nullptr, kLine + 7);
        }
        if (ErrorCode e = AddEntry(control, m, name, i)) return ReportError(e, nullptr, kLine + 8);
    }
    return 0;
}
