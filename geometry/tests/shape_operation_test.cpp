// Shape operations: contours and their cutting, classification by rays, the
// contour graph and its walk, Fragment's regions, Join's chains and the
// seven operations up to their result contours.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/tests/shape_ops_fixture.h"
#include "platform/kernel/crt.h"

namespace shape_ops_test {
namespace {

// Tolerance handed to the operations unless a test sets its own. It is tiny against coordinates of
// about 1, so distinct corners and crossings of the test shapes stay apart.
constexpr double kTol = 1e-6;

// A contour list holding the shape's paths, uncut.
void ContoursOf(IGeomShape* shape, CContourList* list) {
    // An ASSERT in here leaves only this helper, not the calling test, so after a failure the test
    // goes on with a shorter list.
    for (INT i = 0; i < shape->GetPathCount(); ++i) {
        IGeomPath* p = shape->GetPath(i);
        ErrorCode e;
        auto* c = new CContour(nullptr, p, &e);
        // The path reference is given back as soon as the contour is built; a contour has to live
        // on without it.
        p->Release();
        ASSERT_EQ(e, 0);
        ASSERT_EQ(list->Append(c), 0);
    }
    // The caller's reference is used up here. That lets tests pass a freshly made shape straight
    // in, but a shape must not be used after this call unless another reference is held.
    shape->Release();
}

// The bound is absolute, strict and per axis. At 1e-9 it is a thousand times finer than kTol, so a
// point merely within the operation's tolerance of the expected one does not pass. A NaN
// coordinate also gives false.
bool Near(const CGeomPoint& a, double x, double y) { return std::fabs(a.x - x) < 1e-9 && std::fabs(a.y - y) < 1e-9; }

// The squares cross at (2, 1) and (1, 2). On the first these lie on the right and top edges, on
// the second on the bottom and left edges.
TEST(ContourCutting, OverlappingRectanglesAreCutTwiceEach) {
    CContourList a, b;
    ContoursOf(PolygonShape({Rect(0, 0, 2, 2)}), &a);
    ContoursOf(PolygonShape({Rect(1, 1, 3, 3)}), &b);
    ASSERT_EQ(IntersectContourLists(&a, &b, kTol), 0);
    for (CContourList* l : {&a, &b}) {
        INT cuts = 0;
        // Cuts are kept per piece and the two crossings fall on different edges, so they have to
        // be summed over all four pieces.
        for (INT k = 0; k < 4; ++k) cuts += l->Contour(0)->Piece(k)->cuts.count;
        EXPECT_EQ(cuts, 2);
        ASSERT_EQ(SplitAll(l), 0);
        // A closed contour opens at its first cut and is divided by each further one, so two cuts
        // leave two contours, not three.
        ASSERT_EQ(l->count, 2);
        // The two open contours run from crossing to crossing.
        for (INT i = 0; i < 2; ++i) {
            CGeomPoint s = Start(*l->Contour(i)), e = End(*l->Contour(i));
            EXPECT_TRUE(Near(s, 2, 1) || Near(s, 1, 2)) << s.x << "," << s.y;
            EXPECT_TRUE(Near(e, 2, 1) || Near(e, 1, 2)) << e.x << "," << e.y;
            EXPECT_EQ(l->Contour(i)->closed, 0);
        }
    }
}

// Closed outline: the cut only moves the start, leaving one open contour. Open outline: the same
// cut leaves two contours that meet at it.
TEST(ContourCutting, OneCutRotatesAClosedContourAndSplitsAnOpenOne) {
    for (bool closed : {true, false}) {
        CContourList l;
        IGeomShape* s = NewShape();
        ASSERT_TRUE(AddPathOf(s, Lines(Rect(0, 0, 2, 2), closed)));
        ContoursOf(s, &l);
        CContour* c = l.Contour(0);
        ASSERT_EQ(c->closed, closed ? 1 : 0);
        // The parameter of this line is a distance from its start (2, 0), so 0.5 is a quarter of
        // the way up an edge of length 2. The cut is appended by hand to test the splitting
        // without the intersection code.
        ASSERT_EQ(c->Piece(1)->cuts.Append(0.5), 0);  // (2, 0.5) on the right edge
        ASSERT_EQ(SplitAll(&l), 0);
        SCOPED_TRACE(closed);
        if (closed) {
            ASSERT_EQ(l.count, 1);
            EXPECT_EQ(c->closed, 0);
            // Opening the contour clears closed but must keep filled.
            EXPECT_EQ(c->filled, 1);
            // Three untouched edges and the right edge in two parts make 5 pieces. The contour
            // runs from the upper part round to the lower one.
            EXPECT_EQ(c->pieces.count, 5);
            EXPECT_TRUE(Near(Start(*c), 2, 0.5));
            EXPECT_TRUE(Near(End(*c), 2, 0.5));
        } else {
            ASSERT_EQ(l.count, 2);
            EXPECT_EQ(l.Contour(0)->filled, 0);
            EXPECT_EQ(l.Contour(1)->filled, 0);
            EXPECT_TRUE(Near(End(*l.Contour(0)), 2, 0.5));
            EXPECT_TRUE(Near(Start(*l.Contour(1)), 2, 0.5));
        }
    }
}

TEST(ContourCutting, CrossingsSnapToPieceEndsAndEarlierCuts) {
    // A vertical line crossing the square's bottom edge 1e-4 from its corner
    // and, with a second line, two crossings 1e-4 apart on the top edge.
    struct Case {
        // The gaps of 1e-4 lie between the two tolerances: 1e-3 swallows them and leaves the cuts
        // (1, 0) and (1, 2), while 1e-6 keeps all 5 crossings apart.
        double tolerance;
        INT inside;  // cuts strictly inside the square's pieces
    } cases[] = {{1e-3, 2}, {1e-6, 5}};
    for (const Case& k : cases) {
        CContourList a, b;
        ContoursOf(PolygonShape({Rect(0, 0, 2, 2)}), &a);
        IGeomShape* s = NewShape();
        ASSERT_TRUE(AddPathOf(s, Lines({{2 - 1e-4, -1}, {2 - 1e-4, 3}}, false), 0));
        ASSERT_TRUE(AddPathOf(s, Lines({{1, -1}, {1, 3}}, false), 0));
        // This line starts at y = 1.5, inside the square, so it meets the top edge only and adds
        // nothing on the bottom one.
        ASSERT_TRUE(AddPathOf(s, Lines({{1 - 1e-4, 1.5}, {1 - 1e-4, 3}}, false), 0));
        ContoursOf(s, &b);
        ASSERT_EQ(IntersectContourLists(&a, &b, k.tolerance), 0);
        INT inside = 0;
        for (INT p = 0; p < 4; ++p) {
            // Only the square's cuts are counted, though b holds three contours that are cut
            // against it as well.
            const CContourPiece& piece = *a.Contour(0)->Piece(p);
            // Both comparisons are strict, so a cut that was snapped exactly onto an end of its
            // piece is not counted as inside.
            for (INT i = 0; i < piece.cuts.count; ++i)
                if (piece.cuts[i] > piece.segment->t0 && piece.cuts[i] < piece.segment->t1) ++inside;
        }
        // Bottom edge: (1, 0) and (2 - 1e-4, 0) unless snapped to the corner;
        // top edge: (1, 2), and (2 - 1e-4, 2) and (1 - 1e-4, 2) unless
        // snapped to the corner and to the cut at (1, 2).
        // (1 - 1e-4, 2) lies past that cut along the top edge, which runs right to left.
        EXPECT_EQ(inside, k.inside) << k.tolerance;
    }
}

// The diagonals cross at (1, 1), which makes one contour meet itself; no second shape is needed
// for the cut.
TEST(ContourCutting, FigureEightIsCutAtItsSelfCrossing) {
    ErrorCode e;
    std::unique_ptr<CShapeOperation> op(
        RunOperation(kCmdFragment, {PolygonShape({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}})}, kTol, &e));
    ASSERT_EQ(e, 0);
    auto* f = static_cast<CFragmentOperation*>(op.get());
    // Two triangular faces, opposite in turning: both become regions.
    ASSERT_EQ(f->regions.count, 2);
    // Each triangle has base 2 and height 1, so area 1. Area is signed: if one face kept its
    // clockwise turning the two would cancel to 0 instead of giving 2.
    double total = 0;
    for (INT i = 0; i < 2; ++i) total += Area(*f->Region(i));
    EXPECT_NEAR(total, 2.0, 1e-9);
}

// The whole outline is a single periodic curve, so opening it can move the start along the curve
// without adding a piece, unlike a polygon, where the cut edge becomes two.
TEST(ContourCutting, ClosedSplineOpensAtOneCut) {
    CContourList l;
    IGeomShape* s = NewShape();
    ASSERT_TRUE(AddPathOf(s, {ClosedSpline({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}));
    ContoursOf(s, &l);
    CContour* c = l.Contour(0);
    ASSERT_EQ(c->pieces.count, 1);
    const CSegment& seg = *c->FirstSegment();
    ASSERT_NE(seg.GetPeriod(), 0);
    // The cut lies 30 percent into the range, well away from the curve's own start, so a contour
    // that still began at the old start would be noticed.
    const double t = seg.t0 + 0.3 * (seg.t1 - seg.t0);
    CGeomPoint at;
    // The expected point is computed before SplitAll, because the split changes the contour that
    // seg was taken from.
    ASSERT_EQ(seg.PointAt(t, &at), 0);
    ASSERT_EQ(c->Piece(0)->cuts.Append(t), 0);
    ASSERT_EQ(SplitAll(&l), 0);
    // One contour, no second owner of the curve, beginning at the cut.
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(c->pieces.count, 1);
    EXPECT_EQ(c->closed, 0);
    CGeomPoint s0 = Start(*c), s1 = End(*c);
    EXPECT_NEAR(s0.x, at.x, 1e-9);
    EXPECT_NEAR(s0.y, at.y, 1e-9);
    EXPECT_NEAR(s1.x, at.x, 1e-9);
    EXPECT_NEAR(s1.y, at.y, 1e-9);
}

// Counter-clockwise gives sign 1 and a positive area, clockwise -1 and a negative one. Three
// points on one line enclose nothing and give 0 for both, which is a valid answer and not an
// error.
TEST(ContourCutting, OrientationAndArea) {
    struct Case {
        Poly poly;
        INT sign;
        double area;
    } cases[] = {
        {Rect(0, 0, 2, 1), 1, 2},
        {{{0, 0}, {0, 1}, {2, 1}, {2, 0}}, -1, -2},
        {{{0, 0}, {1, 0}, {2, 0}}, 0, 0},
    };
    for (const Case& k : cases) {
        CContourList l;
        ContoursOf(PolygonShape({k.poly}), &l);
        // 7 is none of the expected signs, so a call that returns 0 without writing its result
        // fails the next check.
        INT sign = 7;
        EXPECT_EQ(ContourOrientation(*l.Contour(0), &sign), 0);
        EXPECT_EQ(sign, k.sign);
        EXPECT_NEAR(Area(l), k.area, 1e-12);
    }
    // A contour without pieces has no orientation at all. It is refused with an error, unlike the
    // flat contour above, which has sign 0.
    CContour empty;
    INT sign;
    EXPECT_EQ(ContourOrientation(empty, &sign), kErrGeomUnsupported);
}

TEST(ContourRays, NormalizeOrientation) {
    struct Case {
        std::vector<Poly> polys;
        std::vector<INT> signs;  // of the contours left
    } cases[] = {
        // A clockwise square alone is reversed.
        {{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, {1}},
        // Nested, both counter-clockwise: the inner one becomes a hole.
        {{Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)}, {1, -1}},
        // The same square twice: both removed.
        {{Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, {}},
    };
    for (const Case& k : cases) {
        // Rays are drawn from the CRT generator. Seeding for each case makes its rays the same
        // whatever cases or tests ran before.
        CrtSrand(0);
        CContourList l;
        IGeomShape* s = NewShape();
        for (const Poly& p : k.polys) ASSERT_TRUE(AddPathOf(s, Lines(p)));
        ContoursOf(s, &l);
        ASSERT_EQ(NormalizeOrientation(&l), 0);
        // This has to stop the test on failure, since the loop below uses the contour index to
        // read signs.
        ASSERT_EQ(static_cast<size_t>(l.count), k.signs.size());
        for (INT i = 0; i < l.count; ++i) {
            INT sign;
            ASSERT_EQ(ContourOrientation(*l.Contour(i), &sign), 0);
            EXPECT_EQ(sign, k.signs[i]) << i;
        }
    }
}

// ClassifyList sets the states of its first list by where its contours lie relative to the second.
// Two cut outlines therefore need a call in each direction.
TEST(ContourRays, ClassifyInsideOutsideAndSharedEdge) {
    CrtSrand(0);
    CContourList small, big, far;
    ContoursOf(PolygonShape({Rect(1, 1, 2, 2)}), &small);
    ContoursOf(PolygonShape({Rect(0, 0, 4, 4)}), &big);
    ContoursOf(PolygonShape({Rect(5, 5, 6, 6)}), &far);
    ASSERT_EQ(ClassifyList(&small, &big), 0);
    EXPECT_EQ(small.Contour(0)->state, kContourInside);
    // Without this the second classification would start from contours already marked as inside
    // the big square.
    ResetStates(&small);
    ASSERT_EQ(ClassifyList(&small, &far), 0);
    EXPECT_EQ(small.Contour(0)->state, kContourOutside);

    // Two squares sharing the edge x = 1, both counter-clockwise.
    CContourList a, b;
    ContoursOf(PolygonShape({Rect(0, 0, 1, 1)}), &a);
    ContoursOf(PolygonShape({Rect(1, 0, 2, 1)}), &b);
    CShapeOperation op(0, kTol);
    // The squares touch along the whole edge from (1, 0) to (1, 1). Cutting and splitting come
    // first, so that the shared edge is a contour of its own and can get a state apart from the
    // other three edges.
    ASSERT_EQ(IntersectContourLists(&a, &b, kTol), 0);
    ASSERT_EQ(SplitAll(&a), 0);
    ASSERT_EQ(SplitAll(&b), 0);
    ASSERT_EQ(ClassifyList(&a, &b), 0);
    ASSERT_EQ(ClassifyList(&b, &a), 0);
    // The first square runs up the shared edge and the second runs down it. One copy is marked as
    // the opposite way and its twin as removed; the counts run over both lists, so it does not
    // matter which list holds which.
    int opposite = 0, removed = 0;
    for (CContourList* l : {&a, &b})
        for (INT i = 0; i < l->count; ++i) {
            opposite += l->Contour(i)->state == kContourOppositeWay;
            removed += l->Contour(i)->state == kContourRemoved;
        }
    EXPECT_EQ(opposite, 1);
    EXPECT_EQ(removed, 1);
}

TEST(ContourRays, BoxRejectionKeepsEveryBoxTheRayMayMeet) {
    struct Case {
        CGeomPoint direction;
        // The order is xmin, xmax, ymin, ymax: {2, 3, -1, 1} spans x from 2 to 3 and y from -1 to
        // 1. For the ray along y = 0, a box starting at y = 5e-7 is still met and one at 2e-6 is
        // not, so the slack lies between the two. The diagonal ray passes (4.5, 4.5) in the box
        // {4, 5, 4.5, 6}, but at x = 5 it is still below y = 6.
        CGeomRect box;
        bool meets;
    } cases[] = {
        {{1, 0}, {2, 3, -1, 1}, true},              // ahead
        {{1, 0}, {-3, -2, -1, 1}, false},           // behind
        {{1, 0}, {2, 3, 5e-7, 1}, true},            // within the slack of the ray
        {{1, 0}, {2, 3, 2e-6, 1}, false},
        {{0, 1}, {2, 3, 0, 9}, false},              // beside a vertical ray
        {{0, 1}, {-1, 1, 4, 5}, true},
        {{1, 1}, {4, 5, 4.5, 6}, true},             // diagonal through a corner region
        {{1, 1}, {4, 5, 6, 7}, false},
        {{1, 0}, {-1, 1, -1, 1}, true},             // around the origin
    };
    for (const Case& k : cases) {
        ErrorCode e;
        // A ray is a line segment whose parameter runs from 0 to DBL_MAX, so it has a start but no
        // practical end.
        CLineSegment ray(CGeomPoint(0, 0), k.direction, 0, DBL_MAX, &e);
        ASSERT_EQ(e, 0);
        // The flags are sticky. They are cleared after the ray is built, so that only what
        // RayMayMeet itself raises is seen below.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(RayMayMeet(ray, k.box), k.meets) << k.box.xmin << " " << k.box.ymin << " " << k.direction.x;
        EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID)) << "a ray along an axis divides by nothing";
    }
}

// The counts of rays against a contour, with their short cuts for lines
// crossed clearly, are those of the full test of every piece: crossings,
// starts on the contour and joints (14), and the same random draws after.
TEST(ContourRays, CountsMatchTheFullTestOfEveryPiece) {
    CContourList list;
    Poly star;
    for (int i = 0; i < 40; ++i) {
        // Radii alternate between 1 and 0.5, which gives 40 spikes and notches. One ray can cross
        // many edges, and there are plenty of joints to hit.
        double a = 2 * M_PI * i / 40, r = i % 2 ? 0.5 : 1;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    ContoursOf(PolygonShape({star}), &list);
    const CContour& c = *list.Contour(0);
    // Seeds the draws made before the loop's first own seed; later ones follow from the seeds set
    // in each round, so the whole sequence of rays is repeatable.
    CrtSrand(3);
    int joints = 0, starts = 0, crossed = 0;
    for (int n = 0; n < 400; ++n) {
        // Rays from the pieces' own points, from joints and from far off.
        CLineSegment* ray = nullptr;
        ErrorCode e;
        // One ray in four is built by hand. n = 11 starts at star[11], exactly on a joint; n = 7
        // starts at (5, 0.07), outside the star, whose radius is 1. The other 300 rays are made
        // from a piece of the contour.
        if (n % 4 == 3) {
            CGeomPoint from = n % 8 == 3 ? star[n % 40] : CGeomPoint(5, 0.01 * n);
            CGeomPoint d(std::cos(0.1 * n), std::sin(0.1 * n));
            ray = new CLineSegment(from, d, 0, DBL_MAX, &e);
        } else {
            ASSERT_EQ(MakeRandomRay(*c.Piece(n % c.pieces.count), &ray), 0);
        }
        INT crossings = 0, side = 0;
        // The same seed is set before the counting and again before the full test. Equal next
        // draws then show that both took equally many random numbers, so a short cut cannot shift
        // the rays chosen later.
        CrtSrand(100 + n);
        const ErrorCode got = CountRayCrossings(c, *ray, 1, &crossings, &side);
        const int nextGot = CrtRand();
        INT expected = 0, expectedSide = 0;
        ErrorCode want = 0;
        CrtSrand(100 + n);
        // The first error ends the loop, as a ray through a joint gives no usable count.
        for (INT i = 0; i < c.pieces.count && !want; ++i) {
            if (!RayMayMeet(*ray, c.Piece(i)->bounds)) continue;
            CParamList r, p;
            if ((want = RayMeetsSegment(*ray, *c.Piece(i)->segment, &r, &p)) != 0) break;
            // The parameter r[k] is measured along the ray. A value within 1e-9 of 0 means the ray
            // starts on this piece, which counts as a start and not as a crossing.
            for (INT k = 0; k < r.count; ++k) (std::fabs(r[k]) > 1e-9 ? expected : expectedSide)++;
        }
        const int nextWant = CrtRand();
        delete ray;
        SCOPED_TRACE(n);
        EXPECT_EQ(got, want);
        // After an error the counts may be partial, so only the error codes and the random draws
        // are compared.
        if (!want) {
            EXPECT_EQ(crossings, expected);
            EXPECT_EQ(side, expectedSide);
        }
        EXPECT_EQ(nextGot, nextWant);
        joints += want != 0;
        starts += !want && expectedSide > 0;
        crossed += want ? 0 : expected;
    }
    // These totals guard the test itself: they prove that joints, starts on the contour and
    // ordinary crossings all really occurred among the 400 rays.
    EXPECT_GT(joints, 0);
    EXPECT_GT(starts, 100);
    EXPECT_GT(crossed, 400);
}

// The broad phase finds, in order, exactly the pieces that a test of every
// piece finds: the box overlaps of the cutting and the boxes a ray may meet,
// with boxes that are empty, not finite or NaN among them, and again after a
// contour is reversed.
TEST(ContourBroadPhase, RunBoxesFindWhatTheTestOfEveryPieceFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-10, 10), size(0, 3), unit(0, 1);
    const double inf = HUGE_VAL, nan = std::nan("");
    CContourList list;
    // The sizes run from a contour without pieces to one of 200, so that missing, partly filled
    // and many runs are all searched.
    for (INT n : {0, 1, 7, 8, 9, 64, 200}) {
        auto* c = new CContour();
        for (INT i = 0; i < n; ++i) {
            auto* piece = new CContourPiece();
            double x = coord(rng), y = coord(rng);
            // Every fifth box is squashed to a thousandth of its height, nearly flat like the box
            // of a level line.
            piece->bounds = CGeomRect(x, x + size(rng), y, y + size(rng) * (i % 5 == 0 ? 0.001 : 1));
            // The odd boxes replace the ordinary one, and a later line wins over an earlier: i =
            // 190 matches both the first and the third rule and ends up with the NaN box.
            if (i % 37 == 5) piece->bounds.SetEmpty();
            if (i % 53 == 6) piece->bounds = CGeomRect(x, inf, y, y + 1);
            if (i % 61 == 7) piece->bounds = CGeomRect(nan, x, y, y + 1);
            ASSERT_EQ(c->pieces.Append(piece), 0);
        }
        ASSERT_EQ(list.Append(c), 0);
    }
    PieceBoxes boxes;
    ASSERT_EQ(boxes.Build(list), 0);
    EXPECT_TRUE(boxes.Holds(list));
    // The first round tests the boxes as built, the second after every contour was reversed and
    // refreshed at the end of the first.
    for (int round = 0; round < 2; ++round) {
        for (INT k = 0; k < list.count; ++k) {
            const CContour& c = *list.Contour(k);
            for (int q = 0; q < 300; ++q) {
                double x = coord(rng), y = coord(rng);
                const CGeomRect box(x, x + size(rng), y, y + size(rng));
                // Every third query starts part way through the contour. The start may equal the
                // piece count, in which case nothing may be found.
                const INT from = q % 3 ? 0 : static_cast<INT>(unit(rng) * (c.pieces.count + 1));
                std::vector<INT> want, got;
                for (INT j = from; j < c.pieces.count; ++j)
                    if (box.Overlaps(c.Piece(j)->bounds)) want.push_back(j);
                INT count;
                const INT* runs = boxes.RunsMeeting(k, PieceBox{box.xmin, box.xmax, box.ymin, box.ymax}, from, &count);
                // The runs are only candidates. Run r covers the pieces from r * kRun up to, but
                // not including, (r + 1) * kRun, so the caller has to clip the first run to from
                // and the last to the piece count, and then test each box itself.
                for (INT f = 0; f < count; ++f)
                    for (INT j = std::max(from, runs[f] * PieceBoxes::kRun);
                         j < std::min(c.pieces.count, (runs[f] + 1) * PieceBoxes::kRun); ++j)
                        if (BoxesOverlap(PieceBox{box.xmin, box.xmax, box.ymin, box.ymax}, boxes.Piece(k, j)))
                            got.push_back(j);
                // Comparing the vectors checks order as well as content: runs that came back twice
                // or out of order would fail even if no piece was missing.
                ASSERT_EQ(got, want) << "contour " << k << " query " << q;

                ErrorCode e;
                const double a = 2 * M_PI * unit(rng);
                CGeomPoint d(std::cos(a), std::sin(a));
                // q = 0 gives a ray straight down, q = 7 one to the right. These directions have a
                // component of 0, which random angles practically never give.
                if (q % 7 == 0) d = CGeomPoint(q % 2 ? 1 : 0, q % 2 ? 0 : -1);  // along an axis
                CLineSegment ray(CGeomPoint(coord(rng), coord(rng)), d, 0, DBL_MAX, &e);
                ASSERT_EQ(e, 0);
                want.clear();
                got.clear();
                for (INT j = 0; j < c.pieces.count; ++j)
                    if (RayMayMeet(ray, c.Piece(j)->bounds)) want.push_back(j);
                // There is no start index here: a ray is tested against the whole contour, so only
                // the end of the last run needs clipping.
                runs = boxes.RunsOnRay(k, ray, &count);
                for (INT f = 0; f < count; ++f)
                    for (INT j = runs[f] * PieceBoxes::kRun;
                         j < std::min(c.pieces.count, (runs[f] + 1) * PieceBoxes::kRun); ++j)
                        if (RayMayMeet(ray, c.Piece(j)->bounds)) got.push_back(j);
                ASSERT_EQ(got, want) << "contour " << k << " ray " << q;
            }
        }
        // Each group of runs holds the boxes of its pieces.
        for (INT k = 0; k < list.count; ++k) {
            const CContour& c = *list.Contour(k);
            for (INT level = 0; level < 3; ++level)
                for (INT i = 0; i < c.pieces.count; ++i) {
                    CGeomRect b = c.Piece(i)->bounds;
                    // A group at level n spans kRun << n pieces, twice as many as one level below,
                    // so dividing the piece index by that span gives its group.
                    const PieceBox& g = boxes.Group(k, level, i / (PieceBoxes::kRun << level));
                    // The test is written as a negation so that NaN, for which every comparison is
                    // false, is caught too. A group holding an inverted, infinite or NaN box must
                    // cover the whole plane, so that it is never skipped and the exact test of the
                    // piece decides.
                    if (!(b.xmin <= b.xmax && b.ymin <= b.ymax && std::isfinite(b.xmin + b.xmax + b.ymin + b.ymax)))
                        b = CGeomRect(-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL);
                    ASSERT_TRUE(g.xmin <= b.xmin && g.xmax >= b.xmax && g.ymin <= b.ymin && g.ymax >= b.ymax)
                        << "contour " << k << " level " << level << " piece " << i;
                }
        }
        // Reversed pieces (as NormalizeOrientation reverses a contour).
        for (INT k = 0; k < list.count; ++k) {
            list.Contour(k)->pieces.Reverse();
            // The boxes are stored by piece index, so after a reversal they describe the wrong
            // pieces until the contour is refreshed.
            boxes.Refresh(k, *list.Contour(k));
        }
    }
    // A list that lost a contour is no longer held.
    CContour* last = list.Contour(list.count - 1);
    list.RemoveAt(list.count - 1);
    EXPECT_FALSE(boxes.Holds(list));
    delete last;
}

// The node index finds the node the scan of all nodes finds, the first in
// creation order within the tolerance, for points in clusters at the scale
// of the tolerance, points far out, NaN, and a tolerance of 0.
TEST(ContourGraph, NodeIndexFindsTheFirstNodeTheScanFinds) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const double far = 1e300, nan = std::nan("");
    for (double tol : {0.01, 1e-6, 0.0}) {
        CGeomObjectList nodes;
        NodeIndex index;
        int merged = 0;
        for (int n = 0; n < 3000; ++n) {
            // Clusters lie 2 * tol apart in a 20 by 20 grid, and points stray up to 1.5 * tol from
            // the centre. Neighbouring clusters overlap, so a point can have several nodes in
            // reach and the choice of the first one matters.
            CGeomPoint p(std::floor(unit(rng) * 20) * 2 * tol + (unit(rng) - 0.5) * 3 * tol,
                         std::floor(unit(rng) * 20) * 2 * tol + (unit(rng) - 0.5) * 3 * tol);
            if (n % 97 == 3) p = CGeomPoint(far * unit(rng), 1);
            // NaN compares false with everything, so such a point matches no node, not even an
            // earlier NaN one, and gets a node of its own each time.
            if (n % 89 == 4) p = CGeomPoint(nan, 0);
            if (n % 83 == 5 && tol > 0) p = CGeomPoint(1099511627776.0 * 2 * tol * (1 - 1e-12), 0);  // the last cells
            INT want = -1;
            // This scan defines the right answer: it stops at the lowest index whose node is
            // nearer than tol on both axes.
            for (INT i = 0; i < nodes.count && want < 0; ++i) {
                const CGeomPoint& q = static_cast<CContourNode*>(nodes[i])->point;
                if (std::fabs(q.x - p.x) < tol && std::fabs(q.y - p.y) < tol) want = i;
            }
            // The index is never told that a node was appended. It gets the list with each call
            // and has to take in the nodes added since the last one.
            ASSERT_EQ(index.Find(nodes, tol, p), want) << n << " " << tol;
            if (want < 0)
                ASSERT_EQ(nodes.Append(new CContourNode(p)), 0);
            else
                ++merged;
        }
        // With a tolerance of 0 the strict comparison can never hold, so nothing merges, even
        // though most points are then exactly (0, 0).
        if (tol > 0) EXPECT_GT(merged, 1000);
    }
}

// The distance is taken per axis and not along the diagonal: (1.0099, 0.9901) is about 0.014 from
// (1, 1), yet merges because each axis differs by only 0.0099. A difference of 0.01 on one axis is
// enough for a new node.
TEST(ContourGraph, NodesMergeStrictlyWithinTheTolerance) {
    CShapeOperation op(0, 0.01);
    CContourNode* n = FindOrAddNode(&op, CGeomPoint(1, 1));
    EXPECT_EQ(FindOrAddNode(&op, CGeomPoint(1.0099, 0.9901)), n);
    EXPECT_NE(FindOrAddNode(&op, CGeomPoint(1.01, 1)), n);
    EXPECT_NE(FindOrAddNode(&op, CGeomPoint(1, 0.99)), n);
    // The first node in creation order wins where two are near.
    CContourNode* m = FindOrAddNode(&op, CGeomPoint(1.0199, 1));
    EXPECT_EQ(m, op.Node(1));
    // The nodes are (1, 1), (1.01, 1) and (1, 0.99); the two points that merged added none.
    EXPECT_EQ(op.nodes.count, 3);
}

TEST(ContourGraph, DanglingContourIsRemoved) {
    // A square with a line sticking out of a corner: Fragment keeps one region.
    ErrorCode e;
    IGeomShape* s = PolygonShape({Rect(0, 0, 1, 1)});
    ASSERT_TRUE(AddPathOf(s, Lines({{1, 1}, {2, 3}}, false), 0));
    std::unique_ptr<CShapeOperation> op(RunOperation(kCmdFragment, {s}, kTol, &e));
    ASSERT_EQ(e, 0);
    auto* f = static_cast<CFragmentOperation*>(op.get());
    ASSERT_EQ(f->regions.count, 1);
    EXPECT_EQ(f->Region(0)->count, 1);
    EXPECT_NEAR(Area(*f->Region(0)), 1, 1e-12);
    // When the operation is done the nodes must carry no leftovers of the walk: no outgoing
    // contours, no chosen one and no predecessor. This holds for the loose end at (2, 3) as well.
    for (INT i = 0; i < op->nodes.count; ++i) {
        EXPECT_EQ(op->Node(i)->outgoing.count, 0);
        EXPECT_EQ(op->Node(i)->chosen, -1);
        EXPECT_EQ(op->Node(i)->predecessor, nullptr);
    }
}

TEST(FragmentRegions, RingAroundAnInnerSquare) {
    ErrorCode e;
    std::unique_ptr<CShapeOperation> op(
        RunOperation(kCmdFragment, {PolygonShape({Rect(0, 0, 4, 4)}), PolygonShape({Rect(1, 1, 2, 2)})}, kTol, &e));
    ASSERT_EQ(e, 0);
    auto* f = static_cast<CFragmentOperation*>(op.get());
    ASSERT_EQ(f->regions.count, 2);
    std::vector<double> areas;
    for (INT i = 0; i < 2; ++i) areas.push_back(Area(*f->Region(i)));
    // Sorted because the order in which the regions come out is not part of what is tested.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1, 1e-12);
    EXPECT_NEAR(areas[1], 15, 1e-12);  // the ring: its outline and a clockwise hole
}

TEST(JoinChains, FourLinesCloseAndStraighterWayIsTaken) {
    ErrorCode e;
    IGeomShape* s = NewShape();
    const Poly sq = Rect(0, 0, 1, 1);
    // Each side is an open path of its own that ends where the next begins; the last one wraps
    // round to sq[0] and so closes the ring.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(AddPathOf(s, Lines({sq[i], sq[(i + 1) % 4]}, false), 0));
    std::unique_ptr<CShapeOperation> op(RunOperation(kCmdJoin, {s}, kTol, &e));
    ASSERT_EQ(e, 0);
    ASSERT_EQ(op->listB.count, 1);
    EXPECT_EQ(op->listB.Contour(0)->pieces.count, 4);
    EXPECT_EQ(op->listB.Contour(0)->filled, 1);
    // Join may chain the lines in either direction, so the sign of the area is left open.
    EXPECT_NEAR(std::fabs(Area(op->listB)), 1, 1e-12);

    // At (1, 0) the chain goes on straight to (2, 0); the branch up stays apart.
    s = NewShape();
    ASSERT_TRUE(AddPathOf(s, Lines({{0, 0}, {1, 0}}, false), 0));
    ASSERT_TRUE(AddPathOf(s, Lines({{1, 0}, {1, 1}}, false), 0));
    // Going on to (2, 0.1) turns the chain by about 6 degrees, while the branch to (1, 1) would
    // turn it by 90. The chain takes the smaller turn.
    ASSERT_TRUE(AddPathOf(s, Lines({{1, 0}, {2, 0.1}}, false), 0));
    op.reset(RunOperation(kCmdJoin, {s}, kTol, &e));
    ASSERT_EQ(e, 0);
    ASSERT_EQ(op->listB.count, 2);
    int pieces[2] = {op->listB.Contour(0)->pieces.count, op->listB.Contour(1)->pieces.count};
    std::sort(pieces, pieces + 2);
    EXPECT_EQ(pieces[0], 1);
    EXPECT_EQ(pieces[1], 2);
    for (INT i = 0; i < 2; ++i) {
        const CContour& c = *op->listB.Contour(i);
        if (c.pieces.count != 2) continue;
        CGeomPoint a = Start(c), b = End(c);
        // The two ends are accepted in either order, since a chain has no preferred direction.
        EXPECT_TRUE((Near(a, 0, 0) && Near(b, 2, 0.1)) || (Near(a, 2, 0.1) && Near(b, 0, 0)));
        EXPECT_EQ(c.filled, 0);
    }
}

TEST(ShapeOperations, ResultContours) {
    struct Case {
        const char* name;
        WORD command;
        std::vector<std::vector<Poly>> shapes;
        // Trim counts the contours of all regions: the line y = 1 cuts the square into 2 and is
        // itself cut into 3 at x = 0 and x = 2, which makes 5. Fragment counts regions: two corner
        // shapes and the shared square make 3.
        INT contours;    // in A (Join: B; Fragment: regions; Trim: all groups)
        // Worked from the squares: the union of two 2 by 2 squares sharing a 1 by 1 corner is 4 +
        // 4 - 1 = 7, and subtracting that corner leaves 3. Combine cuts nothing, so the overlap
        // counts twice and gives 8.
        double area;     // of A, NAN to skip
        // Edges are not merged where they run on in a line. The union along a shared edge keeps
        // three sides of each square, 6 pieces, although its outline is a plain rectangle.
        INT firstPieces; // pieces of the first contour, -1 to skip
    } cases[] = {
        {"union overlap", kCmdUnion, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}, 1, 7, 8},
        {"union shared edge", kCmdUnion, {{Rect(0, 0, 1, 1)}, {Rect(1, 0, 2, 1)}}, 1, 2, 6},
        {"intersect overlap", kCmdIntersect, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}, 1, 1, 4},
        {"intersect disjoint", kCmdIntersect, {{Rect(0, 0, 1, 1)}, {Rect(2, 2, 3, 3)}}, 0, 0, -1},
        {"subtract hole", kCmdSubtract, {{Rect(0, 0, 4, 4)}, {Rect(1, 1, 2, 2)}}, 2, 15, 4},
        {"subtract corner", kCmdSubtract, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}, 1, 3, 6},
        {"combine uncut", kCmdCombine, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}, 2, 8, 4},
        {"fragment overlap", kCmdFragment, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}, 3, NAN, -1},
        {"trim line across square", kCmdTrim, {{Rect(0, 0, 2, 2)}, {}}, 5, NAN, -1},
        {"join two lines", kCmdJoin, {{}, {}}, 1, NAN, 2},
        {"empty shape", kCmdUnion, {{}, {Rect(0, 0, 1, 1)}}, 1, 1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<IGeomShape*> shapes;
        for (const auto& polys : k.shapes) {
            IGeomShape* s = NewShape();
            for (const Poly& p : polys) ASSERT_TRUE(AddPathOf(s, Lines(p)));
            shapes.push_back(s);
        }
        // The table holds closed polygons only, so the open lines for Trim and Join are added here
        // to shapes the table left empty.
        if (k.command == kCmdTrim) ASSERT_TRUE(AddPathOf(shapes[1], Lines({{-1, 1}, {3, 1}}, false), 0));
        if (k.command == kCmdJoin) {
            ASSERT_TRUE(AddPathOf(shapes[0], Lines({{0, 0}, {1, 0}}, false), 0));
            ASSERT_TRUE(AddPathOf(shapes[1], Lines({{1, 0}, {1, 1}}, false), 0));
        }
        CShapeOperation* raw = nullptr;
        ASSERT_EQ(MakeShapeOperation(k.command, kTol, &raw), 0);
        std::unique_ptr<CShapeOperation> op(raw);
        WORD id = 10;
        for (IGeomShape* s : shapes) {
            EXPECT_EQ(op->AddShape(nullptr, s, id++), 0);
            // The test lets go of the shape before BuildResult, so AddShape must have secured
            // whatever the operation still needs.
            s->Release();
        }
        ASSERT_EQ(op->BuildResult(), 0);
        const CContourList* list = &op->listA;
        INT count = op->listA.count;
        if (k.command == kCmdJoin) {
            list = &op->listB;
            count = list->count;
        } else if (k.command == kCmdFragment || k.command == kCmdTrim) {
            auto* f = static_cast<CFragmentOperation*>(op.get());
            count = 0;
            // Trim keeps one region for each source shape and its contours are what counts; for
            // Fragment each region counts once.
            for (INT i = 0; i < f->regions.count; ++i) count += k.command == kCmdTrim ? f->Region(i)->count : 1;
            if (k.command == kCmdTrim) {
                ASSERT_EQ(f->regions.count, 2);
                EXPECT_EQ(f->Region(0)->sourceShape, 10);
                EXPECT_EQ(f->Region(0)->count, 2);  // the square in two
                EXPECT_EQ(f->Region(1)->count, 3);  // the line in three
            } else {
                // The fragments have areas 3, 1 and 3. Their sum equals the union's 7, so no part
                // is lost or covered twice.
                double total = 0;
                for (INT i = 0; i < f->regions.count; ++i) total += Area(*f->Region(i));
                EXPECT_NEAR(total, 7, 1e-9);
            }
        }
        EXPECT_EQ(count, k.contours);
        if (!std::isnan(k.area)) EXPECT_NEAR(Area(*list), k.area, 1e-9);
        // The count is checked first because a disjoint intersection has no first contour to look
        // at.
        if (k.firstPieces >= 0 && list->count > 0) EXPECT_EQ(list->Contour(0)->pieces.count, k.firstPieces);
        if (k.command == kCmdSubtract && list->count == 2) {
            INT signs[2];
            ContourOrientation(*list->Contour(0), &signs[0]);
            ContourOrientation(*list->Contour(1), &signs[1]);
            // Outline and hole have signs 1 and -1 in either order, so the sum is 0 whichever
            // comes first.
            EXPECT_EQ(signs[0] + signs[1], 0);  // the hole runs clockwise
        }
    }
}

