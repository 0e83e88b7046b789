/*
 * Runs the dialog that sets a page's size and drawing scale. The state holds a page size, a
 * drawing size and a pair of lengths that form the scale, and the code keeps page = drawing *
 * scalePage / scaleDrawing by deriving one size from the other; the chosen size kind says which
 * one leads. The record's cells are loaded when the dialog opens, the handlers then work on the
 * state, and OK checks the edits again before it writes the cells back. The page properties
 * command applies the record, so this command hands its repeat and its other phases to that one.
 */
#include "dialogs/print/size_scale_dialog.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/print/printer_setup.h"
#include "dialogs/engine/unit_lists.h"
#include "document/documents/doc_windows.h"
#include "document/printers/print_setup.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"
#include "render/shape_extents.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"
#include "text/units.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr int kTall = 30, kWide = 31, kSizeList = 40, kPageW = 41, kTimes = 42, kPageH = 43, kDrawW = 44,
              kDrawH = 45, kScaleList = 26, kScalePageEdit = 27, kEquals = 28, kScaleDrawEdit = 29;
// Serves both as the tolerance when two sizes are compared and as the smallest length accepted
// from an edit.
constexpr double kSame = 1e-9;

// Radios of the size kinds (50-57) and the scale kinds (20-25), by kind.
constexpr int kSizeRadio[8] = {54, 56, 50, 55, 57, 51, 52, 53};
// The position is the kind, not the order of the controls: kind 1 is radio 22 and kind 4 is radio
// 21. The message handler searches the same arrays to get from a radio back to its kind.
constexpr int kScaleRadio[6] = {20, 22, 23, 25, 21, 24};

// Works on a copy of the stored mode, which is unlocked before it is freed. A document without a
// usable mode or with a paper side of zero gives an error, and ReadPrinterPaper then falls back to
// the page's own size.
ErrorCode ReadDocumentPaper(PageDialogState* s, double* width, double* height) {
    HGLOBAL names = 0, mode = 0;
    GetPrinterSetupGlobals(&names, &mode, s->document);
    bool have = false;
    if (mode)
        if (const auto* m = static_cast<const DEVMODEA*>(GlobalLock(mode))) {
            PaperSizeFromDevmode(m, width, height);
            have = *width > 0 && *height > 0;
            GlobalUnlock(mode);
        }
    FreePrinterSetupGlobals(&names, &mode);
    return have ? 0 : kErrNoSuchOperation;
}

ErrorCode ReadPageContents(PageDialogState* s, double* left, double* bottom, double* right, double* top) {
    DocWindowRecord* w = s->action && s->action->commandWindow ? GetDocWindowRecord(s->action->commandWindow) : nullptr;
    if (!w || !w->sheet) return kErrNoSuchOperation;
    // With OLESizeIncludeBlackBits the contents are what the shapes draw,
    // line widths and ends included; else their boxes.
    double e[4] = {};
    if (ErrorCode err = GetTopShapesExtents(w->sheet, nullptr, rsvd_appcb.OLESizeIncludeBlackBits != 0, e)) return err;
    // The extents come as left, right, bottom, top. A box whose left lies beyond its right, or
    // bottom above its top, counts as empty and becomes a zero box at the origin.
    if (e[0] > e[1] || e[2] > e[3]) e[0] = e[1] = e[2] = e[3] = 0;
    *left = e[0];
    *right = e[1];
    *bottom = e[2];
    *top = e[3];
    return 0;
}

const SizeScaleProbes kDefaultProbes = {&ReadDocumentPaper, &ReadPageContents};
const SizeScaleProbes* g_probes = &kDefaultProbes;

void CheckKindRadio(HWND dialog, const int* radios, int count, int kind) {
    for (int k = 0; k < count; ++k) CheckDlgButton(dialog, radios[k], k == kind ? 1 : 0);
}
void CheckSizeRadio(HWND dialog, int kind) { CheckKindRadio(dialog, kSizeRadio, 8, kind); }
void CheckScaleRadio(HWND dialog, int kind) { CheckKindRadio(dialog, kScaleRadio, 6, kind); }

