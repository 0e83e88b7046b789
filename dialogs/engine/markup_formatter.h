// The dialog formatter: every dialog of the program is written in a private
// line-oriented markup (custom resources of type 1000, markup files, or text
// built at run time) that is laid out here into a dialog template. Texts are
// measured with the dialog font, controls flow along lines, align on column
// stops, group boxes grow around their contents and the main buttons stack
// in a column on the right. The result is a DIALOG template with rough
// dialog-unit coordinates, followed by the exact pixel placements applied
// when the dialog opens, and the client size in pixels.
#pragma once

#include <cstddef>

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

constexpr WORD kErrMarkup = 2702;           // a markup the formatter cannot lay out
constexpr WORD kErrMarkupRestart = 13;      // "D" or "d" after a control
constexpr WORD kMarkupResourceType = 1000;  // the layouts
constexpr WORD kLayoutResourceType = 1020;  // 100 the layout parameters, 101 the kind metrics
constexpr WORD kLayoutParametersId = 100;
constexpr WORD kKindMetricsId = 101;

// Control id flags of the markup: the control belongs to the parent window
// (a common dialog hosting the layout) and is only moved; or it is created
// but never moved when the dialog opens.
constexpr WORD kIdOfParent = 0x8000;
constexpr WORD kIdNotPlaced = 0x4000;
constexpr WORD kIdMask = 0x3FFF;
constexpr WORD kDividerId = 997;  // the rule between stacked buttons

// The node kinds, in the order of their codes.
enum MarkupKind : int {
    kBogusCtrl, kNewColumn, kWinStkdBtn, kWinDefStkdBtn, kWinPushBtn, kWinDefPushBtn, kWinDropDownList,
    kOwnerDrawDropDown, kGraphicalDropDown, kGroupName, kBlackRect, kWhiteRect, kGrayRect, kDialogTitle,
    kDialogCaption, kStaticText, kEditText, kIcon, kWinComboBox, kListBox, kHScrollBar, kVScrollBar, kXPosition,
    kYPosition, kAddSpace, kAddTab, kAddIndent, kAdjustPlus, kAdjustMinus, kWinRadioBtn, kWinCheckBox,
    kUserDrawButton, kGroupBoxBegin, kGroupBoxEnd, kTightPushBtn, kTightDefPushBtn, kStackedButtonDivider,
    kMarkupKindCount
};

// One command of the markup: its letter, node kind, window class and the
// style bits added to WS_CHILD | WS_VISIBLE, with the kind's metrics in
// pixels (filled at initialisation from the kind metrics resource).
struct MarkupCommand {
    char letter;
    int kind;
    const char* className;
    DWORD style;
    int extraWidth, extraHeight, verticalOffset, spaceAbove, spaceBelow;
};

struct MarkupCommandTable {
    const MarkupCommand* entries;
    int firstLineStart;  // 1: "b", "B" and "|" of the first line
    int anyLineStart;    // 4
    int count;           // 51 (entry 0 is empty, entry 50 the stacked-button divider)
};
MarkupCommandTable GetMarkupCommandTable();
// The formatter's name of a node kind ("WinStkdBtn" ...).
const char* MarkupKindName(int kind);

// The layout parameters, by index in this order.
enum LayoutParameter : int {
    kLeftMargin, kTopMargin, kRightMargin, kBottomMargin, kTitleRuleBefore, kTitleRuleAfter, kTitleRuleThickness,
    kButtonStackLeftMargin, kButtonStackGutter, kButtonStackRightMargin, kButtonStackTopMargin,
    kButtonStackBetween, kButtonStackBottomMargin, kGroupBoxLeftMargin, kGroupBoxRightMargin,
    kGroupBoxBottomMargin, kTabAmount, kIndentAmount, kPushButtonDefaultWidth, kSortItemsByID,
    kExplorerCommonDlg, kLayoutParameterCount
};
const char* LayoutParameterName(int index);
// The default of a parameter in pixels (after initialisation).
int LayoutParameterDefault(int index);

// What the formatter measures with: the dialog font's sizes and a measure
// of one line of text in font 0 (as it is), 1 (bold) or 2 (normal), in
// pixels. The real one reads the dialog font through the GDI; tests give
// their own.
struct FormatterMetrics {
    int charWidth = 0;   // average character width plus overhang of the bold font
    int lineHeight = 0;  // its cell height
    int unitsWidth = 0;  // pixels of 128 dialog units across
    int unitsHeight = 0; // pixels of 32 dialog units down
    int blankWidth = 0;
    int zeroWidth = 0;
    int pixelsPerInchX = 96, pixelsPerInchY = 96;
    LOGFONTA dialogFont{};  // the dialog font: font 0
    int defaultFont = 0;    // of text without "!": 1 (bold) on Windows NT
    WORD pointSize = 8;     // of the template's font
    char faceName[32] = "Arial";
    // The width of text[0..length) in the font (no prefix processing).
    int (*MeasureLine)(void* context, int font, const char* text, int length) = nullptr;
    void* context = nullptr;
};

// Done once, before the first template: measures the dialog font (a test
// dialog of 128 x 32 units gives the dialog-unit pair) and loads the layout
// parameters and kind metrics from the module's type-1020 resources. Later
// calls do nothing.
void InitDialogFormatter(HMODULE module);
// The same with given metrics (tests and benchmarks); replaces any earlier.
void InitDialogFormatterWith(HMODULE module, const FormatterMetrics& metrics);
bool IsDialogFormatterReady();
const FormatterMetrics& CurrentFormatterMetrics();
// The three fonts made from the dialog font (font 0 as it is, 1 bold, 2
// normal); the caller deletes the font it gets.
HFONT CreateFormatterFont(int font);

// A built dialog: the template bytes (DLGTEMPLATE, items, then, 4-byte
// aligned, the 24-byte placements ended by 24 zero bytes), the offset of the
// placement list and the client size in pixels.
struct BuiltDialog {
    BYTE* bytes = nullptr;  // malloc'd; the caller frees it (FreeBuiltDialog)
    DWORD size = 0;
    DWORD placementOffset = 0;
    int clientWidth = 0, clientHeight = 0;
    int strayCharacters = 0;  // outside any control (each shown as a layout error)
};
void FreeBuiltDialog(BuiltDialog* built);

struct ControlPlacement {
    DWORD id;  // with the flags
    INT x, y, width, height;
    DWORD font;  // 0-2
};
static_assert(sizeof(ControlPlacement) == 24);

// Parses and lays out one dialog's markup (length bytes, no terminator
// needed); 0, or 2, 13 or 2702, with nothing built.
WORD BuildDialogTemplate(const char* markup, size_t length, BuiltDialog* out);

// A markup resource as the program reads it: cut at its last line feed (the
// line feed and what follows are ignored).
size_t MarkupLength(const char* text, size_t length);
