// The shape report's tables, sorting, totals, lines, settings and file,
// without a drawing: the rows are written into a table as the gathering
// writes them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addonhost/report/report_output.h"
#include "addonhost/report/report_table.h"
#include "addonhost/report/shape_report.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// Checks the report's stages one at a time: cells go into a ReportTable, and the tests then sort,
// total, format or write that table and compare plain strings. The fixture turns literal rows into
// a table and reads one column back, so a test states its input and its expected order side by
// side. Tables are held by unique_ptr because the number alive at once is limited, and a test that
// kept its tables would use up places later ones need. The error trace is cleared after each test,
// so an expected failure does not carry over.
class ShapeReport : public ::testing::Test {
protected:
    // A module handle already in the control block is kept, and one set here stays for later
    // tests, since nothing puts the old value back.
    void SetUp() override {
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    }
    void TearDown() override { ClearErrorTrace(); }

    // The first row's width becomes the column limit, so no later row may be wider. An empty list
    // still gives a table, with a limit of one column and no rows.
    static std::unique_ptr<ReportTable> Table(const std::vector<std::vector<std::string>>& rows) {
        std::unique_ptr<ReportTable> t;
        EXPECT_EQ(ReportTable::Create(static_cast<int>(rows.empty() ? 1 : rows[0].size()), 0, &t), 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) t->WriteCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        return t;
    }
    static std::vector<std::string> Column(const ReportTable& t, int column) {
        std::vector<std::string> out;
        for (int r = 0; r < t.Rows(); ++r) out.push_back(t.ReadCell(r, column));
        return out;
    }
    // Binary mode keeps "\r\n" as two bytes for the comparison. A file that cannot be opened reads
    // as an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ShapeReport, AtMostEightTablesAndCellsWithinTheColumnLimitKeepEveryByte) {
    std::vector<std::unique_ptr<ReportTable>> tables(kMaxReportTables);
    for (auto& t : tables) ASSERT_EQ(ReportTable::Create(3, 0, &t), 0);
    std::unique_ptr<ReportTable> ninth;
    // The limit counts tables alive at the same time, and the refused call leaves the pointer
    // null.
    EXPECT_EQ(ReportTable::Create(3, 0, &ninth), kErrTooManyTables);
    EXPECT_EQ(ninth, nullptr);
    // Destroying the last table frees its place for the next Create. The first one stays in the
    // vector, so the reference taken below is good.
    tables.pop_back();
    ASSERT_EQ(ReportTable::Create(3, 0, &ninth), 0);

    ReportTable& t = *tables[0];
    EXPECT_EQ(t.WriteCell(0, 3, "x"), -1) << "past the column limit";
    // The literal is split before the "e" because a hex escape takes every hex digit that follows;
    // joined, it would read as \xFFe.
    ASSERT_EQ(t.WriteCell(2, 1, "caf\xFF" "e"), 0);
    EXPECT_EQ(t.Rows(), 3) << "rows skipped over are made empty";
    EXPECT_EQ(t.UsedColumns(), 2);
    EXPECT_EQ(t.ReadCell(2, 1), "caf\xFF" "e") << "a 0xFF byte stays in its cell";
    // The size given includes the terminator: 4 leaves room for the three characters "caf".
    EXPECT_EQ(t.ReadCell(2, 1, 4), "caf");
    EXPECT_EQ(t.ReadCell(1, 0), "");
    t.WriteNumber(0, 0, -42);
    EXPECT_EQ(t.ReadNumber(0, 0), -42);
    // Each cell and its terminator, two a row and one.
    EXPECT_EQ(t.TotalTextSize(), 6u + 3u + 8u + 2u * 3u + 1u);
}