PageDialogState* StateOf(HWND dialog) { return reinterpret_cast<PageDialogState*>(GetDialogData(dialog)); }
int SizeKind(const PageDialogState* s) { return CellKind(s->record.cells[kCellSizeType]); }
int ScaleKind(const PageDialogState* s) { return CellKind(s->record.cells[kCellScaleType]); }
void SetSizeKind(PageDialogState* s, int kind) { SetCellKind(&s->record.cells[kCellSizeType], kind); }
void SetScaleKind(PageDialogState* s, int kind) { SetCellKind(&s->record.cells[kCellScaleType], kind); }

// Page length per drawing length, both in base units. At 1/8 inch to the foot this is 0.125 / 12 =
// 1/96, so a drawing 1152 inches (96 feet) wide needs a page of 12 inches. The divisor must not be
// zero; LoadSizeScaleValues and ReadPair turn such values away.
double Ratio(const PageDialogState* s) { return s->scalePage.value / s->scaleDrawing.value; }
void PageFromDrawing(PageDialogState* s) {
    const double r = Ratio(s);
    // Values are held in base units and the unit beside them is for showing, so taking over the
    // scale's unit needs no conversion.
    s->pageWidth = Measure{s->scalePage.unit, s->drawingWidth.value * r};
    s->pageHeight = Measure{s->scalePage.unit, s->drawingHeight.value * r};
}
void DrawingFromPage(PageDialogState* s) {
    const double r = Ratio(s);
    s->drawingWidth = Measure{s->scaleDrawing.unit, s->pageWidth.value / r};
    s->drawingHeight = Measure{s->scaleDrawing.unit, s->pageHeight.value / r};
}
bool Differs(double a, double b) { return std::fabs(a - b) > kSame; }

void ShowMeasure(HWND dialog, int id, const Measure& m) {
    char text[64];
    FormatMeasure(m, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
}
void Show(HWND dialog, int id, bool show) {
    if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, show ? SW_SHOW : SW_HIDE);
}
void Enable(HWND dialog, int id, bool enable) {
    if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, enable ? TRUE : FALSE);
}

// Needs the page size to be set already: it is the fallback when the paper cannot be read, and it
// is what the paper is compared with.
void ReadPrinterPaper(PageDialogState* s) {
    s->printerWidth = s->pageWidth;
    s->printerHeight = s->pageHeight;
    double w = 0, h = 0;
    if (s->document && g_probes->PrinterPaper && g_probes->PrinterPaper(s, &w, &h) == 0) {
        s->printerWidth = Measure{s->scalePage.unit, w};
        s->printerHeight = Measure{s->scalePage.unit, h};
    }
    // When the dialog opens, a stored page that no longer matches the paper is turned into a
    // custom page, which keeps its size instead of silently taking the printer's.
    if (SizeKind(s) == kSizeSameAsPrinter &&
        (Differs(s->pageWidth.value, s->printerWidth.value) || Differs(s->pageHeight.value, s->printerHeight.value)))
        SetSizeKind(s, kSizeCustomPage);
    s->printerKnown = 1;
}

void MeasureContents(PageDialogState* s) {
    double l = 0, b = 0, r = 0, t = 0;
    if (!g_probes->ContentsExtent) return;
    if (ErrorCode e = g_probes->ContentsExtent(s, &l, &b, &r, &t)) {
        ReportError(e, nullptr, 1);
        return;
    }
    s->contentsWidth = Measure{s->scaleDrawing.unit, r - l};
    s->contentsHeight = Measure{s->scaleDrawing.unit, t - b};
    // The lower left corner of the contents is kept as the shift. Contents from 1 to 5 across and
    // 2 to 4 up give width 4, height 2 and shift (1, 2).
    s->record.shiftX = l;
    s->record.shiftY = b;
    // The shapes may have changed since the size was stored, so a page fitted to its contents
    // follows the new measure at once.
    if (SizeKind(s) == kSizeFitContents && (Differs(s->drawingWidth.value, s->contentsWidth.value) ||
                                            Differs(s->drawingHeight.value, s->contentsHeight.value))) {
        s->drawingWidth = s->contentsWidth;
        s->drawingHeight = s->contentsHeight;
        PageFromDrawing(s);
    }
    s->contentsKnown = 1;
}

