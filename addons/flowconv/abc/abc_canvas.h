// What the ABC conversion asks of the drawing it makes: the drawing
// context's operations it uses, behind one table so that the conversion
// runs the same against the program (ContextCanvas) and against a recorder.
// Each answers as the drawing context does: 0, 1 or a result code.
#pragma once

#include <string>
#include <vector>

#include "addons/flowconv/drawing_context.h"

// Gives the conversion an abstract set of drawing calls, while ContextCanvas forwards them to a
// DrawingContext and hands the answers back unchanged. Many calls name no shape and act on the
// current one, so their order matters: AbcLine::Draw makes a shape, numbers it with the object's
// id, styles it and only then draws its labels. AbcLine::Connect later selects the line by that
// number and glues its ends. The drawing calls are pure virtual, so a new one needs a body in
// ContextCanvas before that class can be created.
class AbcCanvas {
public:
    virtual ~AbcCanvas() = default;
    // Document and page.
    virtual int OpenConversionDocument(const char* templatePath) = 0;
    virtual int GetConversionPage() = 0;
    virtual int SetupConversionPage() = 0;
    virtual int CloseConversionPage() = 0;
    virtual int CloseConversionDocument() = 0;
    // Mapping and print layout; PaperSize answers the matched paper in inches.
    virtual int SetUnitsPerInch(LONG n) = 0;
    // Four LONGs in the order left, top, right, bottom, the same order as AbcRect; a swapped pair
    // would still compile.
    virtual int SetSourceMargins(LONG left, LONG top, LONG right, LONG bottom) = 0;
    virtual int MatchPaperSize(LONG w, LONG h) = 0;
    // Answers through both pointers and has no result code, so a caller can't learn of a failure
    // here.
    virtual void PaperSize(double* w, double* h) const = 0;
    virtual int SetSourceRect(const SourceRect& r) = 0;
    virtual int ApplyPrintLayout() = 0;
    virtual SHORT SetScreenUpdating(SHORT on) = 0;
    // Masters.
    virtual int OpenStencil(const char* name) = 0;
    virtual int CloseStencil() = 0;
    virtual int CopyStencilMaster(const char* name, std::string* uniqueId) = 0;
    virtual int BuildMasterFromPage(const char* name, const char* prompt, std::string* uniqueId) = 0;
    // Shapes.
    virtual int DropMasterAt(const char* key, LONG x, LONG y) = 0;
    virtual int ImportFileAt(const char* fileName, LONG x, LONG y) = 0;
    // The pointer carries no length of its own, so size must count the bytes that belong to the
    // metafile.
    virtual int PasteMetafileAt(const BYTE* metafile, DWORD size, LONG x, LONG y) = 0;
    virtual int PasteAt(LONG x, LONG y) = 0;
    virtual int CopyCurrentShape() = 0;
    // The number is how a later step finds the shape again. AbcLine::Draw sets the object's named
    // flag only when this answers kFlowOk, and Connect leaves alone any line or target without
    // that flag.
    virtual int NumberCurrentShape(SHORT n) = 0;
    // Takes the same SHORT cast of the 16-bit id as NumberCurrentShape. An id of 40000 becomes
    // -25536 in both places, so the two still match; casting in one place only would break the
    // pairing.
    virtual int SelectNumberedShape(SHORT n) = 0;
    virtual int DrawRectangleShape(const SourceRect& r) = 0;
    // Lines of no special kind come here with kRowLineTo, and so do curves whose vertex count is
    // neither 4 nor 7.
    virtual int DrawPath(const std::vector<SourcePoint>& points, SHORT rowType) = 0;
    // Receives the whole vertex list of line kinds 1, 3, 5 and 6, ends included.
    virtual int DrawLeggedConnector(const std::vector<SourcePoint>& vertices) = 0;
    // Cells of the current shape.
    virtual int ApplyLineStyle(const LineStyleRecord& style) = 0;
    virtual int ApplyFillStyle(const FillStyleRecord& style) = 0;
    virtual int SetCurrentWidth(LONG length) = 0;
    virtual int SetCurrentHeight(LONG length) = 0;
    // For a spline both ends are set before the control cells, whose values are measured along and
    // across the line from begin to end.
    virtual int SetBeginPoint(LONG x, LONG y) = 0;
    virtual int SetEndPoint(LONG x, LONG y) = 0;
    virtual int SetCenterPoint(LONG x, LONG y) = 0;
    // Curves drawn as a plain path get their bends from this call, made right after DrawPath while
    // the path is still the current shape.
    virtual int SetRounding(LONG length) = 0;
    // The value is a plain double that the caller has already scaled. The spline code divides
    // chart units by 320, so a control point 160 units along the line is passed as 0.5; the offset
    // across it is divided by -320, which turns its sign.
    virtual int SetShapeCellAt(SHORT section, SHORT row, SHORT cell, double value) = 0;
    virtual int SetShapeFormula(const char* cell, const char* formula) = 0;
    // Glues one end of the current shape, so the line must be selected first. The cell is "BeginX"
    // or "EndX", target is the number of the shape to join, and x and y are the line's own end
    // vertex. AbcLine::Connect passes tolerance 1 only for a master shape built from a stencil
    // with the third option set, otherwise 0.
    virtual int GlueEndToShape(const char* cell, SHORT target, LONG x, LONG y, LONG tolerance) = 0;
    // Text of the current shape.
    virtual int SetTextBegin(LONG position) = 0;
    virtual int SetTextEnd(LONG position) = 0;
    virtual int SetText(const char* text) = 0;
    virtual int AddTextField(SHORT category, SHORT code, SHORT format) = 0;
    virtual int SetCharFont(SHORT font) = 0;
    virtual int SetCharColor(SHORT index) = 0;
    virtual int SetCharStyle(SHORT bits) = 0;
    virtual int SetCharSize(LONG height) = 0;
    virtual int SetParaAlign(SHORT value) = 0;
    virtual int SetVerticalAlign(SHORT value) = 0;
    virtual int SetTextBackground(SHORT index) = 0;
    virtual int GetTextLength(LONG* count) = 0;
    virtual SHORT FindFontId(const char* face) = 0;
    // The drawing's palette index nearest an RGB colour.
    virtual SHORT ColourIndex(DWORD rgb) = 0;
};