// An empty cell gets no delimiters but its separator stays, so three empty cells give ",,". With
// an empty delimiter nothing is quoted, and the cells "a,b" and "c" come out as "a,b,c".
TEST_F(ShapeReport, LinesDelimitNonEmptyCellsDoublingTheDelimiterInside) {
    struct Case {
        std::vector<std::string> cells;
        const char* separator;
        const char* delimiter;
        const char* line;
    } cases[] = {
        {{"2", "say \"hi\"", ""}, "\t", "\"", "\"2\"\t\"say \"\"hi\"\"\"\t\r\n"},
        {{"a,b", "c"}, ",", "", "a,b,c\r\n"},
        {{"", "", ""}, ",", "'", ",,\r\n"},
        {{"it's"}, ",", "'", "'it''s'\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReportLine(c.cells, c.separator, c.delimiter, c.cells.size()), c.line) << c.line;
}

TEST_F(ShapeReport, AColumnSortsAsNumbersOnlyWhenItsFirstRowIsANumber) {
    const std::vector<ReportColumn> columns = {{kFieldWidth, "Width", kSortAscending}};
    auto numbers = Table({{"12"}, {"2"}, {"10"}, {"-1.5e1"}});
    SortReportTable(numbers.get(), columns);
    EXPECT_EQ(Column(*numbers, 0), (std::vector<std::string>{"-1.5e1", "2", "10", "12"}));
    // "12 in" is no numeric text, so these rows compare as strings: '0' sorts before '2', which
    // puts "10 in" ahead of "12 in", and both come before "2 in".
    auto units = Table({{"12 in"}, {"2 in"}, {"10 in"}});
    SortReportTable(units.get(), columns);
    EXPECT_EQ(Column(*units, 0), (std::vector<std::string>{"10 in", "12 in", "2 in"}));
    const std::vector<ReportColumn> descending = {{kFieldWidth, "Width", kSortDescending}};
    SortReportTable(numbers.get(), descending);
    EXPECT_EQ(Column(*numbers, 0), (std::vector<std::string>{"12", "10", "2", "-1.5e1"}));
}

TEST_F(ShapeReport, IdenticalRowsTotalIntoTheQtyColumnWhateverTheirCase) {
    const std::vector<ReportColumn> columns = {{kFieldQty, "Qty", kSortNone}, {kFieldMaster, "Master", kSortNone}};
    auto t = Table({{"1", "Box"}, {"1", "Circle"}, {"1", "box"}, {"1", "BOX"}});
    // No column has a sort order and the first cells are all "1", so comparing whole rows decides,
    // which brings the three spellings of "box" together before the totals: 1 + 1 + 1 = 3.
    SortReportTable(t.get(), columns);
    TotalIdenticalRows(t.get(), columns);
    ASSERT_EQ(t->Rows(), 2);
    EXPECT_EQ(t->ReadCell(0, 0), "3");
    // Compared without case, as the test does not fix which of the three spellings survives.
    EXPECT_EQ(lstrcmpiA(t->ReadCell(0, 1).c_str(), "box"), 0);
    EXPECT_EQ(t->ReadCell(1, 0), "1");
    EXPECT_EQ(t->ReadCell(1, 1), "Circle");
}

TEST_F(ShapeReport, TheSeparatorSettingIsHexadecimalBytes) {
    EXPECT_EQ(SeparatorSetting("\t"), "0x09");
    EXPECT_EQ(SeparatorSetting(",;"), "0x2c3b");
    struct Case {
        const char* value;
        bool taken;
        const char* separator;
    } cases[] = {{"0x2c", true, ","}, {"0X2C3b", true, ",;"}, {"0x2", false, "\t"}, {"2c", false, "\t"},
                 {"0x2c3b41", false, "\t"}, {"0xzz", false, "\t"}};
    for (const Case& c : cases) {
        // The buffer starts with a tab so that a refused value is seen to leave it unchanged; it
        // holds two separator bytes and the terminator.
        char separator[3] = {'\t', 0, 0};
        EXPECT_EQ(ReadSeparatorSetting(c.value, separator), c.taken) << c.value;
        EXPECT_STREQ(separator, c.separator) << c.value;
    }
}

// A report that cannot be written whole fails with 1711 and leaves the old
// file as it was, with no half file beside it.
TEST_F(ShapeReport, AFailedWriteKeepsTheOldFile) {
    const fs::path folder = fs::path(TestRootDir()) / "failed_report";
    fs::create_directories(folder);
    const fs::path target = folder / "inventory.txt";
    std::ofstream(target, std::ios::binary) << "old report\r\n";
    const std::vector<ReportColumn> columns = {{kFieldName, "Name", kSortNone}};
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 2000; ++i) rows.push_back({std::string(60, 'a' + i % 26)});
    auto t = Table(rows);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;  // the report is about 124 kB
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that the report can return.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ErrorCode e = WriteReportFile(columns, *t, true, target.string().c_str(), "\t", "");
    // The limit is put back before the checks, so that test output and later files are not cut by
    // it. Lowering just the soft limit is what allows raising it again.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(e, kErrReportFile);
    EXPECT_EQ(Read(target), "old report\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary was left";

    ClearErrorTrace();
    // The same call succeeds once the limit is gone, which shows that the limit caused the failure
    // and that an existing target is replaced.
    ASSERT_EQ(WriteReportFile(columns, *t, true, target.string().c_str(), "\t", ""), 0);
    EXPECT_EQ(Read(target), ReportText(columns, *t, true, "\t", ""));
    EXPECT_EQ(Read(target).substr(0, 6), "Name\r\n");
}

}  // namespace
