// What the grouping tests read of a view's shown page: a sheet's transform
// row, its type, its record and its members in stacking order (none of them
// for a sheet that is not there).
#pragma once

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"

namespace sheet_places {

inline TransformRow TransformOf(DrawingViewRecord* view, WORD sheet) {
    TransformRow t{};
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    if (SeekSheet(&c, sheet) == 0)
        GetRowWithInheritance(&c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr, nullptr);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return t;
}

// 0 for a sheet that is not there.
inline WORD TypeOf(DrawingViewRecord* view, WORD sheet) {
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const WORD type = SeekSheet(&c, sheet) == 0 ? c.sheetType : 0;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return type;
}

// Parent 0xFFFF for a sheet that is not there.
inline SheetRecord RecordOf(DrawingViewRecord* view, WORD sheet) {
    SheetRecord r{};
    r.parent = 0xFFFF;
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    if (SeekSheet(&c, sheet) == 0 && c.sheetRef && c.sheetRef->address) std::memcpy(&r, c.sheetRef->address, sizeof r);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return r;
}

inline std::vector<WORD> MembersOf(DrawingViewRecord* view, WORD sheet) {
    std::vector<WORD> out;
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    if (SeekSheetCell(&c, sheet, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(&c, kStepFirst); e == 0; e = StepRow(&c, kStepNext)) {
            WORD id = 0;
            std::memcpy(&id, c.rowRef->address, 2);
            out.push_back(id);
        }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return out;
}

// A shape's pin, size and angle on the page, through every sheet above it.
struct PagePlace {
    double x, y, width, height, angle;
};
inline PagePlace OnPage(DrawingViewRecord* view, WORD sheet) {
    TransformRow t = TransformOf(view, sheet);
    PagePlace p{t.PinX.value, t.PinY.value, t.Width.value, t.Height.value, t.Angle.value};
    for (WORD parent = RecordOf(view, sheet).parent; parent != 0 && parent != 0xFFFF;
         parent = RecordOf(view, parent).parent) {
        const TransformRow g = TransformOf(view, parent);
        double q[2];
        LocalToParent(g, p.x, p.y, q);
        p.x = q[0];
        p.y = q[1];
        const double sense = (g.FlipX != 0) != (g.FlipY != 0) ? -1 : 1;
        p.angle = g.Angle.value + sense * p.angle;
    }
    return p;
}

}  // namespace sheet_places
