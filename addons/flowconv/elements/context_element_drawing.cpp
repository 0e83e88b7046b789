// The element handlers' drawing over the run's drawing context: its shapes,
// cells, text, fonts and the page's layers, through the program's
// Automation objects.
#include <memory>
#include <new>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/elements/element_stream.h"
#include "addons/flowconv/shape_cells.h"

namespace {

constexpr SHORT kCharPos = 4;  // the Pos cell of a Char row
// SetLayerCell passes this as the section of the page sheet, and the row within it is the one that
// AddLayer returned.
constexpr SHORT kLayerSection = 241;

// Folds an HRESULT into the add-on's result codes. Every success code counts as kFlowOk, S_FALSE
// included, and the particular failure is lost.
int Status(HRESULT hr) { return SUCCEEDED(hr) ? kFlowOk : kFlowFailed; }

// Adapter that lets the element handlers draw without knowing the drawing context. Most methods
// forward unchanged and return the context's result code. OpenDocument, SetCharPos, DrawingFonts,
// AddLayer and SetLayerCell also call Automation objects directly, so each of them first tests
// that the object it needs is there.
class ContextElementDrawing final : public ElementDrawing {
public:
    explicit ContextElementDrawing(DrawingContext* context) : c_(context) {}

    int OpenDocument() override {
        const int result = c_->OpenConversionDocument(nullptr);
        if (result != kFlowOk) return result;
        // The default text style is only a preference: its result is dropped, so a document that
        // refuses the style still counts as opened.
        if (c_->document.get()) {
            BstrArg style("No Style");
            c_->document->put_DefaultTextStyle(style.get());
        }
        return kFlowOk;
    }
    int CloseDocument() override { return c_->CloseConversionDocument(); }
    int GetPage() override { return c_->GetConversionPage(); }
    int SetupPage() override { return c_->SetupConversionPage(); }
    int ClosePage() override { return c_->CloseConversionPage(); }
    int SetUnitsPerInch(LONG n) override { return c_->SetUnitsPerInch(n); }
    LONG UnitsPerInch() const override { return c_->unitsPerInch(); }
    int MapSource(const SourceRect& r) override { return c_->SetSourceRect(r); }

    int DrawPolyline(const std::vector<SourcePoint>& points) override { return c_->DrawPolylinePoints(points); }
    int DrawBezier(const std::vector<SourcePoint>& points, SHORT degree) override {
        return c_->DrawBezierPoints(points, degree);
    }
    int DrawRectangle(const SourceRect& r) override { return c_->DrawRectangleShape(r); }
    int DrawEllipse(const SourceRect& r) override { return c_->DrawEllipseShape(r); }
    int DrawLine(const SourcePoint& a, const SourcePoint& b) override { return c_->DrawSourceLine(a.x, a.y, b.x, b.y); }
    int PasteDib(const BYTE* file, DWORD size, LONG x, LONG y) override { return c_->PasteDibAt(file, size, x, y); }
    int ShapeCount(SHORT* count) override { return c_->ShapeCount(count); }
    int GroupLastShapes(int n) override { return c_->GroupLastShapes(n); }

    int BeginFigure() override { return c_->MarkShapeCount(); }
    int CloseSubpath() override { return c_->CloseSubpath(); }
    int EndFigure() override { return c_->EndFigure(); }

    int SetCell(const char* name, double value) override { return c_->SetShapeCell(name, value); }
    int SetLineWeight(LONG vdcUnits) override { return c_->SetScaledLineWeight(vdcUnits); }
    int SetRounding(LONG vdcUnits) override { return c_->SetRounding(vdcUnits); }
    // The cell receives a palette index, not the colour itself, so a colour outside the palette is
    // drawn as its nearest entry.
    int SetColourCell(const char* name, DWORD rgb) override { return c_->SetShapeCell(name, NearestPaletteIndex(rgb)); }

