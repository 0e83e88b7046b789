// The element state of one picture import and what the handler files share:
// reading an element's fields within its data, the error list, the styling
// operations, the shared emitters and the figure operations.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "addons/flowconv/elements/element_stream.h"

struct ElementError {
    WORD element = 0;
    WORD code = 0;
};

struct LineEndSettings {
    SHORT capKind = 0;
    double capWidth = 1.0, capLength = 1.0;
    SHORT arrowKind = 0;
    double arrowWidth = 1.0, arrowLength = 1.0;
};

struct ElementLineAttributes {
    SHORT type = 1, width = 0, colour = 1;
};
struct ElementMarkerAttributes {
    SHORT type = 3, size = 328, colour = 1;
};
struct ElementTextAttributes {
    SHORT fontIndex = 1, precision = 0;
    double expansion = 1.0, spacing = 0.0;
    SHORT colour = 1;
    double height = 328.0;
    double upX = 0, upY = 1000, baseX = 1000, baseY = 0;
    SHORT path = 0, horizontal = 0, vertical = 0;
    double continuousH = 0, continuousV = 0;
    SHORT charSetIndex = 0;
    WORD decoration[4] = {0, 0, 0, 0};
};
struct ElementFillAttributes {
    SHORT interior = 0, colour = 1, hatch = 1, pattern = 1;
    SHORT referenceX = 0, referenceY = 0;
    int32_t patternWidth = 0, patternHeight = 0;
    BYTE interpolated[18] = {};
};
struct ElementEdgeAttributes {
    SHORT type = 1, width = 0, colour = 1, visible = 0;
};

struct ElementTextRun {
    SHORT fontIndex, charSetIndex, precision;
    double expansion, spacing;
    SHORT colour;
    WORD decoration[4];
    double height;
    std::string characters;
};

struct DrawingFontEntry {
    SHORT family, weight, width, posture, charSet;
    std::string name;  // at most 63 characters
    SHORT id;
};
struct ElementFontEntry {
    SHORT family = 0, weight = 5, width = 5, posture = 1;
    std::string face;
};

struct ElementCharSet {
    WORD type;
    std::string name;  // at most 32 bytes
};

struct ElementLayerRecord {
    SHORT row;
    WORD visible;
};

struct ElementState {
    // colour mode: never set, colours are used as they come
    SHORT colourMode = 0;
    // error list
    SHORT errorCapacity = 10, errorCount = 0, errorOverflow = 0;
    ElementError firstError, errors[10];
    ElementError lastError;

    // descriptors
    SHORT vdc[4] = {0, 0, 32767, 32767};
    SHORT working[4] = {0, 0, 32767, 32767};
    SHORT workingWidth = 32767, workingHeight = 32767;
    SHORT picture[4] = {0, 0, 0, 0};
    LONG pictureWidth = 0, pictureHeight = 0;
    double metricScale = 0;  // millimetres per VDC unit; 0 none stored
    bool background = false;
    SHORT auxiliaryColour = 1, transparency = 1;
    SHORT clip[4] = {0, 0, 0, 0};
    SHORT clipIndicator = 2;

    // attributes
    ElementLineAttributes line;
    ElementMarkerAttributes marker;
    ElementTextAttributes text;
    ElementFillAttributes fill;
    ElementEdgeAttributes edge;
    LineEndSettings begin, end;
    SHORT hatchLow = -37, hatchHigh = 6;
    SHORT markerSetting[2] = {0, 0};
    bool escapeFill = false;
    BYTE escapeFillColour[3] = {0, 0, 0};

    // colour tables: defined and working (red, green, blue)
    BYTE defined[768] = {};
    BYTE workingColours[768] = {};
    int workingCount = 0;

    // figure
    SourcePoint figureFirst{0, 0}, figureLast{0, 0};
    int subpathPoints = 0, closedSubpaths = 0;
    std::vector<SourcePoint> points;

