/*
 * Tests the error trace, the number writer behind its text and the lookup of error messages. The
 * trace is shared by the whole program, so the fixture creates and clears it before each of its
 * tests. Message tests put a fake string loader in the services table and take it out again at the
 * end.
 */
#include "core/base/errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ErrorTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
    }
};

std::string Format(size_t size) {
    // Filled with 'x' so that the text read back ends where FormatErrorTrace put its terminator,
    // not at a zero that was there already.
    std::vector<char> buf(size + 8, 'x');
    FormatErrorTrace(buf.data(), size);
    return std::string(buf.data());
}

TEST_F(ErrorTraceTest, CodeZeroChangesNothing) {
    EXPECT_EQ(ReportError(0, nullptr, 10), 0);
    EXPECT_EQ(ErrorTraceCount(), 0);
    EXPECT_EQ(ReportError(2, nullptr, 10), 2);
    // Code 0 after a failure neither adds an entry nor clears the one kept.
    EXPECT_EQ(ReportError(0, nullptr, 11), 0);
    EXPECT_EQ(ErrorTraceCount(), 1);
}

TEST_F(ErrorTraceTest, KeepsTheFirstHundredFailures) {
    struct Case {
        int reported;
        int kept;
    } cases[] = {{1, 1}, {99, 99}, {100, 100}, {101, 100}, {105, 100}, {300, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        ClearErrorTrace();
        // Codes and lines rise with i, so the checks below tell the first hundred failures from
        // the last hundred: after 300 reports entry 0 must still be 1000 and entry 99 must be
        // 1099.
        for (int i = 0; i < c.reported; ++i)
            EXPECT_EQ(ReportError(static_cast<ErrorCode>(1000 + i), nullptr, static_cast<SHORT>(i + 1)), 1000 + i);
        ASSERT_EQ(ErrorTraceCount(), c.kept);
        for (int i = 0; i < c.kept; ++i) {
            const ErrorTraceEntry* e = ErrorTraceEntryAt(i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->code, 1000 + i);
            EXPECT_EQ(e->line, i + 1);
        }
        EXPECT_EQ(ErrorTraceEntryAt(c.kept), nullptr);
    }
}

// Line -32768 has no positive SHORT, but its magnitude 32768 fits the stored WORD. The source name
// passed in is not kept: the field stays eight blanks.
TEST_F(ErrorTraceTest, EntryHoldsBlankSourceAndPositiveLine) {
    struct Case {
        SHORT line;
        WORD stored;
    } cases[] = {{12, 12}, {-12, 12}, {0, 0}, {32767, 32767}, {-32767, 32767}, {-32768, 32768}};
    for (const Case& c : cases) {
        ClearErrorTrace();
        ReportError(2, "heapsrc", c.line);
        const ErrorTraceEntry* e = ErrorTraceEntryAt(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->line, c.stored) << c.line;
        EXPECT_EQ(std::memcmp(e->source, "        ", 8), 0);
    }
}

TEST_F(ErrorTraceTest, ClearThenOneFailure) {
    // More reports than the trace holds, so the clear is tried from the full state.
    for (int i = 0; i < 120; ++i) ReportError(5, nullptr, 1);
    ClearErrorTrace();
    EXPECT_EQ(ErrorTraceCount(), 0);
    EXPECT_EQ(Format(64), "");
    ReportError(104, nullptr, 77);
    EXPECT_EQ(ErrorTraceCount(), 1);
    EXPECT_EQ(Format(64), " 77 104");
    // A second start-up keeps one trace and empties it.
    CreateErrorTrace();
    EXPECT_EQ(ErrorTraceCount(), 0);
}

TEST_F(ErrorTraceTest, FormatDropsWhatDoesNotFit) {
    ReportError(2, nullptr, 12);
    ReportError(101, nullptr, 40);
    // " 12 2 |  40 101" is 15 characters.
    struct Case {
        size_t size;
        const char* text;
    } cases[] = {
        {64, " 12 2 |  40 101"},
        {16, " 12 2 |  40 101"},
        {15, " 12 2 |  40 "},     // the second code does not fit whole
        {13, " 12 2 |  40 "},
        {12, " 12 2 |  40"},
        {11, " 12 2 |   "},       // "40" needs 2 places of 1; the blank after it fits
        {3, "  "},                 // "12" needs 2 of 1; the blank after it still fits
        {2, " "},
        {1, ""},
    };
    // Size 15 leaves 14 characters besides the terminator: " 12 2 |  40 " takes 12, and "101"
    // needs 3 of the remaining 2, so the whole number is dropped.
    for (const Case& c : cases) EXPECT_EQ(Format(c.size), c.text) << c.size;
}

TEST_F(ErrorTraceTest, FormatOfAFullTrace) {
    for (int i = 0; i < 105; ++i) ReportError(static_cast<ErrorCode>(i + 1), nullptr, static_cast<SHORT>(-(i + 1)));
    std::string text = Format(4096);
    size_t bars = 0;
    for (size_t p = text.find(" | "); p != std::string::npos; p = text.find(" | ", p + 1)) ++bars;
    // A hundred entries have 99 separators between them; reports 101 to 105 left nothing.
    EXPECT_EQ(bars, 99u);
    EXPECT_EQ(text.substr(0, 13), " 1 1 |  2 2 |");
    EXPECT_EQ(text.substr(text.size() - 8), " 100 100");
}

TEST(AppendDecimal, WritesWholeNumbersOnly) {
    struct Case {
        WORD number;
        int room;
        const char* text;
        int roomAfter;
    } cases[] = {
        {0, 5, "0", 4},  {7, 1, "7", 0},  {10, 2, "10", 0}, {10, 1, "", 1},
        {65535, 5, "65535", 0}, {65535, 4, "", 4}, {0, 0, "", 0},
    };
    for (const Case& c : cases) {
        char buf[8] = {};
        int room = c.room;
        // A number that does not fit writes nothing and leaves the room unchanged: 10 with room 1
        // gives "" and 1. The returned end is where the caller puts the terminator.
        char* end = AppendDecimal(c.number, buf, &room);
        *end = '\0';
        EXPECT_STREQ(buf, c.text) << c.number << " in " << c.room;
        EXPECT_EQ(room, c.roomAfter);
    }
}

int g_askedId = 0;
int FakeLoadString(UINT id, char* buffer, int size) {
    g_askedId = static_cast<int>(id);
    if (id != 25002) return 0;
    const char* text = "Out of memory.";
    int n = static_cast<int>(std::strlen(text));
    // Cuts the text to leave a place for the terminator, as LoadString does.
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}

TEST(ErrorMessage, ReadThroughTheRegisteredLoader) {
    // Starts with text in it to show that a failed lookup empties the buffer.
    char buf[32] = "junk";
    RegisterErrorMessageServices(nullptr);
    EXPECT_EQ(LoadErrorMessage(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    static const ErrorMessageServices services = {FakeLoadString};
    RegisterErrorMessageServices(&services);
    EXPECT_EQ(LoadErrorMessage(2, buf, sizeof buf), 14);
    EXPECT_STREQ(buf, "Out of memory.");
    // The string id is the code plus 25000, so code 2 asks for 25002 and code 2100 for 27100.
    EXPECT_EQ(g_askedId, 25002);
    EXPECT_EQ(LoadErrorMessage(2100, buf, sizeof buf), 0);  // internal codes have no text
    EXPECT_EQ(g_askedId, 27100);
    EXPECT_STREQ(buf, "");
    // The registration outlives the test, so the fake loader is removed for whatever runs next.
    RegisterErrorMessageServices(nullptr);
}

}  // namespace
