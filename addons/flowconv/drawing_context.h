// The drawing context: the one object per converter run through which every
// converter (the chart readers and the picture import) draws. It holds the
// converter's Automation connection (the Application, its Documents, the
// conversion document with its masters and pages, the page and its shapes,
// the drawing window and its selection, the current shape and its text),
// the mapping from source units to page inches and the print layout.
//
// Results: 0 success, 1 a failed Automation call, else the number of the
// add-on's string that explains the failure (kFlowResult* below).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "addons/flowconv/clipboard_keeper.h"
#include "addons/flowconv/interface_holder.h"
#include "platform/types.h"

// Result codes shared by the converters (the add-on's string numbers).
constexpr int kFlowOk = 0;
constexpr int kFlowFailed = 1;
constexpr int kFlowCancelled = 2;
constexpr int kFlowSilent = 3;
constexpr int kFlowNoApplication = 258;
constexpr int kFlowVersionTooOld = 260;
constexpr int kFlowNoContext = 261;
constexpr int kFlowNoTemplate = 262;
constexpr int kFlowCompleted = 263;
constexpr int kFlowConversionFailed = 264;
constexpr int kFlowConversionCancelled = 265;
constexpr int kFlowCannotOpenFile = 266;
constexpr int kFlowInvalidFile = 268;
constexpr int kFlowInvalidVersion = 269;
constexpr int kFlowInvalidFileType = 270;
constexpr int kFlowNoFilterLibrary = 272;
constexpr int kFlowInternalError = 512;
constexpr int kFlowException = 514;
constexpr int kFlowOutOfMemory = 515;
constexpr int kFlowBadState = 516;
constexpr int kFlowObjectNotSet = 517;
constexpr int kFlowShapeCreation = 518;

enum DrawingContextState : LONG {
    kContextNew = 0,
    kContextDocumentOpen = 1,
    kContextPageObtained = 2,
    kContextPageSetUp = 3,
    kContextPageClosed = 4,
    kContextConnected = 5,
    kContextInFigure = 6,
};

struct SourcePoint {
    LONG x, y;
};
// top names the edge that ends up at the top of the page.
struct SourceRect {
    LONG left, top, right, bottom;
};
struct PagePoint {
    double x, y;
};
// Always left <= right and top >= bottom.
struct PageRect {
    double left, top, right, bottom;
};

// Line attributes with presence bits (bit 0 pattern ... bit 6 rounding).
struct LineStyleRecord {
    SHORT pattern;
    LONG weight;
    DWORD colour;  // red in the low byte, then green, then blue
    SHORT beginArrow;
    SHORT endArrow;
    SHORT arrowSize;
    LONG rounding;
    DWORD mask;
};
// Fill and shadow attributes (bit 0 fill pattern ... bit 5 shadow foreground).
struct FillStyleRecord {
    SHORT fillPattern;
    DWORD fillBackground;
    DWORD fillForeground;
    SHORT shadowPattern;
    DWORD shadowBackground;
    DWORD shadowForeground;
    DWORD mask;
};

// Geometry row types and sections the primitives use.
constexpr SHORT kRowLineTo = 139;
constexpr SHORT kRowEllipticalArcTo = 144;
constexpr SHORT kRowSplineStart = 165;
constexpr SHORT kRowSplineKnot = 166;
constexpr SHORT kSectionGeometry1 = 10;
constexpr SHORT kSectionConnections = 7;
constexpr SHORT kSectionControls = 9;

// The first 24 colours of the drawing's palette, as 0x00BBGGRR.
extern const DWORD kFlowPalette[24];
SHORT NearestPaletteIndex(DWORD rgb);

class DrawingContext {
public:
    // --- connection, states, document and page --------------------------------
    // A new context connected to the running program (result, context or null).
    static int ConnectDrawingContext(DrawingContext** out);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    int OpenConversionDocument(const char* templatePath);
    int GetConversionPage();
    int SetupConversionPage();
    int CloseConversionPage();
    int CloseConversionDocument();
    int MarkShapeCount();
    DrawingContextState State() const { return state_; }

    // --- source-to-page mapping and print layout -------------------------------
    int SetUnitsPerInch(LONG n);
    int SetSourceRect(const SourceRect& r);
    PagePoint MapPoint(LONG x, LONG y) const;
    PagePoint MapPoint(const SourcePoint& p) const { return MapPoint(p.x, p.y); }
    double ScaleLength(double n) const { return unitScaleX_ * n; }
    void ScaleSize(double w, double h, double* outW, double* outH) const;
    PageRect MapRect(const SourceRect& r) const;
    PageRect PointBounds(const std::vector<SourcePoint>& points) const;
    int MatchPaperSize(LONG w, LONG h);
    int SetSourceMargins(LONG left, LONG top, LONG right, LONG bottom);
    int ApplyPrintLayout();

