// The array shapes add-on: copies of each selected shape in a grid of rows
// and columns, spaced between centres or edges; with the reference option,
// guides at the first and last row and column and copies whose cells keep
// them spread between the guides and sized like the first selected shape.
#pragma once

#include <string>

#include "addons/addonsupport/proxy_refs.h"

// Dialog 112 and its items.
constexpr WORD kArrayDialog = 112;
constexpr int kArrayOk = 1000;
constexpr int kArrayCancel = 1001;
constexpr int kArrayHelp = 1002;
constexpr int kArrayColumns = 1003;
constexpr int kArrayRows = 1004;
constexpr int kArrayHorizontal = 1005;
constexpr int kArrayVertical = 1006;
constexpr int kArrayCentres = 1007;
constexpr int kArrayEdges = 1008;
constexpr int kArrayReference = 1009;

// Strings of the add-on.
constexpr WORD kStrArrayCaption = 1100;
constexpr WORD kStrArrayNotDimension = 1101;
constexpr WORD kStrArrayNotAboveZero = 1102;
constexpr WORD kStrArrayNoSelection = 1103;
constexpr WORD kStrArrayGroupWindow = 1104;
constexpr WORD kStrArrayOneByOne = 1105;

constexpr WORD kArrayHelpContext = 1524;
constexpr SHORT kUnitInches = 65;
constexpr SHORT kShapeTypeGuide = 5;

// How a guide moves: 1 a guide point, 2 only in y, 3 only in x.
enum GuideKind { kNoGuide = 0, kGuidePoint = 1, kGuideMovesInY = 2, kGuideMovesInX = 3 };

struct ArraySettings {
    IShapeProxy* primary = nullptr;  // the first selected shape (held by the run)
    HWND owner = 0;
    WORD sessionId = 0;
    int guideKind = kNoGuide;
    bool rotated = false;
    bool referenceEnabled = false;
    bool reference = false;
    int rows = 2;
    int columns = 2;
    int spacingMode = kArrayCentres;
    std::string horizontalText;
    double horizontal = 0;  // internal units
    std::string verticalText;
    double vertical = 0;
};

// --- settings and the dialog ------------------------------------------------
// A shape's guide kind: kNoGuide unless its Type is a guide's.
int GuideKindOf(IShapeProxy* shape);
// The defaults from the primary: its guide kind, whether it stands rotated,
// the spacing texts its size gives.
void FillArraySettings(ArraySettings* settings, bool hasActivePage);
// The cell's value written as the cell writes it in its own unit, with at
// most two digits after the decimal separator.
std::string CellValueText(ICellProxy* cell);
// A spacing text evaluated in a cell of the primary (a bare number in the
// cell's unit); false when the cell cannot take it. The cell keeps its formula.
bool EvaluateSpacing(ICellProxy* cell, const std::string& text, double* value);
// Whether the text is a bare number: digits and " +-*/=%().^eE" only.
bool IsBareNumberText(const std::string& text);
// The first failing check of the dialog's values (the string and the item
// it names), or 0 when they all hold; fills the spacings.
WORD ValidateArraySettings(ArraySettings* settings, const std::string& rowsText, const std::string& columnsText,
                           int* item);
// The settings the open dialog edits (one run at a time: the dialog is modal).
ArraySettings*& DialogArraySettings();
INT_PTR ArrayShapesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- the arrays ---------------------------------------------------------------
void MakeArrays(IApplicationProxy* app, IWindowProxy* window, ISelectionProxy* selection, IShapesProxy* target,
                const ArraySettings& settings);

// --- entry --------------------------------------------------------------------
WORD QueryArrayShapes();
void RunArrayShapes(WORD sessionId);
