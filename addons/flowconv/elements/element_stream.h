// The graphic element stream of a picture import: a filter decodes the
// picture and hands the converter one element at a time (class in the high
// byte of the code, element in the low byte). One ElementState lives for one
// import; the handlers turn its elements into pages and shapes through an
// ElementDrawing (over the run's DrawingContext in the program, a recorder in
// the tests and the fuzz target).
//
// What the filter callback calls: CreateElementState, StartElementStream
// (request 0), ReadElementReply (request 1), HandleElement (request 2),
// EndElementStream (request -1), FreeElementState, and FilterProgress as the
// progress entry of the callback record. The emitters the handlers share
// (polylines, rounded rectangles) live beside them, on the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addons/flowconv/drawing_context.h"
#include "platform/types.h"

// State word values; 64 is added while a text waits for more.
enum : LONG {
    kElementsNotStarted = -1,
    kElementsAtRest = 1,
    kElementsMetafileOpen = 2,
    kElementsPictureOpen = 4,
    kElementsPictureBody = 8,
    kElementsPictureEnded = 16,
    kElementsFigureOpen = 32,
    kElementsTextWaiting = 64,
};

// Element error codes (besides the drawing context's own results).
constexpr WORD kElementNoState = 27;         // the state block could not be had
constexpr WORD kElementOutOfMemory = 300;
constexpr WORD kElementDrawingFailed = 303;
constexpr WORD kElementShortData = 304;      // data shorter than the fields read
constexpr WORD kElementBadNameLength = 305;  // a name length negative or past the data
constexpr WORD kElementBadColourStart = 306; // a colour table starting at 256 or more
constexpr WORD kElementPointerCells = 307;   // cell data given by address, not inline

// The version word answered to the filter's version request.
constexpr DWORD kElementStreamVersion = 0x0109000F;

// An element record as the filter hands it: u16 code at byte 0, u16 data
// length at byte 2, data from byte 8. `data` and `size` are what a handler
// may read: the record's length clipped to the bytes actually given.
struct ElementRecord {
    WORD code = 0;
    WORD length = 0;          // the data length the record states
    const BYTE* data = nullptr;
    size_t size = 0;          // bytes of data present: min(length, given - 8)
};
constexpr size_t kElementHeaderSize = 8;

// The start record of request 0: the capacities of the reply buffer and of
// the work buffer (text runs, marker outlines).
struct ElementStreamStart {
    uint32_t replyCapacity;
    uint32_t workSize;
};
static_assert(sizeof(ElementStreamStart) == 8);

// What the handlers ask of the drawing: the drawing context's operations in
// VDC (source) coordinates. Results: 0 success, else the context's result.
struct DrawingFontInfo {
    std::string name;
    SHORT id = 0;
    SHORT charSet = 0;
    SHORT pitchAndFamily = 0;
};
class ElementDrawing {
public:
    virtual ~ElementDrawing() = default;
    // document and page
    virtual int OpenDocument() = 0;  // a new drawing, DefaultTextStyle "No Style"
    virtual int CloseDocument() = 0;
    virtual int GetPage() = 0;
    virtual int SetupPage() = 0;
    virtual int ClosePage() = 0;
    virtual int SetUnitsPerInch(LONG n) = 0;
    virtual LONG UnitsPerInch() const = 0;
    virtual int MapSource(const SourceRect& r) = 0;
    // shapes: each made one becomes the current shape
    virtual int DrawPolyline(const std::vector<SourcePoint>& points) = 0;
    virtual int DrawBezier(const std::vector<SourcePoint>& points, SHORT degree) = 0;
    virtual int DrawRectangle(const SourceRect& r) = 0;
    virtual int DrawEllipse(const SourceRect& r) = 0;
    virtual int DrawLine(const SourcePoint& a, const SourcePoint& b) = 0;
    virtual int PasteDib(const BYTE* file, DWORD size, LONG x, LONG y) = 0;
    virtual int ShapeCount(SHORT* count) = 0;
    virtual int GroupLastShapes(int n) = 0;
    // figures
    virtual int BeginFigure() = 0;
    virtual int CloseSubpath() = 0;
    virtual int EndFigure() = 0;
    // cells of the current shape; colours as 0x00BBGGRR matched to the palette
    virtual int SetCell(const char* name, double value) = 0;
    virtual int SetLineWeight(LONG vdcUnits) = 0;
    virtual int SetRounding(LONG vdcUnits) = 0;
    virtual int SetColourCell(const char* name, DWORD rgb) = 0;
    // text of the current shape
    virtual int SetTextBegin(LONG p) = 0;
    virtual int SetTextEnd(LONG p) = 0;
    virtual int SetText(const char* text) = 0;
    virtual int SetParaAlign(SHORT v) = 0;
    virtual int SetVerticalAlign(SHORT v) = 0;
    virtual int SetTextBackground(bool transparent, DWORD rgb) = 0;
    virtual int SetCharColour(DWORD rgb) = 0;
    virtual int SetCharFont(SHORT id) = 0;
    virtual int SetCharStyle(SHORT bits) = 0;
    virtual int SetCharSize(LONG sourceUnits) = 0;
    virtual int SetCharPos(SHORT v) = 0;  // the Pos cell of the range's Char row
    virtual int DrawingFonts(std::vector<DrawingFontInfo>* out) = 0;
    // layers of the page
    virtual int AddLayer(const char* name, SHORT* row) = 0;
    virtual int SetLayerCell(SHORT row, SHORT column, double value) = 0;
};

// The ElementDrawing over a run's DrawingContext (not owned).
ElementDrawing* NewContextElementDrawing(DrawingContext* context);

// The progress of an import as the filter reports it (the importer's
// progress window); null reports nothing and is never cancelled.
class ElementProgress {
public:
    virtual ~ElementProgress() = default;
    virtual void SetStep(const char* text) = 0;
    // Position of 100 within [low, high] percent; answers 265 after Cancel, else 0.
    virtual int Report(int position, int low, int high) = 0;
};

struct ElementState;

// The one state block of the import (movable global memory, kept locked):
// 0, or 27 when it cannot be had. The drawing and progress are not owned.
int CreateElementState(ElementDrawing* drawing, ElementProgress* progress);
void FreeElementState();
ElementState* ActiveElementState();
HGLOBAL ElementStateHandle();
LONG ElementStateWord(const ElementState& s);

// Request 0: 0, or 300 when the buffers cannot be had (then none is kept).
int StartElementStream(ElementState& s, const BYTE* start, size_t size);
// Request 1: copies up to `size` pending reply bytes; the count copied.
size_t ReadElementReply(ElementState& s, BYTE* out, size_t size);
// Request 2: drops any reply not read yet and runs the element's handler;
// the element's error code (0 none).
// The callback answers -code when it is not 0, else the size given.
int HandleElement(ElementState& s, const BYTE* record, size_t size);
// Request -1: END METAFILE first unless at rest, then the buffers go; 0.
int EndElementStream(ElementState& s);

// The element table and its dispatch.
using ElementHandler = int (*)(ElementState& s, const ElementRecord& e);
ElementHandler FindElementHandler(const ElementState& s, WORD code);
bool IsUnknownElementHandler(ElementHandler h);
int IsElementSupported(WORD code, SHORT id);  // 2 supported, 0 not

// The progress entry of the callback record.
LONG FilterProgress(SHORT kind, SHORT request, LONG n, LONG extra);