    // --- geometry primitives ----------------------------------------------------
    int DrawSourceLine(LONG x0, LONG y0, LONG x1, LONG y1);
    int DrawLineShape(const SourcePoint& a, const SourcePoint& b, SHORT rowType, int count);
    int DrawOpenPath(const PagePoint& a, const PagePoint& b, SHORT rowType, int count);
    int DrawBoxFromRect(const SourceRect& r, SHORT rowType, int count, bool filled);
    int DrawBoxShape(const PageRect& r, SHORT rowType, int count, bool filled);
    int DrawRectangleShape(const SourceRect& r);
    int DrawEllipseShape(const SourceRect& r);
    int DrawPath(const std::vector<SourcePoint>& points, SHORT rowType);
    int DrawPolygonShape(const std::vector<SourcePoint>& points, SHORT rowType, bool filled);
    int DrawPolylinePoints(const std::vector<SourcePoint>& points);
    int DrawBezierPoints(const std::vector<SourcePoint>& points, SHORT degree);
    int SetShapeRowType(SHORT section, SHORT row, SHORT rowType);

    // --- stencils and masters -----------------------------------------------------
    int OpenStencil(const char* name);
    int CloseStencil();
    int CopyStencilMaster(const char* name, std::string* uniqueId);
    int BuildMasterFromPage(const char* name, const char* prompt, std::string* uniqueId,
                            const SourcePoint* pin = nullptr);

    // --- placing shapes, shape numbers, the current shape ------------------------
    int SetCurrentShape(IShapeProxy* shape);
    int DropMasterAt(const char* key, LONG x, LONG y);
    int ImportFileAt(const char* fileName, LONG x, LONG y);
    // The current shape's centre to the page point: SetCenter, else its pin cells.
    int CenterCurrentShape(const PagePoint& p);
    int PasteMetafileAt(const BYTE* metafile, DWORD size, LONG x, LONG y);
    int PasteDibAt(const BYTE* dibFile, DWORD size, LONG x, LONG y);
    int PasteAt(LONG x, LONG y);
    int CopyCurrentShape();
    int NumberCurrentShape(SHORT n);
    int NameCurrentShape(const char* name);
    int FindNumberedShape(SHORT n, InterfaceHolder<IShapeProxy>& out);
    int SelectNumberedShape(SHORT n);
    IShapeProxy* CurrentShape() const { return currentShape_.get(); }
    ICharsProxy* CurrentText() const { return currentText_.get(); }

    // --- line, fill, shadow, size and end points of the current shape ----------
    int SetLinePattern(SHORT code);
    int SetScaledLineWeight(LONG length);
    int SetLineColorIndex(SHORT index);
    int SetLineColorRgb(DWORD rgb);
    int SetBeginArrow(SHORT code);
    int SetEndArrow(SHORT code);
    int SetArrowSize(SHORT code);
    int SetRounding(LONG length);
    int SetFillPattern(SHORT code);
    int SetFillForegndIndex(SHORT index);
    int SetFillForegndRgb(DWORD rgb);
    int SetFillBkgndIndex(SHORT index);
    int SetFillBkgndRgb(DWORD rgb);
    int SetShdwPattern(SHORT code);
    int SetShdwForegndIndex(SHORT index);
    int SetShdwForegndRgb(DWORD rgb);
    int SetShdwBkgndIndex(SHORT index);
    int SetShdwBkgndRgb(DWORD rgb);
    int ApplyLineStyle(const LineStyleRecord& style);
    int ApplyFillStyle(const FillStyleRecord& style);
    int SetCurrentWidth(LONG length);
    int SetCurrentHeight(LONG length);
    int SetBeginPoint(LONG x, LONG y);
    int SetEndPoint(LONG x, LONG y);
    int SetCenterPoint(LONG x, LONG y);
    int SetShapeCell(const char* cell, double value);
    int SetShapeCellAt(SHORT section, SHORT row, SHORT cell, double value);
    int SetShapeFormula(const char* cell, const char* formula);

    // --- gluing connector ends ----------------------------------------------------
    int GlueEndToShape(const char* cell, SHORT target, LONG x, LONG y, LONG tolerance,
                       const char* targetName = nullptr);
    int GlueCellToShape(const char* cell, SHORT target, double u, double v, LONG tolerance,
                        const char* targetName = nullptr);

