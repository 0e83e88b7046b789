// Layers and blocks: the CAD layer list with its statuses, page layers of
// converted shapes, the layer cells after a conversion, and blocks made
// masters of the target document.
#include <cmath>
#include <cstring>

#include "addons/cadcnv/convert/converter.h"

namespace {

// Builds a master from a block by sending the block's entities through the entity converters with
// the open master copy as their target, and keeps the layer list that decides what is converted.
// ReadLayerTable fills the list first, since entities refer to it by index.
// ConvertBlockIndexToMaster temporarily changes the shared context (drawing, layer prefix, edited
// master, depth, attribute list) and puts it back before returning, because a nested insert enters
// it again from within. ApplyLayerStatusCells handles only layers already on the page, so it
// belongs after the shapes are made.
constexpr short kMaxNesting = 32;

std::string LowerText(const std::string& s) { return LowerName(s); }

// Inside a block this gives the master's own layers, not the page's. The result is null without a
// target; otherwise the caller releases it.
ILayersProxy* LayersOfTarget(ConverterContext* c) {
    ILayersProxy* layers = nullptr;
    if (c->editedMaster) c->editedMaster->Layers(&layers);
    else if (c->page) c->page->Layers(&layers);
    return layers;
}

// Returns null if the layer is absent and add is false, or if adding fails. The caller releases
// what it gets.
ILayerProxy* FindLayer(ILayersProxy* layers, const char* name, bool add) {
    VARIANT v = TextVariant(name);
    ILayerProxy* layer = nullptr;
    HRESULT hr = layers->Item(v, &layer);
    VariantClear(&v);
    if ((FAILED(hr) || !layer) && add) {
        BSTR b = AnsiToBstr(name);
        layer = nullptr;
        layers->Add(b, &layer);
        SysFreeString(b);
    }
    return layer;
}

void CopyPageCells(IShapeProxy* from, IShapeProxy* to) {
    if (!from || !to) return;
    // Formulas are copied, not results, and an empty one leaves the target's cell alone. With the
    // page's scale and size, the master's drawing has the same measure as the page.
    for (const char* cell : {"DrawingScale", "PageScale", "PageWidth", "PageHeight"}) {
        std::string formula = CellFormulaText(from, cell);
        if (!formula.empty()) SetCellFormula(to, cell, formula);
    }
}

bool IsInProgress(const ConverterContext* c, int block) {
    for (int b : c->blocksInProgress)
        if (b == block) return true;
    return false;
}

// Walks one section of entities into the current target; the shapes made.
int WalkInto(ConverterContext* c, DXEGRIP section, DXEGRIP insert, std::vector<IShapeProxy*>* shapes,
             ShapeData** pending) {
    DXEGRIP e = DXE_GetNextEntity(section);
    int entity = 0;
    while (e) {
        int type = DXE_GetEntityType(e);
        // A block section stops at its end marker, which is released here; a referenced drawing's
        // section simply runs out of entities.
        if (type == kDxfBlockEnd) {
            DXE_ReleaseGrip(e);
            break;
        }
        ++entity;
        IShapeProxy* shape = nullptr;
        DXEGRIP next = 0;
        int r;
        if (type == kDxfPolyline) {
            // The polyline has already read the entity after its vertices into next; fetching
            // another one here would skip it.
            r = ConvertPolylineEntity(c, e, section, insert, &shape, &next);
        } else {
            r = ConvertEntity(c, e, section, insert, &shape);
            next = DXE_GetNextEntity(section);
        }
        // Extended data can move the walk on, so its return value replaces next, and it may also
        // change e, which is released only afterwards.
        if (!r) next = ReadExtendedData(c, &e, next, section, shape, pending);
        DXE_ReleaseGrip(e);
        if (r) {
            // On an error the entity read ahead is released too. Shapes made so far stay in the
            // list for the caller to release.
            if (next) DXE_ReleaseGrip(next);
            return r;
        }
        if (shape) shapes->push_back(shape);
        e = next;
    }
    return kCadOk;
}

}  // namespace