// Loads a table; a failure is reported and leaves it empty.
bool LoadTable(UINT id, std::vector<SizeTableEntry>* table) {
    if (ErrorCode e = LoadSizeTable(id, table)) {
        table->clear();
        ReportError(e, nullptr, 2);
        AlertBoxByStringId(25000 + e);
        return false;
    }
    // An empty table counts as a failure too, though without a message. Callers rely on this when
    // they take entry 0 after a true result.
    return !table->empty();
}

void FillList(HWND dialog, int id, const std::vector<SizeTableEntry>& table, bool withValues, const char* sep) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < table.size(); ++i) {
        char text[80];
        SizeEntryText(table[i], withValues, sep, text, sizeof text);
        // A sorted list may place the text anywhere, so the table index travels as item data and
        // the list position is not used to find the entry again.
        const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
}

void SelectItemWithData(HWND dialog, int id, int data) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT n = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

// The page size and drawing size recomputed for the kind and shown.
void ShowSizes(HWND dialog, PageDialogState* s) {
    const int kind = SizeKind(s);
    // For these two kinds the drawing size leads and the page follows; for the others it is the
    // reverse. Deriving in the wrong direction would overwrite the size the user has just chosen.
    const bool fromDrawing = kind == kSizeFitContents || kind == kSizeCustomDrawing;
    if (fromDrawing) PageFromDrawing(s);
    // The kinds with a table show the page size in the list, which stands in place of the two
    // edits.
    if (kind == kSizeSameAsPrinter || kind == kSizeFitContents || kind == kSizeCustomPage || kind == kSizeCustomDrawing) {
        ShowMeasure(dialog, kPageW, s->pageWidth);
        ShowMeasure(dialog, kPageH, s->pageHeight);
    }
    if (!fromDrawing) DrawingFromPage(s);
    ShowMeasure(dialog, kDrawW, s->drawingWidth);
    ShowMeasure(dialog, kDrawH, s->drawingHeight);
}

bool IsTableKind(int kind) { return SizeTableId(kind, true) != 0; }

// Brings the sizes and controls in line with the size kind. The flag initial is true while the
// dialog opens, when a stored size must survive, and false after a choice by the user, when a
// table may replace it.
void UpdateSizeKind(HWND dialog, PageDialogState* s, bool initial) {
    // The orientation follows the page's shape, and a square page counts as wide: 11 by 11 clears
    // portrait.
    if (s->portrait && s->pageWidth.value >= s->pageHeight.value) s->portrait = 0;
    else if (!s->portrait && s->pageWidth.value < s->pageHeight.value) s->portrait = 1;
    CheckRadioButton(dialog, kTall, kWide, s->portrait ? kTall : kWide);
    int kind = SizeKind(s);
    if (kind == kSizeSameAsPrinter) {
        if (!s->printerKnown) ReadPrinterPaper(s);
        s->pageWidth = s->printerWidth;
        s->pageHeight = s->printerHeight;
    } else if (kind == kSizeFitContents) {
        if (!s->contentsKnown) MeasureContents(s);
        s->drawingWidth = s->contentsWidth;
        s->drawingHeight = s->contentsHeight;
    } else if (IsTableKind(kind)) {
        if (!LoadTable(SizeTableId(kind, s->portrait != 0), &s->sizeTable)) {
            SetSizeKind(s, kind = kSizeCustomPage);
        } else {
            FillList(dialog, kSizeList, s->sizeTable, true, " x ");
            int at = FindSizeEntry(s->sizeTable, s->pageWidth.value, s->pageHeight.value);
            // A stored size that the table lacks stays as it is and becomes a custom page. If the
            // user picked the kind, the first entry is taken instead.
            if (at < 0 && initial) {
                SetSizeKind(s, kind = kSizeCustomPage);
            } else {
                if (at < 0) {
                    at = 0;
                    s->pageWidth = s->sizeTable[0].first;
                    s->pageHeight = s->sizeTable[0].second;
                }
                SelectItemWithData(dialog, kSizeList, at);
            }
        }
    }
    // The kind may have fallen back to custom page above, so the radios are set only now.
    CheckSizeRadio(dialog, kind);
    ShowSizes(dialog, s);
    const bool table = IsTableKind(kind);
    Show(dialog, kSizeList, table);
    for (int id : {kPageW, kTimes, kPageH}) Show(dialog, id, !table);
    // The printer's paper fixes the orientation, so with that kind the opposite radio is disabled.
    Enable(dialog, kTall, !(kind == kSizeSameAsPrinter && !s->portrait));
    Enable(dialog, kWide, !(kind == kSizeSameAsPrinter && s->portrait));
}

