/*
 * Keeps doubles in one counted heap block that Reserve alone enlarges; the appending and inserting
 * methods go through it, mostly by way of InsertSpace. SortedInsert relies on Find, a binary
 * search that needs ascending values. Indexes and ranges are taken as given, so callers keep them
 * within the count.
 */
#include "geometry/base/param_list.h"

#include <cmath>
#include <cstring>

namespace {
constexpr SHORT kLine = 28200;
}  // namespace

CParamList::CParamList(INT n, ErrorCode* status) {
    *status = 0;
    if (n < 1) return;
    // The count is raised only once the block exists, so a failed constructor leaves an empty
    // list.
    if ((*status = Reserve(n, kLine + 1)) == 0) count = n;
}

CParamList::CParamList(const CParamList& source, ErrorCode* status) : CParamList(source.count, status) {
    if (*status == 0 && count) std::memcpy(values, source.values, sizeof(double) * count);
}

CParamList::~CParamList() { MemFreeCounted(values); }

// Capacity, count and buffer stay as they were when the buffer cannot grow.
ErrorCode CParamList::Reserve(INT newCapacity, SHORT line) {
    size_t bytes = sizeof(double) * static_cast<size_t>(newCapacity);
    void* fresh = values ? MemReallocCounted(values, bytes) : MemAllocCounted(bytes, nullptr);
    if (!fresh) return ReportError(kErrOutOfMemory, nullptr, line);
    values = static_cast<double*>(fresh);
    capacity = newCapacity;
    return 0;
}

void CParamList::RemoveRange(INT index, INT n) {
    std::memmove(values + index, values + index + n, sizeof(double) * (count - index - n));
    count -= n;
}

ErrorCode CParamList::Append(double v) {
    if (count >= capacity) {
        ErrorCode e = Reserve(capacity + growthStep, kLine + 2);
        if (e) return e;
    }
    values[count++] = v;
    return 0;
}

ErrorCode CParamList::InsertSpace(INT index, INT n) {
    if (count + n > capacity) {
        // Growing by the larger of the step and n makes one reallocation enough: with a step of 8,
        // inserting 20 adds 20.
        ErrorCode e = Reserve(capacity + (growthStep > n ? growthStep : n), kLine + 3);
        if (e) return e;
    }
    if (count > index) std::memmove(values + index + n, values + index, sizeof(double) * (count - index));
    count += n;
    return 0;
}

ErrorCode CParamList::InsertAt(double v, INT index) {
    ErrorCode e = InsertSpace(index, 1);
    if (e) return e;
    values[index] = v;
    return 0;
}

ErrorCode CParamList::SortedInsert(double v, double tolerance, INT* index) {
    if (count == 0) {
        *index = 0;
        return Append(v);
    }
    if (Find(v, tolerance, index)) return 0;
    *index += 1;
    return InsertAt(v, *index);
}

int CParamList::Find(double v, double tolerance, INT* index) const {
    if (count == 0 || values[0] - tolerance > v) {
        *index = -1;
        return 0;
    }
    // The first probe is the last entry, so a value at or past the end is settled at once. For 1,
    // 2, 3 with v = 2.5 and tolerance 0.1, hi drops to 2, lo rises to 1, and *index is 1 with
    // result 0.
    INT lo = 0, hi = count, p = count - 1;
    for (;;) {
        if (values[p] - tolerance <= v)
            lo = p;
        else
            hi = p;
        p = (lo + hi) / 2;
        if (p <= lo) break;
    }
    // Entry lo always qualifies and hi never does (or is the count).
    *index = hi - 1;
    return std::fabs(v - values[*index]) < tolerance;
}

INT CParamList::FindInterval(double v, INT lo, INT hi) const {
    // Neither values[lo] nor values[hi] is read, so a v below the whole range yields lo. Among
    // equal entries the last one is found.
    for (INT m = (lo + hi) / 2; m != lo; m = (lo + hi) / 2) {
        if (values[m] > v)
            hi = m;
        else
            lo = m;
    }
    return lo;
}

ErrorCode CParamList::AppendRange(const CParamList& source, INT first, INT n) {
    INT at = count;
    ErrorCode e = InsertSpace(at, n);
    if (e) return e;
    // The source's pointer is read after the growth, so a list can append a range of its own
    // entries.
    if (n > 0) std::memcpy(values + at, source.values + first, sizeof(double) * n);
    return 0;
}

void CParamList::RemoveAll() {
    MemFreeCounted(values);
    values = nullptr;
    count = capacity = 0;
}

double CParamList::Sum() const {
    double s = 0;
    for (INT i = 0; i < count; ++i) s += values[i];
    return s;
}
