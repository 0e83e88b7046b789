#include "render/kept_geometry.h"

#include <cstring>
#include <vector>

#include "geometry/shapes/geom_shape.h"
#include "render/render_cache.h"

namespace {

// One pass cache at a time keeps geometry, indexed by sheet id.
struct Kept {
    DWORD root = 0;
    std::vector<IGeomShape*> shapes;
    size_t count = 0;
};
Kept g_kept;

// Cache records may sit unaligned: the slot is read as bytes.
DWORD RootOf(const DWORD* cache) {
    DWORD h = 0;
    if (cache) std::memcpy(&h, cache + kCacheRoot, sizeof h);
    return h;
}

void ReleaseAll() {
    for (IGeomShape*& s : g_kept.shapes)
        if (s) {
            s->Release();
            s = nullptr;
        }
    std::vector<IGeomShape*>().swap(g_kept.shapes);
    g_kept.count = 0;
    g_kept.root = 0;
}

}  // namespace

void KeepShapeGeometry(const DWORD* cache, WORD shape, IGeomShape* geometry) {
    const DWORD root = RootOf(cache);
    if (!geometry || !root || shape == 0xFFFF || !IsPassRenderCache(cache)) return;
    if (g_kept.root != root) {
        if (g_kept.count) return;  // another pass cache's
        ReleaseAll();
        g_kept.root = root;
    }
    if (shape >= g_kept.shapes.size()) {
        try {
            g_kept.shapes.resize(static_cast<size_t>(shape) + 1 + shape / 2, nullptr);
        } catch (...) {
            return;  // drawn from a second read
        }
    }
    IGeomShape*& slot = g_kept.shapes[shape];
    if (slot) slot->Release();
    else ++g_kept.count;
    geometry->AddRef();
    slot = geometry;
}

IGeomShape* TakeKeptShapeGeometry(const DWORD* cache, WORD shape) {
    const DWORD root = RootOf(cache);
    if (!root || g_kept.root != root || shape >= g_kept.shapes.size() || !g_kept.shapes[shape]) return nullptr;
    IGeomShape* s = g_kept.shapes[shape];
    g_kept.shapes[shape] = nullptr;
    --g_kept.count;
    // A shape changed since its box was made has its entry marked: its
    // geometry is read again.
    ShapeBoxEntry entry;
    if (GetCachedBoxEntry(cache, shape, &entry, nullptr) != 0 || entry.state != kBoxValid) {
        s->Release();
        return nullptr;
    }
    return s;
}

void DropKeptShapeGeometry(const DWORD* cache) {
    const DWORD root = RootOf(cache);
    if (root && g_kept.root == root) ReleaseAll();
}

size_t KeptShapeGeometryCount() { return g_kept.count; }