bool AnyLayerWithStatus(const ConverterContext* c, unsigned char status) {
    for (const LayerEntry& e : c->layers.entries)
        if (e.status == status) return true;
    return false;
}

int ReadLayerTable(ConverterContext* c, unsigned char status) {
    c->layers.entries.clear();
    DXEGRIP table = DXE_GetTable(c->drawing, kDxfLayerTable);
    int n = table ? DXE_GetTableCount(table) : 0;
    if (table) DXE_ReleaseGrip(table);
    bool incomplete = false;
    for (int j = 0; j < n; ++j) {
        LayerEntry entry{};
        if (!DXE_GetLayerName(c->drawing, j, entry.name, sizeof entry.name) || !entry.name[0]) {
            incomplete = true;
            // The list keeps the engine's numbering: the entry stays, never converted.
            entry.name[0] = 0;
            entry.status = 0;
            c->layers.entries.push_back(entry);
            continue;
        }
        entry.status = status;
        c->layers.entries.push_back(entry);
    }
    if (incomplete) ShowCadMessage(c, kCadLayersIncomplete, nullptr, 64);
    int named = 0;
    for (const LayerEntry& e : c->layers.entries) named += e.name[0] != 0;
    // Counts only the named entries: with 5 layers of which one can't be read, the list has 5
    // entries and the result is 4.
    return named;
}

int LayerIndexOfEntity(ConverterContext* c, DXEGRIP entity) {
    int number = DXE_GetEntityLayer(entity);
    // Without a prefix the engine's number is itself the index into the list, which is why
    // ReadLayerTable keeps unreadable entries.
    if (!c->layers.hasPrefix) return number;
    char name[33] = {};
    // The number counts in the entity's own drawing, so the name is taken from there and then
    // looked up in the list.
    if (!DXE_GetLayerName(DXE_GetOwnerDrawing(entity), number, name, sizeof name)) return 0;
    std::string full = name;
    std::string lower = LowerText(full);
    // Layer "walls" of reference "plan" is searched as "plan|walls", while "0" and "defpoints" are
    // shared by all drawings and keep their names. Case is ignored, and a name not found falls
    // back to index 0.
    if (lower != "0" && lower != "defpoints") full = c->layers.prefix + full;
    if (full.size() > 32) full.resize(32);
    lower = LowerText(full);
    for (size_t i = 0; i < c->layers.entries.size(); ++i)
        if (LowerText(c->layers.entries[i].name) == lower) return static_cast<int>(i);
    return 0;
}

void AssignShapeLayer(ConverterContext* c, IShapeProxy* shape, int index) {
    if (!shape || index < 0 || static_cast<size_t>(index) >= c->layers.entries.size()) return;
    const char* name = c->layers.entries[static_cast<size_t>(index)].name;
    // Unreadable layers have an empty name, so their shapes get no layer.
    if (!name[0]) return;
    ILayersProxy* layers = LayersOfTarget(c);
    if (!layers) return;
    if (ILayerProxy* layer = FindLayer(layers, name, true)) {
        layer->Add(shape, 1);
        layer->Release();
    }
    layers->Release();
}

void ApplyLayerStatusCells(ConverterContext* c) {
    if (!c->page) return;
    ILayersProxy* layers = nullptr;
    if (FAILED(c->page->Layers(&layers)) || !layers) return;
    bool first = true;
    for (const LayerEntry& e : c->layers.entries) {
        // Status 2 layers need no cell change, and a layer that no shape brought onto the page is
        // not created just to set its status.
        if (e.status == 2 || !e.name[0]) continue;
        ILayerProxy* layer = FindLayer(layers, e.name, false);
        if (!layer) continue;
        ICellProxy* cell = nullptr;
        if (e.status == 1 && SUCCEEDED(layer->CellsC(7, &cell)) && cell) cell->put_ResultIU(1);
        // The first status 0 layer found on the page gets 1 in this cell, later ones 0. Layers
        // missing from the page don't use up that first place.
        if (e.status == 0 && SUCCEEDED(layer->CellsC(4, &cell)) && cell) cell->put_ResultIU(first ? 1 : 0);
        if (e.status == 0) first = false;
        ReleaseProxy(cell);
        layer->Release();
    }
    layers->Release();
}

