// The DXE_ functions: grips over the drawings the reader made, typed
// getters of their tables and entities, and the writer of new DXF files.
#include "addons/cadcnv/engine/dxf_engine.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <forward_list>

#include "addons/cadcnv/engine/dxf_output.h"

namespace {

// Entities keep their angles in degrees. Getters multiply by this to hand out radians and setters
// divide by it: 90 * kRadians is about 1.5708, and 1.5708 / kRadians is about 90 again.
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// What a slot currently stands for. Free marks a slot on the free list. A Section may be one that
// reads (list is set) or one that writes (output is set), so a grip's kind alone does not tell the
// direction.
enum class GripKind { Free, Drawing, Output, Table, Section, Entity, Block, Display };

// One slot of the grip table, shared by all kinds; which fields mean anything depends on the kind.
// The two shared pointers keep the drawing and the output file alive for as long as a grip refers
// to them, whatever order the caller releases grips in.
struct Grip {
    GripKind kind = GripKind::Free;
    std::shared_ptr<DxfDrawing> drawing;
    std::shared_ptr<DxfOutput> output;
    int number = 0;                                // table number, block index
    const std::vector<DxfEntity>* list = nullptr;  // a section's entities
    // Index of the next entity in list to hand out; DXE_GetNextEntity moves it forward.
    size_t position = 0;
    bool blockEnd = false;  // a block section still owes its end
    // Null for the drawing's own entity section. Like list, it points into the drawing, so it is
    // valid only because the same grip also holds drawing.
    const DxfBlock* block = nullptr;
    DxfEntity entity;  // an entity grip's record
    std::string ownText;                 // the layer name a made entity is given
    std::forward_list<std::string> ownStrings;  // texts a made entity holds (its views point here)
    // Code and value pairs in the order added. The first is a 1001 pair, which DXE_AddExtendedData
    // enforces.
    std::vector<std::pair<int, std::string>> ownXdata;
    // Used only while the slot is Free: index of the next free slot, or -1 at the end of the
    // chain.
    int nextFree = 0;
};

std::deque<Grip> g_grips;  // a deque: grips never move
// Head of the chain of free slots, linked through Grip::nextFree; -1 when no slot can be reused.
int g_free = -1;
// Grips in use now, not slots in g_grips: NewGrip raises it and DXE_ReleaseGrip lowers it.
int g_held = 0;
// The last error set. Later successes do not reset it; it stays until DXE_GetError is called with
// clear set.
int g_error = 0;

// Takes the most recently freed slot, or appends one. The grip is the slot index plus one, so the
// first is 1 and 0 can mean failure. The caller fills in the fields that go with the kind.
DXEGRIP NewGrip(GripKind kind) {
    int index;
    if (g_free >= 0) {
        index = g_free;
        // The link must be read before the slot is reset below, since the reset overwrites
        // nextFree.
        g_free = g_grips[static_cast<size_t>(index)].nextFree;
    } else {
        // Keeps the index within int, the type the free list uses, and index + 1 from overflowing.
        if (g_grips.size() >= 0x7FFFFFF0u) return 0;
        index = static_cast<int>(g_grips.size());
        g_grips.emplace_back();
    }
    // The whole slot is reset so that nothing from an earlier use, such as position, blockEnd or
    // kept texts, shows up in the new grip.
    g_grips[static_cast<size_t>(index)] = Grip{};
    g_grips[static_cast<size_t>(index)].kind = kind;
    ++g_held;
    return static_cast<DXEGRIP>(index + 1);
}

// Turns a grip into its slot, or null for 0, a number past the table, or a slot that is free. The
// pointer stays good while other grips are made, but after a release the same slot may serve a new
// grip.
Grip* Find(DXEGRIP grip) {
    if (grip == 0 || grip > g_grips.size()) return nullptr;
    Grip* g = &g_grips[grip - 1];
    return g->kind == GripKind::Free ? nullptr : g;
}

Grip* FindKind(DXEGRIP grip, GripKind kind) {
    Grip* g = Find(grip);
    return g && g->kind == kind ? g : nullptr;
}

// Accepts a grip of whatever kind that holds a drawing, so getters built on this also work with a
// table, section or entity grip in place of the drawing's. An output grip yields its private
// drawing, not the file being written.
DxfDrawing* DrawingOf(DXEGRIP grip) {
    Grip* g = Find(grip);
    return g && g->drawing ? g->drawing.get() : nullptr;
}

const DxfEntity* EntityOf(DXEGRIP grip) {
    Grip* g = FindKind(grip, GripKind::Entity);
    return g ? &g->entity : nullptr;
}

// The entity returned is the grip's own copy, so changes made through it do not reach the drawing
// it was read from.
DxfEntity* MutableEntity(DXEGRIP grip) {
    Grip* g = FindKind(grip, GripKind::Entity);
    return g ? &g->entity : nullptr;
}

// Copies as much as fits and ends it with a zero. Text that is cut still counts as success:
// "LAYER1" into a buffer of 4 gives "LAY" and returns 1. Only a null buffer or a size below 1
// returns 0.
int CopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return 1;
}

int Put(const DxfPoint& p, double point[3]) {
    if (!point) return 0;
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    return 1;
}

// Gives the scalar getters their shared convention: 1 when the value was stored, 0 when the caller
// passed a null pointer. Both arguments deduce T, so their types must match exactly.
template <class T>
int Put(T value, T* out) {
    if (!out) return 0;
    *out = value;
    return 1;
}

// Bounds-checked access to one table entry; table must be 0 to 15. The pointer leads into the
// drawing, so a non-null result also proves that DrawingOf(drawing) is not null, which the callers
// rely on when they dereference it.
const DxfTableEntry* Entry(DXEGRIP drawing, int table, int index) {
    DxfDrawing* d = DrawingOf(drawing);
    if (!d || table < 0 || table >= 16 || index < 0) return nullptr;
    const DxfTable& t = d->tables[table];
    return static_cast<size_t>(index) < t.entries.size() ? &t.entries[static_cast<size_t>(index)] : nullptr;
}

const DxfBlock* BlockAt(DXEGRIP drawing, int index) {
    DxfDrawing* d = DrawingOf(drawing);
    if (!d || index < 0 || static_cast<size_t>(index) >= d->blocks.size()) return nullptr;
    return &d->blocks[static_cast<size_t>(index)];
}

// False for a null entity, so a getter can call this first and dereference the entity only after
// it has passed.
bool IsType(const DxfEntity* e, int a, int b = -1, int c = -1) { return e && (e->type == a || e->type == b || e->type == c); }

// Needs a grip that DXE_GetTable made for the header table; the drawing's own grip or another
// table's gives null. A non-null result means the grip and its drawing exist, so HeaderPoint and
// HeaderValue look them up again without checking.
const DxfHeaderVariable* HeaderVar(DXEGRIP header, const char* name) {
    Grip* g = FindKind(header, GripKind::Table);
    if (!g || g->number != kDxfHeaderTable || !g->drawing) return nullptr;
    return g->drawing->Variable(name);
}

