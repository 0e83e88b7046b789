// Styles, colours and text of converted entities: named styles of the
// target document made on demand from the CAD linetype and text-style names,
// colour cells with the document colour nearest to the CAD colour, and TEXT
// entities as text shapes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "addons/cadcnv/convert/converter.h"

namespace {

// The 16-colour scheme: the CAD colours 1 to 9 and the rest as the nearest
// of the sixteen basic colours.
const int kBasic16[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                             {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                             {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Takes h in degrees below 360 and s and v from 0 to 1. c goes to the strongest channel, x to the
// second, and m is added to all three. For h 30, s 1, v 1: c is 1, x is 0.5 and m is 0, giving
// 255, 128, 0.
void HsvToRgb(double h, double s, double v, int* r, int* g, int* b) {
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double rr = 0, gg = 0, bb = 0;
    if (h < 60) rr = c, gg = x;
    else if (h < 120) rr = x, gg = c;
    else if (h < 180) gg = c, bb = x;
    else if (h < 240) gg = x, bb = c;
    else if (h < 300) rr = x, bb = c;
    else rr = c, bb = x;
    *r = static_cast<int>(std::lround((rr + m) * 255));
    *g = static_cast<int>(std::lround((gg + m) * 255));
    *b = static_cast<int>(std::lround((bb + m) * 255));
}

// An empty result means that some lookup failed; SetDefaultStyle then leaves the style in force as
// it is.
std::string StyleNameOf(ConverterContext* c, DXEGRIP entity, DXEGRIP insert, bool text) {
    char name[33] = {};
    if (text) {
        int style = -1;
        if (!DXE_GetTextStyle(entity, &style) || !DXE_GetTextStyleName(c->drawing, style, name, sizeof name)) return {};
        return name;
    }
    if (!DXE_GetEntityLinetype(entity, name, sizeof name)) return {};
    auto same = [&](const char* a) { return LowerName(name) == LowerName(a); };
    if (same("BYLAYER")) {
        int layer = DXE_GetEntityLayer(entity);
        // Inside a block, an entity on layer 0 takes the linetype of the layer its insert is on.
        if (insert && c->depth > 0 && layer == 0) layer = DXE_GetEntityLayer(insert);
        int linetype = -1;
        name[0] = 0;
        if (!DXE_GetLayerLinetype(c->drawing, layer, &linetype) || !DXE_GetLinetypeName(c->drawing, linetype, name, sizeof name))
            return {};
    } else if (same("BYBLOCK") && insert) {
        if (!DXE_GetEntityLinetype(insert, name, sizeof name)) return {};
    }
    return name;
}

// A failed Item call counts as "no such style", not as an error. The proxy is dropped at once, so
// callers must fetch the style again by name to use it.
bool StyleExists(ConverterContext* c, const std::string& name) {
    if (!c->styles) return false;
    VARIANT v = TextVariant(name.c_str());
    IStyleProxy* style = nullptr;
    HRESULT hr = c->styles->Item(v, &style);
    VariantClear(&v);
    bool found = SUCCEEDED(hr) && style;
    ReleaseProxy(style);
    return found;
}

std::string DefaultName(ConverterContext* c, bool text) {
    BSTR b = nullptr;
    if (FAILED(text ? c->document->DefaultTextStyle(&b) : c->document->DefaultLineStyle(&b))) return {};
    std::string s = BstrToAnsi(b);
    SysFreeString(b);
    return s;
}

// The document is written to only when the name differs, which saves a call for runs of entities
// with one style. The comparison is case-sensitive, and a default that can't be read comes back
// empty and so is overwritten.
void SetDefault(ConverterContext* c, const std::string& name, bool text) {
    if (DefaultName(c, text) == name) return;
    BSTR b = AnsiToBstr(name.c_str());
    if (text) c->document->put_DefaultTextStyle(b);
    else c->document->put_DefaultLineStyle(b);
    SysFreeString(b);
}

}  // namespace

// Accepts 1 to 255 only; 0 (by block) and 256 (by layer) must be resolved beforehand. On false the
// outputs are left unset.
bool AcadColorToRgb(int color, int* r, int* g, int* b) {
    if (color < 1 || color > 255) return false;
    static const int kFirst[10][3] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
                                      {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    if (color < 10) {
        *r = kFirst[color][0], *g = kFirst[color][1], *b = kFirst[color][2];
        return true;
    }
    if (color >= 250) {
        // The six greys run evenly from 51 to 255 in integer arithmetic: 252 gives 51 + 2 * 204 /
        // 5 = 132.
        int grey = 51 + (color - 250) * 204 / 5;
        *r = *g = *b = grey;
        return true;
    }
    // 10 to 249: 24 hues 15 degrees apart, each in ten shades.
    static const double kValue[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    int hue = (color - 10) / 10, shade = (color - 10) % 10;
    // Even shades are fully saturated, odd ones half, and each pair shares one brightness. Colour
    // 33 has hue 2 (30 degrees) and shade 3, so s is 0.5 and v is 0.8, giving 204, 153, 102.
    HsvToRgb(hue * 15.0, shade % 2 ? 0.5 : 1.0, kValue[shade / 2], r, g, b);
    return true;
}

// Works out the full colour first and then snaps it to the basic table. Colour 33, at 204, 153,
// 102, becomes the grey 128, 128, 128, whose squared distance of 7077 beats the 9765 of the
// lighter grey.
bool AcadColorToRgb16(int color, int* r, int* g, int* b) {
    int rr, gg, bb;
    if (!AcadColorToRgb(color, &rr, &gg, &bb)) return false;
    int best = NearestColor(kBasic16, 16, rr, gg, bb);
    *r = kBasic16[best][0], *g = kBasic16[best][1], *b = kBasic16[best][2];
    return true;
}

int NearestColor(const int colors[][3], int count, int r, int g, int b) {
    int best = -1;
    // One more than the largest possible squared distance, 3 * 255 * 255, so with channels of 0 to
    // 255 the first entry is taken and -1 comes back only for an empty table. The strict
    // comparison below lets the lowest index win a tie.
    long least = 195075 + 1;
    for (int i = 0; i < count; ++i) {
        long dr = colors[i][0] - r, dg = colors[i][1] - g, db = colors[i][2] - b;
        long d = dr * dr + dg * dg + db * db;
        if (d < least) least = d, best = i;
    }
    return best;
}

int ResolveEntityColor(ConverterContext* c, DXEGRIP entity, DXEGRIP insert) {
    int color = 256;
    DXE_GetEntityColor(entity, &color);
    if (color == 0) {
        if (insert) {
            // The insert is resolved without an insert of its own, so the recursion ends after one
            // step.
            color = ResolveEntityColor(c, insert, 0);
        } else {
            color = 256;
            if (DXEGRIP header = DXE_GetTable(c->drawing, kDxfHeaderTable)) {
                DXE_GetCurrentColor(header, &color);
                DXE_ReleaseGrip(header);
            }
        }
    }
    if (color == 256) {
        int layer = DXE_GetEntityLayer(entity);
        if (insert && layer == 0) layer = DXE_GetEntityLayer(insert);
        // Cleared so that 256 can't leak out if the layer gives no colour; MapColorIndex finds no
        // nearest colour for 0 and returns -1.
        color = 0;
        DXE_GetLayerColor(c->drawing, layer, &color);
    }
    return color < 0 ? -color : color;  // a layer switched off keeps its colour, negated
}

// Fills colors from the front and stops at the first entry that can't be read, so the returned
// count covers entries without gaps. The caller's array must hold at least "most" rows.
int ReadDocumentColorTable(IDocumentProxy* document, int colors[][3], int most) {
    IColorsProxy* table = nullptr;
    if (!document || FAILED(document->Colors(&table)) || !table) return 0;
    short count = 0;
    table->Count(&count);
    int read = 0;
    for (short i = 0; i < count && i < most; ++i) {
        IColorProxy* color = nullptr;
        if (FAILED(table->Item(i, &color)) || !color) break;
        short r = 0, g = 0, b = 0;
        color->Red(&r), color->Green(&g), color->Blue(&b);
        color->Release();
        colors[i][0] = r, colors[i][1] = g, colors[i][2] = b;
        read = i + 1;
    }
    table->Release();
    return read;
}

namespace {
void ReadDocumentColors(ConverterContext* c) {
    // A negative count means "not read yet". A result of 0 is kept too, so the table is asked for
    // once per context.
    if (c->documentColorCount >= 0) return;
    c->documentColorCount = ReadDocumentColorTable(c->document, c->documentColors, 24);
}
}  // namespace

// Returns an index into the document's colour table, or -1, on which callers leave the colour cell
// alone.
int MapColorIndex(ConverterContext* c, int color) {
    ReadDocumentColors(c);
    int n = c->documentColorCount;
    if (n <= 0) return -1;
    // In this mode the entity's colour is ignored: everything gets the darkest document colour,
    // searched for once and kept. Pure black ends the search early, as nothing can be darker.
    if (c->options.colorMapping == 1) {
        if (c->darkest < 0) {
            long least = 0x7FFFFFFF;
            for (int i = 0; i < n; ++i) {
                long sum = c->documentColors[i][0] + c->documentColors[i][1] + c->documentColors[i][2];
                if (sum < least) least = sum, c->darkest = i;
                if (sum == 0) break;
            }
        }
        return c->darkest;
    }
    if (color < 1 || color > 255) return -1;
    // The cache holds the index plus one, so that 0 can mean "not mapped yet": index 4 is stored
    // as 5.
    if (c->colorCache[color]) return c->colorCache[color] - 1;
    int r, g, b;
    bool known = c->options.colorMapping == 16 ? (AcadColorToRgb16(color, &r, &g, &b) || AcadColorToRgb(color, &r, &g, &b))
                                               : AcadColorToRgb(color, &r, &g, &b);
    if (!known) return c->colorCache[color] - 1;
    int best = NearestColor(c->documentColors, n, r, g, b);
    c->colorCache[color] = best + 1;
    return best;
}

int SetDefaultStyle(ConverterContext* c, DXEGRIP entity, DXEGRIP insert, bool text) {
    if (!c->document) return 0;
    // Text is drawn as a line shape, so the line style is set first; otherwise the text's line
    // would take the style of whatever was drawn before.
    if (text) SetDefault(c, CadString(974), false);
    std::string base = StyleNameOf(c, entity, insert, text);
    if (base.empty()) return 0;
    if (text && !c->styles) return 0;
    std::string full = base;
    int color = 0;
    if (c->options.colorInStyleNames) {
        color = ResolveEntityColor(c, entity, insert);
        // The colour becomes part of the name, one style per pair: base "NOTES" with colour 3
        // gives "NOTES_3".
        full += "_" + std::to_string(color);
    }
    // A style already in the document is used as it stands, without setting its colour again.
    if (!StyleExists(c, full) && c->styles) {
        // The new style inherits from the uncoloured style of the same base name if there is one,
        // then from the common style 944, and otherwise from none.
        std::string basedOn = StyleExists(c, base) && base != full ? base : StyleExists(c, CadString(944)) ? CadString(944) : "";
        BSTR name = AnsiToBstr(full.c_str()), on = AnsiToBstr(basedOn.c_str());
        IStyleProxy* style = nullptr;
        HRESULT hr = c->styles->Add(name, on, text ? 1 : 0, text ? 0 : 1, 0, &style);
        SysFreeString(name);
        SysFreeString(on);
        if (FAILED(hr) || !style) return 0;
        if (c->options.colorInStyleNames) {
            int index = MapColorIndex(c, color);
            if (index >= 0) {
                BSTR cell = AnsiToBstr(text ? "Char.Color" : "LineColor");
                ICellProxy* cp = nullptr;
                if (SUCCEEDED(style->Cells(cell, &cp)) && cp) {
                    cp->put_ResultIU(index);
                    cp->Release();
                }
                SysFreeString(cell);
            }
        }
        style->Release();
    }
    SetDefault(c, full, text);
    return 0;
}

void ApplyLineColor(ConverterContext* c, IShapeProxy* shape, DXEGRIP entity, DXEGRIP insert) {
    // With colours in the style names, the style made by SetDefaultStyle already carries the line
    // colour, so no cell is set on the shape.
    if (c->options.colorInStyleNames || !shape) return;
    int index = MapColorIndex(c, ResolveEntityColor(c, entity, insert));
    if (index >= 0) SetCellResultIU(shape, "LineColor", index);
}

// Unlike the line colour, this is set in either mode, because SetDefaultStyle gives its styles no
// fill colour.
void ApplyFillColor(ConverterContext* c, IShapeProxy* shape, DXEGRIP entity, DXEGRIP insert) {
    if (!shape) return;
    int index = MapColorIndex(c, ResolveEntityColor(c, entity, insert));
    if (index >= 0) SetCellResultIU(shape, "FillForegnd", index);
}

// Works in place: a code is replaced by at most one character, so the text never grows and needs
// no larger buffer. "45%%d" becomes "45" and the degree sign.
void ReplaceTextCodes(char* text) {
    if (!text) return;
    char* at = text;
    while ((at = std::strstr(at, "%%")) != nullptr) {
        // For a "%%" at the very end this reads the terminator, and only the two percent signs are
        // dropped.
        char code = at[2];
        char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code + 32 : code);
        size_t drop;
        char put = 0;
        if (lower == 'c') put = static_cast<char>(216), drop = 3;
        else if (lower == 'd') put = static_cast<char>(176), drop = 3;
        else if (lower == 'p') put = static_cast<char>(177), drop = 3;
        else if (lower == 'o' || lower == 'u') drop = 3;
        else if (code >= '0' && code <= '9') {
            drop = 2;
            for (int i = 0; i < 3 && at[drop]; ++i) ++drop;  // the code's three digits
        } else drop = 2;
        // The moves below take rest + 1 bytes to bring the terminator along, and use memmove
        // because the ranges overlap.
        size_t rest = std::strlen(at + drop);
        if (put) {
            *at = put;
            std::memmove(at + 1, at + drop, rest + 1);
        } else {
            std::memmove(at, at + drop, rest + 1);
        }
    }
}

// Draws a line along the text's baseline and hangs the text on it. *out is written only when a
// shape was made, so callers should set it to null beforehand.
int CreateConverterTextShape(ConverterContext* c, DXEGRIP entity, DXEGRIP insert, IShapeProxy** out) {
    const DrawingTransform& t = *c->transform;
    int length = DXE_GetTextLength(entity);
    if (length < 0) return 0;
    double height = 0, xscale = 1, rotation = 0, start[3] = {0, 0, 0}, align[3] = {0, 0, 0};
    int horizontal = 0;
    DXE_GetTextHeight(entity, &height);
    DXE_GetTextXScale(entity, &xscale);
    DXE_GetTextRotation(entity, &rotation);
    DXE_GetTextStart(entity, start);
    DXE_GetTextHorzJustify(entity, &horizontal);
    bool hasAlign = horizontal != 0 && DXE_GetTextAlign(entity, align);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    DXE_GetTextString(entity, text.data(), length + 1);
    // A rough width of one height per character: 10 characters of height 2.5 at scale 0.8 give 20
    // units.
    double estimated = length * xscale * height;
    double cs = std::cos(rotation), sn = std::sin(rotation);
    double end[2];
    if (hasAlign) {
        // Projects the alignment point onto the text direction, which keeps the line at the text's
        // rotation. With rotation 0, start (0, 0) and alignment point (10, 3), g is 10 and the
        // line ends at (10, 0).
        double g = cs * (align[0] - start[0]) + sn * (align[1] - start[1]);
        end[0] = start[0] + g * cs, end[1] = start[1] + g * sn;
    } else {
        end[0] = start[0] + estimated * cs, end[1] = start[1] + estimated * sn;
    }
    // Shifts the line a third of the height below the baseline, at right angles to the text:
    // height 3 gives (0, -1) at rotation 0 and (1, 0) at 90 degrees.
    double dx = height / 3 * sn, dy = -height / 3 * cs;
    start[0] += dx, start[1] += dy, end[0] += dx, end[1] += dy;
    // Must come before DrawLine, since the defaults act on shapes drawn after them.
    SetDefaultStyle(c, entity, insert, true);
    IShapeProxy* shape = nullptr;
    HRESULT hr = c->editedMaster ? c->editedMaster->DrawLine(PageX(t, start[0]), PageY(t, start[1]), PageX(t, end[0]),
                                                             PageY(t, end[1]), &shape)
                                 : c->page->DrawLine(PageX(t, start[0]), PageY(t, start[1]), PageX(t, end[0]),
                                                     PageY(t, end[1]), &shape);
    if (FAILED(hr) || !shape) return 0;
    // Shortens the text inside the string's buffer without changing its size(), so the text is
    // passed on through c_str(), which ends at the new terminator.
    ReplaceTextCodes(text.data());
    BSTR b = AnsiToBstr(text.c_str());
    shape->put_Text(b);
    SysFreeString(b);
    if (!c->options.colorInStyleNames) {
        int index = MapColorIndex(c, ResolveEntityColor(c, entity, insert));
        if (index >= 0) SetCellResultIUSRC(shape, kSectionChar, 0, 1, index);
    }
    double w0 = 0;
    CellResult(shape, "Width", t.lengthUnit, &w0);
    // Ties the character cell to the shape's width, so the text scales when the shape is
    // stretched. With height 3, paper 1 and w0 20 the formula gives 4 now and 8 at width 40. A
    // zero width would put a division by zero into it.
    if (w0 > 0)
        SetCellFormulaSRC(shape, kSectionChar, 0, 7,
                          "Width*" + FixedText(height * 4.0 / 3.0 * t.paper, 6, 0) + "/" + FixedText(w0, 6, 0));
    SetCellFormula(shape, "TxtWidth", "TEXTWIDTH(TheText)");
    SetCellResultIU(shape, "TxtHeight", height * t.page);
    SetCellFormula(shape, "TxtLocPinY", "TxtHeight*0.0");
    // The line runs from the text start to the projected alignment point, so the justification
    // decides which end holds the text. Left and right text move both pins to the matching end.
    switch (horizontal) {
    case 0:
        SetCellFormula(shape, "TxtLocPinX", "TxtWidth*0.0");
        SetCellFormula(shape, "TxtPinX", "Width*0.0");
        break;
    case 2:
        SetCellFormula(shape, "TxtLocPinX", "TxtWidth*1.0");
        SetCellFormula(shape, "TxtPinX", "Width*1.0");
        break;
    case 3:
    case 5: SetCellResultIUSRC(shape, kSectionPara, 0, 6, 4); break;
    case 1:
    // For centred and middle text the line's end is the text's middle, so only the outer pin moves
    // there and the local pin is left alone.
    case 4: SetCellFormula(shape, "TxtPinX", "Width*1.0"); break;
    default: break;
    }
    *out = shape;
    return 0;
}