// Shapes taken without a context are read in place: every operation leaves
// their segments as they were (a clockwise outline turned, a circle and
// lines cut), and the result's segments are copies of their own.
TEST(ShapeOperations, SourceSegmentsReadInPlaceStayUnchanged) {
    // Each segment's kind, range and points at its ends and middle.
    auto record = [](IGeomShape* s) {
        std::vector<double> values;
        for (INT i = 0; i < s->GetPathCount(); ++i) {
            IGeomPath* p = s->GetPath(i);
            for (INT k = 0; k < p->GetSegmentCount(); ++k) {
                const CSegment& g = *p->GetPathObject()->Segment(k);
                // The values are later compared for exact equality, so even a rounding change in a
                // source segment shows up.
                values.insert(values.end(), {double(g.GetKind()), g.t0, g.t1});
                for (double t : {g.t0, (g.t0 + g.t1) / 2, g.t1}) {
                    CGeomPoint q;
                    EXPECT_EQ(g.PointAt(t, &q), 0);
                    values.insert(values.end(), {q.x, q.y});
                }
            }
            p->Release();
        }
        return values;
    };
    for (WORD command : {kCmdUnion, kCmdIntersect, kCmdSubtract, kCmdCombine, kCmdFragment, kCmdTrim, kCmdJoin}) {
        SCOPED_TRACE(command);
        IGeomShape* a = PolygonShape({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}});  // clockwise
        IGeomShape* b = NewShape();
        ASSERT_TRUE(AddPathOf(b, {Circle(2, 2, 1)}));
        const bool boolean = command == kCmdUnion || command == kCmdIntersect || command == kCmdSubtract;
        // The three area operations get closed outlines only; the open line is added just for the
        // commands that are run on open paths here.
        if (!boolean) ASSERT_TRUE(AddPathOf(b, Lines({{-1, 1}, {3, 1}}, false), 0));
        const std::vector<double> before[2] = {record(a), record(b)};
        std::vector<const CSegment*> sources;
        for (IGeomShape* s : {a, b})
            for (INT i = 0; i < s->GetPathCount(); ++i) {
                IGeomPath* p = s->GetPath(i);
                // The bare pointers stay good after the path is released, because the test holds
                // both shapes until the end of the round.
                for (INT k = 0; k < p->GetSegmentCount(); ++k) sources.push_back(p->GetPathObject()->Segment(k));
                p->Release();
            }
        CShapeOperation* raw = nullptr;
        ASSERT_EQ(MakeShapeOperation(command, kTol, &raw), 0);
        std::unique_ptr<CShapeOperation> op(raw);
        ASSERT_EQ(op->AddShape(nullptr, a, 1), 0);
        ASSERT_EQ(op->AddShape(nullptr, b, 2), 0);
        ASSERT_EQ(op->BuildResult(), 0);
        EXPECT_EQ(record(a), before[0]);
        EXPECT_EQ(record(b), before[1]);
        CContourList* result = op->Results();
        if (command == kCmdFragment || command == kCmdTrim) {
            auto* f = static_cast<CFragmentOperation*>(op.get());
            ASSERT_GT(f->regions.count, 0);
            result = f->Region(0);
        }
        ASSERT_GT(result->count, 0);
        IGeomShape* made = NewShape();
        ASSERT_EQ(ContoursToShape(result, made), 0);
        for (INT i = 0; i < made->GetPathCount(); ++i) {
            IGeomPath* p = made->GetPath(i);
            // Addresses are compared, not values: a result segment may equal a source in every
            // number but must not be the same object.
            for (INT k = 0; k < p->GetSegmentCount(); ++k)
                EXPECT_EQ(std::count(sources.begin(), sources.end(), p->GetPathObject()->Segment(k)), 0);
            p->Release();
        }
        made->Release();
        // The operation is destroyed while the shapes are still held, and the sources are read
        // once more, to show that its clean-up does not touch segments it only borrowed.
        op.reset();
        EXPECT_EQ(record(a), before[0]);
        EXPECT_EQ(record(b), before[1]);
        a->Release();
        b->Release();
    }
}

