// The drawing view record: everything a drawing window knows, one plain
// record per view window. Its head is the part every document window record
// shares (the drop-target object, then the document window record), so that
// the document's ring of windows and the window's object are the same block.
#pragma once

#include "document/documents/doc_windows.h"
#include "geometry/base/render_context.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

// The framework object carrying the window's drop-target interface. A plain
// zeroed record until a drop target is built in place.
struct ViewDropTargetHead {
    void* vtable = nullptr;
    DWORD references = 0;
    void* owner = nullptr;
};

// Zoom fit modes kept in SetZoom, RequestedZoom and PreviousZoom beside ratios.
constexpr double kZoomWholePage = -1.0;
constexpr double kZoomPageWidth = -2.0;
constexpr double kZoomSingleTile = -3.0;

constexpr WORD kNoForegroundPage = 65535;

struct DrawingViewRecord {
    ViewDropTargetHead dropTarget;
    DocWindowRecord doc;

    BlockRef* shownSheetRef = nullptr;  // page (type 21) or master (type 30) shown; null while none loaded
    WORD shownSheetId = 0;              // 0 the page or master sheet itself, else a shape's id
    HWND viewWindow = 0;
    HWND rulerCornerWindow = 0, horzRulerWindow = 0, vertRulerWindow = 0;  // null while the rulers are hidden
    HWND textEditWindow = 0;
    DWORD tipShown = 0;
    BYTE pageScaleUnit = 0, drawingUnit = 0;  // unit codes; the drawing unit is the readouts' unit
    double pageScale = 1.0, drawingScale = 1.0;

    // Zoom (a ratio, 1.0 actual size, or a fit mode above).
    double setZoom = kZoomWholePage;
    double requestedZoom = kZoomWholePage;
    double previousZoom = 1.0;
    double achievedZoomX = 0, achievedZoomY = 0;  // after snapping to whole pixels
    double unitPixelsX = 0, unitPixelsY = 0;      // device pixels per drawing unit
    double unitPageX = 0, unitPageY = 0;          // page length of one drawing unit
    INT majorPixelsX = 0, majorPixelsY = 0;       // both non-zero once a zoom has been applied
    INT originDeviceX = 0, originDeviceY = 0;     // window point of the page transform's device origin

    // Rulers.
    INT rulerZeroDeviceX = 0, rulerZeroDeviceY = 0;
    double rulerZeroX = 0, rulerZeroY = 0;
    double rulerTickX = 0, rulerTickY = 0;
    HBITMAP horzRulerTile = 0, vertRulerTile = 0;
    WORD horzMarkCount = 0;
    double horzMarks[3] = {};
    WORD vertMarkCount = 0;
    double vertMarks[3] = {};

    // Grid.
    INT gridOriginDeviceX = 0, gridOriginDeviceY = 0;
    double gridOriginX = 0, gridOriginY = 0;
    double gridSpacingX = 0, gridSpacingY = 0;
    double gridPixelsX = 0, gridPixelsY = 0;
    WORD gridShown = 0;
    HBITMAP gridTilePage = 0, gridTileOffPage = 0;

    INT scrollPosX = 0, scrollPosY = 0;

    // Print preview.
    DWORD printPreview = 0;
    DWORD previewWasMaximised = 0;
    INT tileIndex = 0, tileRow = 0, tileColumn = 0;

    DWORD guideDisplay = 0;
    WORD connectDisplay = 0;
    WORD pageBreakDisplay = 0;
    COLORREF pageColour = 0;
    RECT pageRect = {};  // centred device coordinates (the tile in preview)
    WORD foregroundPage = kNoForegroundPage;

    // Tools.
    WORD toolMode = 1;  // one bit naming the current tool; 1 the pointer
    void* toolNode = nullptr;
    void* connectorData = nullptr;  // released with the view
    WORD snapFlags = 0, glueFlags = 0;  // words 11 and 10 of the document's root
    double snapTolerances[8] = {};      // ruler, grid, guide, point; x then y
    WORD defaultTextStyle = 0, defaultLineStyle = 0, defaultFillStyle = 0;  // root words 7, 8, 9

    // Hover, hits and drags.
    WORD hitKind = 0;
    HDC dragDC = 0;
    RECT dragClientRect = {};
    POINT pointerPoint = {};
    POINT lastHitPoint = {};
    double hitPageX = 0, hitPageY = 0;
    double anchorX = 0, anchorY = 0;
    POINT hitPoint = {};
    POINT lastDevicePoint = {};
    WORD hitShape = 0;
    BYTE hitSection = 0;
    BYTE hitRowClass = 0;  // 108 a geometry row, 104 a shape-level handle
    WORD hitConnection = 0;
    WORD hitRowType = 0;
    WORD hitPart = 0;
    WORD hitFlags = 0;
    WORD bestDistance = 64;

    // The view's own blocks.
    BlockRef* viewStore = nullptr;  // type 242: parent of the selection and the outline cache
    BlockRef* selectionRef = nullptr;
    BlockRef* auxiliaryRefs[2] = {};
    BlockRef* outlineCacheRef = nullptr;  // type 244
    HLOCAL editState = 0;                 // type 319 during a geometry drag
    void* renderCacheList = nullptr;      // the page shown, then each background page
    WORD tipShape = 0, tipRow = 0;
    DWORD handleScale = 1;  // 2 above 96 logical pixels per inch
    DWORD reserved = 10;

    // Text editing.
    DWORD caretShown = 0;    // the text tool's caret marks where new text goes
    DWORD caretCreated = 0;  // the system caret of the view window exists
    INT caretWidth = 1, caretHeight = 0;
    double caretX = 0, caretY = 0;  // page point of the new text's baseline
    POINT caretDevice = {};         // the caret's top-left corner, centred device pixels
    BYTE toolOptions = 12;          // 4: a text-tool click opens a shape's text; 8: new text opens
    double textEditX = 0, textEditY = 0;  // page point zoom keeps in view while editing
    DWORD editZoom = 0;
    WORD textEditShapeId = 0;
    void* textEditPosition = nullptr;

    RenderContext render = {};  // its DC is set only while painting
    POINT pageShadowOffset = {};  // device pixels, kept after each zoom

    // Invalidation since the last paint.
    WORD invalidCount = 0;
    RECT invalidUnion = {};

    DWORD cellMarkerShown = 0;
    RECT cellMarkerRect = {};
    DWORD trackRectShown = 0;
    RECT trackRect = {};

    void* scroller = nullptr;  // the view's scrolling pane object
    RECT scrollExtent = {};    // scrollable page rectangle, centred device coordinates
};

// The view record of a drawing window; null for any other window.
DrawingViewRecord* GetDrawingView(HWND window);