// A header point: its 10, 20 and 30 values.
int HeaderPoint(DXEGRIP header, const char* name, double point[3]) {
    const DxfHeaderVariable* v = HeaderVar(header, name);
    if (!v || !point) return 0;
    const DxfDrawing& d = *FindKind(header, GripKind::Table)->drawing;
    // Collected here first, so the caller's array is left alone if a later value fails to parse.
    // An axis the variable lacks stays 0: a variable with only codes 10 and 20 gives z = 0.
    double p[3] = {0, 0, 0};
    bool any = false;
    for (uint32_t i = 0; i < v->pairs.count; ++i) {
        const DxfPair& pair = d.pairs[v->pairs.first + i];
        int axis = pair.code == 10 ? 0 : pair.code == 20 ? 1 : pair.code == 30 ? 2 : -1;
        if (axis < 0) continue;
        double r;
        if (!ParseDxfReal(d.Value(pair), &r)) return 0;
        p[axis] = r;
        any = true;
    }
    // Without one coordinate pair the variable is not a point, and (0, 0, 0) must not pass for a
    // value that was read.
    if (!any) return 0;
    std::memcpy(point, p, sizeof p);
    return 1;
}

// Reads the variable's first pair, whatever its code. On failure *value is untouched;
// DXE_GetCurrentColor and DXE_GetAttributeMode depend on that to keep their defaults.
int HeaderValue(DXEGRIP header, const char* name, double* value) {
    const DxfHeaderVariable* v = HeaderVar(header, name);
    if (!v || !value || v->pairs.count == 0) return 0;
    const DxfDrawing& d = *FindKind(header, GripKind::Table)->drawing;
    double r;
    if (!ParseDxfReal(d.Value(d.pairs[v->pairs.first]), &r)) return 0;
    *value = r;
    return 1;
}

// Shared end of both ways to open a drawing. On a failed parse the error is recorded and the
// half-filled drawing is freed when d goes out of scope, so the caller has nothing to release.
DXEGRIP OpenParsed(std::shared_ptr<DxfDrawing> d, int result) {
    if (result != kDxfOk) {
        g_error = result;
        return 0;
    }
    DXEGRIP grip = NewGrip(GripKind::Drawing);
    if (!grip) {
        g_error = 983;
        return 0;
    }
    Find(grip)->drawing = std::move(d);
    return grip;
}

// Makes a section grip for reading. list and block must lie inside d, because the shared pointer
// stored beside them is what keeps them alive.
DXEGRIP NewSection(const std::shared_ptr<DxfDrawing>& d, const std::vector<DxfEntity>* list, const DxfBlock* block) {
    DXEGRIP grip = NewGrip(GripKind::Section);
    if (!grip) return 0;
    Grip* g = Find(grip);
    g->drawing = d;
    g->list = list;
    g->block = block;
    // A block section hands out one more entity after its list, the block's end; the drawing's
    // entity section passes a null block and has none.
    g->blockEnd = block != nullptr;
    return grip;
}

}  // namespace

// Frees the slot and drops its share of the drawing and output. A grip that is 0 or already free
// is ignored. The slot goes to the head of the free list: after releasing grip 3, the next grip
// made is 3 again, so callers must not keep a released number.
void DXE_ReleaseGrip(DXEGRIP grip) {
    Grip* g = Find(grip);
    if (!g) return;
    // Releasing a created drawing completes its file; a failed write leaves
    // the old file whole and the error pending.
    if (g->kind == GripKind::Output && g->output && !FinishOutput(g->output.get()) &&
        g->output->failed)
        g_error = 900;
    *g = Grip{};
    // Has to follow the reset above, which sets kind to Free but also zeroes nextFree; the other
    // order would lose the rest of the free list.
    g->nextFree = g_free;
    g_free = static_cast<int>(grip - 1);
    --g_held;
}

// Returns the pending error, 0 if there is none. With clear set to 0 it only looks, and the error
// stays for the next call.
int DXE_GetError(int clear) {
    int e = g_error;
    if (clear) g_error = 0;
    return e;
}

// Back to 0 once everything opened, made or fetched has been released, which makes it a check for
// grips a caller forgot.
int DXE_GripCount() { return g_held; }

// A failure returns 0 and leaves ReadDxfFile's result for DXE_GetError.
DXEGRIP DXE_OpenDrawing(const char* path) {
    auto d = std::make_shared<DxfDrawing>();
    int r = ReadDxfFile(path, d.get());
    return OpenParsed(std::move(d), r);
}

// The bytes are copied into a string, so the caller's buffer can go once this returns. Null bytes
// count as an empty file whatever size says. name is only recorded as the drawing's path; no file
// is opened here.
DXEGRIP DXE_OpenDrawingFromBytes(const char* bytes, unsigned size, const char* name) {
    auto d = std::make_shared<DxfDrawing>();
    d->path = name ? name : "";
    int r = ParseDxf(std::string(bytes ? bytes : "", bytes ? size : 0), d.get());
    return OpenParsed(std::move(d), r);
}

// Gives up the caller's grip, not necessarily the drawing. Tables, sections and entities fetched
// earlier hold their own share and go on working; the memory goes with the last of them.
void DXE_CloseDrawing(DXEGRIP drawing) { DXE_ReleaseGrip(drawing); }

int DXE_GetVersionNumber(DXEGRIP drawing) {
    DxfDrawing* d = DrawingOf(drawing);
    return d ? d->release : 0;
}

// Returns 0 for a table the file does not have, so absence and a bad number look the same to the
// caller. The header and the blocks live outside the tables array, hence their own presence tests.
DXEGRIP DXE_GetTable(DXEGRIP drawing, int number) {
    Grip* g = FindKind(drawing, GripKind::Drawing);
    if (!g || number < 0 || number >= 16) return 0;
    const DxfDrawing& d = *g->drawing;
    bool present = number == kDxfHeaderTable ? d.hasHeader
                   : number == kDxfBlockTable ? !d.blocks.empty()
                                              : (d.tables[number].number != 0);
    if (!present) return 0;
    std::shared_ptr<DxfDrawing> keep = g->drawing;
    DXEGRIP grip = NewGrip(GripKind::Table);
    if (!grip) return 0;
    Find(grip)->drawing = std::move(keep);
    Find(grip)->number = number;
    return grip;
}

// Valid indexes for DXE_GetTableEntryName run from 0 to this count minus 1.
int DXE_GetTableCount(DXEGRIP table) {
    Grip* g = FindKind(table, GripKind::Table);
    if (!g) return 0;
    if (g->number == kDxfHeaderTable) return static_cast<int>(g->drawing->header.size());
    if (g->number == kDxfBlockTable) return static_cast<int>(g->drawing->blocks.size());
    return static_cast<int>(g->drawing->tables[g->number].entries.size());
}

// Finds an entry's index by name, -1 if there is none. The name is lowered before the lookup, so
// "Walls" and "WALLS" give the same answer. An output grip is asked about the tables of the file
// being written instead.
int DXE_GetTableNumber(DXEGRIP drawing, int number, const char* name) {
    if (Grip* o = FindKind(drawing, GripKind::Output)) return OutputTableNumber(*o->output, number, name);
    DxfDrawing* d = DrawingOf(drawing);
    if (!d || !name || number < 0 || number >= 16) return -1;
    if (number == kDxfBlockTable) return d->BlockOf(name);
    const DxfTable& t = d->tables[number];
    auto it = t.index.find(LowerName(name));
    return it == t.index.end() ? -1 : it->second;
}

