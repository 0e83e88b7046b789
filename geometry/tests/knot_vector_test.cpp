// Knot vectors: periodic extension, the span search and its wrap limit,
// multiplicity snapping, validation, the basis and the knot record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/segments/knot_vector.h"
#include "platform/kernel/crt.h"

namespace {

// Knots from values, the last closing the period.
CKnotVector Make(std::vector<double> v, INT degree) {
    ErrorCode e;
    CParamList list(static_cast<INT>(v.size()), &e);
    for (size_t i = 0; i < v.size(); ++i) list[static_cast<INT>(i)] = v[i];
    // The constructor keeps the last value out of the knots and makes the period of it: {5, 5, 5,
    // 5, 6, 6.5, 8, 9} gives 7 knots and period 9 - 5 = 4.
    CKnotVector k(list, degree, &e);
    EXPECT_EQ(e, 0);
    return CKnotVector(k, &e);
}

TEST(KnotVector, ClampedAndPeriodicSpans) {
    // 0,0,0,0,1,2,3 with period 4: clamped.
    CKnotVector c = Make({0, 0, 0, 0, 1, 2, 3, 4}, 3);
    EXPECT_EQ(c.count, 7);
    // Four equal start knots in degree 3 clamp the vector, so its effective period is 0 although a
    // period of 4 is stored.
    EXPECT_EQ(c.EffectivePeriod(), 0);
    INT span;
    ASSERT_EQ(c.FindSpan(0, &span), 0);
    EXPECT_EQ(span, 3);
    ASSERT_EQ(c.FindSpan(2.5, &span), 0);
    EXPECT_EQ(span, 5);
    ASSERT_EQ(c.FindSpan(3.5, &span), 0);
    EXPECT_EQ(span, 6);
    ASSERT_EQ(c.FindSpan(0.5, &span), 0);  // a jump back from the hint
    EXPECT_EQ(span, 3);
    // Past the end, a knot is an earlier one plus the period: index 8 is knot 1 plus 4.
    EXPECT_EQ(c.KnotAt(8), 4);

    CKnotVector p = Make({0, 1, 2, 3, 4}, 3);
    EXPECT_EQ(p.EffectivePeriod(), 4);
    EXPECT_EQ(p.KnotAt(5), 5);
    EXPECT_EQ(p.KnotAt(-1), -1);
    EXPECT_EQ(p.KnotAt(-5), -5);
    ASSERT_EQ(p.FindSpan(9.5, &span), 0);  // two periods back: span of 1.5 plus 8
    EXPECT_EQ(span, 9);
    ASSERT_EQ(p.FindSpan(5.5, &span), 0);
    EXPECT_EQ(span, 5);
    // -0.5 wraps to 3.5 in span 3, and one period back is four knots less: 3 - 4 = -1.
    ASSERT_EQ(p.FindSpan(-0.5, &span), 0);
    EXPECT_EQ(span, -1);
}

TEST(KnotVector, WrapParamStopsAtNinePeriods) {
    CKnotVector p = Make({0, 1, 2, 3, 4}, 3);
    double t = 8 * 4 + 0.5;
    INT offset;
    // The offset counts knots, not parameter units: 8 periods of 4 knots make 32, which, added to
    // the span found for 0.5, gives the span of 32.5.
    ASSERT_EQ(p.WrapParam(&t, &offset), 0);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(offset, 4 * 8);
    t = 9 * 4 + 0.5;
    EXPECT_EQ(p.WrapParam(&t, &offset), 0xFFFF);
    t = -9 * 4 + 0.5;
    EXPECT_EQ(p.WrapParam(&t, &offset), 0xFFFF);
    // A tiny period and a far parameter end as quickly.
    p.period = 1e-300;
    t = 1e300;
    EXPECT_EQ(p.WrapParam(&t, &offset), 0xFFFF);
    INT span;
    EXPECT_EQ(p.FindSpan(1e300, &span), 0xFFFF);
}

TEST(KnotVector, MultiplicitySnapsAndRefines) {
    CKnotVector k = Make({0, 0, 1, 1, 2, 3}, 2);
    double t = 1 + 5e-10;
    INT first, last, m;
    // The parameter is read and written: 5e-10 away from a knot, it is set to that knot's exact
    // value.
    ASSERT_EQ(k.Multiplicity(&t, &first, &last, &m), 0);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(m, 2);
    t = 1.5;
    ASSERT_EQ(k.Multiplicity(&t, &first, &last, &m), 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);

    // Degree 2 at a knot of multiplicity 2 needs nothing; at 1.5 two copies.
    INT index, r;
    t = 1;
    ASSERT_EQ(k.RefineToMultiplicity(&t, 0, &index, &r), 0);
    EXPECT_EQ(r, 0);
    t = 1.5;
    ASSERT_EQ(k.RefineToMultiplicity(&t, 0, &index, &r), 0);
    // The copies added are the degree less the present multiplicity: 2 - 0 here, 2 - 2 before.
    // They go in at index 4 and push the knot 2 on to index 6.
    EXPECT_EQ(r, 2);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(k.count, 7);
    EXPECT_EQ(k[4], 1.5);
    EXPECT_EQ(k[5], 1.5);
    EXPECT_EQ(k[6], 2);
}

TEST(KnotVector, InsertionLimitAndCounts) {
    ErrorCode e;
    CKnotVector k(kMaxKnots, 3, &e);
    ASSERT_EQ(e, 0);
    // This fills the vector exactly to the limit, so the next copy is refused and the count stays
    // as it is.
    ASSERT_EQ(k.InsertKnotCopies(0, 0, kMaxKnots), 0);
    EXPECT_EQ(k.InsertKnotCopies(0, 0, 1), kErrTooManyKnots);
    EXPECT_EQ(k.count, kMaxKnots);
    EXPECT_EQ(k.InsertKnotCopies(0, 0, -1), kErrBadSpline);

    CKnotVector big(kMaxKnots + 1, 3, &e);
    EXPECT_EQ(e, kErrBadSpline);
    CKnotVector badDegree(4, 10, &e);
    EXPECT_EQ(e, kErrBadSpline);
    CParamList one(1, &e);
    one[0] = 0;
    CKnotVector tooFew(one, 3, &e);
    EXPECT_EQ(e, kErrBadSpline);
}

TEST(KnotVector, Validation) {
    // In degree 3 the first knot may stand degree + 1 = 4 times, which is too many for an interior
    // knot.
    struct Case {
        std::vector<double> knots;
        ErrorCode result;
    } cases[] = {
        {{0, 0, 0, 0, 1, 2, 3}, 0},           // first knot 4 times: clamped cubic
        {{0, 1, 1, 1, 1, 2, 3}, kErrBadSpline},  // interior knot 4 times
        {{0, 0, 0, 0, 0, 1, 2}, kErrBadSpline},  // first knot 5 times
        {{0, 2, 1, 3}, kErrBadSpline},           // decreasing
        {{0, 1, 2, 3}, 0},                       // periodic
    };
    for (const Case& c : cases) {
        ErrorCode e;
        CKnotVector k(static_cast<INT>(c.knots.size()), 3, &e);
        for (double v : c.knots) k.Append(v);
        k.period = 4;
        EXPECT_EQ(k.ValidateKnots(), c.result) << c.knots[1] << " " << c.knots[4];
    }
    // A period that does not reach past the last knot; a run within 1e-9
    // made exact.
    CKnotVector k = Make({0, 0, 1, 2, 2}, 1);
    EXPECT_EQ(k.ValidateKnots(), kErrBadSpline);
    CKnotVector near = Make({0, 0, 0, 1, 1 + 4e-10, 2, 3}, 2);
    ASSERT_EQ(near.ValidateKnots(), 0);
    EXPECT_EQ(near[4], 1);
}

TEST(KnotVector, BasisSumsToOneAndDerivativesMatchDifferences) {
    CKnotVector k = Make({0, 0, 0, 0, 0.7, 1.5, 2, 3.2, 4}, 3);
    ASSERT_EQ(k.ValidateKnots(), 0);
    CrtSrand(1);
    for (int i = 0; i < 50; ++i) {
        double t = 4.0 * CrtRand() / 32768;
        INT span;
        ASSERT_EQ(k.FindSpan(t, &span), 0);
        double n[4], d[4], d2[4];
        k.BasisFunctions(span, t, n, d, d2);
        EXPECT_NEAR(n[0] + n[1] + n[2] + n[3], 1, 1e-12);
        EXPECT_NEAR(d[0] + d[1] + d[2] + d[3], 0, 1e-9);
        // Central differences inside the span.
        double h = 1e-6, lo[4], hi[4], dlo[4], dhi[4];
        // Across a knot the functions change to another polynomial, so a difference taken there
        // need not match the derivative of this span.
        if (t - h < k.KnotAt(span) || t + h >= k.KnotAt(span + 1)) continue;
        k.BasisFunctions(span, t - h, lo, dlo, nullptr);
        k.BasisFunctions(span, t + h, hi, dhi, nullptr);
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(d[j], (hi[j] - lo[j]) / (2 * h), 1e-5);
            EXPECT_NEAR(d2[j], (dhi[j] - dlo[j]) / (2 * h), 1e-4);
        }
    }
}

