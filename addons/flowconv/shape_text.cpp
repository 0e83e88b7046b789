// The text of the current shape: ranges, characters, fields, character and
// paragraph properties, the text block's alignment and background, fonts.
#include <cmath>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

namespace {
// Any success code counts as kFlowOk, not just S_OK, and the kind of failure is lost.
int Status(HRESULT hr) { return SUCCEEDED(hr) ? kFlowOk : kFlowFailed; }
}  // namespace

// The begin and end positions belong to the object in currentText_, which the text, field and
// property setters below also use, so the range has to be set before them.
int DrawingContext::SetTextBegin(LONG position) {
    return currentText_.get() ? Status(currentText_->put_Begin(position)) : kFlowFailed;
}
int DrawingContext::SetTextEnd(LONG position) {
    return currentText_.get() ? Status(currentText_->put_End(position)) : kFlowFailed;
}
int DrawingContext::SetText(const char* text) {
    if (!currentText_.get()) return kFlowFailed;
    VariantArg value(text);
    // The string is checked before the write, so a failed conversion leaves the present text
    // alone.
    if (FAILED(value.status())) return kFlowFailed;
    return Status(currentText_->put_Text(value.get()));
}
int DrawingContext::AddTextField(SHORT category, SHORT code, SHORT format) {
    return currentText_.get() ? Status(currentText_->AddField(category, code, format)) : kFlowFailed;
}
int DrawingContext::SetCharFont(SHORT font) {
    // The first argument picks the property: 0 for the font here, then 1 for the colour, 2 for the
    // style and 7 for the size in the setters below.
    return currentText_.get() ? Status(currentText_->put_CharProps(0, font)) : kFlowFailed;
}
int DrawingContext::SetCharColor(SHORT index) {
    return currentText_.get() ? Status(currentText_->put_CharProps(1, index)) : kFlowFailed;
}
int DrawingContext::SetCharStyle(SHORT bits) {
    return currentText_.get() ? Status(currentText_->put_CharProps(2, bits)) : kFlowFailed;
}
int DrawingContext::SetCharSize(LONG height) {
    if (!currentText_.get()) return kFlowFailed;
    // The scaled height is in inches, 72 points each, and adding 0.5 before truncating rounds a
    // positive size to the nearest point: 0.16 inch is 11.52, then 12.02, and so 12 points.
    const double points = std::trunc(unitScaleY_ * height * 72 + 0.5);
    return Status(currentText_->put_CharProps(7, static_cast<SHORT>(points)));
}
int DrawingContext::SetParaAlign(SHORT value) {
    return currentText_.get() ? Status(currentText_->put_ParaProps(6, value)) : kFlowFailed;
}
int DrawingContext::GetTextLength(LONG* count) {
    *count = 0;
    return currentText_.get() ? Status(currentText_->CharCount(count)) : kFlowFailed;
}

namespace {
int WriteTextShapeCell(ICharsProxy* text, const char* cell, double value) {
    if (!text) return kFlowFailed;
    // The text object hands out its shape as a new reference, which must be released on each way
    // out. The write goes to that shape and not through currentShape_.
    IShapeProxy* shape = nullptr;
    if (FAILED(text->Shape(&shape)) || !shape) {
        if (shape) shape->Release();
        return kFlowFailed;
    }
    const HRESULT hr = SetCellResult(shape, cell, value);
    shape->Release();
    return Status(hr);
}
}  // namespace

int DrawingContext::SetVerticalAlign(SHORT value) { return WriteTextShapeCell(currentText_.get(), "VerticalAlign", value); }
int DrawingContext::SetTextBackground(SHORT index) {
    // The cell holds one more than the index, so index 0 is stored as 1 and -1 as 0.
    return WriteTextShapeCell(currentText_.get(), "TextBkgnd", index + 1);
}

SHORT DrawingContext::FindFontId(const char* face) {
    if (!document.get()) return 0;
    IFontsProxy* fonts = nullptr;
    if (FAILED(document->Fonts(&fonts)) || !fonts) {
        if (fonts) fonts->Release();
        return 0;
    }
    // Looks up one font by name or number and releases it whether or not its ID could be read.
    // Both tries below share it.
    auto idOf = [&](const VARIANT& key, SHORT* id) {
        IFontProxy* font = nullptr;
        const bool found = SUCCEEDED(fonts->Item(key, &font)) && font && SUCCEEDED(font->ID(id));
        if (font) font->Release();
        return found;
    };
    SHORT id = 0;
    VariantArg name(face ? face : "");
    // A face the document does not have falls back to its first font, number 1, so text still gets
    // a usable font.
    if (!(SUCCEEDED(name.status()) && idOf(name.get(), &id))) {
        VariantArg first = VariantArg::Short(1);
        // The id is set back to 0 because a failed read may have written to it, and 0 is what
        // callers get when no font was found.
        if (!idOf(first.get(), &id)) id = 0;
    }
    fonts->Release();
    return id;
}