    int SetTextBegin(LONG p) override { return c_->SetTextBegin(p); }
    int SetTextEnd(LONG p) override { return c_->SetTextEnd(p); }
    int SetText(const char* text) override { return c_->SetText(text); }
    int SetParaAlign(SHORT v) override { return c_->SetParaAlign(v); }
    int SetVerticalAlign(SHORT v) override { return c_->SetVerticalAlign(v); }
    // TextBkgnd: 256 transparent, else the palette entry plus 1.
    int SetTextBackground(bool transparent, DWORD rgb) override {
        // Neither value is raised by 1 here: 255 and the bare palette index go to the context, one
        // below the cell values named above.
        return c_->SetTextBackground(transparent ? 255 : NearestPaletteIndex(rgb));
    }
    int SetCharColour(DWORD rgb) override { return c_->SetCharColor(NearestPaletteIndex(rgb)); }
    int SetCharFont(SHORT id) override { return c_->SetCharFont(id); }
    int SetCharStyle(SHORT bits) override { return c_->SetCharStyle(bits); }
    int SetCharSize(LONG sourceUnits) override { return c_->SetCharSize(sourceUnits); }
    int SetCharPos(SHORT v) override {
        ICharsProxy* text = c_->CurrentText();
        // The context has no call for this property, so it is written straight to the current
        // shape's text. Without a current text there is nothing to write to and the call fails.
        return text ? Status(text->put_CharProps(kCharPos, v)) : kFlowFailed;
    }

    int DrawingFonts(std::vector<DrawingFontInfo>* out) override {
        // Emptied before the first test, so a caller never sees fonts from an earlier call after a
        // failure.
        out->clear();
        if (!c_->document.get()) return kFlowFailed;
        IFontsProxy* fonts = nullptr;
        if (FAILED(c_->document->Fonts(&fonts)) || !fonts) {
            if (fonts) fonts->Release();
            return kFlowFailed;
        }
        // Starts at 0 so that a failed Count gives an empty list, still reported as kFlowOk.
        SHORT count = 0;
        fonts->Count(&count);
        // Automation collections count from 1, so the loop runs up to and including count.
        for (SHORT i = 1; i <= count; ++i) {
            VariantArg at = VariantArg::Short(i);
            IFontProxy* font = nullptr;
            // A font that cannot be fetched is skipped. A position in the list can therefore
            // differ from the position in the collection, and callers must identify a font by
            // info.id.
            if (SUCCEEDED(fonts->Item(at.get(), &font)) && font) {
                DrawingFontInfo info;
                GetTextMember(font, &IFontProxy::Name, &info.name);
                font->ID(&info.id);
                font->CharSet(&info.charSet);
                font->PitchAndFamily(&info.pitchAndFamily);
                out->push_back(std::move(info));
            }
            // Tested apart from the success branch, so a reference handed out by a failing call is
            // released too.
            if (font) font->Release();
        }
        fonts->Release();
        return kFlowOk;
    }

    // Adds a layer to the current page and returns its row for use with SetLayerCell. The row is
    // preset to 0, so the result code and not the row tells whether the layer exists.
    int AddLayer(const char* name, SHORT* row) override {
        *row = 0;
        if (!c_->page.get()) return kFlowFailed;
        ILayersProxy* layers = nullptr;
        ILayerProxy* layer = nullptr;
        BstrArg text(name);
        int result = kFlowFailed;
        // The order of the tests matters: each call uses the pointer or string that the one before
        // it has proved good, and the first failure ends the chain with kFlowFailed.
        if (SUCCEEDED(c_->page->Layers(&layers)) && layers && SUCCEEDED(text.status()) &&
            SUCCEEDED(layers->Add(text.get(), &layer)) && layer && SUCCEEDED(layer->Row(row)))
            result = kFlowOk;
        // Both references are dropped on every path, including when Add succeeded but Row failed.
        // In that case the layer stays on the page.
        if (layer) layer->Release();
        if (layers) layers->Release();
        return result;
    }
    // Layer cells belong to the page's own sheet, not to a shape, so the sheet is fetched and
    // released on each call and the current shape stays as it is.
    int SetLayerCell(SHORT row, SHORT column, double value) override {
        if (!c_->page.get()) return kFlowFailed;
        IShapeProxy* sheet = nullptr;
        int result = kFlowFailed;
        if (SUCCEEDED(c_->page->PageSheet(&sheet)) && sheet)
            result = Status(SetCellResultSRC(sheet, kLayerSection, row, column, value));
        if (sheet) sheet->Release();
        return result;
    }

private:
    // Borrowed: there is no destructor to release it, so the context must outlive this object.
    DrawingContext* c_;
};

}  // namespace

// Returns null both for a null context and when memory runs out. The caller owns the object that
// is returned.
ElementDrawing* NewContextElementDrawing(DrawingContext* context) {
    return context ? new (std::nothrow) ContextElementDrawing(context) : nullptr;
}