void UpdateScaleKind(HWND dialog, PageDialogState* s) {
    const int kind = ScaleKind(s);
    CheckScaleRadio(dialog, kind);
    const UINT table = ScaleTableId(kind);
    // No scale means one to one, so both lengths become the same measure. A shared unit is kept,
    // two different metric units become centimetres, and other mixtures become fractional inches.
    if (kind == kScaleNone) {
        BYTE unit = kUnitFracInches;
        if (s->scalePage.unit == s->scaleDrawing.unit) unit = s->scalePage.unit;
        else if (!IsNonMetricUnit(s->scalePage.unit) && !IsNonMetricUnit(s->scaleDrawing.unit)) unit = kUnitCentimeters;
        s->scalePage = s->scaleDrawing = Measure{unit, ConvertToBaseUnits(1.0, unit)};
    } else if (table) {
        HWND list = GetDlgItem(dialog, kScaleList);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        if (LoadTable(table, &s->scaleTable)) {
            FillList(dialog, kScaleList, s->scaleTable, false, " = ");
            // A pair the table lacks takes the first entry, which exists because LoadTable
            // returned true.
            int at = FindSizeEntry(s->scaleTable, s->scalePage.value, s->scaleDrawing.value);
            if (at < 0) at = 0;
            s->scalePage = s->scaleTable[at].first;
            s->scaleDrawing = s->scaleTable[at].second;
            SelectItemWithData(dialog, kScaleList, at);
        }
    }
    ShowMeasure(dialog, kScalePageEdit, s->scalePage);
    ShowMeasure(dialog, kScaleDrawEdit, s->scaleDrawing);
    Show(dialog, kScaleList, table != 0);
    for (int id : {kScalePageEdit, kEquals, kScaleDrawEdit}) Show(dialog, id, table == 0);
    // Comes last because the sizes are derived from the scale settled above.
    ShowSizes(dialog, s);
}

void SelectEdit(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    SetFocusUnlessSuppressed(c);
    SendMessageA(c, EM_SETSEL, 0, -1);
}

// Both edits as positive lengths (at least 1e-9), or false.
bool ReadPair(HWND dialog, int a, int b, BYTE unit, bool report, Measure* ma, Measure* mb) {
    // The results are written only after both edits have passed, so a half typed number leaves the
    // last good pair in the state. With report off nothing is shown, as is needed while the user
    // types.
    ValueRecord va{}, vb{};
    if (ReadDlgItemValueInRange(dialog, a, &va, unit, report, kValueLength, 0, DBL_MAX)) return false;
    if (ReadDlgItemValueInRange(dialog, b, &vb, unit, report, kValueLength, 0, DBL_MAX)) return false;
    // The range check lets zero through, so it is caught here; a zero length would later end up as
    // a divisor. The focus goes to the first edit at fault.
    if (va.number < kSame || vb.number < kSame) {
        if (report) {
            AlertBoxByStringId(kIdsZeroNotValid);
            SelectEdit(dialog, va.number < kSame ? a : b);
        }
        return false;
    }
    *ma = Measure{va.tag, va.number};
    *mb = Measure{vb.tag, vb.number};
    return true;
}