// Header variable names are copied as they stand; block and entry names go through TextIn1252
// first. The index must be within the table named by the grip, or 0 is returned.
int DXE_GetTableEntryName(DXEGRIP table, int index, char* buffer, int size) {
    Grip* g = FindKind(table, GripKind::Table);
    if (!g || index < 0) return 0;
    const DxfDrawing& d = *g->drawing;
    if (g->number == kDxfHeaderTable) {
        if (static_cast<size_t>(index) >= d.header.size()) return 0;
        return CopyText(std::string(d.header[static_cast<size_t>(index)].name), buffer, size);
    }
    if (g->number == kDxfBlockTable) {
        if (static_cast<size_t>(index) >= d.blocks.size()) return 0;
        return CopyText(TextIn1252(d, d.blocks[static_cast<size_t>(index)].name), buffer, size);
    }
    const DxfTable& t = d.tables[g->number];
    if (static_cast<size_t>(index) >= t.entries.size()) return 0;
    return CopyText(TextIn1252(d, t.entries[static_cast<size_t>(index)].name), buffer, size);
}

// On an output grip this adds to the new file's tables. On a drawing that was read, only layers
// can be added, and only in memory; other tables and empty names give -1.
int DXE_AddTableEntry(DXEGRIP drawing, int number, const char* name) {
    if (Grip* o = FindKind(drawing, GripKind::Output)) return AddOutputTableEntry(o->output.get(), number, name);
    DxfDrawing* d = DrawingOf(drawing);
    if (!d || !name || !*name || number != kDxfLayerTable) return -1;
    // The entry's name lives as long as the drawing (the views into the
    // file's text must not move, so it is kept apart).
    d->addedNames.emplace_back(name);
    return d->LayerOf(d->addedNames.back());
}

// Looks for the drawing's own grip by comparing addresses over the whole table. It returns the
// existing grip and makes no new one, so there is nothing extra to release. The result is 0 once
// that grip has been closed, and also for entities made on an output grip, whose private drawing
// has no Drawing grip.
DXEGRIP DXE_GetOwnerDrawing(DXEGRIP grip) {
    DxfDrawing* d = DrawingOf(grip);
    if (!d) return 0;
    for (size_t i = 0; i < g_grips.size(); ++i)
        if (g_grips[i].kind == GripKind::Drawing && g_grips[i].drawing.get() == d) return static_cast<DXEGRIP>(i + 1);
    return 0;
}

int DXE_GetExtentsMin(DXEGRIP header, double point[3]) { return HeaderPoint(header, "$EXTMIN", point); }
int DXE_GetExtentsMax(DXEGRIP header, double point[3]) { return HeaderPoint(header, "$EXTMAX", point); }
int DXE_GetPaperExtentsMin(DXEGRIP header, double point[3]) { return HeaderPoint(header, "$PEXTMIN", point); }
int DXE_GetPaperExtentsMax(DXEGRIP header, double point[3]) { return HeaderPoint(header, "$PEXTMAX", point); }
int DXE_GetViewCenter(DXEGRIP header, double point[3]) { return HeaderPoint(header, "$VIEWCTR", point); }
int DXE_GetViewHeight(DXEGRIP header, double* height) { return HeaderValue(header, "$VIEWSIZE", height); }

int DXE_GetCurrentColor(DXEGRIP header, int* color) {
    if (!FindKind(header, GripKind::Table) || !color) return 0;
    // Stays in place when the variable is missing or unreadable, so a table grip and a non-null
    // pointer are enough for this to return 1. In DXF 256 means BYLAYER.
    double v = 256;
    HeaderValue(header, "$CECOLOR", &v);
    *color = static_cast<int>(v);
    return 1;
}

int DXE_GetAttributeMode(DXEGRIP header, int* mode) {
    if (!FindKind(header, GripKind::Table) || !mode) return 0;
    // The default if HeaderValue finds nothing; the call still returns 1.
    double v = 1;
    HeaderValue(header, "$ATTMODE", &v);
    *mode = static_cast<int>(v);
    return 1;
}

int DXE_GetHeaderReal(DXEGRIP header, const char* variable, double* value) {
    return variable ? HeaderValue(header, variable, value) : 0;
}

// Takes the variable's first pair as text, whatever its code, so it also shows numeric variables
// as they are written in the file.
int DXE_GetHeaderString(DXEGRIP header, const char* variable, char* buffer, int size) {
    const DxfHeaderVariable* v = variable ? HeaderVar(header, variable) : nullptr;
    if (!v || v->pairs.count == 0) return 0;
    const DxfDrawing& d = *FindKind(header, GripKind::Table)->drawing;
    return CopyText(TextIn1252(d, d.Value(d.pairs[v->pairs.first])), buffer, size);
}

int DXE_GetLayerName(DXEGRIP drawing, int layer, char* buffer, int size) {
    const DxfTableEntry* e = Entry(drawing, kDxfLayerTable, layer);
    return e ? CopyText(TextIn1252(*DrawingOf(drawing), e->name), buffer, size) : 0;
}

int DXE_GetLayerColor(DXEGRIP drawing, int layer, int* color) {
    const DxfTableEntry* e = Entry(drawing, kDxfLayerTable, layer);
    return e ? Put(e->color, color) : 0;
}

int DXE_GetLayerFlags(DXEGRIP drawing, int layer, int* flags) {
    const DxfTableEntry* e = Entry(drawing, kDxfLayerTable, layer);
    return e ? Put(e->flags, flags) : 0;
}

// A layer stores its linetype by name; this finds that name's index in the linetype table. If the
// table lacks it, 0 is returned and *linetype is not changed.
int DXE_GetLayerLinetype(DXEGRIP drawing, int layer, int* linetype) {
    const DxfTableEntry* e = Entry(drawing, kDxfLayerTable, layer);
    if (!e || !linetype) return 0;
    const DxfTable& t = DrawingOf(drawing)->tables[kDxfLinetypeTable];
    auto it = t.index.find(LowerName(e->linetype));
    if (it == t.index.end()) return 0;
    *linetype = it->second;
    return 1;
}

int DXE_GetLinetypeName(DXEGRIP drawing, int linetype, char* buffer, int size) {
    const DxfTableEntry* e = Entry(drawing, kDxfLinetypeTable, linetype);
    return e ? CopyText(TextIn1252(*DrawingOf(drawing), e->name), buffer, size) : 0;
}

int DXE_GetTextStyleName(DXEGRIP drawing, int style, char* buffer, int size) {
    const DxfTableEntry* e = Entry(drawing, kDxfStyleTable, style);
    return e ? CopyText(TextIn1252(*DrawingOf(drawing), e->name), buffer, size) : 0;
}

int DXE_GetBlockName(DXEGRIP drawing, int block, char* buffer, int size) {
    const DxfBlock* b = BlockAt(drawing, block);
    return b ? CopyText(TextIn1252(*DrawingOf(drawing), b->name), buffer, size) : 0;
}

