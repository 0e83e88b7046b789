// The drop commands' records as callers hand them: the length word and the
// bytes held must both give the record's size, and a drop point must be a
// number; the result fields sit at the record's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "exchange/drop_records.h"
#include "shell/actions/action.h"

namespace {

std::vector<BYTE> Bytes(const DropParams& p) {
    std::vector<BYTE> b(sizeof p);
    std::memcpy(b.data(), &p, sizeof p);
    return b;
}

// The cases vary one thing at a time around a good record of 158 bytes whose drop point is 2.5, 4.
TEST(DropRecords, ARecordIsTakenOnlyWhenItsLengthAndItsBytesFit) {
    DropParams p{};
    p.length = sizeof p;
    p.dropX = 2.5;
    p.dropY = 4;
    struct Case {
        const char* what;
        WORD length;
        size_t held;
        double x;
        bool taken;
    } cases[] = {
        {"whole", 158, 158, 2.5, true},
        {"more bytes held than it needs", 158, 200, 2.5, true},
        {"held short", 158, 157, 2.5, false},
        {"a length word that is not its size", 30, 158, 2.5, false},
        {"a drop point that is no number", 158, 158, std::numeric_limits<double>::quiet_NaN(), false},
        {"an endless drop point", 158, 158, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.length = c.length;
        p.dropX = c.x;
        std::vector<BYTE> b = Bytes(p);
        // The buffer grows to the held size but does not shrink: for 200 it gains 42 zero bytes,
        // and for 157 it stays at 158 while the reader is told 157.
        b.resize(std::max(b.size(), c.held));
        DropParams out{};
        const ErrorCode e = ReadDropParams(b.data(), c.held, &out);
        EXPECT_EQ(e == 0, c.taken);
        const double x = out.dropX;  // a packed field, read by value
        if (c.taken) EXPECT_EQ(x, 2.5);
        // A refused case leaves its report in the trace, which must not carry over into the next
        // one.
        ClearErrorTrace();
    }
    // A null pointer is refused even when the size given with it fits.
    EXPECT_EQ(ReadDropParams(nullptr, 158, &p), kErrBadRecord);
    ClearErrorTrace();
}

// The twelve bytes start at 158 - 12 = 146 with the picture, followed by the id at 150, merged at
// 152 and second at 156. Reading raw offsets catches a shifted layout that setter and getter would
// agree on.
TEST(DropRecords, TheResultFieldsAreTheRecordsLastTwelveBytes) {
    DropParams p{};
    DropResultFields r{0x11223344, 7, 1, 9};
    SetDropResults(&p, r);
    const BYTE* b = reinterpret_cast<const BYTE*>(&p);
    WORD id = 0, second = 0;
    DWORD merged = 0;
    std::memcpy(&id, b + 150, 2);
    std::memcpy(&merged, b + 152, 4);
    std::memcpy(&second, b + 156, 2);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(merged, 1u);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(DropResultsOf(p).iconPicture, 0x11223344u);

    TextDropParams t{};
    t.length = sizeof t;
    // A negative coordinate shows that the sign survives the copy.
    t.x = -3;
    std::vector<BYTE> bytes(sizeof t);
    std::memcpy(bytes.data(), &t, sizeof t);
    TextDropParams out{};
    EXPECT_EQ(ReadTextDropParams(bytes.data(), bytes.size(), &out), 0);
    const LONG x = out.x;
    EXPECT_EQ(x, -3);
    // The same bytes, with a length word that fits, are refused once only 29 of them count as
    // held.
    EXPECT_NE(ReadTextDropParams(bytes.data(), 29, &out), 0);
    ClearErrorTrace();
}

}  // namespace
