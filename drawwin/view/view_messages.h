// The drawing view's message map: window messages, the change notices of
// its document and the requests other code sends a view.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct HandlerNode;
struct DrawingViewRecord;

// The view's own node (the current tool's node goes in front of it).
HandlerNode* CreateViewHandlerNode();

// Applies the zoom a freshly loaded page starts at (Whole Page unless the
// page kept another) and shows the grid as the settings say.
ErrorCode ApplyLoadedZoom(DrawingViewRecord* view);

// The target record of 2150 and 2151.
#pragma pack(push, 1)
struct ViewTargetRecord {
    DWORD page;  // handle of the page reference
    WORD sheetId;
    double centreX, centreY;
    double zoom;
    WORD toolMode;
};
// The view-settings record of 2154 and 2155.
struct ViewSettingsRecord {
    double zoom;
    double centreX, centreY;
    WORD rulers;
    double rulerZeroX, rulerZeroY;
    WORD grid, pageBreaks, guides, connections, snap, glue;
};
// What 2060 carries: a box in hundredths of a millimetre, and the drag
// record made for it.
struct ObjectDragInfoRequest {
    INT left, top, right, bottom;
    void* dragRecord;
};
#pragma pack(pop)

// The drag information of 2060 (inches; y up).
struct ObjectDragInfo {
    WORD length;
    double sourceScale;
    WORD shapeKind;
    double start[4];  // left, top, right, bottom
    double current[4];
    double picture[4];
};
void BuildObjectDragInfo(const ObjectDragInfoRequest* request, ObjectDragInfo* info);

// Keys: the action a key takes in a view (0 none).
enum ViewKeyAction : WORD {
    kKeyNone = 0,
    kKeyScrollLineUp, kKeyScrollLineDown, kKeyScrollLineLeft, kKeyScrollLineRight,
    kKeyScrollPageUp, kKeyScrollPageDown, kKeyScrollPageLeft, kKeyScrollPageRight,
    kKeyNextPage, kKeyPreviousPage, kKeyClear,
    kKeyEdgeFirst,  // + page edges (kEdgeLeft ... kEdgeBottom)
    kKeyTileFirst = 100,  // + tile navigation code
};
WORD ViewKeyActionOf(WORD key, bool ctrl, bool shift, bool preview, bool inPlace);
