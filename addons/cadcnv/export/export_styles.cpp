// What the export maps: line patterns to linetypes, document colours to
// CAD colours, page layers to output layers, the shape database's data to
// extended data and custom properties to attributes.
#include <cmath>
#include <cstring>

#include "addons/cadcnv/engine/dxf_output.h"
#include "addons/cadcnv/export/export.h"
#include "shapedb/shape_data_client.h"

namespace {

// Turns a shape's cells, styles and stored data into table entries, entity fields and extended
// data of the drawing being written. State travels in ExportContext, which carries the options,
// the output, the current layer and two things filled on first need: the colour cache and the
// shape data factory. A layer, linetype or application name is entered in the output's table
// before an entity refers to it. ExportAttributes shows the order for an entity: fill it, give it
// its layer, then hand it to WriteAndRelease, after which the grip must not be used.
constexpr short kSectionProperties = 243;

// The index is the shape's LinePattern value, so the order matters, and the length must match the
// 24 in StandardLinetypeOf. The number after the name counts the lengths in use: positive is
// drawn, negative is a gap, 0 is a dot. DASHDOT has 4: a 0.5 dash, a 0.25 gap, a dot and another
// 0.25 gap.
const StandardLinetype kLinetypes[24] = {
    {"NULL", 0, {}},
    {"CONTINUOUS", 0, {}},
    {"DASHED", 2, {0.5, -0.25}},
    {"DOT", 2, {0, -0.25}},
    {"DASHDOT", 4, {0.5, -0.25, 0, -0.25}},
    {"DIVIDE", 6, {0.5, -0.25, 0, -0.25, 0, -0.25}},
    {"BORDER", 6, {0.5, -0.25, 0.5, -0.25, 0, -0.25}},
    {"CENTER", 4, {1.25, -0.25, 0.25, -0.25}},
    {"PHANTOM", 6, {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}},
    {"DASHED2", 2, {0.25, -0.125}},
    {"DOT2", 2, {0, -0.125}},
    {"DASHDOT2", 4, {0.25, -0.125, 0, -0.125}},
    {"DIVIDE2", 6, {0.25, -0.125, 0, -0.125, 0, -0.125}},
    {"BORDER2", 6, {0.25, -0.125, 0.25, -0.125, 0, -0.125}},
    {"CENTER2", 4, {1, -0.125, 0.125, -0.125}},
    {"PHANTOM2", 6, {1, -0.125, 0.125, -0.125, 0.125, -0.125}},
    {"DASHEDX2", 2, {0.75, -0.5}},
    {"DOTX2", 2, {0, -0.5}},
    {"DASHDOTX2", 4, {0.75, -0.5, 0, -0.5}},
    {"DIVIDEX2", 6, {0.75, -0.5, 0, -0.5, 0, -0.5}},
    {"BORDERX2", 6, {1, -0.5, 1, -0.5, 0, -0.5}},
    {"CENTERX2", 4, {2.5, -0.5, 0.5, -0.5}},
    {"PHANTOMX2", 6, {2.5, -0.5, 0.5, -0.5, 0.5, -0.5}},
    {"HIDDEN2", 2, {0.125, -0.0625}},
};

// A cell that can't be read, or holds NaN or infinity, counts as 0, so callers can calculate with
// the result unchecked.
double IU(IShapeProxy* shape, const char* cell) {
    double v = 0;
    return CellResultIU(shape, cell, &v) && std::isfinite(v) ? v : 0;
}

std::string NoBlanks(std::string s) {
    for (char& ch : s)
        if (ch == ' ') ch = '_';
    return s;
}

// A missing cell gives an empty string, the same as an empty formula. ExportAttributes uses column
// 0 as value, 1 as prompt and 2 as tag.
std::string PropertyFormula(IShapeProxy* shape, short row, short column) {
    ProxyRef<ICellProxy> cell;
    if (FAILED(shape->CellsSRC(kSectionProperties, row, column, cell.Out())) || !cell) return {};
    return CellFormula(cell.Get());
}

// The name is asked of the row's first cell: Prop.Cost gives Cost, and a name without the prefix
// is kept whole.
std::string PropertyRowName(IShapeProxy* shape, short row) {
    ProxyRef<ICellProxy> cell;
    if (FAILED(shape->CellsSRC(kSectionProperties, row, 0, cell.Out())) || !cell) return {};
    OwnedBstr name;
    if (FAILED(cell->Name(name.Out()))) return {};
    std::string s = name.Ansi();
    if (s.compare(0, 5, "Prop.") == 0) s = s.substr(5);
    return s;
}

// Text in either field is enough. WriteExtendedData asks this first, so shapes with both empty
// never cause the factory to be requested.
bool HasShapeData(IShapeProxy* shape) {
    OwnedBstr a, b;
    return (SUCCEEDED(shape->Data2(a.Out())) && !a.Ansi().empty()) ||
           (SUCCEEDED(shape->Data3(b.Out())) && !b.Ansi().empty());
}

}  // namespace

