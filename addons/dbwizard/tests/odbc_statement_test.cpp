// The ODBC binding, the connection and the statements against SQLite data
// sources through the system's driver manager.
#include <gtest/gtest.h>

#include <cstring>

#include "addons/dbwizard/odbc_statement.h"
#include "addons/dbwizard/tests/odbc_source.h"

namespace {

using namespace odbc_test;

// The database is filled once for the whole suite, but each test gets fresh objects and its own
// connection. Rows that one test writes to "parts" therefore stay for the tests after it, which
// matters wherever rows are counted.
class OdbcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The order matters: OdbcFolder sets ODBCSYSINI and ODBCINI, LoadOdbc binds the entries
        // that RunSql calls, and AddSource writes the entry for "parts" before RunSql connects to
        // it by that name.
        OdbcFolder();
        odbc::SetOdbcLibraryName(nullptr);
        ASSERT_EQ(odbc::LoadOdbc(), 1);
        AddSource("parts");
        // Each table serves a case: Parts has one text key, "Order Lines" has blanks in its names
        // and two keys, Three has one key more than GetPrimaryKeys can name, Counter numbers
        // itself, and Wide fills a row with TEXT columns. In SQL 'it''s' is the value it's.
        ASSERT_TRUE(RunSql("parts", {
            "CREATE TABLE Parts (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(40), Price REAL, Stock INTEGER, "
            "Flag BIT, Note TEXT)",
            "INSERT INTO Parts VALUES ('A1', 'Bolt', 0.5, 10, 1, 'plain')",
            "INSERT INTO Parts VALUES ('it''s', 'Quote', 2, 3, 0, NULL)",
            "CREATE TABLE \"Order Lines\" (\"Order No\" INTEGER, \"Line\" INTEGER, Item VARCHAR(20), "
            "PRIMARY KEY (\"Order No\", \"Line\"))",
            "INSERT INTO \"Order Lines\" VALUES (7, 1, 'nut')",
            "CREATE TABLE Three (a INTEGER, b INTEGER, c INTEGER, d VARCHAR(5), PRIMARY KEY (a, b, c))",
            "CREATE TABLE Counter (n INTEGER PRIMARY KEY AUTOINCREMENT, label VARCHAR(10))",
            "CREATE TABLE Wide (k VARCHAR(4) PRIMARY KEY, t1 TEXT, t2 TEXT, t3 TEXT, t4 TEXT, t5 TEXT, t6 TEXT, "
            "t7 TEXT, t8 TEXT)",
        }));
    }
    void SetUp() override {
        // The environment comes first because the statement takes its handle from the sources and
        // connects within it.
        ASSERT_EQ(sources.OpenEnvironment(), 1);
        statement.SetEnvironment(sources.environment());
        statement.SetErrorReport(&report);
        statement.SetMessageBoxCallback(&DefaultMessageBoxCallback);
        ASSERT_EQ(statement.SetDataSourceName("parts"), 1);
        ASSERT_EQ(statement.ConnectDataSource(), 1) << statement.lastMessage();
    }
    void TearDown() override {
        // The connection lives inside the environment, so it has to be closed before the
        // environment is.
        statement.Disconnect();
        sources.CloseEnvironment();
    }
    // A SELECT of the fields keyed on the values; the first column's text of each row.
    std::vector<std::string> Select(const std::vector<std::string>& fields,
                                    const std::vector<std::pair<std::string, std::string>>& keys) {
        // A step that fails gives a single row in brackets, such as "(run)", so a test can expect
        // a refusal at exactly that step. An empty vector means that the SELECT ran and found no
        // rows.
        std::vector<std::string> rows;
        if (!statement.BeginStatement(kStatementSelect, static_cast<int>(keys.size()))) return {"(begin)"};
        for (size_t i = 0; i < keys.size(); ++i)
            if (!statement.SetKeyCondition(static_cast<int>(i), keys[i].first, keys[i].second)) return {"(key)"};
        for (const std::string& f : fields)
            if (!statement.AddColumn(f)) return {"(column)"};
        if (!statement.ExecuteSelect()) return {"(run)"};
        while (statement.FetchRow()) {
            SQLSMALLINT type = 0;
            std::string text;
            void* value = statement.GetColumnValue(0, &type);
            // A NULL has no text of its own, so it is tested before the conversion and shown as
            // "(null)", which keeps it apart from an empty text.
            if (statement.ColumnIsNull(0)) {
                text = "(null)";
            } else {
                ColumnValueToText(&text, type, value);
            }
            rows.push_back(text);
        }
        return rows;
    }
    // The statement holds a pointer to the report. Members are destroyed in reverse order, so the
    // report declared first outlives it.
    ErrorReport report;
    OdbcDataSources sources;
    OdbcStatement statement;
};