TEST(KnotVector, EditsOfTheSequence) {
    // Reversal of a clamped vector off the origin.
    CKnotVector k = Make({5, 5, 5, 5, 6, 6.5, 8, 9}, 3);
    // A knot v becomes 9 - v, the period's end less the knot: 8, 6.5 and 6 give 1, 2.5 and 3. The
    // clamped run stays at the start, now at 0.
    k.ReverseKnots();
    const double reversed[] = {0, 0, 0, 0, 1, 2.5, 3};
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(k[i], reversed[i]);
    EXPECT_EQ(k.period, 4);

    CKnotVector p = Make({0, 1, 2, 3, 4}, 3);
    // Knot 2 becomes the first, and knots 0 and 1 move behind the others as 0 + 4 and 1 + 4.
    ASSERT_EQ(p.RebaseKnots(2), 0);
    const double rebased[] = {2, 3, 4, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], rebased[i]);
    EXPECT_EQ(p.RemoveKnots(3, 2), 0);  // the last and then the first
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 4);

    CKnotVector s = Make({0, 0, 1, 2, 4}, 1);
    EXPECT_EQ(s.ScaleKnots(1e-7), kErrGeomScale);
    ASSERT_EQ(s.ScaleKnots(0.5), 0);
    EXPECT_EQ(s[3], 1);
    EXPECT_EQ(s.period, 2);
    // The old period's end, 0 + 2, becomes a knot, so the new period must be greater: 2 is
    // refused, 3 is taken.
    EXPECT_EQ(s.AppendPeriodKnot(2), kErrBadSpline);
    ASSERT_EQ(s.AppendPeriodKnot(3), 0);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s[4], 2);
    EXPECT_EQ(s.period, 3);
}

