/*
 * Checks the ladder of step sizes that each measuring unit climbs and descends, walking it in both
 * directions and entering it by a start, a span or a value. A position and a step travel together
 * through the calls: InitUnitStep and FirstUnitSplit set both, MatchUnitStep finds only the
 * position, and the calls that move along the ladder update them in place. Each walk therefore has
 * to be primed before its first move.
 */
#include "drawwin/view/unit_ladder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr BYTE kInches = 65, kPicas = 51, kFeet = 67, kFractionalInches = 73, kFractionalMiles = 74;

// The step is recorded after each move, so the starting step is not in the result; the expected
// lists begin with its neighbours, such as 0.5 or 2.
std::vector<double> Walk(BYTE unit, bool finer, int steps) {
    WORD p;
    double s;
    InitUnitStep(unit, &p, &s);
    std::vector<double> out;
    for (int i = 0; i < steps; ++i) {
        if (finer)
            FinerUnitStep(unit, &p, &s);
        else
            CoarserUnitStep(unit, &p, &s);
        out.push_back(s);
    }
    return out;
}

void ExpectSteps(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    // The tolerance scales with the step, so 1/600 is held as tightly as 1200.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12 * want[i]) << "step " << i;
}

TEST(UnitLadder, BothWalksOfEveryFamily) {
    struct Case {
        BYTE unit;
        std::vector<double> finer, coarser;
    };
    // The two sides need not mirror each other: feet go 2, 5, 10 upward but 1/2, 1/4, 1/12
    // downward. A list's length sets how many moves are checked.
    const Case cases[] = {
        {kInches, {0.5, 0.2, 0.1, 0.05, 0.02, 0.01}, {2, 5, 10, 20, 50, 100}},
        {kFeet, {1.0 / 2, 1.0 / 4, 1.0 / 12, 1.0 / 24, 1.0 / 48, 1.0 / 96}, {2, 5, 10, 20, 50, 100}},
        {kFractionalInches, {1.0 / 2, 1.0 / 4, 1.0 / 8, 1.0 / 16, 1.0 / 32},
         {3, 6, 12, 24, 60, 120, 240, 600, 1200}},
        {kFractionalMiles, {1.0 / 2, 1.0 / 4, 1.0 / 8, 1.0 / 16}, {2, 5, 10, 20, 50}},
        {kPicas, {1.0 / 2, 1.0 / 12, 1.0 / 24, 1.0 / 60, 1.0 / 120, 1.0 / 240, 1.0 / 600}, {3, 6, 18, 36, 72, 144}},
        {54, {1.0 / 2, 1.0 / 12}, {3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        ExpectSteps(Walk(c.unit, true, static_cast<int>(c.finer.size())), c.finer);
        ExpectSteps(Walk(c.unit, false, static_cast<int>(c.coarser.size())), c.coarser);
    }
}

TEST(UnitLadder, TenUnitsSplitIntoEverFinerLevels) {
    WORD p;
    double s;
    EXPECT_EQ(FirstUnitSplit(kInches, 10, 1, &p, &s), 1u);
    EXPECT_DOUBLE_EQ(s, 10);
    std::vector<DWORD> counts;
    // The count is the span over the new step: 10 / 5 = 2, then 10 / 2 = 5, down to 10 / 0.1 =
    // 100.
    for (int i = 0; i < 6; ++i) counts.push_back(NextUnitSplit(kInches, 10, 1, &p, &s));
    EXPECT_EQ(counts, (std::vector<DWORD>{2, 5, 10, 20, 50, 100}));
}

TEST(UnitLadder, FirstSplitOfOneUnitOrNoUnitLength) {
    for (BYTE unit : {kInches, kFeet, kFractionalInches, kFractionalMiles, kPicas}) {
        WORD p;
        double s = 7;
        EXPECT_EQ(FirstUnitSplit(unit, 96, 96, &p, &s), 1u);
        EXPECT_EQ(s, 1.0);
    }
    WORD p;
    double s;
    FirstUnitSplit(kInches, 5, 0, &p, &s);  // a length of 0: a ratio of 1
    EXPECT_EQ(s, 1.0);
    // A span under one unit lands on the largest step not above it.
    FirstUnitSplit(kInches, 30, 96, &p, &s);
    // 30 / 96 is 0.3125, which lies between the steps 0.2 and 0.5.
    EXPECT_DOUBLE_EQ(s, 0.2);
}

TEST(UnitLadder, MatchUnitStep) {
    struct Case {
        BYTE unit;
        double value;
        DWORD match;
    };
    // A value matches only on its own unit's ladder: 0.25 is a fractional-inch step but no decimal
    // one. Zero, a negative value and the last one, which overflows to infinity, match nothing.
    const Case cases[] = {
        {kInches, 0.25, 0}, {kInches, 100, 1}, {kInches, 1, 1}, {kInches, 0.05, 1},
        {kFractionalInches, 0.25, 1}, {kFractionalInches, 12, 1}, {kFractionalInches, 10, 0},
        {kInches, 0, 0}, {kInches, -2, 0}, {kInches, 1e308 * 10, 0},
    };
    for (const Case& c : cases) {
        WORD p;
        EXPECT_EQ(MatchUnitStep(c.unit, c.value, &p), c.match) << int(c.unit) << " " << c.value;
    }
    // The position answers where the step stands: one level finer from 12 inches is 6.
    WORD p;
    ASSERT_EQ(MatchUnitStep(kFractionalInches, 12, &p), 1u);
    // The matching call fills only the position, so the step must be set to the same value by
    // hand.
    double s = 12;
    NextUnitLevel(kFractionalInches, &p, &s);
    EXPECT_DOUBLE_EQ(s, 6);
}

TEST(UnitLadder, NextUnitLevelStepsDownFromCoarse) {
    WORD p;
    ASSERT_EQ(MatchUnitStep(kInches, 10, &p), 1u);
    double s = 10;
    std::vector<double> got;
    for (int i = 0; i < 4; ++i) {
        NextUnitLevel(kInches, &p, &s);
        got.push_back(s);
    }
    // The walk passes from the coarse side to the fine side through 1, without repeating or
    // skipping it.
    ExpectSteps(got, {5, 2, 1, 0.5});
    // 60 inches of the fractional-inch ladder steps down to 24.
    ASSERT_EQ(MatchUnitStep(kFractionalInches, 60, &p), 1u);
    s = 60;
    NextUnitLevel(kFractionalInches, &p, &s);
    EXPECT_DOUBLE_EQ(s, 24);
}

}  // namespace