// Patterns outside the table, such as -1 or 24, fall back to entry 1, CONTINUOUS.
const StandardLinetype& StandardLinetypeOf(int pattern) {
    return pattern >= 0 && pattern < 24 ? kLinetypes[pattern] : kLinetypes[1];
}

// An empty result means there is no linetype to name, either because the option asks for none or
// because the line style couldn't be used.
std::string ExportLinetype(ExportContext* c, IShapeProxy* shape) {
    if (c->options.linetypes == 1) {
        int p = static_cast<int>(std::floor(IU(shape, "LinePattern") + 0.5));
        // A shape with a fill but no line takes CONTINUOUS instead of NULL; 0.95 admits a
        // FillPattern slightly under 1.
        if (p == 0 && IU(shape, "FillPattern") > 0.95) p = 1;
        const StandardLinetype& l = StandardLinetypeOf(p);
        DXE_AddLinetype(c->output, l.name, l.count, l.dashes);
        return l.name;
    }
    if (c->options.linetypes == 2) {
        OwnedBstr name;
        if (FAILED(shape->LineStyle(name.Out()))) return {};
        std::string style = NoBlanks(name.Ansi());
        // A negative result means the name did not get into the table, so it isn't returned for an
        // entity to refer to.
        if (style.empty() || DXE_AddTableEntry(c->output, kDxfLinetypeTable, style.c_str()) < 0) return {};
        return style;
    }
    return {};
}

int MapColorToAci(ExportContext* c, int index) {
    if (c->options.colors == 1) return 7;
    if (index < 0 || index >= kExportColorCache) return 7;
    // 0 marks a slot not worked out yet, which is unambiguous because the results stored below lie
    // between 1 and 255.
    if (c->colorCache[index]) return c->colorCache[index];
    // A negative count means the document's colours have not been read; they are fetched once a
    // lookup needs them.
    if (c->documentColorCount < 0) c->documentColorCount = ReadDocumentColorTable(c->document, c->documentColors, kExportColorCache);
    int found = 7;
    if (index < c->documentColorCount) {
        const int* rgb = c->documentColors[index];
        long least = -1;
        // The option doubles as the highest colour number tried, capped at 255. Up to 16, the
        // 16-colour table is asked first and the full one fills in.
        for (int aci = 1; aci <= c->options.colors && aci <= 255; ++aci) {
            int r, g, b;
            bool known = c->options.colors <= 16 ? (AcadColorToRgb16(aci, &r, &g, &b) || AcadColorToRgb(aci, &r, &g, &b))
                                                 : AcadColorToRgb(aci, &r, &g, &b);
            if (!known) continue;
            // Squared RGB distance: 250,10,0 against 255,0,0 gives 25 + 100 + 0 = 125. The strict
            // comparison keeps the lowest colour number on a tie.
            const long dr = r - rgb[0], dg = g - rgb[1], db = b - rgb[2], d = dr * dr + dg * dg + db * db;
            if (least < 0 || d < least) least = d, found = aci;
        }
    }
    c->colorCache[index] = found;
    return found;
}

void SetExportLayer(ExportContext* c, DXEGRIP entity) {
    const int layer = c->currentLayer;
    // Layer 0, an index past the list and an unnamed layer all end up on layer "0".
    if (layer <= 0 || static_cast<size_t>(layer) >= c->layers.entries.size() || !c->layers.entries[layer].name[0]) {
        DXE_SetEntityLayer(entity, "0");
        return;
    }
    const char* name = c->layers.entries[static_cast<size_t>(layer)].name;
    DXE_AddTableEntry(c->output, kDxfLayerTable, name);
    DXE_SetEntityLayer(entity, name);
}

// Writes to the open block if there is one, otherwise to the section. The grip is released even
// when the write fails.
void WriteAndRelease(ExportContext* c, DXEGRIP entity) {
    if (!DXE_WriteEntity(c->block ? c->block : c->section, entity)) DXE_GetError(1);
    DXE_ReleaseGrip(entity);
}

std::string UnquotedFormula(const std::string& formula) {
    if (formula.size() < 2 || formula.front() != '"' || formula.back() != '"') return formula;
    std::string out;
    for (size_t i = 1; i + 1 < formula.size(); ++i) {
        out += formula[i];
        // A doubled quote inside the string stands for one, so its second half is skipped: "5""
        // pipe" becomes 5" pipe.
        if (formula[i] == '"' && formula[i + 1] == '"') ++i;
    }
    return out;
}

