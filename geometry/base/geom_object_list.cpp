/*
 * Keeps a growing list of object pointers that it owns, together with a zero-filled matrix of
 * doubles in one block. The list starts in its inline room when that is large enough and moves to
 * the heap when it outgrows it. DeleteAll destroys the objects, whereas RemoveAll and RemoveRange
 * merely drop the pointers.
 */
#include "geometry/base/geom_object_list.h"

#include <cstring>

namespace {
constexpr SHORT kLine = 28300;
}  // namespace

CGeomObjectList::~CGeomObjectList() { DeleteAll(); }

ErrorCode CGeomObjectList::Reserve(INT newCapacity, SHORT line) {
    size_t bytes = sizeof(CGeomObject*) * static_cast<size_t>(newCapacity);
    const bool inlined = items && items == inlineRoom_;
    // Inline room is not a heap block and cannot be reallocated, so leaving it takes a new block
    // and a copy of the pointers.
    void* fresh = items && !inlined ? MemReallocCounted(items, bytes) : MemAllocCounted(bytes, nullptr);
    if (!fresh) return ReportError(kErrOutOfMemory, nullptr, line);
    if (inlined && count > 0) std::memcpy(fresh, items, sizeof(CGeomObject*) * static_cast<size_t>(count));
    items = static_cast<CGeomObject**>(fresh);
    capacity = newCapacity;
    return 0;
}

ErrorCode CGeomObjectList::Grow(INT needed, INT step, SHORT line) {
    // With inline room for 4 and a step of 10, the first Append gives capacity 4 and the fifth
    // gives 14.
    if (!items && needed <= inlineCapacity_) {
        items = inlineRoom_;
        capacity = inlineCapacity_;
        return 0;
    }
    return Reserve(capacity + step, line);
}

void CGeomObjectList::DeleteAll() {
    if (items)
        for (INT i = 0; i < count; ++i) delete items[i];
    RemoveAll();
}

ErrorCode CGeomObjectList::Append(CGeomObject* object) {
    if (count >= capacity) {
        ErrorCode e = Grow(count + 1, growthStep, kLine + 1);
        if (e) return e;
    }
    items[count++] = object;
    return 0;
}

ErrorCode CGeomObjectList::InsertSpace(INT index, INT n) {
    if (count + n > capacity) {
        // Taking the larger of the two makes one growth enough: at count and capacity 10 with step
        // 10, inserting 25 reserves 35.
        ErrorCode e = Grow(count + n, growthStep > n ? growthStep : n, kLine + 2);
        if (e) return e;
    }
    if (count > index) std::memmove(items + index + n, items + index, sizeof(CGeomObject*) * (count - index));
    // The opened slots are counted but still hold old bits, so the caller must fill them before
    // anything deletes the list's objects.
    count += n;
    return 0;
}

ErrorCode CGeomObjectList::InsertAt(CGeomObject* object, INT index) {
    if (index < 0 || index > count) return ReportError(kErrGeomUnsupported, nullptr, kLine + 3);
    ErrorCode e = InsertSpace(index, 1);
    if (e) return e;
    items[index] = object;
    return 0;
}

void CGeomObjectList::RemoveRange(INT index, INT n) {
    std::memmove(items + index, items + index + n, sizeof(CGeomObject*) * (count - index - n));
    count -= n;
}

void CGeomObjectList::RemoveAll() {
    if (items != inlineRoom_) MemFreeCounted(items);
    items = nullptr;
    count = capacity = 0;
}

ErrorCode CGeomObjectList::AppendRange(const CGeomObjectList& source, INT first, INT n) {
    INT at = count;
    ErrorCode e = InsertSpace(at, n);
    if (e) return e;
    // Both lists now point to the same objects, so one of them must drop the pointers without
    // deleting.
    if (n > 0) std::memcpy(items + at, source.items + first, sizeof(CGeomObject*) * n);
    return 0;
}

void CGeomObjectList::Reverse() {
    for (INT i = 0, j = count - 1; i < j; ++i, --j) {
        CGeomObject* t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

void CGeomObjectList::DeleteAt(INT index) {
    delete items[index];
    // The slot stays in the list as null, which a later DeleteAll can delete without effect.
    items[index] = nullptr;
}

CDoubleMatrix::CDoubleMatrix(INT rowCount, INT columnCount, ErrorCode* status) {
    *status = 0;
    rowTable = static_cast<double**>(MemNew(sizeof(double*) * static_cast<size_t>(rowCount)));
    data = static_cast<double*>(MemNew(sizeof(double) * static_cast<size_t>(rowCount) * columnCount));
    if (!rowTable || !data) {
        MemDelete(rowTable);
        MemDelete(data);
        rowTable = nullptr;
        data = nullptr;
        *status = ReportError(kErrOutOfMemory, nullptr, kLine + 4);
        return;
    }
    rows = rowCount;
    columns = columnCount;
    std::memset(data, 0, sizeof(double) * static_cast<size_t>(rowCount) * columnCount);
    // Rows are pointers into the one block: in a 2 by 3 matrix, row 1 starts at data + 3.
    for (INT i = 0; i < rowCount; ++i) rowTable[i] = data + static_cast<size_t>(i) * columnCount;
}

CDoubleMatrix::~CDoubleMatrix() {
    MemDelete(data);
    MemDelete(rowTable);
}