void InitSizeScaleDialog(HWND dialog, PageDialogState* s) {
    PageCellValue* c = s->record.cells;
    // A standard size whose page width and drawing scale are both in millimetres is shown under
    // the metric kind. This must precede the loading and updating below, which go by the kind.
    if (SizeKind(s) == kSizeStandard && c[kCellPageWidth].unit == kUnitMillimeters &&
        c[kCellDrawingScale].unit == kUnitMillimeters)
        SetSizeKind(s, kSizeMetric);
    char title[80] = {};
    if (LoadResString(0, kIdsSizeScaleTitles + s->titleKind, title, sizeof title)) SetWindowTextA(dialog, title);
    LoadSizeScaleValues(dialog, s);
    UpdateSizeKind(dialog, s, true);
    UpdateScaleKind(dialog, s);
    // Read again, since the updates above can change the size kind, and the focus has to go to a
    // control that is visible.
    const int size = SizeKind(s), scale = ScaleKind(s);
    if (size == kSizeStandard) SetFocusUnlessSuppressed(GetDlgItem(dialog, kSizeList));
    else if (size == kSizeCustomPage) SelectEdit(dialog, kPageW);
    else if (size == kSizeCustomDrawing) SelectEdit(dialog, kDrawW);
    else if (scale == kScaleCustom) SelectEdit(dialog, kScalePageEdit);
    else if (scale != kScaleNone) SetFocusUnlessSuppressed(GetDlgItem(dialog, kScaleList));
}

// Turns both sizes so that they stay in the same ratio, and swaps a pair only when its shape
// disagrees: 8.5 by 11 set to wide becomes 11 by 8.5. The update then loads the table for the new
// orientation.
void Orient(HWND dialog, PageDialogState* s, bool tall) {
    if ((s->portrait != 0) == tall) return;
    s->portrait = tall ? 1 : 0;
    auto swapIf = [tall](Measure& w, Measure& h) {
        if (tall ? w.value > h.value : w.value < h.value) std::swap(w, h);
    };
    swapIf(s->pageWidth, s->pageHeight);
    swapIf(s->drawingWidth, s->drawingHeight);
    UpdateSizeKind(dialog, s, false);
}

int SelectedData(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// The edits are read again with messages on, because text that could not be read while typing was
// passed over in silence. False means that a message was shown and the dialog must stay open.
bool FinishSizeScale(HWND dialog, PageDialogState* s) {
    if (SizeKind(s) == kSizeCustomPage) {
        if (!ReadPair(dialog, kPageW, kPageH, s->scalePage.unit, true, &s->pageWidth, &s->pageHeight)) return false;
        DrawingFromPage(s);
    } else if (SizeKind(s) == kSizeCustomDrawing) {
        if (!ReadPair(dialog, kDrawW, kDrawH, s->scaleDrawing.unit, true, &s->drawingWidth, &s->drawingHeight))
            return false;
    }
    if (ScaleKind(s) == kScaleCustom) {
        Measure p{}, d{};
        if (!ReadPair(dialog, kScalePageEdit, kScaleDrawEdit, s->scalePage.unit, true, &p, &d)) return false;
        s->scalePage = p;
        s->scaleDrawing = d;
        // A new scale moves the side that does not lead: a custom drawing size keeps its value and
        // the page changes, otherwise the page stays and the drawing size changes.
        if (SizeKind(s) == kSizeCustomDrawing) PageFromDrawing(s);
        else DrawingFromPage(s);
    }
    // The cells are written after all the reads have passed, so a refused OK leaves the record's
    // measures as they were.
    PageCellValue* c = s->record.cells;
    StoreCellMeasure(&c[kCellPageScale], s->scalePage);
    StoreCellMeasure(&c[kCellDrawingScale], s->scaleDrawing);
    // The page cells hold drawing lengths, as LoadSizeScaleValues expects: a page 11 inches wide
    // at a ratio of 1/96 is stored as 1056 inches.
    StoreCellMeasure(&c[kCellPageWidth], s->drawingWidth);
    StoreCellMeasure(&c[kCellPageHeight], s->drawingHeight);
    return true;
}

void FreeTables(PageDialogState* s) {
    s->sizeTable.clear();
    s->sizeTable.shrink_to_fit();
    s->scaleTable.clear();
    s->scaleTable.shrink_to_fit();
}

}  // namespace