int DXE_GetBlockFlags(DXEGRIP drawing, int block, int* flags) {
    const DxfBlock* b = BlockAt(drawing, block);
    return b ? Put(b->flags, flags) : 0;
}

int DXE_GetBlockBase(DXEGRIP drawing, int block, double point[3]) {
    const DxfBlock* b = BlockAt(drawing, block);
    return b ? Put(b->base, point) : 0;
}

int DXE_GetBlockXrefPath(DXEGRIP drawing, int block, char* buffer, int size) {
    const DxfBlock* b = BlockAt(drawing, block);
    // Bit 4 of the block flags marks an external reference in DXF. Both the bit and a path are
    // required, so an ordinary block returns 0 rather than an empty path.
    if (!b || !(b->flags & 4) || b->xref.empty()) return 0;
    return CopyText(TextIn1252(*DrawingOf(drawing), b->xref), buffer, size);
}

int DXE_GetViewName(DXEGRIP drawing, int view, char* buffer, int size) {
    const DxfTableEntry* e = Entry(drawing, kDxfViewTable, view);
    return e ? CopyText(TextIn1252(*DrawingOf(drawing), e->name), buffer, size) : 0;
}

int DXE_GetViewCenter(DXEGRIP drawing, int view, double point[3]) {
    const DxfTableEntry* e = Entry(drawing, kDxfViewTable, view);
    return e ? Put(e->centre, point) : 0;
}

// DXF gives a view's height in code 40 and its width in 41, which is why r41 goes to width. Both
// pointers are needed; with either null nothing is stored.
int DXE_GetViewSize(DXEGRIP drawing, int view, double* width, double* height) {
    const DxfTableEntry* e = Entry(drawing, kDxfViewTable, view);
    if (!e || !width || !height) return 0;
    *width = e->r41;
    *height = e->r40;
    return 1;
}

// Each call starts a separate pass from the first entity, with its own position, so several
// sections can read one drawing at once.
DXEGRIP DXE_OpenEntitySection(DXEGRIP drawing) {
    Grip* g = FindKind(drawing, GripKind::Drawing);
    if (!g) return 0;
    std::shared_ptr<DxfDrawing> d = g->drawing;
    return NewSection(d, &d->entities, nullptr);
}

// The block index is the one DXE_GetInsertBlock and DXE_GetDimensionBlock return. BlockAt accepts
// more kinds of grip, but opening needs the drawing's own.
DXEGRIP DXE_OpenBlock(DXEGRIP drawing, int block) {
    Grip* g = FindKind(drawing, GripKind::Drawing);
    const DxfBlock* b = BlockAt(drawing, block);
    if (!g || !b) return 0;
    std::shared_ptr<DxfDrawing> d = g->drawing;
    return NewSection(d, &b->entities, b);
}

// Hands out a copy of the next entity in a new grip, which the caller must release. A block with 2
// entities gives three grips, the third being the block's end, and then 0. Sections made for
// writing have no list and give 0 at once. 0 also comes back when no grip can be made.
DXEGRIP DXE_GetNextEntity(DXEGRIP section) {
    Grip* g = FindKind(section, GripKind::Section);
    if (!g || !g->list) return 0;
    const DxfEntity* next = nullptr;
    if (g->position < g->list->size()) {
        next = &(*g->list)[g->position++];
    } else if (g->blockEnd) {
        // Cleared so that the end is given once; after this every call on the section returns 0.
        g->blockEnd = false;
        next = &g->block->end;
    }
    if (!next) return 0;
    std::shared_ptr<DxfDrawing> d = g->drawing;
    DXEGRIP grip = NewGrip(GripKind::Entity);
    if (!grip) return 0;
    Grip* e = Find(grip);
    e->drawing = std::move(d);
    // The copy lets setters change the entity without touching the drawing. Its texts may still be
    // views into the drawing, which is why the grip takes a share of it.
    e->entity = *next;
    return grip;
}

int DXE_GetEntityType(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return e ? e->type : -1;
}

int DXE_GetEntityTypeName(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    return e ? CopyText(std::string(e->name), buffer, size) : 0;
}

// -1 is returned both for a grip that is no entity and for an entity without a layer index, such
// as one just made or one whose layer was set by name.
int DXE_GetEntityLayer(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return e ? e->layer : -1;
}

int DXE_GetEntityColor(DXEGRIP entity, int* color) {
    const DxfEntity* e = EntityOf(entity);
    return e ? Put(e->color, color) : 0;
}

// An entity that names no linetype is reported as BYLAYER, so an empty string does not reach the
// caller for it.
int DXE_GetEntityLinetype(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    if (!e) return 0;
    return CopyText(e->linetype.empty() ? std::string("BYLAYER") : TextIn1252(*DrawingOf(entity), e->linetype), buffer,
                    size);
}

int DXE_GetEntitySpace(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return e && e->paperSpace ? 1 : 0;
}

int DXE_GetEntityNormal(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return e ? Put(e->normal, point) : 0;
}

// Raw access to the seven point slots for whatever entity type. pointSet is not consulted, so this
// does not tell a point that was given from one that was not.
int DXE_GetEntityPoint(DXEGRIP entity, int n, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    if (!e || n < 0 || n > 6) return 0;
    return Put(e->p[n], point);
}

int DXE_GetLineStart(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfLine, kDxf3DLine) ? Put(e->p[0], point) : 0;
}
int DXE_GetLineEnd(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfLine, kDxf3DLine) ? Put(e->p[1], point) : 0;
}
int DXE_GetPointLocation(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfPoint) ? Put(e->p[0], point) : 0;
}
int DXE_GetCircleCenter(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfCircle) ? Put(e->p[0], point) : 0;
}
int DXE_GetCircleRadius(DXEGRIP entity, double* radius) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfCircle) ? Put(e->r40, radius) : 0;
}
int DXE_GetArcCenter(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfArc) ? Put(e->p[0], point) : 0;
}
int DXE_GetArcRadius(DXEGRIP entity, double* radius) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfArc) ? Put(e->r40, radius) : 0;
}
// The file's degrees become radians here: a stored 180 comes back as about 3.14159.
// DXE_SetEntityReal takes radians for code 50, so a value read here can be passed back as it is.
int DXE_GetArcStartAngle(DXEGRIP entity, double* angle) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfArc) ? Put(e->a50 * kRadians, angle) : 0;
}
int DXE_GetArcEndAngle(DXEGRIP entity, double* angle) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfArc) ? Put(e->a51 * kRadians, angle) : 0;
}

int DXE_GetSolidPoint(DXEGRIP entity, int corner, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfSolid) || corner < 1 || corner > 4) return 0;
    // A solid of three corners repeats its third as the fourth.
    if (corner == 4 && !(e->pointSet & 8)) return Put(e->p[2], point);
    // Bit corner - 1 of pointSet says whether the corner was given: corner 3 tests bit value 4 and
    // reads p[2].
    return (e->pointSet & (1u << (corner - 1))) ? Put(e->p[corner - 1], point) : 0;
}

