#include "render/kept_geometry.h"

#include <cstring>
#include <memory>
#include <vector>

#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_shape.h"
#include "render/render_cache.h"
#include "render/render_context.h"

namespace {

// What the drawing takes of a shape's fill: its geometry, the transform row
// and the section count (the rest of its record is the box entry's).
struct KeptShape {
    IGeomShape* geometry = nullptr;
    TransformRow transform;
    WORD childCount = 0;
    ShapeSheetFacts facts;
    bool hasRecord = false;
};

// Blocks of 256 sheet ids, made as ids reach them: nothing is moved as the
// table grows.
constexpr size_t kBlock = 256;
using KeptBlock = std::unique_ptr<KeptShape[]>;

// One pass cache at a time keeps shapes, indexed by sheet id.
struct Kept {
    DWORD root = 0;
    std::vector<KeptBlock> blocks;
    size_t records = 0, geometries = 0;
    IGeomContext* context = nullptr;  // the spare, one reference held here
    bool hasChain = false;
    KeptParentChain chain{};
};
Kept g_kept;

// Cache records may sit unaligned: the slot is read as bytes.
DWORD RootOf(const DWORD* cache) {
    DWORD h = 0;
    if (cache) std::memcpy(&h, cache + kCacheRoot, sizeof h);
    return h;
}

void ReleaseAll() {
    for (KeptBlock& b : g_kept.blocks)
        if (b)
            for (size_t i = 0; i < kBlock; ++i)
                if (b[i].geometry) b[i].geometry->Release();
    if (g_kept.context) g_kept.context->Release();
    g_kept = Kept{};
}

// The kept shapes of the cache, claimed for it when no other keeps any.
bool Claim(const DWORD* cache) {
    const DWORD root = RootOf(cache);
    if (!root || !IsPassRenderCache(cache)) return false;
    if (g_kept.root == root) return true;
    if (g_kept.root && (g_kept.geometries || g_kept.records)) return false;  // another pass cache's
    ReleaseAll();
    g_kept.root = root;
    return true;
}

// The shape's kept entry; null when there is none.
KeptShape* Find(const DWORD* cache, WORD shape) {
    const DWORD root = RootOf(cache);
    if (!root || g_kept.root != root || shape / kBlock >= g_kept.blocks.size()) return nullptr;
    const KeptBlock& b = g_kept.blocks[shape / kBlock];
    return b ? &b[shape % kBlock] : nullptr;
}

bool BoxIsValid(const DWORD* cache, WORD shape, ShapeBoxEntry* entry) {
    if (FilteredBoxEntry::Take(cache, shape, entry)) return entry->state == kBoxValid;
    return GetCachedBoxEntry(cache, shape, entry, nullptr) == 0 && entry->state == kBoxValid;
}

}  // namespace

void KeepShapeRead(const DWORD* cache, WORD shape, const ShapeDrawRecord& record, IGeomShape* geometry,
                   ShapeSheetFacts facts) {
    if (shape == 0xFFFF || !Claim(cache)) return;
    KeptShape* s = nullptr;
    try {
        if (shape / kBlock >= g_kept.blocks.size()) g_kept.blocks.resize(shape / kBlock + 1);
        KeptBlock& b = g_kept.blocks[shape / kBlock];
        if (!b) b.reset(new KeptShape[kBlock]);
        s = &b[shape % kBlock];
    } catch (...) {
        return;  // read again when drawn
    }
    if (s->geometry) {
        s->geometry->Release();
        --g_kept.geometries;
    }
    s->geometry = geometry;
    if (geometry) {
        geometry->AddRef();
        ++g_kept.geometries;
    }
    if (!s->hasRecord) ++g_kept.records;
    s->transform = record.transform;
    s->childCount = record.childCount;
    s->facts = facts;
    s->hasRecord = true;
}

IGeomShape* TakeKeptShapeGeometry(const DWORD* cache, WORD shape, bool boxValid) {
    KeptShape* s = Find(cache, shape);
    if (!s || !s->geometry) return nullptr;
    IGeomShape* g = s->geometry;
    s->geometry = nullptr;
    --g_kept.geometries;
    // A shape changed since its box was made has its entry marked: its
    // geometry is read again.
    ShapeBoxEntry entry;
    if (!boxValid && !BoxIsValid(cache, shape, &entry)) {
        g->Release();
        return nullptr;
    }
    return g;
}

bool GetKeptShapeRecord(const DWORD* cache, WORD shape, DWORD storeHandle, ShapeDrawRecord* out,
                        ShapeSheetFacts* facts) {
    KeptShape* s = Find(cache, shape);
    ShapeBoxEntry entry;
    if (!s || !s->hasRecord) {
        // The record is read from the sheet, which may write the entry: the
        // filter's copy is dropped, so nothing later in this drawing takes it.
        FilteredBoxEntry::Take(cache, shape, &entry);
        return false;
    }
    if (!BoxIsValid(cache, shape, &entry)) return false;
    // The transform row and the section count as read; the rest as the box
    // entry serves it (as GetCachedShapeDrawInfo makes it).
    std::memset(out, 0, sizeof *out);
    out->sheetId = shape;
    out->storeId = storeHandle;
    out->transform = s->transform;
    out->childCount = s->childCount;
    LoadShapeDrawParts(entry, out);
    if (facts) {
        *facts = s->facts;
        facts->boxValid = true;
    }
    return true;
}

ErrorCode AcquireGeomContext(const RenderContext* ctx, IGeomContext** out) {
    *out = nullptr;
    const bool pass = ctx && Claim(ctx->renderCache);
    if (pass && g_kept.context && g_kept.context->GetContextObject()->RefCount() == 1) {
        if (FAILED(g_kept.context->InitFromRenderContext(ctx))) return CreateGeomContext(ctx, out);
        g_kept.context->AddRef();
        *out = g_kept.context;
        return 0;
    }
    ErrorCode e = CreateGeomContext(ctx, out);
    if (!e && pass && !g_kept.context) {
        (*out)->AddRef();
        g_kept.context = *out;
    }
    return e;
}

void KeepParentChain(const DWORD* cache, const KeptParentChain& chain) {
    if (!Claim(cache)) return;
    g_kept.chain = chain;
    g_kept.hasChain = true;
}

bool GetKeptParentChain(const DWORD* cache, const BlockRef* store, WORD parent, WORD stop, KeptParentChain* out) {
    const DWORD root = RootOf(cache);
    const KeptParentChain& c = g_kept.chain;
    if (!root || g_kept.root != root || !g_kept.hasChain || c.store != store || c.parent != parent || c.stop != stop)
        return false;
    *out = g_kept.chain;
    return true;
}

void DropKeptShapeGeometry(const DWORD* cache) {
    const DWORD root = RootOf(cache);
    if (root && g_kept.root == root) ReleaseAll();
}

size_t KeptShapeGeometryCount() { return g_kept.geometries; }
