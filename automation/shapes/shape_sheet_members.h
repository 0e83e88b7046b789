// The Shape members on the shape's sheet of cells, its geometry and its
// position: Cells, CellsSRC, the Exists members, GeometryCount, RowCount,
// the section and row requests, RowsCellCount, RowType, SetCenter, SetBegin,
// SetEnd, AreaIU, LengthIU, GeomExIf and UniqueID. Reads go to the cell
// store of the session's target; every change is a request. The member
// table of the Shape (shape_object.cpp) lists them in their slots; the
// result helpers here serve both files.
#pragma once

#include <string>

#include "automation/base/member_results.h"
#include "automation/shapes/shape_object.h"
#include "platform/oleaut/variant.h"

namespace shape_members {

ShapeObject* Self(void* object);

HRESULT ResultUnknown(VARIANT* result, IUnknown* value);

// A user row's position (sections 242 and 243; 0xFFFE the last) as its
// stored row, and back; other sections keep the number. 0xFFFF for none.
WORD StoredRowFromRow(ShapeObject* object, BYTE section, WORD row);
WORD RowFromStoredRow(ShapeObject* object, BYTE section, WORD storedRow);

#define SHAPE_MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info)
SHAPE_MEMBER(GetCells);
SHAPE_MEMBER(GetCellsSRC);
SHAPE_MEMBER(GetGeometryCount);
SHAPE_MEMBER(GetRowCount);
SHAPE_MEMBER(AddSection);
SHAPE_MEMBER(DeleteSection);
SHAPE_MEMBER(AddRow);
SHAPE_MEMBER(AddRows);
SHAPE_MEMBER(AddNamedRow);
SHAPE_MEMBER(DeleteRow);
SHAPE_MEMBER(GetRowsCellCount);
SHAPE_MEMBER(GetRowType);
SHAPE_MEMBER(PutRowType);
SHAPE_MEMBER(SetCenter);
SHAPE_MEMBER(SetBegin);
SHAPE_MEMBER(SetEnd);
SHAPE_MEMBER(GetAreaIU);
SHAPE_MEMBER(GetLengthIU);
SHAPE_MEMBER(GetGeomExIf);
SHAPE_MEMBER(GetUniqueID);
SHAPE_MEMBER(GetSectionExists);
SHAPE_MEMBER(GetRowExists);
SHAPE_MEMBER(GetCellExists);
SHAPE_MEMBER(GetCellsSRCExists);
#undef SHAPE_MEMBER

}  // namespace shape_members