// Also accepts solids, but does not repeat the third corner: a missing fourth returns 0, where
// DXE_GetSolidPoint would return the third.
int DXE_GetTracePoint(DXEGRIP entity, int corner, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfTrace, kDxfSolid) || corner < 1 || corner > 4) return 0;
    return (e->pointSet & (1u << (corner - 1))) ? Put(e->p[corner - 1], point) : 0;
}

// Length after conversion by TextIn1252, without the closing zero: for "ABC" it is 3, and
// DXE_GetTextString needs a buffer of 4 to return it whole. -1 means the entity is no text, which
// keeps it apart from an empty one.
int DXE_GetTextLength(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfText, kDxfAttrib, kDxfAttDef)) return -1;
    return static_cast<int>(TextIn1252(*DrawingOf(entity), e->text).size());
}

int DXE_GetTextString(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfText, kDxfAttrib, kDxfAttDef)) return 0;
    return CopyText(TextIn1252(*DrawingOf(entity), e->text), buffer, size);
}

int DXE_GetTextHeight(DXEGRIP entity, double* height) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) ? Put(e->r40, height) : 0;
}
int DXE_GetTextXScale(DXEGRIP entity, double* scale) {
    const DxfEntity* e = EntityOf(entity);
    // A text without code 41 has no width factor of its own, so 1 is reported instead of the unset
    // field.
    return IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) ? Put(e->has41 ? e->r41 : 1.0, scale) : 0;
}
int DXE_GetTextRotation(DXEGRIP entity, double* angle) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) ? Put(e->a50 * kRadians, angle) : 0;
}
int DXE_GetTextStart(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) ? Put(e->p[0], point) : 0;
}
int DXE_GetTextAlign(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    // Bit 2 of pointSet stands for p[1], the alignment point. Text that was given none returns 0
    // and leaves the caller's array alone.
    if (!IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) || !(e->pointSet & 2)) return 0;
    return Put(e->p[1], point);
}
int DXE_GetTextHorzJustify(DXEGRIP entity, int* justify) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) ? Put(e->i72, justify) : 0;
}
int DXE_GetTextVertJustify(DXEGRIP entity, int* justify) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfText, kDxfAttrib, kDxfAttDef)) return 0;
    // DXF puts the vertical justification of TEXT in code 73, but that of ATTRIB and ATTDEF in 74,
    // where 73 is the field length.
    return Put(e->type == kDxfText ? e->i73 : e->i74, justify);
}
int DXE_GetTextStyle(DXEGRIP entity, int* style) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfText, kDxfAttrib, kDxfAttDef) || !style) return 0;
    const DxfTable& t = DrawingOf(entity)->tables[kDxfStyleTable];
    // Text that names no style uses STANDARD. The name is lowered for the lookup, and a style not
    // in the table gives 0.
    auto it = t.index.find(LowerName(e->style.empty() ? std::string_view("STANDARD") : e->style));
    if (it == t.index.end()) return 0;
    *style = it->second;
    return 1;
}
int DXE_GetAttributeTag(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    // name2 holds the entity's code 2, here the tag. The same field holds the block name in an
    // INSERT, so the type test decides its meaning.
    return IsType(e, kDxfAttrib, kDxfAttDef) ? CopyText(TextIn1252(*DrawingOf(entity), e->name2), buffer, size) : 0;
}
int DXE_GetAttributePrompt(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    // text3 is the entity's code 3: the prompt of an ATTDEF, and in DXE_GetDimensionStyleName the
    // style of a dimension.
    return IsType(e, kDxfAttDef) ? CopyText(TextIn1252(*DrawingOf(entity), e->text3), buffer, size) : 0;
}
int DXE_GetAttributeFlags(DXEGRIP entity, int* flags) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfAttrib, kDxfAttDef) ? Put(e->i70, flags) : 0;
}

int DXE_GetPolylineFlags(DXEGRIP entity, int* flags) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfPolyline) ? Put(e->i70, flags) : 0;
}
int DXE_GetPolylineType(DXEGRIP entity, int* type) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfPolyline)) return 0;
    // The highest-ranking bit wins: 64 (polyface mesh) gives 3, 16 (polygon mesh) 2, 8 (3D
    // polyline) 1, and none of them 0. Flags of 17, a mesh that is closed, give 2; flags of 9 give
    // 1.
    int t = (e->i70 & 64) ? 3 : (e->i70 & 16) ? 2 : (e->i70 & 8) ? 1 : 0;
    return Put(t, type);
}
int DXE_GetPolylineSmoothing(DXEGRIP entity, int* smoothing) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfPolyline) ? Put(e->i75, smoothing) : 0;
}
// Also serves vertices, which carry codes 40 and 41 of their own. Nothing is stored unless both
// pointers are given.
int DXE_GetPolylineWidths(DXEGRIP entity, double* start, double* end) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfPolyline, kDxfVertex) || !start || !end) return 0;
    *start = e->r40;
    *end = e->r41;
    return 1;
}
int DXE_GetVertexPoint(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfVertex) ? Put(e->p[0], point) : 0;
}
int DXE_GetVertexBulge(DXEGRIP entity, double* bulge) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfVertex) ? Put(e->r42, bulge) : 0;
}
int DXE_GetVertexFlags(DXEGRIP entity, int* flags) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfVertex) ? Put(e->i70, flags) : 0;
}

