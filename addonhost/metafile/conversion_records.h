// The records of a metafile turned into descriptions of shapes, in record
// order: lines, polylines, polygons, rectangles, ellipses and arcs as
// geometry sections in the group's coordinates with the line and fill of
// the selected pen and brush; texts with their character format and
// reference point; bitmaps with their place and crop. The converter keeps
// the playback's state: the mapping, the objects the metafile made, the
// colours and modes, and the pending path of MoveTo and LineTo.
//
// Every record is read within its length: a count, a string, a rectangle, a
// bitmap or a palette that the record does not hold, a point at an arc's
// centre or a division by zero is a damaged metafile (905).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "addonhost/metafile/conversion_mapping.h"
#include "core/base/errors.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/types.h"
#include "platform/user/system/log_font.h"

constexpr WORD kRowMoveTo = kRowStart;
constexpr WORD kNoSlot = 0xFFFF;

#pragma pack(push, 1)
// The stored forms of the line row, the fill row and a character run.
struct ConversionLineRecord {
    BYTE weightUnit;
    double weight;
    BYTE colour, pattern;
    BYTE roundingUnit;
    double rounding;
    BYTE arrowSize, beginArrow, endArrow, cap;
};
struct ConversionFillRecord {
    BYTE foreground, background, pattern;
    BYTE shadowForeground, shadowBackground, shadowPattern;
};
struct ConversionCharRecord {
    WORD runLength;
    WORD font;
    BYTE colour, style, caseCode, position;
    BYTE unused[3];
    BYTE sizeUnit;
    double size;
};
#pragma pack(pop)
static_assert(sizeof(ConversionLineRecord) == 24);
static_assert(sizeof(ConversionFillRecord) == 6);
static_assert(sizeof(ConversionCharRecord) == 20);

// One geometry row: X, Y the point; for an elliptical arc A, B a point on
// it and the ratio of its radii (its angle is 0).
struct ConversionRow {
    WORD type;
    double x, y, a = 0, b = 0, ratio = 0;
};
struct ConversionSection {
    bool noFill;
    std::vector<ConversionRow> rows;
};

struct ConversionShape {
    enum Kind : BYTE { kGeometry, kText, kPicture } kind = kGeometry;
    std::vector<ConversionSection> sections;
    bool hasLine = false, hasFill = false;
    ConversionLineRecord line{};
    ConversionFillRecord fill{};
    bool hasRounding = false;
    double rounding = 0;
    // A text: its characters, format, reference point (group coordinates),
    // turn (radians) and alignment flags; a filled box behind it when the
    // background was opaque (the fill record).
    std::string text;
    ConversionCharRecord chars{};
    double refX = 0, refY = 0, angle = 0;
    WORD align = 0;
    bool textBackground = false;
    // A picture: the packed bitmap, its pin and size (group units), its
    // mirroring and, when cropped, the image's offset and size.
    std::vector<BYTE> dib;
    double pinX = 0, pinY = 0, width = 0, height = 0;
    bool mirrorX = false, mirrorY = false;
    bool cropped = false;
    double imageOffsetX = 0, imageOffsetY = 0, imageWidth = 0, imageHeight = 0;
};

// What the conversion asks of the document it converts into.
struct ConversionHost {
    std::vector<std::array<BYTE, 4>> colours;  // the document's colour table (red, green, blue, flags)
    double lineScale = 1;                      // the page's scale over its drawing scale
    void* context = nullptr;
    // The font table's id of the font, added when missing (none: 0).
    WORD (*FontId)(void* context, const LOGFONTA& font) = nullptr;
    // The built-in fill pattern nearest to a pattern brush's bitmap in the
    // two colours (none: 11, the pattern of a bitmap that matches none).
    BYTE (*MatchPattern)(void* context, const BYTE* dib, size_t size, COLORREF foreground,
                         COLORREF background) = nullptr;
    // The system palette's entry (none: black).
    COLORREF (*SystemPaletteEntry)(void* context, WORD index) = nullptr;
};

// The colour table's first exact entry, else the nearest (ties to the lower index).
BYTE NearestColourIndex(const std::vector<std::array<BYTE, 4>>& table, BYTE red, BYTE green, BYTE blue);
BYTE PenStyleToLinePattern(INT style);
BYTE BrushStyleToFillPattern(INT style, INT hatch);

// The start, middle and end points of an arc on the ellipse of the
// rectangle, from its start and end points (metafile units).
struct ArcPoints {
    double sx, sy, mx, my, ex, ey;
};
ErrorCode ComputeArcPoints(double left, double top, double right, double bottom, double startX, double startY,
                           double endX, double endY, ArcPoints* out);
// The text's pin from its reference point, laid-out size, alignment and turn.
void AlignTextPin(double x, double y, double width, double height, WORD align, double angle, double* pinX,
                  double* pinY);

class MetafileConverter {
public:
    MetafileConverter(const ConversionHost& host, const PictureMapping& picture) : host_(host), picture_(picture) {}
    // The initial mapping.
    ErrorCode Start();
    // One record: its bytes (size in words, function, parameters), size the
    // bytes there are; records the table does not hold change nothing.
    ErrorCode PlayRecord(const BYTE* record, size_t size);
    // The pending path flushed at the end.
    ErrorCode Finish() { return FlushPendingPath(); }

    std::vector<ConversionShape> shapes;
    MappingState mapping;
    bool mappingFixed = false;

private:
    struct Slot {
        DWORD kind = 0xFFFF;
        ConversionLineRecord line{};
        ConversionFillRecord fill{};
        ConversionCharRecord chars{};
        INT height = 0, escapement = 0;
        std::vector<BYTE> pattern;  // a bitmap pattern brush's bitmap until first used
        bool resolved = false;
        std::vector<std::array<BYTE, 4>> palette;
    };
    struct Params;

    ErrorCode FlushPendingPath();
    ErrorCode AddPoints(ConversionShape* shape, bool noFill, const std::vector<POINT>& points, bool noClose);
    ErrorCode MapPoint(double x, double y, double* X, double* Y) const;
    ErrorCode AddShape(ConversionShape shape, bool formats);
    void ApplyFormats(ConversionShape* shape);
    ErrorCode Ellipse(WORD function, double l, double t, double r, double b, double startX, double startY);
    ErrorCode Arc(WORD function, const Params& p);
    ErrorCode Text(const BYTE* chars, WORD count, double x, double y);
    ErrorCode OpaqueRect(double l, double t, double r, double b);
    ErrorCode Bitmap(WORD function, const Params& p);
    ErrorCode Poly(WORD function, const Params& p);
    ErrorCode CreateObject(WORD function, const Params& p);
    BYTE MapColour(DWORD colour) const;
    WORD AddSlot(Slot slot);
    const Slot* Selected(WORD slot, DWORD kind1, DWORD kind2 = 0xFFFF) const;

    const ConversionHost& host_;
    PictureMapping picture_;
    std::vector<MappingState> saved_;
    std::vector<Slot> slots_;
    WORD pen_ = kNoSlot, brush_ = kNoSlot, palette_ = kNoSlot, font_ = kNoSlot;
    WORD textAlign_ = 0;
    BYTE textColour_ = 0, backColour_ = 1;
    DWORD backMode_ = 2;
    bool pathPending_ = false;
    std::vector<POINT> path_;
};
