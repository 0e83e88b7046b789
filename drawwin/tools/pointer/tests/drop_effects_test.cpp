#include "drawwin/tools/pointer/drop_effects.h"

#include <gtest/gtest.h>

namespace {

constexpr WORD kShift = 4, kCtrl = 8, kBoth = 12;

TEST(DropEffects, ByDragKindAndKeys) {
    struct Row {
        DropSituation s;
        DWORD effect;
        WORD cursor;
    };
    const Row rows[] = {
        // From another window.
        {{1, 0}, kDropCopy, 10001},
        {{1, kShift}, kDropNone, 10030},
        {{1, kCtrl}, kDropCopy, 10001},
        {{1, kBoth}, kDropNone, 10030},
        // Shapes of a drawing window; the source may forbid moving.
        {{100, 0}, kDropMove, 10050},
        {{100, 0, true}, kDropCopy, 10001},
        {{120, kShift}, kDropMove, 10050},
        {{120, kShift, true}, kDropNone, 10030},
        {{100, kCtrl, true}, kDropCopy, 10001},
        {{100, kBoth, false, true}, kDropCopy, 10001},               // in the source window
        {{100, kBoth, false, false, 0, true, false}, kDropLink, 10034},  // linkable foreign data
        {{100, kBoth, false, false, 0, true, true}, kDropNone, 10030},   // the document's own data
        {{100, kBoth, false, false, 0, false, false}, kDropNone, 10030},
        // Text and other sources: by what is offered, the cursor left to the source.
        {{125, 0, false, false, kDropMove | kDropLink}, kDropMove, 0},
        {{107, 0, false, false, kDropCopy | kDropMove}, kDropCopy, 0},
        {{125, kShift, false, false, kDropCopy}, kDropNone, 0},
        {{125, kCtrl, false, false, kDropCopy}, kDropCopy, 0},
        {{125, kBoth, false, false, kDropLink, true}, kDropLink, 0},
        {{125, kBoth, false, false, kDropLink, false}, kDropNone, 0},
        // Any other kind: nothing.
        {{119, 0}, kDropNone, 0},
        {{126, 0}, kDropNone, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.s.kind << " keys " << r.s.keys);
        const DropDecision d = DecideDropEffect(r.s);
        EXPECT_EQ(d.effect, r.effect);
        EXPECT_EQ(d.cursor, r.cursor);
    }
}

TEST(DropEffects, TheEffectReplacesOnlyTheLowThreeBits) {
    EXPECT_EQ(WithDropEffect(0x0F, kDropMove), 0x0Au);
    EXPECT_EQ(WithDropEffect(0x105, kDropNone), 0x100u);
}

}  // namespace