void WriteExtendedData(ExportContext* c, DXEGRIP entity, IShapeProxy* shape) {
    if (!shape || !HasShapeData(shape)) return;
    if (!c->shapeDataAsked) {
        // Set before the call, so a factory that can't be had is asked for once and not again for
        // each shape.
        c->shapeDataAsked = true;
        if (FAILED(GetShapeDataFactory(&c->shapeData))) c->shapeData = nullptr;
    }
    if (!c->shapeData) return;
    IDispatch* object = ShapeObjectOf(shape);
    if (!object) return;
    ShapeData* data = nullptr;
    std::vector<XDataApplication> apps;
    const bool read = SUCCEEDED(CreateShapeData(c->shapeData, object, &data)) && data &&
                      SUCCEEDED(ReadExtendedData(data, &apps));
    // Both references are given back before the result is looked at, so a failed read releases
    // them too. The writing below needs only apps.
    if (data) data->Release();
    object->Release();
    if (!read) return;
    for (const XDataApplication& app : apps) {
        const std::string name = NoBlanks(app.name);
        if (name.empty()) continue;
        DXE_AddTableEntry(c->output, kDxfAppIdTable, name.c_str());
        // 1001 opens the application's group. If it fails, its items are skipped, as they would
        // otherwise follow the previous application's name.
        if (!DXE_AddExtendedData(entity, 1001, name.c_str())) {
            DXE_GetError(1);
            continue;
        }
        for (const XDataItem& item : app.items) {
            const int g = static_cast<int>(item.group);
            auto put = [&](int code, const std::string& value) {
                if (!DXE_AddExtendedData(entity, code, value.c_str())) DXE_GetError(1);
            };
            if (g == 1000 || g == 1005) {
                put(g, item.text);
            } else if (g == 1002) {
                put(g, item.text.substr(0, 1));
            } else if (g == 1003) {
                // A layer reference is written only if the output's layer table already holds that
                // name.
                if (DXE_GetTableNumber(c->output, kDxfLayerTable, item.text.c_str()) >= 0) put(g, item.text);
            } else if (g == 1004) {
                static const char kHex[] = "0123456789ABCDEF";
                std::string hex;
                // High half first, two digits a byte: 0x3F becomes 3F.
                for (BYTE b : item.bytes) hex += kHex[b >> 4], hex += kHex[b & 15];
                put(g, hex);
            } else if (g >= 1010 && g <= 1013) {
                // The coordinates go out under three codes ten apart: 1011 is followed by 1021 and
                // 1031.
                put(g, DxfNumber(item.x));
                put(g + 10, DxfNumber(item.y));
                put(g + 20, DxfNumber(item.z));
            } else if (g >= 1040 && g <= 1042) {
                put(g, DxfNumber(item.real));
            } else if (g == 1070) {
                put(g, std::to_string(item.shortValue));
            } else if (g == 1071) {
                put(g, std::to_string(item.longValue));
            }
        }
    }
}

// Returns -1 when the shape has no property rows, otherwise the number of entities made, which can
// be 0.
int ExportAttributes(ExportContext* c, IShapeProxy* shape, int kind) {
    LONG exists = 0;
    short n = 0;
    if (FAILED(shape->SectionExists(kSectionProperties, 0, &exists)) || !exists ||
        FAILED(shape->RowCount(kSectionProperties, &n)) || n <= 0)
        return -1;
    double ax, ay;
    ExportPoint(c->transform, IU(shape, "LocPinX"), IU(shape, "LocPinY"), &ax, &ay);
    const double h = 0.25 * c->transform.paper;
    // Starts one line above the first row, since the loop steps down before placing. With n = 3
    // and h = 0.25 the start is 0.75 above the pin and the rows fall at 0.375, 0 and -0.375.
    double y = ay + (n / 2 + 1) * 1.5 * h;
    int written = 0;
    for (short row = 0; row < n; ++row) {
        y -= 1.5 * h;
        DXEGRIP e = DXE_NewEntity(c->output, kind);
        if (!e) {
            DXE_GetError(1);
            continue;
        }
        const double at[3] = {ax, y, c->transform.z};
        DXE_SetEntityPoint(e, 0, at);
        DXE_SetEntityPoint(e, 1, at);
        // Flag 1 makes the attribute invisible.
        DXE_SetEntityInt(e, 70, 1);
        DXE_SetEntityReal(e, 40, h);
        std::string tag = UnquotedFormula(PropertyFormula(shape, row, 2));
        if (tag.empty()) tag = PropertyRowName(shape, row);
        // The cut comes before the sanitising, so SanitisedName sees at most 33 characters.
        if (tag.size() > 33) tag.resize(33);
        tag = SanitisedName(tag);
        DXE_SetEntityString(e, 2, tag.c_str());
        DXE_SetEntityString(e, 1, UnquotedFormula(PropertyFormula(shape, row, 0)).c_str());
        if (kind == kDxfAttDef) DXE_SetEntityString(e, 3, UnquotedFormula(PropertyFormula(shape, row, 1)).c_str());
        SetExportLayer(c, e);
        WriteAndRelease(c, e);
        ++written;
    }
    return written;
}