int DXE_GetInsertBlock(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfInsert) ? e->block : -1;
}
int DXE_GetInsertPoint(DXEGRIP entity, double point[3]) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfInsert) ? Put(e->p[0], point) : 0;
}
int DXE_GetInsertScale(DXEGRIP entity, double scale[3]) {
    const DxfEntity* e = EntityOf(entity);
    if (!IsType(e, kDxfInsert) || !scale) return 0;
    // A factor missing from the file means 1, not 0, which would flatten the block. An insert with
    // only code 41 = 2 gives (2, 1, 1).
    scale[0] = e->has41 ? e->r41 : 1.0;
    scale[1] = e->has42 ? e->r42 : 1.0;
    scale[2] = e->has43 ? e->r43 : 1.0;
    return 1;
}
int DXE_GetInsertRotation(DXEGRIP entity, double* angle) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfInsert) ? Put(e->a50 * kRadians, angle) : 0;
}
int DXE_GetInsertHasAttributes(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    // hasFollow comes from code 66: when set, attribute entities follow the insert in the section,
    // up to a SEQEND.
    return IsType(e, kDxfInsert) && e->hasFollow ? 1 : 0;
}
// Index and name are changed together, so the insert does not point at one block and name another.
// The index must exist in the drawing this entity's grip holds.
int DXE_SetInsertBlock(DXEGRIP entity, int block) {
    DxfEntity* e = MutableEntity(entity);
    DxfDrawing* d = DrawingOf(entity);
    if (!IsType(e, kDxfInsert) || !d || block < 0 || static_cast<size_t>(block) >= d->blocks.size()) return 0;
    e->block = block;
    e->name2 = d->blocks[static_cast<size_t>(block)].name;
    return 1;
}
int DXE_SetInsertPoint(DXEGRIP entity, const double point[3]) {
    DxfEntity* e = MutableEntity(entity);
    if (!IsType(e, kDxfInsert) || !point) return 0;
    e->p[0] = {point[0], point[1], point[2]};
    // Marks p[0] as given, as DXE_SetEntityPoint does for n = 0.
    e->pointSet |= 1;
    return 1;
}
int DXE_SetInsertScale(DXEGRIP entity, const double scale[3]) {
    DxfEntity* e = MutableEntity(entity);
    if (!IsType(e, kDxfInsert) || !scale) return 0;
    e->r41 = scale[0], e->r42 = scale[1], e->r43 = scale[2];
    // Without these flags DXE_GetInsertScale would ignore the new factors and report 1 for each.
    e->has41 = e->has42 = e->has43 = true;
    return 1;
}
int DXE_SetInsertRotation(DXEGRIP entity, double angle) {
    DxfEntity* e = MutableEntity(entity);
    if (!IsType(e, kDxfInsert)) return 0;
    // Radians in, degrees kept: an angle of pi / 2 is stored as 90.
    e->a50 = angle / kRadians;
    return 1;
}
int DXE_GetDimensionBlock(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfDimension) ? e->block : -1;
}
int DXE_GetDimensionType(DXEGRIP entity, int* type) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfDimension) ? Put(e->i70, type) : 0;
}
int DXE_GetDimensionText(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfDimension) ? CopyText(TextIn1252(*DrawingOf(entity), e->text), buffer, size) : 0;
}
int DXE_GetDimensionStyleName(DXEGRIP entity, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    return IsType(e, kDxfDimension) ? CopyText(TextIn1252(*DrawingOf(entity), e->text3), buffer, size) : 0;
}
// Reads a code the typed getters do not cover from the entry's raw pairs. The first pair with that
// code decides: if it does not parse the result is 0, and later pairs with the same code are not
// tried.
int DXE_GetTableEntryReal(DXEGRIP drawing, int table, int index, int code, double* value) {
    const DxfTableEntry* t = Entry(drawing, table, index);
    if (!t || !value) return 0;
    const DxfDrawing& d = *DrawingOf(drawing);
    for (uint32_t i = 0; i < t->pairs.count; ++i) {
        const DxfPair& p = d.pairs[t->pairs.first + i];
        if (p.code == code) return ParseDxfReal(d.Value(p), value) ? 1 : 0;
    }
    return 0;
}
// As with DXE_GetTableEntryReal, only the first pair with the code can be reached; a code that
// repeats within an entry shows its first value.
int DXE_GetTableEntryString(DXEGRIP drawing, int table, int index, int code, char* buffer, int size) {
    const DxfTableEntry* t = Entry(drawing, table, index);
    if (!t) return 0;
    const DxfDrawing& d = *DrawingOf(drawing);
    for (uint32_t i = 0; i < t->pairs.count; ++i) {
        const DxfPair& p = d.pairs[t->pairs.first + i];
        if (p.code == code) return CopyText(TextIn1252(d, d.Value(p)), buffer, size);
    }
    return 0;
}

namespace {
// An entity's extended data is a run of count pairs in the drawing's pair list, starting at first,
// so index 0 is pairs[first]. These getters see what was read from a file; pairs from
// DXE_AddExtendedData are kept in the grip and do not appear here.
const DxfPair* XPair(DXEGRIP entity, int index) {
    const DxfEntity* e = EntityOf(entity);
    if (!e || index < 0 || static_cast<uint32_t>(index) >= e->xdata.count) return nullptr;
    return &DrawingOf(entity)->pairs[e->xdata.first + static_cast<uint32_t>(index)];
}
}  // namespace

int DXE_GetExtendedDataCount(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return e ? static_cast<int>(e->xdata.count) : 0;
}
// Extended codes start at 1000, so 0 can only mean a bad grip or index.
int DXE_GetExtendedDataCode(DXEGRIP entity, int index) {
    const DxfPair* p = XPair(entity, index);
    return p ? p->code : 0;
}
int DXE_GetExtendedDataString(DXEGRIP entity, int index, char* buffer, int size) {
    const DxfPair* p = XPair(entity, index);
    return p ? CopyText(TextIn1252(*DrawingOf(entity), DrawingOf(entity)->Value(*p)), buffer, size) : 0;
}
int DXE_GetExtendedDataReal(DXEGRIP entity, int index, double* value) {
    const DxfPair* p = XPair(entity, index);
    return p && value && ParseDxfReal(DrawingOf(entity)->Value(*p), value) ? 1 : 0;
}
int DXE_GetExtendedDataInt(DXEGRIP entity, int index, long* value) {
    const DxfPair* p = XPair(entity, index);
    return p && value && ParseDxfInt(DrawingOf(entity)->Value(*p), value) ? 1 : 0;
}
int DXE_GetEntityPairCount(DXEGRIP entity) {
    const DxfEntity* e = EntityOf(entity);
    return e ? static_cast<int>(e->pairs.count) : 0;
}
// The pair as it stands in the file: unlike the typed getters, the text is not passed through
// TextIn1252. The code is stored before the text is copied, so a null buffer returns 0 yet still
// yields the code.
int DXE_GetEntityPair(DXEGRIP entity, int index, int* code, char* buffer, int size) {
    const DxfEntity* e = EntityOf(entity);
    if (!e || !code || index < 0 || static_cast<uint32_t>(index) >= e->pairs.count) return 0;
    const DxfDrawing& d = *DrawingOf(entity);
    const DxfPair& p = d.pairs[e->pairs.first + static_cast<uint32_t>(index)];
    *code = p.code;
    return CopyText(std::string(d.Value(p)), buffer, size);
}

// --- writing ----------------------------------------------------------------

DXEGRIP DXE_CreateDWGDrawing(const char*, int) {
    // DWG files are not written. The function exists for callers of the interface and fails the
    // same way whatever its arguments.
    g_error = kDxfUnreadable;
    return 0;
}

// Starts a new file and returns the grip that stands for it. Sections, blocks and entities are
// made from this grip, and releasing it is what finishes the file.
DXEGRIP DXE_CreateDXFDrawing(const char* path, int release) {
    auto out = std::make_shared<DxfOutput>();
    if (!StartOutput(out.get(), path, release)) {
        g_error = 986;
        return 0;
    }
    DXEGRIP grip = NewGrip(GripKind::Output);
    if (!grip) return 0;
    Grip* g = Find(grip);
    g->output = std::move(out);
    // A made entity keeps its texts in a drawing of its own.
    g->drawing = std::make_shared<DxfDrawing>();
    return grip;
}

