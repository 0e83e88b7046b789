// Points and vectors (one type serves both), in inches and radians unless a
// caller says otherwise, with their byte form: 16 bytes, f64 x then f64 y.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrZeroDirection = 2621;  // a direction no longer than 1e-9
constexpr ErrorCode kErrGeomScale = 2623;      // a scale or tolerance of at most 1e-6
constexpr ErrorCode kErrGeomArgument = 2624;   // an argument out of range or degenerate input
constexpr ErrorCode kErrGeomUnsupported = 0xFFFF;

class CTransform;
struct GeometryRowRecord;
struct SheetCursor;
struct UndoLog;

class CGeomPoint {
public:
    // Left unset: callers assign both coordinates (arrays are built in bulk).
    CGeomPoint() {}
    CGeomPoint(double px, double py) : x(px), y(py) {}
    CGeomPoint(const CGeomPoint&) = default;
    CGeomPoint& operator=(const CGeomPoint&) = default;
    virtual ~CGeomPoint() = default;

    // 1 when both coordinates differ by less than 1e-9.
    int IsEqual(const CGeomPoint& o) const;
    double Dot(const CGeomPoint& o) const { return x * o.x + y * o.y; }
    double Length() const;
    CGeomPoint operator*(double k) const { return CGeomPoint(x * k, y * k); }
    CGeomPoint operator/(double k) const { return CGeomPoint(x / k, y / k); }
    CGeomPoint& operator*=(double k) {
        x *= k;
        y *= k;
        return *this;
    }
    CGeomPoint& operator/=(double k) {
        x /= k;
        y /= k;
        return *this;
    }
    CGeomPoint operator+(const CGeomPoint& o) const { return CGeomPoint(x + o.x, y + o.y); }
    CGeomPoint operator-(const CGeomPoint& o) const { return CGeomPoint(x - o.x, y - o.y); }
    CGeomPoint& operator+=(const CGeomPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    CGeomPoint& operator-=(const CGeomPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    // A quarter turn counter-clockwise: (x, y) becomes (-y, x).
    void TurnLeft();
    // A clockwise turn by an angle whose cosine is r / 32767 - 0.5 (60 to
    // 120 degrees), r the next number of the C runtime's generator.
    void TurnRandomly();
    // 2621 (reported, the point unchanged) when the length is at most 1e-9.
    ErrorCode Normalize();
    // The signed angle to the other vector in (-pi, pi]; 2621 when both the
    // dot and the cross product are at most 1e-9.
    ErrorCode AngleTo(const CGeomPoint& o, double* angle) const;
    // 2621 when the product of the lengths is at most 1e-9.
    ErrorCode CosineTo(const CGeomPoint& o, double* cosine) const;
    // 1 when this point lies within 2 * tol of the line through b and c, or
    // when b and c lie within tol of each other.
    int IsNearLine(const CGeomPoint& b, const CGeomPoint& c, double tol) const;
    // Axis 0 x, 1 y, any other 0.0.
    double Coordinate(int axis) const;
    ErrorCode ExtendXRange(double* min, double* max) const;
    ErrorCode ExtendYRange(double* min, double* max) const;
    // 0xFFFF (nothing changed) for an axis other than 0 or 1.
    ErrorCode ExtendRange(int axis, double* min, double* max) const;

    // The 16-byte form at *cursor; the cursor moves past it.
    ErrorCode Write(BYTE** cursor) const;
    ErrorCode Read(const BYTE** cursor);
    static constexpr DWORD StreamSize() { return 16; }

    // Writers of Geometry rows (geometry_rows.cpp). The point as fractions
    // of the shape's width and height, appended after *row.
    ErrorCode AppendRelativeRow(SheetCursor* cursor, GeometryRowRecord* record, WORD* row) const;
    // The point (mapped by m when given) as formulas of width and height,
    // appended at *row.
    ErrorCode AppendScaledRow(const CTransform* m, double width, double height, SheetCursor* cursor,
                              GeometryRowRecord* record, WORD* row, UndoLog* undoLog) const;
    // Rewrites the X and Y cells of row *row of the cursor's section.
    ErrorCode WriteRowCells(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                            UndoLog* undoLog) const;

    double x, y;
};

inline CGeomPoint operator*(double k, const CGeomPoint& p) { return CGeomPoint(p.x * k, p.y * k); }
inline CGeomPoint operator-(const CGeomPoint& p) { return CGeomPoint(-p.x, -p.y); }
// The z component of the 3-D cross product: positive when b lies
// counter-clockwise of a.
inline double Cross(const CGeomPoint& a, const CGeomPoint& b) { return a.x * b.y - a.y * b.x; }
double Distance(const CGeomPoint& a, const CGeomPoint& b);
// (m0 x + m1 y, m2 x + m3 y): m is a 2x2 matrix by rows.
inline CGeomPoint TransformByMatrix2(const double m[4], const CGeomPoint& p) {
    return CGeomPoint(m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y);
}
