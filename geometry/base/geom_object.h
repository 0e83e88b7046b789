// The roots of the geometry classes: CGeomObject, which holds nothing but its
// virtual table and allocates from the library heap, and CGeomArray, the
// count, capacity and growth step that the geometry arrays share.
#pragma once

#include <cstddef>

#include "core/base/heap.h"
#include "platform/types.h"

class CGeomObject {
public:
    CGeomObject() = default;
    CGeomObject(const CGeomObject&) = default;
    CGeomObject& operator=(const CGeomObject&) = default;
    virtual ~CGeomObject() = default;

    // Geometry objects live on the library heap; a failed allocation gives
    // null (the new-expression then constructs nothing).
    static void* operator new(size_t size) noexcept { return MemNew(size); }
    static void operator delete(void* block) noexcept { MemDelete(block); }
};

class CGeomArray : public CGeomObject {
public:
    CGeomArray() = default;
    ~CGeomArray() override = default;

    INT count = 0;       // elements in use
    INT capacity = 0;    // elements allocated
    INT growthStep = 10; // always at least 1
};
