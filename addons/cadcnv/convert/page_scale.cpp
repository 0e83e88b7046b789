/*
 * Runs the dialog for page size and drawing scale, and writes the result to the page sheet's
 * cells. RunPageSizeDialog reads the cells into a record, looks the values up in the paper and
 * scale tables, and lets the dialog work on the record until OK. Lengths are held in inches beside
 * a unit used for display; UpdateDrawingSizes must follow each change of size or scale, since the
 * texts, AutoScale and WriteCells use its figures. A typed value stays pending until the next
 * command has it checked. The PageScale cell doubles as a scratch cell for parsing and formatting,
 * so its formula is put back after each use.
 */
#include "addons/cadcnv/convert/page_scale.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/convert/converter.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

namespace {

// Sizes are listed upright and turned for the wide half, giving 3 standards * 2 orientations * 5
// sizes = 30 entries. All are in inches, so ISO's 210 mm becomes about 8.2677; the unit is kept
// only for display.
std::vector<PaperEntry> BuildPapers() {
    std::vector<PaperEntry> t;
    const double ansiE[5][2] = {{8.5, 11}, {11, 17}, {17, 22}, {22, 34}, {34, 44}};
    const double ansiA[5][2] = {{9, 12}, {12, 18}, {18, 24}, {24, 36}, {30, 42}};
    const double isoMm[5][2] = {{210, 297}, {297, 420}, {420, 594}, {594, 841}, {841, 1189}};
    auto add = [&](const double (*sizes)[2], double scale, short unit, int standard) {
        for (int o = 0; o < 2; ++o)
            for (int i = 0; i < 5; ++i) {
                double w = sizes[i][0] * scale, h = sizes[i][1] * scale;
                if (o) std::swap(w, h);
                t.push_back({w, h, unit, standard, o ? kWide : kTall, i});
            }
    };
    add(ansiE, 1, kUnitFractionalInches, kStandardAnsiEngineering);
    add(ansiA, 1, kUnitFractionalInches, kStandardAnsiArchitectural);
    add(isoMm, 1 / 25.4, kUnitMillimetres, kStandardIso);
    return t;
}

// Each entry says that a length on the page stands for a length in the drawing, both in inches.
// Civil 1 to 120 is one inch for ten feet; architectural 0.125 to 12 is an eighth of an inch for a
// foot, a factor of 96. The index is also the position in the dialog's list.
std::vector<ScaleEntry> BuildScales() {
    std::vector<ScaleEntry> t;
    const double mech[11] = {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 2, 4, 6, 8, 10};
    for (int i = 0; i < 11; ++i) t.push_back({i, kScaleMechanical, mech[i], kUnitFractionalInches, 1, kUnitFractionalInches});
    const double civil[11] = {1, 120, 240, 360, 480, 600, 720, 840, 960, 1080, 1200};
    for (int i = 0; i < 11; ++i) t.push_back({i, kScaleCivil, 1, kUnitInches, civil[i], kUnitFeetInches});
    const double arch[11] = {1, 0.09375, 0.125, 0.1875, 0.25, 0.375, 0.5, 0.75, 1, 1.5, 3};
    // The first architectural entry is full size, 1 to 1, so it alone does not take a foot as its
    // drawing length. The 1 at index 8 does, and means an inch to the foot.
    for (int i = 0; i < 11; ++i)
        t.push_back({i, kScaleArchitectural, arch[i], kUnitFractionalInches, i == 0 ? 1.0 : 12.0, kUnitFractionalInches});
    const double metric[16][2] = {{1, 1},   {1, 2},   {1, 2.5}, {1, 5},   {1, 10},  {1, 20},   {1, 25},  {1, 50},
                                  {1, 100}, {1, 200}, {1, 500}, {1, 1000}, {10, 1}, {20, 1}, {50, 1}, {100, 1}};
    // Dividing both sides by 25.4 leaves the ratio alone: 1 to 50 is 1 mm to 50 mm, held in
    // inches.
    for (int i = 0; i < 16; ++i)
        t.push_back({i, kScaleMetric, metric[i][0] / 25.4, kUnitMillimetres, metric[i][1] / 25.4, kUnitMillimetres});
    return t;
}

// An absolute tolerance in inches, so a size read back as 8.26772 still matches 210 mm.
bool Near(double a, double b) { return std::fabs(a - b) <= 0.0001; }

// String ids of the lists: papers 1000 + standard * 10 + orientation * 5 + index,
// scales from 1030 by type, units 1079 to 1086.
int PaperString(int standard, int orientation, int index) {
    return 1000 + (standard - kStandardAnsiEngineering) * 10 + (orientation == kWide ? 5 : 0) + index;
}
// The lists follow each other without gaps: three of 11 strings from 1030, then 16 metric ones
// from 1063 to 1078, just before the units. The first ids must stay in the order of the scale type
// ids.
int ScaleString(int type, int index) {
    static const int kFirst[] = {1030, 1041, 1052, 1063};
    return kFirst[type - kScaleMechanical] + index;
}
// Must agree with the number of entries BuildScales makes for the type.
int ScaleCount(int type) { return type == kScaleMetric ? 16 : 11; }
// The position is the item in the unit list, whose strings start at 1079. In ASCII the sum gives
// the letter's own code, 66 for 'B'.
constexpr char kUnitLetters[] = "ABKDFEGH";  // 'A' + n - 65 is the code

// One cell of the page sheet: internal is the value in inches and is what the arithmetic uses;
// unit only decides how it is shown and how a bare number typed for it is read.
struct Field {
    std::string formula;
    short unit = kUnitInches;
    double internal = 0;
};

struct PageScaleRecord {
    int standard = kStandardCustom, orientation = kWide, scaleType = kScaleCustom;
    int paperIndex = 0, scaleIndex = 0;
    short unit = kUnitInches;
    // Plain numbers counted in the record's unit, not inches. Choosing another unit leaves them as
    // they are and changes their meaning: 100 inches become 100 feet.
    double drawingWidth = 0, drawingHeight = 0;
    bool changed = false, autoScaleUsed = false;
    // The id of the edit whose text has changed but is not yet checked, or 0. It takes no values
    // but 230 to 233.
    int pending = 0;
    ConverterContext* context = nullptr;
    Field pageScale, drawingScale, pageWidth, pageHeight;
    double pageWidthDrawing = 0, pageHeightDrawing = 0;  // inches of drawing
    std::string sizeType, scaleTypeFormula;
};

IShapeProxy* Sheet(PageScaleRecord* r) { return r->context->pageSheet; }

Field ReadField(IShapeProxy* sheet, const char* cell) {
    Field f;
    f.formula = CellFormulaText(sheet, cell);
    CellUnits(sheet, cell, &f.unit);
    CellResultIU(sheet, cell, &f.internal);
    return f;
}

// The page measured in the drawing's own lengths. With 0.125 to 12 the ratio is 96, so a page of
// 8.5 by 11 covers 816 by 1056 inches. A page scale that is not positive counts as a ratio of 1.
void UpdateDrawingSizes(PageScaleRecord* r) {
    double ratio = r->pageScale.internal > 0 ? r->drawingScale.internal / r->pageScale.internal : 1;
    r->pageWidthDrawing = r->pageWidth.internal * ratio;
    r->pageHeightDrawing = r->pageHeight.internal * ratio;
}

// Five significant digits turn 12.3456 into "12.346" but 123456 into "1.2346e+05", so callers ask
// for whole numbers once values are large.
std::string Number(double v, bool whole) {
    char b[64];
    if (whole) std::snprintf(b, sizeof b, "%.0f", v);
    else std::snprintf(b, sizeof b, "%.5g", v);
    return b;
}

// A value in a unit as the page sheet writes it, cut to two decimals.
std::string Shown(PageScaleRecord* r, double internal, short unit) {
    IShapeProxy* sheet = Sheet(r);
    // Setting the cell and reading its formula back lets the sheet do the formatting. The saved
    // formula must go back in, or looking at a value would change the page's scale.
    std::string saved = CellFormulaText(sheet, "PageScale");
    double inches = InchesPerUnit(unit);
    // A unit without a length in inches gets the number as it stands, which avoids a division by
    // zero.
    SetCellResult(sheet, "PageScale", unit, inches > 0 ? internal / inches : internal);
    std::string text = CellFormulaText(sheet, "PageScale");
    SetCellFormula(sheet, "PageScale", saved);
    // The decimals are cut, not rounded, and what follows them is kept: "8.2677 in" becomes "8.26
    // in".
    size_t dot = text.find('.');
    if (dot != std::string::npos) {
        size_t end = dot + 1;
        while (end < text.size() && end < dot + 3 && text[end] >= '0' && text[end] <= '9') ++end;
        size_t skip = end;
        while (skip < text.size() && text[skip] >= '0' && text[skip] <= '9') ++skip;
        text.erase(end, skip - end);
    }
    return text;
}

// A custom size has no table entry, so its sides are swapped when they disagree with the
// orientation; equal sides need no care. A standard size comes from the table already turned the
// right way.
void LookUpPaper(PageScaleRecord* r) {
    if (r->standard == kStandardCustom) {
        bool tall = r->pageHeight.internal > r->pageWidth.internal;
        if ((r->orientation == kTall) != tall) std::swap(r->pageWidth.internal, r->pageHeight.internal);
    } else if (const PaperEntry* p = PaperOf(r->standard, r->orientation, r->paperIndex)) {
        double ratio = r->drawingScale.internal / r->pageScale.internal;
        r->pageWidth.internal = p->width, r->pageHeight.internal = p->height;
        r->pageWidth.unit = r->pageHeight.unit = p->unit;
        (void)ratio;
    }
    UpdateDrawingSizes(r);
}

void LookUpScale(PageScaleRecord* r) {
    // There is no entry for the custom type, so switching to it keeps the current scale as the
    // starting value for the edits.
    if (const ScaleEntry* s = ScaleOf(r->scaleType, r->scaleIndex)) {
        r->pageScale.internal = s->page, r->pageScale.unit = s->pageUnit;
        r->drawingScale.internal = s->drawing, r->drawingScale.unit = s->drawingUnit;
    }
    UpdateDrawingSizes(r);
}

// Compares the area the page covers with the drawing's size, both in the chosen unit. The page
// figures are in inches and must be divided; the drawing's are already in that unit.
void FillTexts(HWND d, PageScaleRecord* r) {
    double inches = InchesPerUnit(r->unit);
    if (inches <= 0) inches = 1;
    double pw = r->pageWidthDrawing / inches, ph = r->pageHeightDrawing / inches;
    std::string name = std::string(" ") + UnitName(r->unit);
    SetDlgItemTextA(d, 242, (Number(pw, pw >= 100) + name).c_str());
    SetDlgItemTextA(d, 243, (Number(ph, ph >= 100) + name).c_str());
    SetDlgItemTextA(d, 244, (Number(r->drawingWidth, r->drawingWidth >= 1000) + name).c_str());
    SetDlgItemTextA(d, 245, (Number(r->drawingHeight, r->drawingHeight >= 1000) + name).c_str());
    // The small allowance keeps a rounding error from showing control 246 when the drawing fits
    // exactly.
    bool exceeds = r->drawingWidth > pw + 1e-9 || r->drawingHeight > ph + 1e-9;
    ShowWindow(GetDlgItem(d, 246), exceeds ? SW_SHOW : SW_HIDE);
}

// Paper and scale each have a list for the standard choices and a pair of edits for custom ones,
// and one of the two is hidden. The visible list is refilled each time because its strings depend
// on the standard, orientation or scale type.
void FillControls(HWND d, PageScaleRecord* r) {
    CheckRadioButton(d, kStandardAnsiEngineering, kStandardCustom, r->standard);
    CheckRadioButton(d, kTall, kWide, r->orientation);
    CheckRadioButton(d, kScaleMechanical, kScaleCustom, r->scaleType);
    bool customPaper = r->standard == kStandardCustom, customScale = r->scaleType == kScaleCustom;
    ShowWindow(GetDlgItem(d, 220), customPaper ? SW_HIDE : SW_SHOW);
    for (int id : {230, 231}) ShowWindow(GetDlgItem(d, id), customPaper ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(d, 221), customScale ? SW_HIDE : SW_SHOW);
    for (int id : {232, 233}) ShowWindow(GetDlgItem(d, id), customScale ? SW_SHOW : SW_HIDE);
    if (!customPaper) {
        SendDlgItemMessageA(d, 220, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < 5; ++i) {
            std::string s = CadString(PaperString(r->standard, r->orientation, i));
            SendDlgItemMessageA(d, 220, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        }
        SendDlgItemMessageA(d, 220, CB_SETCURSEL, static_cast<WPARAM>(r->paperIndex), 0);
    } else {
        SetDlgItemTextA(d, 230, Shown(r, r->pageWidth.internal, r->pageWidth.unit).c_str());
        SetDlgItemTextA(d, 231, Shown(r, r->pageHeight.internal, r->pageHeight.unit).c_str());
    }
    if (!customScale) {
        SendDlgItemMessageA(d, 221, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < ScaleCount(r->scaleType); ++i) {
            std::string s = CadString(ScaleString(r->scaleType, i));
            SendDlgItemMessageA(d, 221, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        }
        SendDlgItemMessageA(d, 221, CB_SETCURSEL, static_cast<WPARAM>(r->scaleIndex), 0);
    } else {
        SetDlgItemTextA(d, 232, Shown(r, r->pageScale.internal, r->pageScale.unit).c_str());
        SetDlgItemTextA(d, 233, Shown(r, r->drawingScale.internal, r->drawingScale.unit).c_str());
    }
    FillTexts(d, r);
}

Field* FieldOfEdit(PageScaleRecord* r, int id) {
    switch (id) {
    case 230: return &r->pageWidth;
    case 231: return &r->pageHeight;
    case 232: return &r->pageScale;
    case 233: return &r->drawingScale;
    default: return nullptr;
    }
}

// The pending edit's value through the scratch cell; false when it is no
// dimension (the message is shown and the edit stays pending).
bool Validate(HWND d, PageScaleRecord* r) {
    // With no edit waiting there is nothing to check, and the command goes ahead.
    if (!r->pending) return true;
    int id = r->pending;
    Field* f = FieldOfEdit(r, id);
    char text[40] = {};
    GetDlgItemTextA(d, id, text, sizeof text);
    IShapeProxy* sheet = Sheet(r);
    std::string saved = CellFormulaText(sheet, "PageScale");
    bool ok = text[0] != 0;
    // Worked on as a copy, so a refused text leaves the field with its last good value.
    Field result = *f;
    if (ok) {
        ok = SetCellFormula(sheet, "PageScale", text);
        double v = 0;
        // A number without a unit is taken in the field's own unit. Typing 12 in a millimetre
        // field first gives the cell a bare 12, which is then set again as 12 mm.
        if (ok && IsPlainNumberText(text) && CellResultIU(sheet, "PageScale", &v)) {
            double inches = InchesPerUnit(f->unit);
            SetCellResult(sheet, "PageScale", f->unit, v);
            (void)inches;
        }
        short unit = f->unit;
        double internal = 0;
        // Text in a unit that is no length is refused, as are zero, negative and infinite values.
        // This also keeps zero out of the scales, which other methods divide by.
        ok = ok && CellResultIU(sheet, "PageScale", &internal) && CellUnits(sheet, "PageScale", &unit) &&
             InchesPerUnit(unit) > 0 && internal > 1e-6 && std::isfinite(internal);
        if (ok) {
            result.internal = internal;
            result.unit = unit;
            result.formula = CellFormulaText(sheet, "PageScale");
        }
    }
    SetCellFormula(sheet, "PageScale", saved);
    if (!ok) {
        MessageBeep(0);
        std::string message = CadString(1201), caption = CadString(1200);
        MessageBoxA(d, message.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        // The edit stays pending with its text selected, so the next command checks it again.
        SendDlgItemMessageA(d, id, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(d, id));
        return false;
    }
    *f = result;
    SetDlgItemTextA(d, id, result.formula.c_str());
    // Cleared after the text is written back, because that write sends EN_CHANGE, which marks the
    // edit as pending once more.
    r->pending = 0;
    r->changed = true;
    // Typed sizes decide the orientation; equal sides count as wide.
    r->orientation = r->pageHeight.internal > r->pageWidth.internal ? kTall : kWide;
    UpdateDrawingSizes(r);
    FillTexts(d, r);
    return true;
}

// Turns the page to suit the drawing and picks a drawing scale at which it fits. A drawing of 1200
// by 600 inches on an 11 by 8.5 page at 1 to 1 is limited by its width: 1.1 * 1200 / 11 = 120,
// rounded up to 200, so the page then covers 2200 by 1700 inches.
void AutoScale(PageScaleRecord* r) {
    r->orientation = r->drawingWidth > r->drawingHeight ? kWide : r->drawingHeight > r->drawingWidth ? kTall : r->orientation;
    LookUpPaper(r);
    double inches = InchesPerUnit(r->unit);
    double dw = r->drawingWidth * inches, dh = r->drawingHeight * inches;
    // Without positive sizes the ratios below mean nothing; the scale is left alone.
    if (r->pageWidthDrawing <= 0 || r->pageHeightDrawing <= 0 || dw <= 0 || dh <= 0) return;
    double q;
    // When the page is relatively wider than the drawing, the height is the tight side, otherwise
    // the width. The factor 1.1 leaves a tenth to spare before rounding.
    if (r->pageWidth.internal / r->pageHeight.internal >= dw / dh) q = 1.1 * dh / r->pageHeightDrawing;
    else q = 1.1 * dw / r->pageWidthDrawing;
    double unitInches = InchesPerUnit(r->drawingScale.unit);
    if (unitInches <= 0) unitInches = 1;
    // Rounded in the drawing scale's own unit, so that the number the user sees is the round one
    // and not its value in inches.
    double v = r->drawingScale.internal * q / unitInches;
    r->drawingScale.internal = RoundUpOneDigit(v) * unitInches;
    // The rounded scale need not be in any list, so it is shown in the custom edits.
    r->scaleType = kScaleCustom;
    r->changed = true;
    UpdateDrawingSizes(r);
}

void WriteCells(PageScaleRecord* r) {
    IShapeProxy* sheet = Sheet(r);
    auto put = [&](const char* cell, const Field& f) {
        SetCellResultIU(sheet, cell, f.internal);
        double inches = InchesPerUnit(f.unit);
        // The value is written a second time in its display unit, so that the cell carries that
        // unit. Where the unit has no length in inches, the first write stands.
        if (inches > 0) SetCellResult(sheet, cell, f.unit, f.internal / inches);
    };
    put("PageScale", r->pageScale);
    put("DrawingScale", r->drawingScale);
    Field w = r->pageWidth, h = r->pageHeight;
    // Goes back from drawing lengths to page lengths: 816 * 0.125 / 12 gives 8.5 again. This
    // relies on UpdateDrawingSizes having run after the last change.
    w.internal = r->pageWidthDrawing * r->pageScale.internal / r->drawingScale.internal;
    h.internal = r->pageHeightDrawing * r->pageScale.internal / r->drawingScale.internal;
    put("PageWidth", w);
    put("PageHeight", h);
    SetCellFormula(sheet, "DrawingSizeType",
                   r->standard == kStandardAnsiEngineering || r->standard == kStandardIso ? "2" : "3");
    // Equal scales are tested first, so full size is written as "0" whichever type it was picked
    // from. Mechanical, metric and custom scales share the last value.
    const char* type = Near(r->pageScale.internal, r->drawingScale.internal) ? "0"
                       : r->scaleType == kScaleArchitectural                ? "1"
                       : r->scaleType == kScaleCivil                        ? "2"
                                                                            : "3";
    SetCellFormula(sheet, "DrawingScaleType", type);
}

INT_PTR PageScaleDlgProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(d);  // the run's session closes only without windows
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(d, parameter, true);
        auto* r = parameter ? static_cast<PageScaleRecord*>(Handle32ToAddress(parameter->userData)) : nullptr;
        if (!r) {
            // 3 is neither IDOK nor IDCANCEL, and RunPageSizeDialog reports it as a failure.
            CloseSessionDialog(d, 3);
            return TRUE;
        }
        for (int i = 0; i < 8; ++i) {
            std::string s = CadString(1079 + i);
            SendDlgItemMessageA(d, 222, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        }
        // A unit that is not among the eight shows the first item, while the record keeps its own
        // unit until the user picks another.
        int unitItem = 0;
        for (int i = 0; i < 8; ++i)
            if (kUnitLetters[i] - 'A' + 65 == r->unit) unitItem = i;
        SendDlgItemMessageA(d, 222, CB_SETCURSEL, static_cast<WPARAM>(unitItem), 0);
        // 32 characters fit the 40-byte buffer in which Validate reads them.
        for (int id = 230; id <= 233; ++id) SendDlgItemMessageA(d, id, EM_LIMITTEXT, 32, 0);
        FillControls(d, r);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* r = static_cast<PageScaleRecord*>(Handle32ToAddress(GetWindowUserData(d)));
    if (!r) return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    bool isEdit = id >= 230 && id <= 233;
    if (isEdit && code == EN_CHANGE) {
        // Typing only marks the edit; half-typed text would fail the check, which waits for the
        // next command.
        r->pending = id;
        return TRUE;
    }
    // These commands would discard the pending edit or belong to it, so bad text must not block
    // them: cancelling, picking a standard paper while a size is pending, picking a listed scale
    // type while a scale is pending, or notices from the same edit. Moving the focus to another
    // edit does bring on the check.
    bool skipValidation = id == IDCANCEL || id == 99 || (id >= 200 && id <= 202 && (r->pending == 230 || r->pending == 231)) ||
                          (id >= 206 && id <= 209 && (r->pending == 232 || r->pending == 233)) ||
                          (isEdit && code != EN_SETFOCUS) || (isEdit && r->pending == id);
    // A refused edit swallows the command, so OK cannot close the dialog over a bad value.
    if (!skipValidation && !Validate(d, r)) return TRUE;
    switch (id) {
    case IDOK: CloseSessionDialog(d, IDOK); return TRUE;
    case IDCANCEL: CloseSessionDialog(d, IDCANCEL); return TRUE;
    case 250:
        AutoScale(r);
        r->autoScaleUsed = true;
        FillControls(d, r);
        return TRUE;
    default: break;
    }
    if (id >= kStandardAnsiEngineering && id <= kStandardCustom && code == BN_CLICKED) {
        // The chosen paper replaces the sizes, so an edit still waiting is dropped before the
        // controls are refilled.
        r->pending = 0;
        r->standard = id;
        if (id != kStandardCustom) r->paperIndex = std::min(r->paperIndex, 4);
        LookUpPaper(r);
        r->changed = true;
        FillControls(d, r);
        if (id == kStandardCustom) SetFocus(GetDlgItem(d, 230));
    } else if ((id == kTall || id == kWide) && code == BN_CLICKED) {
        r->orientation = id;
        LookUpPaper(r);
        r->changed = true;
        FillControls(d, r);
    } else if (id >= kScaleMechanical && id <= kScaleCustom && code == BN_CLICKED) {
        r->pending = 0;
        // The lists differ in length, 16 metric entries against 11, so an index from another type
        // may not exist here. Clicking the current type again keeps the selection.
        if (id != r->scaleType) r->scaleIndex = 0;
        r->scaleType = id;
        LookUpScale(r);
        r->changed = true;
        FillControls(d, r);
        if (id == kScaleCustom) SetFocus(GetDlgItem(d, 232));
    } else if ((id == 220 || id == 221 || id == 222) && code == CBN_SELCHANGE) {
        int item = static_cast<int>(SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0));
        if (item < 0) return TRUE;
        if (id == 220) r->paperIndex = item, LookUpPaper(r);
        if (id == 221) r->scaleIndex = item, LookUpScale(r);
        // The new unit changes what the drawing's numbers mean and how the page's size is
        // expressed; FillTexts below redoes the comparison.
        if (id == 222 && item < 8) r->unit = static_cast<short>(kUnitLetters[item] - 'A' + 65);
        r->changed = true;
        FillTexts(d, r);
    }
    (void)lParam;
    return TRUE;
}

}  // namespace

const PaperEntry* PaperTable(int* count) {
    // Built on the first call and not changed afterwards, so the entry pointers handed out by
    // FindPaper and PaperOf stay good until the program ends.
    static const std::vector<PaperEntry> t = BuildPapers();
    *count = static_cast<int>(t.size());
    return t.data();
}

const ScaleEntry* ScaleTable(int* count) {
    static const std::vector<ScaleEntry> t = BuildScales();
    *count = static_cast<int>(t.size());
    return t.data();
}

// Width and height are compared in that order, so the match also gives the orientation. Null means
// that the size is treated as custom.
const PaperEntry* FindPaper(double width, double height) {
    int n;
    const PaperEntry* t = PaperTable(&n);
    for (int i = 0; i < n; ++i)
        if (Near(t[i].width, width) && Near(t[i].height, height)) return &t[i];
    return nullptr;
}

const PaperEntry* PaperOf(int standard, int orientation, int index) {
    int n;
    const PaperEntry* t = PaperTable(&n);
    for (int i = 0; i < n; ++i)
        if (t[i].standard == standard && t[i].orientation == orientation && t[i].index == index) return &t[i];
    return nullptr;
}

// The units must match as well as the lengths. Full size in fractional inches is in both the
// mechanical and the architectural list; the mechanical entry comes first in the table and is the
// one found.
const ScaleEntry* FindScale(short pageUnit, double page, short drawingUnit, double drawing) {
    int n;
    const ScaleEntry* t = ScaleTable(&n);
    for (int i = 0; i < n; ++i)
        if (t[i].pageUnit == pageUnit && t[i].drawingUnit == drawingUnit && Near(t[i].page, page) &&
            Near(t[i].drawing, drawing))
            return &t[i];
    return nullptr;
}

// Null for the custom type, which has no entries.
const ScaleEntry* ScaleOf(int type, int index) {
    int n;
    const ScaleEntry* t = ScaleTable(&n);
    for (int i = 0; i < n; ++i)
        if (t[i].type == type && t[i].index == index) return &t[i];
    return nullptr;
}

// Keeps one leading digit and rounds up: 120 becomes 200 and 0.037 becomes 0.04. Zero, negative,
// infinite and NaN values come back unchanged, since they have no usable logarithm.
double RoundUpOneDigit(double v) {
    if (!(v > 0) || !std::isfinite(v)) return v;
    // The power of ten at or below v, which leaves q from 1 up to 10. A q of 9.5 rounds to 10 and
    // simply gives the next power.
    double m = std::pow(10.0, std::floor(std::log10(v)));
    double q = v / m;
    // A value already of one digit stays (3.7 * 10 / 10 may carry a last bit).
    double r = std::ceil(q - 1e-9);
    return r * m;
}

// Sums count as plain numbers, so "3+1/2" passes. A quote mark or a letter other than e shows that
// the text names its own unit, and Validate then keeps that unit.
bool IsPlainNumberText(const char* text) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (!std::strchr("0123456789 +-*/=%().^eE", *p)) return false;
    return true;
}

// 0 means that the unit is no length known here. Callers test for it before dividing, and Validate
// uses it to refuse a value.
double InchesPerUnit(short unit) {
    switch (unit) {
    case kUnitInches:
    case kUnitFractionalInches:
    case kUnitFeetInches: return 1;
    case kUnitFeet: return 12;
    case kUnitYards: return 36;
    case kUnitMiles:
    case kUnitFractionalMiles: return 63360;
    case kUnitMillimetres: return 1 / 25.4;
    case kUnitCentimetres: return 1 / 2.54;
    case kUnitMetres: return 1000 / 25.4;
    case kUnitKilometres: return 1000000 / 25.4;
    default: return 0;
    }
}

// The default serves the three inch-based units, including feet with inches, all of which
// InchesPerUnit counts as 1.
const char* UnitName(short unit) {
    switch (unit) {
    case kUnitFeet: return "Feet";
    case kUnitMiles:
    case kUnitFractionalMiles: return "Miles";
    case kUnitCentimetres: return "Centimeters";
    case kUnitMillimetres: return "Millimeters";
    case kUnitMetres: return "Meters";
    case kUnitKilometres: return "Kilometers";
    case kUnitYards: return "Yards";
    default: return "Inches";
    }
}

// Gives 1 after OK, 2 after a cancel and 3 when the dialog could not be run or the page has no
// usable scale.
int RunPageSizeDialog(ConverterContext* c) {
    if (!c->pageSheet || !c->transform) return 3;
    PageScaleRecord r;
    r.context = c;
    r.pageScale = ReadField(c->pageSheet, "PageScale");
    r.drawingScale = ReadField(c->pageSheet, "DrawingScale");
    r.pageWidth = ReadField(c->pageSheet, "PageWidth");
    r.pageHeight = ReadField(c->pageSheet, "PageHeight");
    r.sizeType = CellFormulaText(c->pageSheet, "DrawingSizeType");
    r.scaleTypeFormula = CellFormulaText(c->pageSheet, "DrawingScaleType");
    // Both scales are used as divisors later on. Written with a negation, the test turns away NaN
    // too.
    if (!(r.pageScale.internal > 0) || !(r.drawingScale.internal > 0)) return 3;
    UpdateDrawingSizes(&r);
    r.drawingWidth = c->transform->width;
    r.drawingHeight = c->transform->height;
    r.unit = c->transform->lengthUnit;
    r.orientation = r.pageHeight.internal > r.pageWidth.internal ? kTall : kWide;
    // A size found in the table sets the standard, orientation and list position together; any
    // other stays custom with the orientation from its sides.
    if (const PaperEntry* p = FindPaper(r.pageWidth.internal, r.pageHeight.internal)) {
        r.standard = p->standard, r.orientation = p->orientation, r.paperIndex = p->index;
    }
    double pi = InchesPerUnit(r.pageScale.unit), di = InchesPerUnit(r.drawingScale.unit);
    if (const ScaleEntry* s = FindScale(r.pageScale.unit, r.pageScale.internal, r.drawingScale.unit, r.drawingScale.internal)) {
        r.scaleType = s->type, r.scaleIndex = s->index;
    }
    (void)pi, (void)di;
    // The record stays on this stack frame while the dialog runs, and the handle to it is released
    // as soon as the dialog has ended.
    DWORD data = AddressToHandle32(&r);
    INT_PTR result = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 111,
                                       HostFrameWindow(static_cast<WORD>(c->session)), PageScaleDlgProc, data);
    ReleaseHandle32(data);
    // OK without a change leaves the sheet's formulas as they were. The unit and the auto-scale
    // flag below are taken over on any OK, and a cancel changes none of them.
    if (result == IDOK && r.changed) WriteCells(&r);
    if (result == IDOK) c->transform->lengthUnit = r.unit;
    if (result == IDOK) c->autoScaleUsed = r.autoScaleUsed;
    return result == IDOK ? 1 : result == IDCANCEL ? 2 : 3;
}
