// The one check of a rectangle's four sides the window tests share.
#pragma once

#include <gtest/gtest.h>

#include "platform/types.h"

inline void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}