// The pointer is kept, not the contents, so the table must live as long as it is in use. Null
// brings back the defaults, and a null member skips that probe.
void SetSizeScaleProbes(const SizeScaleProbes* probes) { g_probes = probes ? probes : &kDefaultProbes; }

void LoadSizeScaleValues(HWND, PageDialogState* s) {
    PageCellValue* c = s->record.cells;
    s->scalePage = CellMeasure(c[kCellPageScale]);
    s->scaleDrawing = CellMeasure(c[kCellDrawingScale]);
    // A missing or zero length would make the ratio useless, so the pair becomes one to one in the
    // units from the settings. Written as a negated test, it catches a NaN too.
    if (!(s->scalePage.value > 0) || !(s->scaleDrawing.value > 0)) {
        const BYTE pageUnit = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page);
        const BYTE drawingUnit = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Drawing);
        s->scalePage = Measure{pageUnit, 1.0};
        s->scaleDrawing = Measure{drawingUnit, 1.0};
        SetScaleKind(s, kScaleNone);
    }
    s->drawingWidth = CellMeasure(c[kCellPageWidth]);
    s->drawingHeight = CellMeasure(c[kCellPageHeight]);
    PageFromDrawing(s);
    // The paper and the contents are measured afresh for each loading, and later when their kind
    // is first chosen. This has to follow PageFromDrawing, since ReadPrinterPaper compares with
    // the page size.
    s->printerKnown = s->contentsKnown = 0;
    if (SizeKind(s) == kSizeSameAsPrinter) ReadPrinterPaper(s);
    else if (SizeKind(s) == kSizeFitContents) MeasureContents(s);
    s->portrait = s->pageWidth.value < s->pageHeight.value;
}