// The canvas over the run's drawing context.
class ContextCanvas : public AbcCanvas {
public:
    // Keeps the pointer without a null check, and every drawing call except ColourIndex goes
    // through it, so the context must exist before the first call.
    explicit ContextCanvas(DrawingContext* context) : c_(context) {}
    int OpenConversionDocument(const char* p) override { return c_->OpenConversionDocument(p); }
    int GetConversionPage() override { return c_->GetConversionPage(); }
    int SetupConversionPage() override { return c_->SetupConversionPage(); }
    int CloseConversionPage() override { return c_->CloseConversionPage(); }
    int CloseConversionDocument() override { return c_->CloseConversionDocument(); }
    int SetUnitsPerInch(LONG n) override { return c_->SetUnitsPerInch(n); }
    int SetSourceMargins(LONG l, LONG t, LONG r, LONG b) override { return c_->SetSourceMargins(l, t, r, b); }
    int MatchPaperSize(LONG w, LONG h) override { return c_->MatchPaperSize(w, h); }
    // Fills both values from two separate getters; neither pointer may be null, as both are
    // written unconditionally.
    void PaperSize(double* w, double* h) const override {
        *w = c_->paperWidth();
        *h = c_->paperHeight();
    }
    int SetSourceRect(const SourceRect& r) override { return c_->SetSourceRect(r); }
    int ApplyPrintLayout() override { return c_->ApplyPrintLayout(); }
    SHORT SetScreenUpdating(SHORT on) override { return c_->SetScreenUpdating(on); }
    int OpenStencil(const char* n) override { return c_->OpenStencil(n); }
    int CloseStencil() override { return c_->CloseStencil(); }
    int CopyStencilMaster(const char* n, std::string* id) override { return c_->CopyStencilMaster(n, id); }
    int BuildMasterFromPage(const char* n, const char* p, std::string* id) override {
        return c_->BuildMasterFromPage(n, p, id);
    }
    int DropMasterAt(const char* k, LONG x, LONG y) override { return c_->DropMasterAt(k, x, y); }
    int ImportFileAt(const char* f, LONG x, LONG y) override { return c_->ImportFileAt(f, x, y); }
    int PasteMetafileAt(const BYTE* m, DWORD s, LONG x, LONG y) override { return c_->PasteMetafileAt(m, s, x, y); }
    int PasteAt(LONG x, LONG y) override { return c_->PasteAt(x, y); }
    int CopyCurrentShape() override { return c_->CopyCurrentShape(); }
    int NumberCurrentShape(SHORT n) override { return c_->NumberCurrentShape(n); }
    int SelectNumberedShape(SHORT n) override { return c_->SelectNumberedShape(n); }
    int DrawRectangleShape(const SourceRect& r) override { return c_->DrawRectangleShape(r); }
    int DrawPath(const std::vector<SourcePoint>& p, SHORT t) override { return c_->DrawPath(p, t); }
    int DrawLeggedConnector(const std::vector<SourcePoint>& v) override { return c_->DrawLeggedConnector(v); }
    int ApplyLineStyle(const LineStyleRecord& s) override { return c_->ApplyLineStyle(s); }
    int ApplyFillStyle(const FillStyleRecord& s) override { return c_->ApplyFillStyle(s); }
    int SetCurrentWidth(LONG l) override { return c_->SetCurrentWidth(l); }
    int SetCurrentHeight(LONG l) override { return c_->SetCurrentHeight(l); }
    int SetBeginPoint(LONG x, LONG y) override { return c_->SetBeginPoint(x, y); }
    int SetEndPoint(LONG x, LONG y) override { return c_->SetEndPoint(x, y); }
    int SetCenterPoint(LONG x, LONG y) override { return c_->SetCenterPoint(x, y); }
    int SetRounding(LONG l) override { return c_->SetRounding(l); }
    // Section, row and cell share one type, so only their order tells them apart.
    int SetShapeCellAt(SHORT s, SHORT r, SHORT c, double v) override { return c_->SetShapeCellAt(s, r, c, v); }
    int SetShapeFormula(const char* cell, const char* f) override { return c_->SetShapeFormula(cell, f); }
    int GlueEndToShape(const char* cell, SHORT t, LONG x, LONG y, LONG tol) override {
        return c_->GlueEndToShape(cell, t, x, y, tol);
    }
    int SetTextBegin(LONG p) override { return c_->SetTextBegin(p); }
    int SetTextEnd(LONG p) override { return c_->SetTextEnd(p); }
    int SetText(const char* t) override { return c_->SetText(t); }
    int AddTextField(SHORT a, SHORT b, SHORT f) override { return c_->AddTextField(a, b, f); }
    int SetCharFont(SHORT f) override { return c_->SetCharFont(f); }
    int SetCharColor(SHORT i) override { return c_->SetCharColor(i); }
    int SetCharStyle(SHORT b) override { return c_->SetCharStyle(b); }
    int SetCharSize(LONG h) override { return c_->SetCharSize(h); }
    int SetParaAlign(SHORT v) override { return c_->SetParaAlign(v); }
    int SetVerticalAlign(SHORT v) override { return c_->SetVerticalAlign(v); }
    int SetTextBackground(SHORT i) override { return c_->SetTextBackground(i); }
    int GetTextLength(LONG* n) override { return c_->GetTextLength(n); }
    SHORT FindFontId(const char* face) override { return c_->FindFontId(face); }
    // The one answer that doesn't come from the context: a free function maps the colour, so the
    // result takes nothing from c_.
    SHORT ColourIndex(DWORD rgb) override { return NearestPaletteIndex(rgb); }

private:
    // Borrowed, not owned; the context must outlive this canvas.
    DrawingContext* c_;
};