TEST(ShapeOperations, FactoryAndEmitting) {
    CShapeOperation* op = nullptr;
    // On an unknown command the result pointer stays null, so a caller has nothing to delete.
    EXPECT_EQ(MakeShapeOperation(1063, kTol, &op), kErrNoSuchOperation);
    EXPECT_EQ(op, nullptr);
    // Nothing to emit makes no shape; a result without a template shape is refused.
    CContourList list;
    // The empty list is dealt with before the missing template matters; the same call with one
    // contour in the list is refused below.
    EXPECT_EQ(EmitShape(&list, 0, nullptr, 0, kNoShape, 0), 0);
    ContoursOf(PolygonShape({Rect(0, 0, 1, 1)}), &list);
    EXPECT_EQ(EmitShape(&list, 0, nullptr, 0, kNoShape, 0), kErrGeomArgument);
    // The contours become the paths of a shape, their flags kept.
    list.Contour(0)->hidden = 1;
    IGeomShape* s = NewShape();
    ASSERT_EQ(ContoursToShape(&list, s), 0);
    // The contours are moved, not copied: the list is empty afterwards.
    EXPECT_EQ(list.count, 0);
    ASSERT_EQ(s->GetPathCount(), 1);
    IGeomPath* p = s->GetPath(0);
    EXPECT_EQ(p->GetSegmentCount(), 4);
    EXPECT_EQ(p->GetClosed(), 1);
    EXPECT_EQ(p->GetFilled(), 1);
    EXPECT_EQ(p->GetHidden(), 1);
    p->Release();
    s->Release();
}

// A nested outline counts as a hole, 16 - 1 = 15; two equal squares remove each other and leave 0;
// a lone clockwise outline still gives its positive area 2.
TEST(ShapeOperations, GeometryAreaCountsHolesAndDropsDoubles) {
    struct Case {
        std::vector<Poly> polys;
        double area;
    } cases[] = {
        {{Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)}, 15},
        {{Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, 0},
        {{{{0, 0}, {0, 2}, {1, 2}, {1, 0}}}, 2},
    };
    for (const Case& k : cases) {
        IGeomShape* s = NewShape();
        for (const Poly& p : k.polys) ASSERT_TRUE(AddPathOf(s, Lines(p)));
        // Starting from NAN makes a result that was never written fail the comparison.
        double a = NAN;
        EXPECT_EQ(ShapeGeometryArea(s, &a), 0);
        EXPECT_NEAR(a, k.area, 1e-12);
        // ShapeGeometryArea leaves the reference with the caller, unlike ContoursOf, so it is
        // released here.
        s->Release();
    }
}

}  // namespace
}  // namespace shape_ops_test
