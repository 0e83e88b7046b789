// What the CorelFLOW converter asks of the drawing it makes: the drawing
// context's operations it uses, behind a table of its own so that the
// converter also runs against a recording drawing (its fuzz targets).
// Positions and sizes are in source units; results as the context's.
#pragma once

#include <string>
#include <vector>

#include "addons/flowconv/drawing_context.h"

// The converter works with a current shape: a draw or a drop makes one, and the cell and text
// setters that follow change it. A setter called before the draw would therefore hit the previous
// shape. The int results are compared with kFlowOk; the converter checks them where a later step
// depends on the call and ignores them for many plain cell settings.
class CflDrawing {
public:
    virtual ~CflDrawing() = default;
    // Owner of the options dialog and of the progress window.
    virtual HWND OwnerWindow() = 0;
    // The drawing and its page.
    virtual int OpenDocument(const char* templatePath) = 0;
    virtual int GetPage() = 0;
    // Has to precede SetSourceRect, whose numbers are measured in these units.
    virtual int SetUnitsPerInch(LONG n) = 0;
    // The converter passes the area of all pages together, without margins, with its origin at
    // 0,0.
    virtual int SetSourceRect(const SourceRect& r) = 0;
    virtual int SetupPage() = 0;
    // The size of one page with its margins, not of the tiled area.
    virtual int MatchPaperSize(LONG w, LONG h) = 0;
    virtual int SetSourceMargins(LONG left, LONG top, LONG right, LONG bottom) = 0;
    virtual int ApplyPrintLayout() = 0;
    virtual int ClosePage() = 0;
    // Stencils and masters.
    virtual int OpenStencil(const char* name) = 0;
    // Called once after the whole master step, even when several stencils were opened in turn.
    virtual int CloseStencil() = 0;
    // On success the converter keeps *uniqueId and later hands it to DropMasterAt as the key.
    virtual int CopyStencilMaster(const char* name, std::string* uniqueId) = 0;
    // Turns what was drawn or dropped on the page into a master of the given name. The pin may be
    // null, as it is for the hand arrow.
    virtual int BuildMasterFromPage(const char* name, std::string* uniqueId, const SourcePoint* pin) = 0;
    // The key is either an id from CopyStencilMaster or a plain master name such as "CFLArrow.12".
    virtual int DropMasterAt(const char* key, LONG x, LONG y) = 0;
    // Shapes; the current shape, kept and given back around arrow drops.
    virtual int DrawRectangle(const SourceRect& r) = 0;
    virtual int DrawEllipse(const SourceRect& r) = 0;
    // Used for open lines and for the pieces of a line that changes its style; DrawPolygon takes
    // closed outlines.
    virtual int DrawPath(const std::vector<SourcePoint>& points) = 0;
    virtual int DrawPolygon(const std::vector<SourcePoint>& points) = 0;
    // Turns a row of a finished path into another kind. The converter draws with straight segments
    // first and then retypes the rows that belong to curves.
    virtual int SetRowType(SHORT section, SHORT row, SHORT rowType) = 0;
    virtual int SetCellAt(SHORT section, SHORT row, SHORT cell, double value) = 0;
    virtual int NameCurrentShape(const char* name) = 0;
    // The named shape becomes the current one (false when there is none).
    virtual int SelectShapeByName(const char* name) = 0;
    // The converter calls this with two names or more and then names the current shape, so on
    // success the group has to be the current shape.
    virtual int GroupNamedShapes(const std::vector<std::string>& names) = 0;
    // There is one place to keep a shape, so a second call replaces the first and the pairs cannot
    // be nested.
    virtual void KeepCurrentShape() = 0;
    virtual void RestoreKeptShape() = 0;
    // Cells of the current shape.
    virtual int SetLineColorRgb(DWORD rgb) = 0;
    virtual int SetLinePattern(SHORT code) = 0;
    virtual int SetFillForegndRgb(DWORD rgb) = 0;
    virtual int SetFillPattern(SHORT code) = 0;
    virtual int SetFillBkgndRgb(DWORD rgb) = 0;
    virtual int SetFormula(const char* cell, const char* formula) = 0;
    // The current shape's events row, whose TheText a text-width formula names.
    virtual int AddTextCell() = 0;
    virtual int SetCell(const char* cell, double value) = 0;
    virtual int SetWidth(LONG length) = 0;
    virtual int SetHeight(LONG length) = 0;
    virtual int SetBeginArrow(SHORT code) = 0;
    virtual int SetEndArrow(SHORT code) = 0;
    virtual int SetArrowSize(SHORT code) = 0;
    // The cell is "BeginX" or "EndX", the point is that end of the line, and the target is found
    // by the name given to it earlier; a target that has not been named yet cannot be found.
    virtual int GlueEndTo(const char* cell, LONG x, LONG y, const char* targetName) = 0;
    // Text of the current shape.
    virtual int SetText(const char* text) = 0;
    // Offsets count characters of the text as passed to SetText, where a line break takes two. The
    // character setters after it apply to this range.
    virtual int SetTextRange(LONG begin, LONG end) = 0;
    virtual SHORT FindFontId(const char* face) = 0;
    virtual int SetCharFont(SHORT font) = 0;
    virtual int SetCharStyle(SHORT bits) = 0;
    // Takes a height without sign; the converter removes the sign of the font record first.
    virtual int SetCharSize(LONG height) = 0;
    virtual int SetCharColorRgb(DWORD rgb) = 0;
    virtual int SetParaAlign(SHORT value) = 0;
    virtual int SetVerticalAlign(SHORT value) = 0;
    virtual int SetTextBackgroundRgb(DWORD rgb) = 0;
};