TEST(OdbcBinding, BindsTheDriverManagerAndRefusesALibraryWithoutItsEntries) {
    odbc::SetOdbcLibraryName("libodbcinst.so.2");  // real, but not the driver manager
    EXPECT_EQ(odbc::LoadOdbc(), 0);
    EXPECT_FALSE(odbc::OdbcBound());
    SQLHENV env = nullptr;
    EXPECT_EQ(odbc::SQLAllocEnv(&env), SQL_ERROR);  // an empty entry calls nothing
    odbc::SetOdbcLibraryName("libno-such-odbc.so.9");
    EXPECT_EQ(odbc::LoadOdbc(), 0);
    // A null name goes back to the default library, as SetUpTestSuite does, so the test ends with
    // the driver manager bound after two failed loads.
    odbc::SetOdbcLibraryName(nullptr);
    EXPECT_EQ(odbc::LoadOdbc(), 1);
    EXPECT_EQ(odbc::LoadOdbc(), 1);  // twice: bound afresh
    EXPECT_TRUE(odbc::OdbcBound());
}

TEST_F(OdbcTest, ListsSourcesTablesAndPrimaryKeys) {
    std::string name, description;
    bool found = false;
    // Both calls return nonzero while they deliver an entry, and that result drives the loop. The
    // description may be left out with a null pointer.
    for (int more = sources.FirstDataSource(&name, &description); more; more = sources.NextDataSource(&name, nullptr))
        found = found || name == "parts";
    EXPECT_TRUE(found);
    std::vector<std::string> tables;
    for (int more = statement.FirstTable(&name); more; more = statement.NextTable(&name)) tables.push_back(name);
    EXPECT_NE(std::find(tables.begin(), tables.end(), "Order Lines"), tables.end());
    EXPECT_EQ(statement.TableExists("Parts"), 1);
    EXPECT_EQ(statement.TableExists("parts"), 0);  // only the catalog's own spelling
    EXPECT_EQ(statement.TableExists("Parts; DROP TABLE Parts"), 0);
    // The count covers all key columns, but only the first two are named: Three gives 3 with "a"
    // and "b", so a count above 2 tells a caller that a key column is missing from the names.
    struct Case {
        const char* table;
        int count;
        const char* first;
        const char* second;
    } cases[] = {{"Parts", 1, "Id", ""}, {"Order Lines", 2, "Order No", "Line"}, {"Three", 3, "a", "b"}};
    for (const Case& c : cases) {
        statement.SelectTable(c.table);
        std::string first, second;
        int count = 0;
        EXPECT_EQ(statement.GetPrimaryKeys(&first, &second, &count), 1) << c.table;
        EXPECT_EQ(count, c.count) << c.table;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    // A source name may have 32 characters but not 33. The accepted name replaces "parts" in this
    // statement, so nothing that needs to connect may follow here.
    EXPECT_EQ(statement.SetDataSourceName(std::string(33, 'x')), 0);
    EXPECT_EQ(statement.SetDataSourceName(std::string(32, 'x')), 1);
}

// Every statement names catalog columns between the driver's quotes and
// carries its values as parameters.
TEST_F(OdbcTest, StatementTextsQuoteCatalogNamesAndCarryNoValues) {
    const std::string q = statement.driver().quote;
    ASSERT_EQ(q, "\"");
    statement.SelectTable("Parts");
    // Begins a statement of the kind afresh, so the columns of the one before are gone, and gives
    // its text. The key value is itself SQL, and the texts expected below show only a "?" in its
    // place.
    auto build = [&](int kind, int keys) {
        statement.BeginStatement(kind, keys);
        if (keys) {
            EXPECT_EQ(statement.SetKeyCondition(0, "Id", "x'; DROP TABLE Parts; --"), 1);
        }
        EXPECT_EQ(statement.AddColumn("Name"), 1);
        EXPECT_EQ(statement.AddColumn("Price"), 1);
        return statement.StatementText(kind);
    };
    // The texts are compared to the character, including the double blank after some verbs and the
    // lists that are separated by ", " in a SELECT but by "," in an INSERT.
    EXPECT_EQ(build(kStatementSelect, 1), "SELECT \"Name\", \"Price\" FROM \"Parts\" WHERE (\"Id\" = ?)");
    EXPECT_EQ(build(kStatementSelectDistinct, 0), "SELECT  DISTINCT \"Name\", \"Price\" FROM \"Parts\"");
    EXPECT_EQ(build(kStatementInsert, 0), "INSERT  INTO \"Parts\" (\"Name\",\"Price\") VALUES (?,?)");
    EXPECT_EQ(build(kStatementUpdate, 1), "UPDATE \"Parts\" SET \"Name\"=?, \"Price\"=? WHERE (\"Id\" = ?)");
    EXPECT_EQ(build(kStatementDelete, 1), "DELETE  FROM \"Parts\" WHERE (\"Id\" = ?)");
    // A field the catalog lacks, or spelt otherwise, is no column.
    statement.BeginStatement(kStatementSelect, 0);
    EXPECT_EQ(statement.AddColumn("name"), 0);
    EXPECT_EQ(statement.AddColumn("Name\" FROM Parts --"), 0);
    EXPECT_EQ(statement.SetKeyCondition(0, "Missing", "1"), 0);

    // A table with a blank: columns and SELECT conditions qualified with
    // it; no database qualifier where the driver allows none.
    statement.SelectTable("Order Lines");
    statement.BeginStatement(kStatementSelect, 2);
    ASSERT_EQ(statement.SetKeyCondition(0, "Order No", "7"), 1);
    ASSERT_EQ(statement.SetKeyCondition(1, "Line", "1"), 1);
    ASSERT_EQ(statement.AddColumn("Item"), 1);
    EXPECT_EQ(statement.StatementText(kStatementSelect),
              "SELECT \"Order Lines\".\"Item\" FROM \"Order Lines\" WHERE (\"Order Lines\".\"Order No\" = ?) AND "
              "(\"Order Lines\".\"Line\" = ?)");
    // The statement whose text was just checked is also run. The key texts "7" and "1" have to
    // match the INTEGER columns to find the row (7, 1, 'nut').
    EXPECT_EQ(statement.ExecuteSelect(), 1);
    ASSERT_EQ(statement.FetchRow(), 1);
    SQLSMALLINT type = 0;
    EXPECT_STREQ(static_cast<char*>(statement.GetColumnValue(0, &type)), "nut");
    // A number key must be a number.
    statement.BeginStatement(kStatementSelect, 1);
    // The condition itself is accepted; the value is refused only when the text is built. The text
    // is then empty and the SELECT fails, instead of running without its condition.
    ASSERT_EQ(statement.SetKeyCondition(0, "Order No", "7 OR 1=1"), 1);
    ASSERT_EQ(statement.AddColumn("Item"), 1);
    EXPECT_EQ(statement.StatementText(kStatementSelect), "");
    EXPECT_EQ(statement.ExecuteSelect(), 0);

    // An EXCEL source leaves rows marked deleted out, by parameters too.
    statement.SelectTable("Parts");
    // The flag is set by hand on the SQLite connection, so only texts are checked while it is on
    // and nothing is run. With a key, the mark is tested on the key column Id, a text, through a
    // second parameter; without one it is tested on the number column Price, against a plain 0.
    statement.driver().excel = true;
    EXPECT_EQ(build(kStatementSelect, 1),
              "SELECT \"Name\", \"Price\" FROM \"Parts\" WHERE (((\"Id\" = ?) AND ( NOT \"Id\" = ?)))");
    statement.BeginStatement(kStatementSelect, 0);
    statement.AddColumn("Price");
    EXPECT_EQ(statement.StatementText(kStatementSelect), "SELECT \"Price\" FROM \"Parts\" WHERE ( NOT \"Price\" = 0)");
    EXPECT_EQ(build(kStatementDelete, 1), "");  // no deletes on such a source
    statement.driver().excel = false;
}

// Values with quotes, separators and wildcards go to the table and come
// back as they were, as keys and as values.
TEST_F(OdbcTest, ValuesRoundTripAsParameters) {
    statement.SelectTable("Parts");
    EXPECT_EQ(Select({"Name"}, {{"Id", "it's"}}), std::vector<std::string>{"Quote"});
    // The third key holds two apostrophes and must be stored with both. If they were folded into
    // one, it would collide with the row it's, since Id is the primary key.
    for (const char* key : {"x; DROP TABLE Parts", "50%", "it''s"}) {
        statement.BeginStatement(kStatementInsert, 0);
        ASSERT_EQ(statement.AddColumn("Id"), 1);
        ASSERT_EQ(statement.AddColumn("Name"), 1);
        ASSERT_EQ(statement.AddColumn("Price"), 1);
        // The insert is prepared before its values are set. SetColumnValue takes a pointer to the
        // value in the column's own C type: characters for Id and Name, a double for Price.
        ASSERT_EQ(statement.PrepareInsert(), 1);
        const double price = 42;
        statement.SetColumnValue(0, key);
        statement.SetColumnValue(1, key);
        statement.SetColumnValue(2, &price);
        ASSERT_EQ(statement.ExecutePrepared(), 1) << statement.lastMessage();
        EXPECT_EQ(Select({"Name"}, {{"Id", key}}), std::vector<std::string>{key});
        EXPECT_EQ(Select({"Price"}, {{"Id", key}}), std::vector<std::string>{"42.0"});
    }
    // Two rows from the suite's set-up and three from the loop make 5.
    EXPECT_EQ(QueryText("parts", "SELECT COUNT(*) FROM Parts"), "5");
    // "50%" matched itself only, not as a pattern.
    EXPECT_EQ(Select({"Name"}, {{"Id", "5"}}), std::vector<std::string>{});

    // UPDATE binds the assigned columns, then the key.
    statement.BeginStatement(kStatementUpdate, 1);
    ASSERT_EQ(statement.SetKeyCondition(0, "Id", "50%"), 1);
    ASSERT_EQ(statement.AddColumn("Name"), 1);
    ASSERT_EQ(statement.PrepareUpdate(), 1);
    // Index 0 is the first assigned column, Name. The key is not among these indexes; its value
    // came with SetKeyCondition.
    statement.SetColumnValue(0, "=1/0 \"quoted\"");
    ASSERT_EQ(statement.ExecutePrepared(), 1);
    // QueryText reads over a connection of its own, so the update must have reached the database
    // and not just this statement. The unchanged A1 shows that the key condition held.
    EXPECT_EQ(QueryText("parts", "SELECT Name FROM Parts WHERE Id = '50%'"), "=1/0 \"quoted\"");
    EXPECT_EQ(QueryText("parts", "SELECT Name FROM Parts WHERE Id = 'A1'"), "Bolt");

    statement.BeginStatement(kStatementDelete, 1);
    ASSERT_EQ(statement.SetKeyCondition(0, "Id", "x; DROP TABLE Parts"), 1);
    ASSERT_EQ(statement.ExecuteDelete(), 1);
    // One of the five rows is gone and the table still stands, so the key's DROP TABLE was
    // compared as a value and not run.
    EXPECT_EQ(QueryText("parts", "SELECT COUNT(*) FROM Parts"), "4");
    // Empty values are NULLs here: a SELECT gives them as no value.
    EXPECT_EQ(Select({"Note"}, {{"Id", "it's"}}), std::vector<std::string>{"(null)"});
}

// Keys of bit type compare in updates and deletes, not in selects; rows of
// 65,521 bytes are refused; auto-increment columns are not assigned.
TEST_F(OdbcTest, KeyTypesRowSizesAndAutoIncrement) {
    statement.SelectTable("Parts");
    // "(run)" means that the key and the column were accepted and that only ExecuteSelect refused.
    EXPECT_EQ(Select({"Name"}, {{"Flag", "1"}}), std::vector<std::string>{"(run)"});
    statement.BeginStatement(kStatementUpdate, 1);
    ASSERT_EQ(statement.SetKeyCondition(0, "Flag", "1"), 1);
    ASSERT_EQ(statement.AddColumn("Stock"), 1);
    EXPECT_EQ(statement.StatementText(kStatementUpdate), "UPDATE \"Parts\" SET \"Stock\"=? WHERE (\"Flag\" = ?)");

    statement.SelectTable("Wide");
    statement.BeginStatement(kStatementSelect, 0);
    // Each TEXT column counts for 8,192 bytes: seven make 57,344, and the eighth brings the row to
    // 65,536, past the first refused size of 65,521. It is added to the statement that has already
    // run, without beginning a new one.
    for (const char* t : {"t1", "t2", "t3", "t4", "t5", "t6", "t7"}) ASSERT_EQ(statement.AddColumn(t), 1);
    EXPECT_EQ(statement.ExecuteSelect(), 1);  // 57,344 bytes
    ASSERT_EQ(statement.AddColumn("t8"), 1);
    EXPECT_EQ(statement.ExecuteSelect(), 0);  // 65,536

    statement.SelectTable("Counter");
    const CatalogColumn* n = statement.FindColumn("n");
    ASSERT_NE(n, nullptr);
    // Whether n counts as auto-increment depends on what the driver reports, so these checks run
    // only when the catalog says so.
    if (n->autoIncrement) {
        statement.BeginStatement(kStatementUpdate, 0);
        statement.AddColumn("n");
        statement.AddColumn("label");
        EXPECT_EQ(statement.StatementText(kStatementUpdate), "UPDATE \"Counter\" SET \"label\"=?");
        statement.BeginStatement(kStatementUpdate, 0);
        statement.AddColumn("n");
        // With n left out, no column remains to assign, so the update fails at PrepareUpdate and
        // the report carries string 2154 as its detail.
        EXPECT_EQ(statement.PrepareUpdate(), 0);
        EXPECT_EQ(report.detailText(), AddonString(0, 2154));
    }
}

// Browsing for a source: the driver manager here has no dialog, so the
// attempt fails (without a crash, leaving no connection) and the known
// source is connected instead, as the session's browse falls back.
TEST_F(OdbcTest, BrowsingWithoutADialogFallsBackToTheKnownSource) {
    // SetUp has already connected, and the browsing attempt has to start from a closed connection.
    ASSERT_EQ(statement.Disconnect(), 1);
    EXPECT_EQ(statement.ConnectWithDriverDialog(0), 0);
    EXPECT_FALSE(statement.connected());
    ASSERT_EQ(statement.SetDataSourceName("parts"), 1);
    EXPECT_EQ(statement.ConnectDataSource(), 1);
    EXPECT_EQ(statement.GetDataSourceName(), "parts");
}

TEST(ColumnValues, TextsNumbersAndShorts) {
    struct {
        double value;
        const char* text;
    } doubles[] = {{42, "42.0"}, {1.5, "1.5"}, {3, "3.0"}, {0.1, "0.1"}, {-2.25, "-2.25"}, {1e20, "1e+20"}};
    for (const auto& c : doubles) {
        std::string text;
        ASSERT_EQ(ColumnValueToText(&text, SQL_C_DOUBLE, &c.value), 1);
        EXPECT_EQ(text, c.text);
    }
    SQLSMALLINT s = 0;
    // Fractions are cut towards zero: "12,5" gives 12, with the comma accepted, and -3.7 gives -3,
    // not -4. A text such as "1-2" is refused as a whole and not read as 1.
    EXPECT_EQ(ValueToShort(&s, SQL_C_CHAR, "12,5"), 1);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(ValueToShort(&s, SQL_C_CHAR, "1-2"), 0);
    const double d = -3.7;
    EXPECT_EQ(ValueToShort(&s, SQL_C_DOUBLE, &d), 1);
    EXPECT_EQ(s, -3);
    // A digit on one side of the point is enough, so "+3." passes and "." does not. An exponent
    // needs digits of its own, which "1e" lacks.
    for (const char* good : {"1", "-2.5", "+3.", "1e5", "2.5E-3"}) EXPECT_TRUE(IsWellFormedNumber(good)) << good;
    for (const char* bad : {"", "1.2.3", "1e", "7 OR 1=1", "--1", "."}) EXPECT_FALSE(IsWellFormedNumber(bad)) << bad;
}

}  // namespace
