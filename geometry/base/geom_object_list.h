// Growable lists of geometry objects that own what they hold: the list's
// destructor and DeleteAll destroy every non-null element.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"
#include "geometry/base/geom_point.h"

class CGeomObjectList : public CGeomArray {
public:
    CGeomObjectList() = default;
    CGeomObjectList(const CGeomObjectList&) = delete;
    CGeomObjectList& operator=(const CGeomObjectList&) = delete;
    ~CGeomObjectList() override;

    virtual ErrorCode Append(CGeomObject* object);
    // 0xFFFF for an index outside 0..count.
    virtual ErrorCode InsertAt(CGeomObject* object, INT index);

    ErrorCode InsertSpace(INT index, INT n);
    void DeleteAll();
    // The entries leave the list; their objects are not destroyed.
    void RemoveAt(INT index) { RemoveRange(index, 1); }
    void RemoveRange(INT index, INT n);
    void RemoveAll();
    // Both lists then hold the same objects: one must give them up.
    ErrorCode AppendRange(const CGeomObjectList& source, INT first, INT n);
    void Reverse();
    // Destroys the element and leaves a null entry.
    void DeleteAt(INT index);

    CGeomObject*& operator[](INT i) { return items[i]; }
    CGeomObject* operator[](INT i) const { return items[i]; }

    CGeomObject** items = nullptr;

protected:
    // Room of the derived list's own for its first entries (see
    // CInlineGeomObjectList); the heap holds the entries only past it.
    void UseInlineRoom(CGeomObject** room, INT n) {
        inlineRoom_ = room;
        inlineCapacity_ = n;
    }

private:
    ErrorCode Reserve(INT newCapacity, SHORT line);
    // Room for `needed` entries: the inline room while it is unused and
    // large enough, else `step` more on the heap.
    ErrorCode Grow(INT needed, INT step, SHORT line);

    CGeomObject** inlineRoom_ = nullptr;
    INT inlineCapacity_ = 0;
};

// A list whose first N entries live in the list itself: a shape's paths and
// a path's segments are read for every shape drawn, and most have a few.
// Past N the entries move to the heap as in any list.
template <INT N>
class CInlineGeomObjectList : public CGeomObjectList {
public:
    CInlineGeomObjectList() { UseInlineRoom(room_, N); }
    // The entries go while the room holding them is still there.
    ~CInlineGeomObjectList() override { DeleteAll(); }

private:
    CGeomObject* room_[N] = {};
};

// A fixed table of rows x columns f64, zero-filled; row i begins at
// data + i * columns.
class CDoubleMatrix : public CGeomObject {
public:
    CDoubleMatrix() = default;
    CDoubleMatrix(INT rowCount, INT columnCount, ErrorCode* status);
    CDoubleMatrix(const CDoubleMatrix&) = delete;
    CDoubleMatrix& operator=(const CDoubleMatrix&) = delete;
    ~CDoubleMatrix() override;

    double* operator[](INT i) { return rowTable[i]; }

    INT rows = 0;
    INT columns = 0;
    double** rowTable = nullptr;
    double* data = nullptr;
};