// The converter's drawing over the run's drawing context.
class ContextCflDrawing : public CflDrawing {
public:
    // The context is borrowed, not owned, and has to outlive this object.
    explicit ContextCflDrawing(DrawingContext* context) : c_(context) {}
    HWND OwnerWindow() override { return c_->ProgramWindow(); }
    int OpenDocument(const char* path) override { return c_->OpenConversionDocument(path); }
    int GetPage() override { return c_->GetConversionPage(); }
    int SetUnitsPerInch(LONG n) override { return c_->SetUnitsPerInch(n); }
    int SetSourceRect(const SourceRect& r) override { return c_->SetSourceRect(r); }
    int SetupPage() override { return c_->SetupConversionPage(); }
    int MatchPaperSize(LONG w, LONG h) override { return c_->MatchPaperSize(w, h); }
    int SetSourceMargins(LONG l, LONG t, LONG r, LONG b) override { return c_->SetSourceMargins(l, t, r, b); }
    int ApplyPrintLayout() override { return c_->ApplyPrintLayout(); }
    int ClosePage() override { return c_->CloseConversionPage(); }
    int OpenStencil(const char* name) override { return c_->OpenStencil(name); }
    int CloseStencil() override { return c_->CloseStencil(); }
    int CopyStencilMaster(const char* name, std::string* id) override { return c_->CopyStencilMaster(name, id); }
    int BuildMasterFromPage(const char* name, std::string* id, const SourcePoint* pin) override {
        return c_->BuildMasterFromPage(name, "", id, pin);
    }
    int DropMasterAt(const char* key, LONG x, LONG y) override { return c_->DropMasterAt(key, x, y); }
    int DrawRectangle(const SourceRect& r) override { return c_->DrawRectangleShape(r); }
    int DrawEllipse(const SourceRect& r) override { return c_->DrawEllipseShape(r); }
    // Both path calls ask for straight rows; curves come later through SetRowType.
    int DrawPath(const std::vector<SourcePoint>& p) override { return c_->DrawPath(p, kRowLineTo); }
    int DrawPolygon(const std::vector<SourcePoint>& p) override { return c_->DrawPolygonShape(p, kRowLineTo, true); }
    int SetRowType(SHORT s, SHORT r, SHORT t) override { return c_->SetShapeRowType(s, r, t); }
    int SetCellAt(SHORT s, SHORT r, SHORT c, double v) override { return c_->SetShapeCellAt(s, r, c, v); }
    int NameCurrentShape(const char* name) override { return c_->NameCurrentShape(name); }
    // Only the current shape is wanted (a text goes into it): the window's
    // selection, and the repaint a selection asks for, are left alone.
    int SelectShapeByName(const char* name) override { return c_->SetCurrentShapeByName(name); }
    int GroupNamedShapes(const std::vector<std::string>& names) override { return c_->GroupNamedShapes(names); }
    void KeepCurrentShape() override {
        // The holder, not a bare pointer, keeps the shape while arrow masters are dropped and
        // become current.
        kept_.Assign(c_->CurrentShape());
    }
    void RestoreKeptShape() override {
        // The kept shape is not cleared, so one keep serves the restores after both the begin and
        // the end arrow. With nothing kept the current shape stays.
        if (kept_.get()) c_->SetCurrentShape(kept_.get());
    }
    int SetLineColorRgb(DWORD rgb) override { return c_->SetLineColorRgb(rgb); }
    int SetLinePattern(SHORT code) override { return c_->SetLinePattern(code); }
    int SetFillForegndRgb(DWORD rgb) override { return c_->SetFillForegndRgb(rgb); }
    int SetFillPattern(SHORT code) override { return c_->SetFillPattern(code); }
    int SetFillBkgndRgb(DWORD rgb) override { return c_->SetFillBkgndRgb(rgb); }
    int SetFormula(const char* cell, const char* f) override { return c_->SetShapeFormula(cell, f); }
    int AddTextCell() override {
        // Without a current shape the answer is kFlowFailed. The row number that AddRow returns is
        // not needed, as formulas name the cell.
        IShapeProxy* s = c_->CurrentShape();
        SHORT row = 0;
        return s && SUCCEEDED(s->AddRow(1, 5, 132, &row)) ? kFlowOk : kFlowFailed;  // section 1, row 5: events
    }
    int SetCell(const char* cell, double v) override { return c_->SetShapeCell(cell, v); }
    int SetWidth(LONG length) override { return c_->SetCurrentWidth(length); }
    int SetHeight(LONG length) override { return c_->SetCurrentHeight(length); }
    int SetBeginArrow(SHORT code) override { return c_->SetBeginArrow(code); }
    int SetEndArrow(SHORT code) override { return c_->SetEndArrow(code); }
    int SetArrowSize(SHORT code) override { return c_->SetArrowSize(code); }
    int GlueEndTo(const char* cell, LONG x, LONG y, const char* name) override {
        return c_->GlueEndToShape(cell, 0, x, y, 0, name);
    }
    int SetText(const char* text) override { return c_->SetText(text); }
    int SetTextRange(LONG begin, LONG end) override {
        // Both ends are set even if the first call fails, and the first failure is the one
        // returned.
        const int a = c_->SetTextBegin(begin);
        const int b = c_->SetTextEnd(end);
        return a != kFlowOk ? a : b;
    }
    SHORT FindFontId(const char* face) override { return c_->FindFontId(face); }
    int SetCharFont(SHORT font) override { return c_->SetCharFont(font); }
    int SetCharStyle(SHORT bits) override { return c_->SetCharStyle(bits); }
    int SetCharSize(LONG height) override { return c_->SetCharSize(height); }
    // Text colours go through the palette, so a colour may come out as its nearest entry; line and
    // fill colours are passed as RGB.
    int SetCharColorRgb(DWORD rgb) override { return c_->SetCharColor(NearestPaletteIndex(rgb)); }
    int SetParaAlign(SHORT value) override { return c_->SetParaAlign(value); }
    int SetVerticalAlign(SHORT value) override { return c_->SetVerticalAlign(value); }
    // Uses the nearest palette entry, like the character colour.
    int SetTextBackgroundRgb(DWORD rgb) override { return c_->SetTextBackground(NearestPaletteIndex(rgb)); }

private:
    DrawingContext* c_;
    InterfaceHolder<IShapeProxy> kept_;
};