DXEGRIP DXE_NewEntity(DXEGRIP drawing, int type) {
    Grip* g = Find(drawing);
    // Entities can be made on a file being written or on a drawing that was read. In both cases
    // the entity lives only in its grip until DXE_WriteEntity puts it in an output.
    if (!g || !g->drawing || (g->kind != GripKind::Output && g->kind != GripKind::Drawing)) return 0;
    static const char* kNames[] = {nullptr, "LINE", "POINT", "CIRCLE", nullptr, nullptr, nullptr, "TEXT",
                                   "ARC",   "TRACE", nullptr, "SOLID", "BLOCK", "ENDBLK", "INSERT", "ATTDEF",
                                   "ATTRIB", "SEQEND", nullptr, "POLYLINE", "VERTEX", "3DLINE", nullptr, "DIMENSION"};
    // The type number indexes kNames, whose last index is 23. Types with a null name cannot be
    // made: 8 gives an ARC, 10 gives 0.
    if (type < 1 || type > 23 || !kNames[type]) return 0;
    std::shared_ptr<DxfDrawing> d = g->drawing;
    DXEGRIP grip = NewGrip(GripKind::Entity);
    if (!grip) return 0;
    Grip* e = Find(grip);
    e->drawing = std::move(d);
    e->entity.type = type;
    e->entity.name = kNames[type];
    // No layer index yet. Unless DXE_SetEntityLayer names one, DXE_WriteEntity puts the entity on
    // layer "0".
    e->entity.layer = -1;
    return grip;
}

namespace {
// Keeps a made entity's text in its grip; the view stays valid while the grip lives.
std::string_view Keep(Grip* g, const char* text) {
    // A forward_list leaves its nodes where they are when more are added, so earlier views stay
    // good; in a vector of strings growth would move them. Replacing a text keeps the old one too,
    // until the grip is released.
    g->ownStrings.emplace_front(text ? text : "");
    return g->ownStrings.front();
}
}  // namespace

