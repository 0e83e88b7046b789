/*
 * Fills the status bar with the measurements of the primary selected shape. The update function
 * filters out windows and tools that need no readout, asks the selection for shape and kind, and
 * lets ShowShape read the sheet rows and format them. Prompts and values sit in neighbouring
 * panes. The registered services and the language code are shared state that must be set
 * beforehand to have any effect.
 */
#include "drawwin/tools/pointer/selection_readout.h"
#include "core/base/service_tables.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "text/value_format.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kDrawingToolBits = 0x2FE;  // pencil to stamp
constexpr WORD kTextToolBits = 0x400 | 0x800;
constexpr WORD kTransformRow = 1, kEndPointRow = 4, kGuideRow = 7, kTextTransformRow = 12;
constexpr BYTE kAngleDigits = 2;

const ReadoutServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(ReadoutServices, g_services);
WORD g_language = 0;

// Cells are 9 bytes apart with the number one byte in, so cell 2 is read from byte 19. memcpy is
// needed because such a double is not aligned. The caller's buffer must reach past the last cell
// read.
double CellNumber(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, 8);
    return v;
}

// One text buffer serves every value in turn; each is handed to its pane before the next is
// formatted.
struct Readout {
    BYTE unit;
    char text[kValueTextMax];

    void Length(WORD pane, UINT prompt, double value) {
        ShowStatusPrompt(pane, prompt);
        FormatValueWithUnits(value, unit, text, rsvd_appcb.MeasurementDigits_StatBar,
                             rsvd_appcb.MeasurementFlags_StatBar);
        SetStatusPaneText(static_cast<WORD>(pane + 1), text);
    }
    void Angle(WORD pane, double radians) {
        ShowStatusPrompt(pane, kPromptAngle);
        FormatValueWithUnits(radians, static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Angle), text, kAngleDigits,
                             g_language <= 1 ? kAngleFlagsWestern : kAngleFlagsOther);
        SetStatusPaneText(static_cast<WORD>(pane + 1), text);
    }
};

ErrorCode ReadRow(SheetCursor* c, WORD row, BYTE* buffer, DWORD size) {
    return GetRowWithInheritance(c, kSectionSingleRows, row, buffer, size, nullptr, nullptr);
}

// The kind picks the layout: 1 to 3 guides, odd 5 to 15 boxes, even 4 to 14 lines. A text tool
// forces the box layout for anything but a guide. Other kinds leave the panes as they are.
ErrorCode ShowShape(DrawingViewRecord* view, WORD shape, WORD kind, WORD tools) {
    Readout r{view->drawingUnit, {}};
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, shape);
    BYTE row[96] = {};
    if (!e && kind >= 1 && kind <= 3) {
        ClearStatusPanes();
        e = ReadRow(&c, kGuideRow, row, sizeof row);
        // Positions are relative to the ruler's zero: 5 with the zero at 2 shows 3. Kind 2 has no
        // X and kind 3 no Y.
        if (!e && kind != 2) r.Length(2, kPromptX, CellNumber(row, 0) - view->rulerZeroX);
        if (!e && kind != 3) r.Length(4, kPromptY, CellNumber(row, 1) - view->rulerZeroY);
    } else if (!e) {
        e = ReadRow(&c, kTransformRow, row, sizeof row);
        const bool twoD = kind >= 5 && kind <= 15 && (kind & 1);
        const bool oneD = kind >= 4 && kind <= 14 && !(kind & 1);
        if (!e && ((tools & kTextToolBits) || twoD)) {
            double width = CellNumber(row, 2), height = CellNumber(row, 3), angle = CellNumber(row, 6);
            BYTE text[96] = {};
            // The block's size replaces the shape's, but its angle is added, since the block turns
            // with the shape. If the row cannot be read, the shape's own values stay and the error
            // is dropped.
            if ((tools & kTextToolBits) && ReadRow(&c, kTextTransformRow, text, sizeof text) == 0) {
                width = CellNumber(text, 2), height = CellNumber(text, 3), angle += CellNumber(text, 6);
            } else {
                ClearErrorTrace();
            }
            r.Length(2, kPromptWidth, width);
            r.Length(4, kPromptHeight, height);
            r.Angle(6, angle);
            // A line's readout uses panes 8 and 9 for its Dy, so a box must blank them.
            SetStatusPaneText(8, "");
            SetStatusPaneText(9, "");
        } else if (!e && oneD) {
            r.Angle(4, CellNumber(row, 6));
            BYTE ends[48] = {};
            e = ReadRow(&c, kEndPointRow, ends, sizeof ends);
            if (!e) {
                // Ends (1, 1) and (4, 5) give Dx 3, Dy 4 and length 5; Dx and Dy keep their sign,
                // end minus begin.
                const double dx = CellNumber(ends, 2) - CellNumber(ends, 0), dy = CellNumber(ends, 3) - CellNumber(ends, 1);
                r.Length(2, kPromptLength, std::sqrt(dx * dx + dy * dy));
                r.Length(6, kPromptDx, dx);
                r.Length(8, kPromptDy, dy);
            }
        }
    }
    // Reached on failures as well, so the cursor is released exactly once.
    ReleaseSheetCursor(&c);
    return e;
}

}  // namespace

// Keeps the pointer, not a copy, so the table must outlive its use here; null is allowed.
void RegisterReadoutServices(const ReadoutServices* services) { g_services = services; }
void SetEditionLanguageCode(WORD code) { g_language = code; }

ErrorCode UpdateSelectionReadout(HWND window, WORD tools) {
    if (!IsDrawingViewWindow(window) || (tools & kDrawingToolBits)) return 0;
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view || !view->selectionRef) return 0;
    if (view->printPreview) {
        if (g_services && g_services->ShowTileFeedback) g_services->ShowTileFeedback(view, true);
        return 0;
    }
    WORD shape = 0, type = 0, kind = 0;
    GetPrimarySelectionItem(view->selectionRef, &shape, &type, &kind);
    if (!shape) {
        ClearStatusPanes();
        return 0;
    }
    if (ErrorCode e = ShowShape(view, shape, kind, tools)) {
        // ShowShape may have filled some panes before it failed, so they are cleared rather than
        // left half updated.
        ClearStatusPanes();
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}