    // --- text of the current shape -------------------------------------------------
    int SetTextBegin(LONG position);
    int SetTextEnd(LONG position);
    int SetText(const char* text);
    int AddTextField(SHORT category, SHORT code, SHORT format);
    int SetCharFont(SHORT font);
    int SetCharColor(SHORT index);
    int SetCharStyle(SHORT bits);
    int SetCharSize(LONG height);
    int SetParaAlign(SHORT value);
    int GetTextLength(LONG* count);
    int SetVerticalAlign(SHORT value);
    int SetTextBackground(SHORT index);
    SHORT FindFontId(const char* face);

    // --- selection operations, figures and segments --------------------------------
    int ShapeCount(SHORT* count);
    int SelectLastShapes(int n);
    int CombineLastShapes(int n);
    int JoinLastShapes(int n);
    int GroupLastShapes(int n);
    int GroupNamedShapes(const std::vector<std::string>& names);
    int SelectShapeByName(const char* name);
    // The named shape made the current shape, the window's selection left as it is.
    int SetCurrentShapeByName(const char* name);
    int CloseSubpath();
    int EndFigure();
    SHORT SetScreenUpdating(SHORT on);

    // --- multi-leg connectors ----------------------------------------------------------
    int DrawLeggedConnector(const std::vector<SourcePoint>& vertices);

    // --- the program window and path --------------------------------------------------
    HWND ProgramWindow() const;
    int ProgramFilePath(std::string* out) const;

    // The holders, for the converters that call members of their own.
    InterfaceHolder<IApplicationProxy> application;
    InterfaceHolder<IDocumentsProxy> documents;
    InterfaceHolder<IDocumentProxy> stencilDocument;
    InterfaceHolder<IDocumentProxy> document;
    InterfaceHolder<IMastersProxy> masters;
    InterfaceHolder<IPagesProxy> pages;
    InterfaceHolder<IPageProxy> page;
    InterfaceHolder<IShapesProxy> shapes;
    InterfaceHolder<IWindowProxy> window;
    InterfaceHolder<ISelectionProxy> selection;

    // Mapping fields, readable by the converters.
    LONG unitsPerInch() const { return unitsPerInch_; }
    double drawingWidth() const { return drawingWidth_; }
    double drawingHeight() const { return drawingHeight_; }
    double paperWidth() const { return paperWidth_; }
    double paperHeight() const { return paperHeight_; }
    double unitScaleY() const { return unitScaleY_; }

private:
    DrawingContext() = default;
    int ReplaceCurrentShape(IShapeProxy* shape);  // takes over the reference
    int WriteCurrent(const char* cell, double value);
    IShapeProxy* FindTarget(SHORT n, const char* name);  // a new reference or null
    IShapeProxy* FindNamedShape(const char* name);       // a new reference or null
    int AddRowsAtEnd(IShapeProxy* shape, SHORT section, SHORT rowType, int count);
    int DrawPageCurve(const std::vector<SourcePoint>& points, SHORT degree);

    DrawingContextState state_ = kContextNew;
    SHORT figureStartCount_ = 0;
    SHORT subpathStartCount_ = 0;
    InterfaceHolder<IShapeProxy> currentShape_;
    InterfaceHolder<ICharsProxy> currentText_;

    double sourceOriginX_ = 0, sourceOriginY_ = 0;
    double sourceWidth_ = 1, sourceHeight_ = 1;
    double pageOriginX_ = 0, pageOriginY_ = 0;
    double drawingWidth_ = 1, drawingHeight_ = 1;
    LONG unitsPerInch_ = 1;
    double scaleX_ = 1, scaleY_ = 1;
    double offsetX_ = 0, offsetY_ = 0;
    double unitScaleX_ = 1, unitScaleY_ = 1;
    double paperWidth_ = 0, paperHeight_ = 0;
    double marginLeft_ = 0, marginTop_ = 0, marginRight_ = 0, marginBottom_ = 0;
    bool stencilOpenedHere_ = false;
    // The shapes this run numbered, by number: found again without a walk
    // of the page's shapes, as long as the shape still has that name.
    std::map<SHORT, InterfaceHolder<IShapeProxy>> numbered_;
    // Likewise the shapes this run named, by name.
    std::map<std::string, InterfaceHolder<IShapeProxy>> named_;
    ClipboardKeeper clipboard_;  // as it was before the run's first paste
};

// Whether the program's Version text is one this converter runs with: its
// major version as a number, at least 4 ("10.0" passes, "3.0" does not).
bool ProgramVersionAccepted(const std::string& version);

// The shape-number name of a source object: "_VID." and n as a signed 16-bit value.
std::string ObjectName(SHORT n);
