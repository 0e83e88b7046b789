/*
 * Manages blocks in which every slot up to capacity holds a constructed point, while count tells
 * how many are in use. Growth builds a new block, copies the points and then releases the old one,
 * so a failed allocation leaves the array as it was. The stream constructor reads what Write
 * produces.
 */
#include "geometry/base/point_array.h"

#include <cstring>
#include <new>

namespace {

constexpr SHORT kLine = 28100;

CGeomPoint* NewPoints(INT n) {
    void* block = MemNew(sizeof(CGeomPoint) * static_cast<size_t>(n));
    if (!block) return nullptr;
    CGeomPoint* p = static_cast<CGeomPoint*>(block);
    // CGeomPoint has virtual functions, so raw memory must be constructed before a point in it is
    // assigned or used. The coordinates stay unset.
    for (INT i = 0; i < n; ++i) new (&p[i]) CGeomPoint();
    return p;
}

// n must be the block's capacity, not the count, because the spare slots were constructed too.
void DeletePoints(CGeomPoint* p, INT n) {
    if (!p) return;
    for (INT i = 0; i < n; ++i) p[i].~CGeomPoint();
    MemDelete(p);
}

}  // namespace

CPointArray::CPointArray(INT n, ErrorCode* error) {
    *error = 0;
    if (n <= 0) return;
    points = NewPoints(n);
    if (!points) {
        *error = ReportError(kErrOutOfMemory, nullptr, kLine + 1);
        return;
    }
    count = capacity = n;
}

CPointArray::CPointArray(const CPointArray& source, ErrorCode* error) : CPointArray(source.count, error) {
    if (*error == 0)
        for (INT i = 0; i < count; ++i) points[i] = source.points[i];
}

CPointArray::CPointArray(const BYTE** cursor, size_t available, ErrorCode* error) {
    *error = 0;
    if (available < 4) {
        *error = ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
        return;
    }
    DWORD n;
    std::memcpy(&n, *cursor, 4);
    // Dividing the space left, rather than multiplying n, keeps a huge count from overflowing the
    // test. With 36 bytes available, (36 - 4) / 16 = 2, so a count of 3 is refused and the cursor
    // stays put.
    if (n > (available - 4) / 16) {
        *error = ReportError(kErrGeomUnsupported, nullptr, kLine + 3);
        return;
    }
    *cursor += 4;
    // An empty array is valid and keeps points null, with the cursor just past the count.
    if (n == 0) return;
    points = NewPoints(static_cast<INT>(n));
    if (!points) {
        *error = ReportError(kErrOutOfMemory, nullptr, kLine + 4);
        return;
    }
    count = capacity = static_cast<INT>(n);
    for (INT i = 0; i < count; ++i) points[i].Read(cursor);
}

CPointArray::~CPointArray() { DeletePoints(points, capacity); }

ErrorCode CPointArray::Add(const CGeomPoint& p) {
    if (count < capacity) {
        points[count++] = p;
        return 0;
    }
    INT grown = capacity + growthStep;
    CGeomPoint* fresh = NewPoints(grown);
    if (!fresh) return ReportError(kErrOutOfMemory, nullptr, kLine + 5);
    for (INT i = 0; i < count; ++i) fresh[i] = points[i];
    DeletePoints(points, capacity);
    points = fresh;
    capacity = grown;
    points[count++] = p;
    return 0;
}

ErrorCode CPointArray::InsertSpace(INT index, INT n) {
    if (count + n <= capacity) {
        // Copying runs from the end so that no point is overwritten before it has moved: with 4
        // points, index 1 and n = 2, 3 goes to 5, 2 to 4 and 1 to 3.
        for (INT i = count - 1; i >= index; --i) points[i + n] = points[i];
    } else {
        INT grown = capacity + (growthStep > n ? growthStep : n);
        CGeomPoint* fresh = NewPoints(grown);
        if (!fresh) return ReportError(kErrOutOfMemory, nullptr, kLine + 6);
        for (INT i = 0; i < index; ++i) fresh[i] = points[i];
        // The tail goes straight to its final place, leaving the gap's fresh points unset for the
        // caller to fill.
        for (INT i = index; i < count; ++i) fresh[i + n] = points[i];
        DeletePoints(points, capacity);
        points = fresh;
        capacity = grown;
    }
    count += n;
    return 0;
}

ErrorCode CPointArray::InsertAt(const CGeomPoint& p, INT index) {
    ErrorCode e = InsertSpace(index, 1);
    if (e) return e;
    points[index] = p;
    return 0;
}

ErrorCode CPointArray::Append(const CPointArray& source, INT first, INT n) {
    // InsertSpace raises count, so the old end has to be remembered as the place for the copies.
    INT at = count;
    ErrorCode e = InsertSpace(at, n);
    if (e) return e;
    for (INT i = 0; i < n; ++i) points[at + i] = source.points[first + i];
    return 0;
}

void CPointArray::RemoveAt(INT index, INT n) {
    // Here the copy runs forward, since points move down. The vacated slots at the end stay
    // constructed and are reused by later additions.
    for (INT i = index + n; i < count; ++i) points[i - n] = points[i];
    count -= n;
}

void CPointArray::RemoveAll() {
    DeletePoints(points, capacity);
    points = nullptr;
    count = capacity = 0;
}

ErrorCode CPointArray::Write(BYTE** cursor) const {
    // The caller provides StreamSize() bytes at the cursor, as no room is checked here.
    DWORD n = static_cast<DWORD>(count);
    std::memcpy(*cursor, &n, 4);
    *cursor += 4;
    for (INT i = 0; i < count; ++i) points[i].Write(cursor);
    return 0;
}