INT_PTR SizeScaleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PageDialogState* s = message == WM_INITDIALOG ? reinterpret_cast<PageDialogState*>(lParam) : StateOf(dialog);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when the dialog has
    // no state yet.
    if (!s) return FALSE;
    if (message == WM_INITDIALOG) {
        InitSizeScaleDialog(dialog, s);
        // FALSE keeps the focus that was set during initialising; TRUE would let the system move
        // it to the default control.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const int note = HIWORD(wParam);
    for (int k = 0; k < 8; ++k)
        if (id == kSizeRadio[k]) {
            SetSizeKind(s, k);
            UpdateSizeKind(dialog, s, false);
            return TRUE;
        }
    for (int k = 0; k < 6; ++k)
        if (id == kScaleRadio[k]) {
            SetScaleKind(s, k);
            UpdateScaleKind(dialog, s);
            return TRUE;
        }
    // Setting an edit's text from code raises EN_CHANGE as well. Only the edit with the focus is
    // taken as typed in, otherwise each refresh would read rounded text back into the state and
    // switch the kind.
    const bool focused = GetFocus() == GetDlgItem(dialog, id);
    switch (id) {
    case kTall:
    case kWide: Orient(dialog, s, id == kTall); return TRUE;
    case kSizeList:
    case kScaleList:
        if (note == CBN_SELCHANGE) {
            const bool size = id == kSizeList;
            const std::vector<SizeTableEntry>& table = size ? s->sizeTable : s->scaleTable;
            const int at = SelectedData(dialog, id);
            // Guards against an empty selection (-1) and an index beyond the table now loaded.
            if (at >= 0 && at < static_cast<int>(table.size())) {
                (size ? s->pageWidth : s->scalePage) = table[at].first;
                (size ? s->pageHeight : s->scaleDrawing) = table[at].second;
                ShowSizes(dialog, s);
            }
        }
        return TRUE;
    case kPageW:
    case kPageH:
        if (note == EN_CHANGE && focused &&
            ReadPair(dialog, kPageW, kPageH, s->scalePage.unit, false, &s->pageWidth, &s->pageHeight)) {
            SetSizeKind(s, kSizeCustomPage);
            CheckSizeRadio(dialog, kSizeCustomPage);
            // The other pair alone is rewritten, so the text and caret of the edit in use are left
            // in peace.
            DrawingFromPage(s);
            ShowMeasure(dialog, kDrawW, s->drawingWidth);
            ShowMeasure(dialog, kDrawH, s->drawingHeight);
        }
        return TRUE;
    case kDrawW:
    case kDrawH:
        if (note == EN_CHANGE && focused &&
            ReadPair(dialog, kDrawW, kDrawH, s->scaleDrawing.unit, false, &s->drawingWidth, &s->drawingHeight)) {
            SetSizeKind(s, kSizeCustomDrawing);
            CheckSizeRadio(dialog, kSizeCustomDrawing);
            // A typed drawing size ends any table kind, so the page edits take the place of the
            // list to show the derived page.
            Show(dialog, kSizeList, false);
            for (int e : {kPageW, kTimes, kPageH}) Show(dialog, e, true);
            PageFromDrawing(s);
            ShowMeasure(dialog, kPageW, s->pageWidth);
            ShowMeasure(dialog, kPageH, s->pageHeight);
        }
        return TRUE;
    case kScalePageEdit:
    case kScaleDrawEdit:
        if (note == EN_CHANGE && focused) {
            Measure p{}, d{};
            if (ReadPair(dialog, kScalePageEdit, kScaleDrawEdit, s->scalePage.unit, false, &p, &d)) {
                s->scalePage = p;
                s->scaleDrawing = d;
                SetScaleKind(s, kScaleCustom);
                CheckScaleRadio(dialog, kScaleCustom);
                ShowSizes(dialog, s);
            }
        }
        return TRUE;
    case IDOK:
        // TRUE without EndDialog keeps the dialog open, so the user can correct the edit.
        if (!FinishSizeScale(dialog, s)) return TRUE;
        FreeTables(s);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        FreeTables(s);
        EndDialog(dialog, 0);
        return TRUE;
    default: return FALSE;
    }
}

WORD RunSizeScaleDialog(ActionContext* context, PagePropertiesRecord* record) {
    if (!context || !record) return 0;
    const DWORD savedHelp = App().helpContext;
    App().helpContext = kCmdSizeScale;
    WORD result = 0;
    // A repeat applies the record again without showing the dialog, and clears nameGiven first.
    // The help context is replaced for either path and restored at the end.
    if (context->source == kSourceRepeat) {
        record->nameGiven = 0;
        result = CallCommandHandler(context, kCmdPageProperties, context->phase, record);
    } else {
        result = RunPageDialog(context, kCmdPageProperties, record, nullptr, kSizeScaleLayout, SizeScaleDialogProc,
                               true);
    }
    App().helpContext = savedHelp;
    return result;
}

WORD SizeScaleCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == kPhaseDo) {
        auto* record = static_cast<PagePropertiesRecord*>(parameter);
        PagePropertiesRecord own{};
        own.size = sizeof own;
        // The caller's record is used only when its size field matches this structure; otherwise
        // the dialog fills a zeroed one that lives for this call.
        return RunSizeScaleDialog(context, record && record->size == sizeof *record ? record : &own);
    }
    if (context->phase == kPhaseEnable) {
        const bool drawing = context->commandWindow && GetWindowKind(context->commandWindow) == kWindowKindDrawingView;
        if (auto* state = static_cast<PhaseStateRecord*>(parameter)) state->state = drawing ? kStateEnabled : 0;
        return 0;
    }
    return CallCommandHandler(context, kCmdPageProperties, context->phase, parameter);
}