    // text runs; the budget the start record gives grows when full
    std::vector<ElementTextRun> runs;
    size_t runBytes = 0;
    size_t workCapacity = 0;
    SourcePoint textPosition{0, 0};
    LONG boxWidth = 0, boxHeight = 0;
    bool textAtFigureEnd = false;  // a text finished inside a figure, drawn when it ends

    // character sets and fonts
    std::vector<ElementCharSet> charSets;
    std::vector<DrawingFontEntry> drawingFonts;
    std::vector<ElementFontEntry> elementFonts;

    LONG state = kElementsNotStarted;

    // the reply buffer
    std::vector<BYTE> reply;
    size_t replyCapacity = 0, pending = 0, readAt = 0;

    WORD element = 0;  // the element being handled
    std::vector<ElementLayerRecord> layers;  // top at the back
    std::vector<SHORT> layerMap;
    bool layerMapMade = false;
    std::vector<SHORT> segments;  // shape counts at each begin segment

    // progress
    int rangeMode = 0;
    LONG progressStart = 0, progressExtra = 0;

    ElementDrawing* drawing = nullptr;
    ElementProgress* progress = nullptr;
};

// --- reading an element's fields (offsets in the record: data from byte 8) ---
inline bool Has(const ElementRecord& e, size_t endOffset) {
    return endOffset <= kElementHeaderSize || endOffset - kElementHeaderSize <= e.size;
}
inline SHORT I16(const ElementRecord& e, size_t at) {
    const BYTE* p = e.data + (at - kElementHeaderSize);
    return static_cast<SHORT>(p[0] | (p[1] << 8));
}
inline WORD U16(const ElementRecord& e, size_t at) { return static_cast<WORD>(I16(e, at)); }
inline int32_t I32(const ElementRecord& e, size_t at) {
    const BYTE* p = e.data + (at - kElementHeaderSize);
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline double F64(const ElementRecord& e, size_t at) {
    double v;
    std::memcpy(&v, e.data + (at - kElementHeaderSize), sizeof v);
    return v;
}
inline SourcePoint PointAt(const ElementRecord& e, size_t at) { return {I16(e, at), I16(e, at + 2)}; }
// The points of the element's data from `at` on: as many whole pairs as the data holds.
std::vector<SourcePoint> PointsFrom(const ElementRecord& e, size_t at);

// --- errors and replies ---
void ReportElementError(ElementState& s, WORD code);
void WriteReply(ElementState& s, const void* bytes, size_t n);
void RestorePictureDefaults(ElementState& s);

// --- colours ---
DWORD WorkingColour(const ElementState& s, SHORT index);  // 0x00BBGGRR
DWORD DefinedColour(const ElementState& s, SHORT index);

// --- styling ---
void ApplyElementLine(ElementState& s, bool closed);
void ApplyElementEdge(ElementState& s, bool noFill);
void ApplyElementFill(ElementState& s);
bool EdgeIsStyled(const ElementState& s);
bool EdgeVisible(const ElementState& s);
SHORT LinePatternOf(SHORT type);
SHORT HatchPatternOf(SHORT index);
SHORT ArrowSizeCode(double w);

// --- shared emitters ---
void EmitPolyline(ElementState& s, std::vector<SourcePoint> points);
void EmitRoundedRectangle(ElementState& s, SourcePoint a, SourcePoint b, LONG rx, LONG ry);
size_t RemoveRepeatedPoints(std::vector<SourcePoint>& points);
void DrawElementPolygon(ElementState& s, const std::vector<SourcePoint>& points);
void DrawDisjointPairs(ElementState& s, const std::vector<SourcePoint>& points);

// --- figures and curves ---
bool InFigure(const ElementState& s);
void BeginElementFigure(ElementState& s);
void CloseElementSubpath(ElementState& s);
void EndElementFigure(ElementState& s);
void AddFigurePoints(ElementState& s, const std::vector<SourcePoint>& points);
void DrawPoints(ElementState& s, const std::vector<SourcePoint>& points, SHORT degree, int close);
// ELLIPTICAL ARC CLOSE over centre, conjugate diameter ends, start and end vectors.
void DrawEllipticalArc(ElementState& s, SourcePoint c, SourcePoint d1, SourcePoint d2, SourcePoint start,
                       SourcePoint end, int close);
std::vector<SourcePoint> SmoothCurve(const std::vector<SourcePoint>& p);
void DrawCurvePrimitive(ElementState& s, const std::vector<SourcePoint>& points, SHORT kind, double factor);
void DrawSplinePrimitive(ElementState& s, const std::vector<SourcePoint>& points);

// --- text ---
int AddTextRun(ElementState& s, LONG boxW, LONG boxH, SourcePoint position, SHORT final, const char* chars,
               size_t count);
void ClearTextRuns(ElementState& s);
void EmitElementText(ElementState& s);
ElementFontEntry ParseElementFontName(const std::string& name);
int MatchElementFont(const ElementFontEntry& font, const std::vector<DrawingFontEntry>& fonts, SHORT charSet);
SHORT CharSetCode(const ElementState& s, SHORT index);  // the code of the list's entry, or -1
// The anchor of a text from its position: 0, or 303 when the display cannot measure it.
int MeasureText(const ElementState& s, SourcePoint* anchor, LONG* leading);
double TextAngle(const ElementState& s);

// --- handlers by file ---
int HandleBeginMetafile(ElementState& s, const ElementRecord& e);
int HandleEndMetafile(ElementState& s, const ElementRecord& e);
int HandleBeginPicture(ElementState& s, const ElementRecord& e);
int HandleBeginBody(ElementState& s, const ElementRecord& e);
int HandleEndPicture(ElementState& s, const ElementRecord& e);
int HandleRestoreDefaults(ElementState& s, const ElementRecord& e);
int HandleCharacterSetList(ElementState& s, const ElementRecord& e);
int HandleInquiry(ElementState& s, const ElementRecord& e);
int HandleEscape(ElementState& s, const ElementRecord& e);
int HandleErrorList(ElementState& s, const ElementRecord& e);
int HandleEndSegment(ElementState& s, const ElementRecord& e);

int HandleAttribute(ElementState& s, const ElementRecord& e);

int HandleText(ElementState& s, const ElementRecord& e);
int HandleAppendText(ElementState& s, const ElementRecord& e);
int HandleRestrictedText(ElementState& s, const ElementRecord& e);

int HandlePolyline(ElementState& s, const ElementRecord& e);
int HandlePolymarker(ElementState& s, const ElementRecord& e);
int HandlePolygon(ElementState& s, const ElementRecord& e);
int HandleCellArray(ElementState& s, const ElementRecord& e);
int HandleGdp(ElementState& s, const ElementRecord& e);
int HandleRectangle(ElementState& s, const ElementRecord& e);

int HandleBeginFigure(ElementState& s, const ElementRecord& e);
int HandleEndFigure(ElementState& s, const ElementRecord& e);
int HandleCloseSubpath(ElementState& s, const ElementRecord& e);
int HandleDisjointPolyline(ElementState& s, const ElementRecord& e);
int HandlePolygonSet(ElementState& s, const ElementRecord& e);
int HandleCircle(ElementState& s, const ElementRecord& e);
int HandleArc3(ElementState& s, const ElementRecord& e);
int HandleArc3Close(ElementState& s, const ElementRecord& e);
int HandleArcCentre(ElementState& s, const ElementRecord& e);
int HandleArcCentreClose(ElementState& s, const ElementRecord& e);
int HandleEllipse(ElementState& s, const ElementRecord& e);
int HandleEllipticalArc(ElementState& s, const ElementRecord& e);
int HandleEllipticalArcClose(ElementState& s, const ElementRecord& e);

// The cell array's bitmap file image (empty when it cannot be made); what
// the handler pastes.
std::vector<BYTE> CellArrayBitmap(const ElementState& s, const ElementRecord& e, int* error);