int ConvertBlockToMaster(ConverterContext* c, DXEGRIP insert, DXEGRIP enclosing, IMasterProxy** out) {
    *out = nullptr;
    (void)enclosing;
    int type = DXE_GetEntityType(insert);
    int block = type == kDxfDimension ? DXE_GetDimensionBlock(insert) : DXE_GetInsertBlock(insert);
    return ConvertBlockIndexToMaster(c, block, insert, out);
}

int ConvertBlockIndexToMaster(ConverterContext* c, int block, DXEGRIP insert, IMasterProxy** out) {
    *out = nullptr;
    if (!c->masters) return 0;
    char name[64] = {};
    if (block < 0 || !DXE_GetBlockName(c->drawing, block, name, sizeof name) || !name[0]) return 0;
    {
        // A master of the same name is reused, so a block is converted once and later inserts only
        // drop it.
        VARIANT v = TextVariant(name);
        IMasterProxy* existing = nullptr;
        HRESULT hr = c->masters->Item(v, &existing);
        VariantClear(&v);
        if (SUCCEEDED(hr) && existing) {
            *out = existing;
            return 0;
        }
    }
    // Set below for blocks that produced no shape; without it each further insert would walk the
    // empty block again.
    if (static_cast<size_t>(block) < c->convertedBlocks.size() && c->convertedBlocks[static_cast<size_t>(block)]) return 0;
    if ((name[0] == '*' && (name[1] == 'X' || name[1] == 'x')) && !c->options.convertHatch) return 0;
    // A block that inserts itself, or nesting past 32, stops here.
    if (IsInProgress(c, block) || c->depth >= kMaxNesting) return 0;

    DXEGRIP savedDrawing = c->drawing;
    LayerList savedLayers;
    bool xref = false;
    int flags = 0;
    DXE_GetBlockFlags(c->drawing, block, &flags);
    DXEGRIP source = 0, section = 0;
    // Flag 4 marks an external reference: its content is the whole entity section of another
    // drawing, which becomes the current one while it is walked.
    if (flags & 4) {
        char path[300] = {};
        if (!DXE_GetBlockXrefPath(c->drawing, block, path, sizeof path)) return 0;
        source = DXE_OpenDrawing(path);
        if (!source) {
            DXE_GetError(1);
            return 0;  // a missing reference converts nothing of it
        }
        xref = true;
        savedLayers.prefix = c->layers.prefix;
        savedLayers.hasPrefix = c->layers.hasPrefix;
        c->drawing = source;
        c->layers.prefix = std::string(name) + "|";
        c->layers.hasPrefix = true;
        section = DXE_OpenEntitySection(source);
    } else {
        section = DXE_OpenBlock(c->drawing, block);
    }
    // Every exit after this point has to call restore, or the context would stay on the referenced
    // drawing. The section is released before the drawing it belongs to.
    auto restore = [&] {
        if (section) DXE_ReleaseGrip(section);
        if (xref) {
            c->drawing = savedDrawing;
            c->layers.prefix = savedLayers.prefix;
            c->layers.hasPrefix = savedLayers.hasPrefix;
            DXE_ReleaseGrip(source);
        }
    };
    if (!section) {
        restore();
        return 0;
    }

    IMasterProxy* master = nullptr;
    IMasterProxy* copy = nullptr;
    if (FAILED(c->masters->Add(&master)) || !master || FAILED(master->Open(&copy)) || !copy) {
        ReleaseProxy(master);
        restore();
        return 0;
    }
    IShapeProxy* copySheet = nullptr;
    copy->PageSheet(&copySheet);
    CopyPageCells(c->pageSheet, copySheet);
    ReleaseProxy(copySheet);

    // From here the draw helpers target this copy. The previous target is kept because this block
    // may itself be nested in another one being built.
    IMasterProxy* savedTarget = c->editedMaster;
    c->editedMaster = copy;
    ++c->depth;
    c->blocksInProgress.push_back(block);
    std::vector<IShapeProxy*> shapes;
    // The block gathers its own ATTDEFs and its entities' pending data.
    std::vector<DXEGRIP> outerAttributes;
    outerAttributes.swap(c->attributeList);
    ShapeData* pending = nullptr;
    int r = WalkInto(c, section, insert, &shapes, &pending);
    // Undone before the result is tested, so an error deep inside nested blocks also unwinds
    // cleanly.
    c->blocksInProgress.pop_back();
    --c->depth;
    c->editedMaster = savedTarget;

    if (r == 0 && shapes.size() == 1) {
        IShapeProxy* shape = shapes[0];
        const DrawingTransform& t = *c->transform;
        double w = 0, h = 0, px = 0, py = 0, a = 0, lx = 0, ly = 0;
        // A single horizontal line has no height. ConvertInsert multiplies the size by the
        // insert's scale, and zero would stay zero.
        if (CellResult(shape, "Width", t.lengthUnit, &w) && w < 0.00001) SetCellResult(shape, "Width", t.lengthUnit, 0.001);
        if (CellResult(shape, "Height", t.lengthUnit, &h) && h < 0.00001) SetCellResult(shape, "Height", t.lengthUnit, 0.001);
        double base[3] = {0, 0, 0};
        // The block index belongs to the outer drawing, while c->drawing may still be the
        // referenced one.
        DXE_GetBlockBase(savedDrawing, block, base);
        if (CellResult(shape, "PinX", t.lengthUnit, &px) && CellResult(shape, "PinY", t.lengthUnit, &py) &&
            CellResult(shape, "Angle", 83, &a) && CellResult(shape, "LocPinX", t.lengthUnit, &lx) &&
            CellResult(shape, "LocPinY", t.lengthUnit, &ly)) {
            // Moves the local pin onto the block's base point, so that a drop puts the base at the
            // insertion point. The offset is turned back by the shape's angle: at 90 degrees, dx =
            // 1 and dy = 0 lower LocPinY by 1 and leave LocPinX as it is.
            double dx = UnitX(t, base[0]) - px, dy = UnitY(t, base[1]) - py;
            SetCellResult(shape, "LocPinX", t.lengthUnit, lx + dx * std::cos(a) + dy * std::sin(a));
            SetCellResult(shape, "LocPinY", t.lengthUnit, ly + dy * std::cos(a) - dx * std::sin(a));
        }
    }
    // Its pending extended data and attributes go to the master's shape.
    FinishBlockData(c, &pending, r == 0 && !shapes.empty() ? shapes[0] : nullptr);
    // Gives the enclosing block or page its own attribute list back.
    c->attributeList.swap(outerAttributes);
    bool empty = shapes.empty();
    for (IShapeProxy* s : shapes) s->Release();
    restore();
    // A failed or empty block leaves no master behind: the copy is closed before the master is
    // deleted.
    if (r != 0 || empty) {
        if (empty && static_cast<size_t>(block) < c->convertedBlocks.size()) c->convertedBlocks[static_cast<size_t>(block)] = 1;
        copy->Close();
        copy->Release();
        master->Delete();
        master->Release();
        return r;
    }
    copy->Close();
    copy->Release();
    BSTR b = AnsiToBstr(name);
    // The name is set last, so the lookup by name above can't find a master that is still being
    // built. The caller takes over the reference.
    master->put_Name(b);
    SysFreeString(b);
    *out = master;
    return 0;
}