// The name is not looked up here. It replaces the index of the layer the entity was read with, so
// DXE_GetEntityLayer returns -1 from now on and DXE_WriteEntity uses the name.
int DXE_SetEntityLayer(DXEGRIP entity, const char* layer) {
    Grip* g = FindKind(entity, GripKind::Entity);
    if (!g || !layer || !*layer) return 0;
    g->entity.layer = -1;
    g->ownText = layer;
    return 1;
}
int DXE_SetEntityColor(DXEGRIP entity, int color) {
    DxfEntity* e = MutableEntity(entity);
    if (!e || color < 0 || color > 256) return 0;
    e->color = color;
    return 1;
}
int DXE_SetEntityLinetype(DXEGRIP entity, const char* linetype) {
    Grip* g = FindKind(entity, GripKind::Entity);
    if (!g || !linetype) return 0;
    g->entity.linetype = Keep(g, linetype);
    return 1;
}
int DXE_SetEntityPoint(DXEGRIP entity, int n, const double point[3]) {
    DxfEntity* e = MutableEntity(entity);
    // NaN and infinity have no form in a DXF file, so they are refused here and the old point
    // stays.
    if (!e || !point || n < 0 || n > 6 || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return 0;
    e->p[n] = {point[0], point[1], point[2]};
    // Marks slot n as given: n = 3 sets bit value 8, the one DXE_GetSolidPoint tests for a fourth
    // corner.
    e->pointSet |= static_cast<uint8_t>(1u << n);
    return 1;
}
// Takes the DXF group code as the field to set; other codes return 0 and change nothing. Codes 41
// to 43 also raise their has flags, since the getters report 1 without them.
int DXE_SetEntityReal(DXEGRIP entity, int code, double value) {
    DxfEntity* e = MutableEntity(entity);
    if (!e || !std::isfinite(value)) return 0;
    switch (code) {
    case 39: e->thickness = value; break;
    case 40: e->r40 = value; break;
    case 41: e->r41 = value, e->has41 = true; break;
    case 42: e->r42 = value, e->has42 = true; break;
    case 43: e->r43 = value, e->has43 = true; break;
    // Angles are given in radians, like those the getters return, and kept in degrees as the file
    // has them.
    case 50: e->a50 = value / kRadians; break;
    case 51: e->a51 = value / kRadians; break;
    default: return 0;
    }
    return 1;
}
int DXE_SetEntityInt(DXEGRIP entity, int code, int value) {
    DxfEntity* e = MutableEntity(entity);
    if (!e) return 0;
    switch (code) {
    case 62: e->color = value; break;
    // Kept as a yes or no, so a value of 5 has the same effect as 1.
    case 66: e->hasFollow = value != 0; break;
    case 70: e->i70 = value; break;
    case 71: e->i71 = value; break;
    case 72: e->i72 = value; break;
    case 73: e->i73 = value; break;
    case 74: e->i74 = value; break;
    case 75: e->i75 = value; break;
    default: return 0;
    }
    return 1;
}
// What a code means depends on the entity type: code 2 is the block name of an INSERT but the tag
// of an ATTDEF. The text is copied into the grip, so the caller's buffer need not outlive the
// call.
int DXE_SetEntityString(DXEGRIP entity, int code, const char* text) {
    Grip* g = FindKind(entity, GripKind::Entity);
    if (!g || !text) return 0;
    switch (code) {
    case 1: g->entity.text = Keep(g, text); break;
    case 2: g->entity.name2 = Keep(g, text); break;
    case 3: g->entity.text3 = Keep(g, text); break;
    case 7: g->entity.style = Keep(g, text); break;
    default: return 0;
    }
    return 1;
}
int DXE_AddExtendedData(DXEGRIP entity, int code, const char* value) {
    Grip* g = FindKind(entity, GripKind::Entity);
    // Only the extended range of codes is taken, and only values that fit on one line of the file.
    if (!g || !value || code < 1000 || code > 1071 || std::strlen(value) > kDxfMaxValueLine) return 0;
    // So the first call must be code 1001 with the application name; 1000, 1040 and the others may
    // follow it. Pairs are written in the order they were added.
    if (g->ownXdata.empty() && code != 1001) return 0;  // extended data starts with its application
    g->ownXdata.emplace_back(code, value);
    return 1;
}

// Writes the entity to the file behind the target and leaves the grip as it was, so the same
// entity can be changed and written again. The target must hold an output; a section opened for
// reading does not and returns 0.
int DXE_WriteEntity(DXEGRIP sectionOrBlock, DXEGRIP entity) {
    Grip* target = Find(sectionOrBlock);
    Grip* e = FindKind(entity, GripKind::Entity);
    if (!target || !e || !target->output) return 0;
    if (target->kind == GripKind::Block && target->number < 0) return 0;  // an ended block
    // A name set by DXE_SetEntityLayer comes first. Otherwise the index is turned into a name
    // through the entity's own drawing, because the output's layer numbers need not match. With
    // neither, the layer is "0".
    std::string layer = e->ownText;
    if (layer.empty() && e->entity.layer >= 0 && e->drawing) {
        const DxfTable& t = e->drawing->tables[kDxfLayerTable];
        if (static_cast<size_t>(e->entity.layer) < t.entries.size())
            layer = std::string(t.entries[static_cast<size_t>(e->entity.layer)].name);
    }
    // The second argument tells the writer whether the entity belongs to a block or to the
    // drawing's entities. e->drawing is not null here, since both places that make entity grips
    // set it.
    return WriteOutputEntity(target->output.get(), target->kind == GripKind::Block, *e->drawing, e->entity,
                             layer.empty() ? std::string("0") : layer, e->ownXdata)
               ? 1
               : 0;
}

namespace {
// A new grip of the kind on the output drawing's file and drawing (taken
// before the grip is made: making one may move the grip table).
DXEGRIP GripOnOutput(const Grip& output, GripKind kind) {
    std::shared_ptr<DxfOutput> out = output.output;
    std::shared_ptr<DxfDrawing> d = output.drawing;
    DXEGRIP grip = NewGrip(kind);
    if (!grip) return 0;
    Find(grip)->output = std::move(out);
    Find(grip)->drawing = std::move(d);
    return grip;
}
}  // namespace

// The section for writing, the counterpart of DXE_OpenEntitySection. Each call makes another grip
// on the same output, to be released on its own.
DXEGRIP DXE_GetEntitySection(DXEGRIP drawing) {
    Grip* g = FindKind(drawing, GripKind::Output);
    return g ? GripOnOutput(*g, GripKind::Section) : 0;
}

// Works once per file: the flag on the shared output makes a second call return 0, even after the
// first grip has been released.
DXEGRIP DXE_StartBlockSection(DXEGRIP drawing) {
    Grip* g = FindKind(drawing, GripKind::Output);
    if (!g || g->output->blockSectionStarted) return 0;
    g->output->blockSectionStarted = true;
    return DXE_GetEntitySection(drawing);
}

DXEGRIP DXE_StartBlock(DXEGRIP drawing, const char* name, const double base[3], int flags) {
    Grip* g = FindKind(drawing, GripKind::Output);
    if (!g || !name || !*name || !base) return 0;
    // The block is started in the output before a grip is made for it, so a start that is refused
    // leaves nothing to release.
    if (!StartOutputBlock(g->output.get(), name, base, flags)) return 0;
    return GripOnOutput(*g, GripKind::Block);
}

// Must be called before the block's grip is released, because DXE_ReleaseGrip does not end blocks.
// The grip itself remains held afterwards.
int DXE_EndBlock(DXEGRIP block) {
    Grip* g = FindKind(block, GripKind::Block);
    if (!g || g->number < 0) return 0;
    EndOutputBlock(g->output.get());
    // For a block grip, number is 0 while the block is open and -1 once ended. That makes a second
    // DXE_EndBlock return 0 and keeps DXE_WriteEntity from adding to it.
    g->number = -1;
    return 1;
}

namespace {
// Copies one named section from a drawing that was read to a file being written; the kinds are
// checked, so swapping the two grips returns 0.
int CopySection(DXEGRIP from, DXEGRIP to, const char* section) {
    Grip* f = FindKind(from, GripKind::Drawing);
    Grip* t = FindKind(to, GripKind::Output);
    return f && t && CopyOutputSection(t->output.get(), *f->drawing, section) ? 1 : 0;
}
}  // namespace

int DXE_CopyHeader(DXEGRIP from, DXEGRIP to) { return CopySection(from, to, "HEADER"); }
int DXE_CopyTables(DXEGRIP from, DXEGRIP to) { return CopySection(from, to, "TABLES"); }
int DXE_CopyBlocks(DXEGRIP from, DXEGRIP to) { return CopySection(from, to, "BLOCKS"); }

// Returns -1 if the grip is not that of an output drawing; otherwise the result is
// AddOutputLinetype's.
int DXE_AddLinetype(DXEGRIP drawing, const char* name, int count, const double* dashes) {
    Grip* g = FindKind(drawing, GripKind::Output);
    return g ? AddOutputLinetype(g->output.get(), name, count, dashes) : -1;
}

int DXE_GetOutputTableCount(DXEGRIP drawing, int number) {
    Grip* g = FindKind(drawing, GripKind::Output);
    return g ? OutputTableCount(*g->output, number) : 0;
}

namespace {
int SetHeaderPoint(DXEGRIP drawing, const char* variable, const double point[3]) {
    Grip* g = FindKind(drawing, GripKind::Output);
    // All three coordinates are checked before anything is set, so a bad point does not change the
    // header in part.
    if (!g || !point || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return 0;
    SetOutputHeaderPoint(g->output.get(), variable, point);
    return 1;
}
}  // namespace

int DXE_SetExtentsMin(DXEGRIP drawing, const double point[3]) { return SetHeaderPoint(drawing, "$EXTMIN", point); }
int DXE_SetExtentsMax(DXEGRIP drawing, const double point[3]) { return SetHeaderPoint(drawing, "$EXTMAX", point); }
int DXE_SetViewCenter(DXEGRIP drawing, const double point[3]) { return SetHeaderPoint(drawing, "$VIEWCTR", point); }
int DXE_SetViewHeight(DXEGRIP drawing, double height) {
    Grip* g = FindKind(drawing, GripKind::Output);
    if (!g || !std::isfinite(height)) return 0;
    SetOutputHeaderReal(g->output.get(), "$VIEWSIZE", height);
    return 1;
}

// --- display --------------------------------------------------------------

DXEGRIP DXED_OpenDisplay(DXEGRIP drawing) {
    Grip* g = Find(drawing);
    // The other kinds hold a drawing too, but a display is opened only on a whole drawing. It
    // takes its own share and outlives the drawing's grip.
    if (!g || (g->kind != GripKind::Drawing && g->kind != GripKind::Output)) return 0;
    std::shared_ptr<DxfDrawing> d = g->drawing;
    DXEGRIP grip = NewGrip(GripKind::Display);
    if (!grip) return 0;
    Find(grip)->drawing = std::move(d);
    return grip;
}

// Unlike DXE_CloseDrawing, this checks the kind first, so passing some other grip by mistake does
// not release it.
void DXED_CloseDisplay(DXEGRIP display) {
    if (FindKind(display, GripKind::Display)) DXE_ReleaseGrip(display);
}

// Gives the text's box in its own frame: rotation, start point and justification are not applied,
// so the caller must turn and move the corners. The display grip is only checked for its kind.
int DXED_GetTextMetrics(DXEGRIP display, DXEGRIP entity, double corners[4][3]) {
    const DxfEntity* e = EntityOf(entity);
    if (!FindKind(display, GripKind::Display) || !e || !corners || !IsType(e, kDxfText, kDxfAttDef, kDxfAttrib)) return 0;
    // The sign is dropped, so that a negative height still gives a box above the baseline.
    const double h = std::fabs(e->r40);
    // A missing width factor counts as 1, and so does one that is zero or negative, which would
    // give an empty or reversed box.
    const double scale = e->has41 && e->r41 > 0 ? e->r41 : 1.0;
    // The advance is in units of the text height. An advance of 4 with height 2.5 and factor 0.8
    // gives a width of 8, so the top right corner is (8, 2.5, 0).
    const double width = StrokeTextAdvance(e->text) * h * scale;
    // Unrotated, from the start point: top left, top right, bottom right, bottom left.
    const double box[4][2] = {{0, h}, {width, h}, {width, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = box[i][0];
        corners[i][1] = box[i][1];
        corners[i][2] = 0;
    }
    return 1;
}

// Marks the output as finished without calling FinishOutput. The grip stays held and counted, so
// the caller still has to release it; grips of other kinds are ignored.
void DXE_AbandonDrawing(DXEGRIP drawing) {
    Grip* g = FindKind(drawing, GripKind::Output);
    if (g && g->output) g->output->finished = true;
}
