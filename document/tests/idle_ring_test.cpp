#include "document/idle_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string g_log;

// Answers 1 until it has run `runs` times; logs its name and cycle counts.
struct Handler : IdleHandler {
    Handler(char name, int runs) : name(name), runs(runs) {}
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    int RunIdleWork(DWORD cycles) override {
        g_log += name;
        g_log += std::to_string(cycles);
        return --runs > 0;
    }
    char name;
    int runs;
    ULONG refs = 0;
};

class IdleRingTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { RemoveAllIdleHandlers(); }
};

TEST_F(IdleRingTest, AnEmptyRingAnswersZero) { EXPECT_EQ(RunIdleStep(0), 0); }

TEST_F(IdleRingTest, OneHandlerSeesTheCycleCountAndLeavesWhenDone) {
    Handler a('a', 3);
    AddIdleHandler(NewIdleHandlerNode(), &a);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(RunIdleStep(0), 1);
    EXPECT_EQ(RunIdleStep(1), 1);
    EXPECT_EQ(RunIdleStep(2), 0) << "the handler answered 0 and was the only one";
    EXPECT_EQ(g_log, "a0a1a2");
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(RunIdleStep(0), 0);
}

TEST_F(IdleRingTest, ANewHandlerRunsNextAtTheStartOfACycle) {
    Handler a('a', 10), b('b', 10), c('c', 1);
    AddIdleHandler(NewIdleHandlerNode(), &a);
    AddIdleHandler(NewIdleHandlerNode(), &b);
    EXPECT_EQ(RunIdleStep(0), 1);  // b stands after the cycle mark
    EXPECT_EQ(RunIdleStep(1), 1);  // a, then the cursor is back on the mark
    AddIdleHandler(NewIdleHandlerNode(), &c);
    EXPECT_EQ(RunIdleStep(2), 1);  // a full cycle has passed: c runs first
    EXPECT_EQ(RunIdleStep(3), 1);
    EXPECT_EQ(g_log, "b0a0c1b2");
    EXPECT_EQ(c.refs, 0u) << "c answered 0 and left";
    RemoveAllIdleHandlers();
    EXPECT_EQ(a.refs + b.refs, 0u);
    EXPECT_EQ(RunIdleStep(0), 0);
}

}  // namespace
