// The large page the pointer's benchmarks work on: 250 x 250 small boxes
// (0.25 in square at a pitch of 0.4 in, 62,500 in all; one in every 125 of
// them a group of two smaller boxes), each row of the grid a nested member
// list of the page as a large page is stored, a stack of ten boxes over the
// first box, which is the lowest shape of the page, and ten guides. Made
// with the shape model as the program makes shapes; a failure ends the
// program with a message (ToolCheck).
#pragma once

#include <vector>

#include "core/store/object_store.h"
#include "model/commands/distribute_shapes.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace large_page {

constexpr int kSide = 250;
constexpr double kPitch = 0.4, kBox = 0.25, kPageSide = kSide * kPitch;
constexpr int kGroupEvery = 125;
constexpr int kStack = 10;
constexpr WORD kAtEnd = 65534;

// The middle of the grid's row or column i.
inline double Centre(int i) { return kPitch / 2 + kPitch * i; }

inline WORD Box(SheetCursor* c, WORD parent, double x, double y, double side) {
    return AddLabelledBox(c, parent, x, y, side, side, "", 0.1, 1);
}

// A group of two boxes side by side in the grid's cell.
inline void Group(SheetCursor* c, WORD list, double x, double y) {
    ToolCheck(CreateSheet(c, kSheetGroup, nullptr), "group");
    const WORD group = c->sheet;
    ToolCheck(AddSheetToGroup(c->store, list, group, kAtEnd, nullptr), "group on its row");
    ToolCheck(SetXFormCells(c, group, x, y, kBox, kBox, 0.5, 0.5, 0), "group transform");
    Box(c, group, kBox * 0.25, kBox * 0.5, kBox * 0.4);
    Box(c, group, kBox * 0.75, kBox * 0.5, kBox * 0.4);
}

// Fills the page sheet of the store; gives the grid's shapes. When `grid`
// is given, it receives the sheet id of each grid cell's shape, row by row.
inline int AddLargePage(BlockRef* store, WORD page, std::vector<WORD>* grid = nullptr) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    int shapes = 0;
    for (int r = 0; r < kSide; ++r) {
        ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
        const WORD list = c.sheet;
        ToolCheck(AddSheetToGroup(store, page, list, kAtEnd, nullptr), "member list of the page");
        for (int col = 0; col < kSide; ++col) {
            WORD shape = 0;
            if ((r * kSide + col) % kGroupEvery == kGroupEvery - 1) {
                Group(&c, list, Centre(col), Centre(r));
                shape = kNoSheetId;
            } else {
                shape = Box(&c, list, Centre(col), Centre(r), kBox);
            }
            if (grid) grid->push_back(shape);
            ++shapes;
        }
    }
    // The stack over the first box covers its upper right part.
    for (int i = 0; i < kStack; ++i) Box(&c, page, Centre(0) + 0.05, Centre(0) + 0.05, kBox);
    for (int i = 0; i < 10; ++i) {
        WORD guide = 0;
        ToolCheck(CreateGuide(&c, page, i % 2 ? kGuideHorizontal : kGuideVertical, 7.3 + 8.1 * i, 5.7 + 9.3 * i,
                              nullptr, &guide),
                  "guide");
    }
    ReleaseSheetCursor(&c);
    return shapes;
}

}  // namespace large_page