TEST(KnotVector, DegreeChangeAndBreakParams) {
    CKnotVector k = Make({0, 0, 0, 0, 1, 1, 2, 3}, 3);
    ErrorCode e;
    // Raising the degree adds one copy of each distinct knot, which keeps the smoothness there: 0
    // goes from 4 to 5 copies, 1 from 2 to 3, and 2 from 1 to 2.
    CKnotVector up(k, 4, &e, KnotDegreeChange{});
    ASSERT_EQ(e, 0);
    const double raised[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2};
    ASSERT_EQ(up.count, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(up[i], raised[i]);
    EXPECT_EQ(up.degree, 4);
    EXPECT_EQ(up.period, 3);

    CKnotVector bad = Make({0, 0, 1, 1, 1, 2, 3}, 2);
    // Knot 1 stands three times, more than degree 2 allows inside the vector; the result is left
    // empty.
    CKnotVector fail(bad, 3, &e, KnotDegreeChange{});
    EXPECT_EQ(e, 0xFFFF);
    EXPECT_EQ(fail.count, 0);

    // Corners of a cubic: the double knot at 1 breaks C2 (c = 2), not C1;
    // the clamped start run is a break of every order.
    CParamList* list = nullptr;
    ASSERT_EQ(k.BreakParams(0, 3, 2, &list), 0);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ((*list)[0], 0);
    EXPECT_EQ((*list)[1], 1);
    delete list;
    // No knot inside this range breaks C1, so the list holds just the two ends of the range. The
    // caller owns the list and deletes it.
    ASSERT_EQ(k.BreakParams(0.5, 2.5, 1, &list), 0);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ((*list)[0], 0.5);
    EXPECT_EQ((*list)[1], 2.5);
    delete list;
}

TEST(KnotVector, RecordRoundTripAndDamagedBytes) {
    CKnotVector k = Make({0, 0, 1, 3}, 1);
    std::vector<BYTE> bytes(k.WriteSize());
    // The record has 4 bytes of count, 4 of degree and 8 of period, then 8 for each knot.
    ASSERT_EQ(bytes.size(), 16u + 3 * 8);
    BYTE* w = bytes.data();
    k.Write(&w);
    const BYTE golden[16] = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0x40};  // period 3.0
    EXPECT_EQ(std::memcmp(bytes.data(), golden, 16), 0);
    ErrorCode e;
    const BYTE* r = bytes.data();
    CKnotVector back(&r, bytes.size(), &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(r, bytes.data() + bytes.size());
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.period, 3);
    EXPECT_EQ(back[2], 1);

    r = bytes.data();
    CKnotVector shortRead(&r, bytes.size() - 1, &e);
    EXPECT_EQ(e, 0xFFFF);
    // The failed read leaves the pointer where it was, so the next read can start from the same
    // bytes.
    EXPECT_EQ(r, bytes.data());
    bytes[4] = 10;  // degree 10
    CKnotVector badDegree(&r, bytes.size(), &e);
    EXPECT_EQ(e, kErrBadSpline);
    // The degree is put back so that only the count is wrong. Far too few bytes follow for that
    // many knots, yet the error is kErrBadSpline and not 0xFFFF: the limit is checked before the
    // length.
    bytes[4] = 1;
    DWORD many = kMaxKnots + 1;
    std::memcpy(bytes.data(), &many, 4);
    CKnotVector tooMany(&r, bytes.size(), &e);
    EXPECT_EQ(e, kErrBadSpline);
}

}  // namespace
