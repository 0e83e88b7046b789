// The shape operations' result rows, pinned bit for bit: the cutting, ray
// classification and walk may be made faster, never different. The hashes
// were recorded before the operations were tuned for speed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "geometry/tests/shape_ops_fixture.h"

namespace shape_ops_test {
namespace {

constexpr double kTol = 1e-6;

// FNV-1a over every byte the rows depend on.
class RowHash {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void Number(double v) { Bytes(&v, sizeof v); }
    void Word(std::int64_t v) { Bytes(&v, sizeof v); }

    // Each contour's flags and, for each segment, its record (where the kind
    // writes one), its range and the points at its ends and middle.
    void List(const CContourList& list) {
        Word(list.count);
        for (INT i = 0; i < list.count; ++i) {
            const CContour& c = *list.Contour(i);
            Word(c.pieces.count);
            Word(c.filled);
            Word(c.closed);
            for (INT k = 0; k < c.pieces.count; ++k) {
                const CSegment& s = *c.Piece(k)->segment;
                Word(s.GetKind());
                if (const DWORD n = s.WriteSize()) {
                    std::vector<BYTE> record(n);
                    BYTE* cursor = record.data();
                    ASSERT_EQ(s.Write(&cursor), 0);
                    Bytes(record.data(), n);
                }
                Number(s.t0);
                Number(s.t1);
                for (double t : {s.t0, 0.5 * (s.t0 + s.t1), s.t1}) {
                    CGeomPoint p;
                    ASSERT_EQ(s.PointAt(t, &p), 0);
                    Number(p.x);
                    Number(p.y);
                }
            }
        }
    }

    std::uint64_t h = 0xcbf29ce484222325ull;
};

Poly RegularPolygon(int n, double cx) {
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.push_back({cx + std::cos(a), std::sin(a)});
    }
    return p;
}

Poly Star(int n, double turn) {
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n + turn, r = i % 2 ? 0.5 : 1;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// Random star-shaped polygons about the origin and a point near it.
Poly RandomStar(std::mt19937& rng, double cx, double cy) {
    std::uniform_real_distribution<double> jitter(0, 0.8), radius(0.5, 2);
    const int n = 24;
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * (i + jitter(rng)) / n, r = radius(rng);
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// The hash of the rows of the command on two shapes made anew by make.
template <typename Make>
std::uint64_t OperationRows(WORD command, Make make) {
    RowHash hash;
    ErrorCode e;
    IGeomShape *a, *b;
    make(&a, &b);
    std::unique_ptr<CShapeOperation> op(RunOperation(command, {a, b}, kTol, &e));
    EXPECT_EQ(e, 0) << command;
    hash.List(op->listA);
    if (command == kCmdFragment || command == kCmdTrim) {
        auto* f = static_cast<CFragmentOperation*>(op.get());
        for (INT i = 0; i < f->regions.count; ++i) hash.List(*f->Region(i));
    }
    return hash.h;
}

TEST(ShapeOperationRows, RowsAreThoseOfTheReferenceImplementation) {
    auto gons = [](IGeomShape** a, IGeomShape** b) {
        *a = PolygonShape({RegularPolygon(1000, 0)});
        *b = PolygonShape({RegularPolygon(1000, 1)});
    };
    auto stars = [](IGeomShape** a, IGeomShape** b) {
        *a = PolygonShape({Star(1000, 0)});
        *b = PolygonShape({Star(1000, M_PI / 1000)});
    };
    auto curved = [](IGeomShape** a, IGeomShape** b) {
        std::mt19937 rng(11);
        *a = PolygonShape({RandomStar(rng, 0, 0)});
        AddPathOf(*a, {Circle(0.3, 0.1, 0.7)});
        AddPathOf(*a, {ClosedSpline({{-1, -1}, {1.5, -0.8}, {1.2, 1.4}, {-0.9, 1.1}})});
        *b = PolygonShape({RandomStar(rng, 0.4, 0.3), Rect(-0.2, -0.2, 0.2, 0.2)});
    };
    struct Case {
        const char* name;
        WORD command;
        int shapes;  // 0 the 1,000-gons, 1 the stars, 2 curved random shapes
        std::uint64_t expected;
    } cases[] = {
        {"gons union", kCmdUnion, 0, 0x5722e96422ad7a62ull},
        {"gons intersect", kCmdIntersect, 0, 0xea35fda252843137ull},
        {"gons subtract", kCmdSubtract, 0, 0x65c29494b7f41004ull},
        {"stars union", kCmdUnion, 1, 0xf62bb78d1afbd2d2ull},
        {"stars intersect", kCmdIntersect, 1, 0xc7b36626078e5a9dull},
        {"stars subtract", kCmdSubtract, 1, 0xd862c323771046f5ull},
        {"curved union", kCmdUnion, 2, 0xcd615d0ac899bc1bull},
        {"curved intersect", kCmdIntersect, 2, 0xac3e579c4941b213ull},
        {"curved subtract", kCmdSubtract, 2, 0xae1d3cedb19a8ad9ull},
        {"curved fragment", kCmdFragment, 2, 0x8b3374d4a398b116ull},
        {"curved trim", kCmdTrim, 2, 0x8fc23fc8dd962ebdull},
        {"curved join", kCmdJoin, 2, 0xa8c7f832281a39c5ull},
    };
    for (const Case& c : cases) {
        std::uint64_t got = c.shapes == 0 ? OperationRows(c.command, gons)
                            : c.shapes == 1 ? OperationRows(c.command, stars)
                                            : OperationRows(c.command, curved);
        EXPECT_EQ(got, c.expected) << c.name << std::hex << " 0x" << got;
    }
}

}  // namespace
}  // namespace shape_ops_test
