// The Selection object: a snapshot of a window's selection taken into the
// object's own session when it is made, so that later changes in the window
// do not change it. It counts and hands out the selected shapes (items of a
// member selected inside its group, or of an opened group, are not
// counted), tells the page, master or group that holds them, applies
// styles, selects and deselects shapes, and runs the arrange, group and
// shape-combining commands on the snapshot. It is never handed out twice.
#pragma once

#include "automation/base/document_content_object.h"
#include "platform/oleaut/typeinfo.h"

struct BlockRef;

extern const InterfaceTable kSelectionTable;  // 50 members in slot order
constexpr IID IID_PlexaSelection = {0x000D070B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kObjectTypeSelection = 16;

// The style selectors of the style members.
constexpr DWORD kStyleLine = 0x1000000, kStyleFill = 0x2000000, kStyleText = 0x4000000, kStyleAll = 0x7000000;

class SelectionObject final : public DocumentContentObject {
public:
    // The snapshot: of the selection block when given, else of the window's
    // selection; with neither the session's own selection stays empty.
    SelectionObject(IUnknown* outer, BlockRef* selection, HWND window);

    // The session's target selection (the snapshot), null when it has none.
    BlockRef* TargetSelection();
    // The document, kind and index the snapshot lies on; false when none.
    bool DescribeTarget(ObjectReference* part);
};

// Always a new object; 1212 when it cannot be made.
WORD CreateSelectionObject(BlockRef* selection, HWND window, REFIID iid, IUnknown* outer, void** out);

// The shape id of the index-th counted shape of the selection (from 1);
// false past the last.
bool SelectedShapeAt(BlockRef* selection, int index, WORD* shapeId);
int CountSelectedShapes(BlockRef* selection);
