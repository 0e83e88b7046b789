// Statements: SELECT, SELECT DISTINCT, INSERT, UPDATE and DELETE of the
// current table, built from catalog names and parameter markers only, run
// or prepared with every value bound; and the conversions of column values.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addons/dbwizard/odbc_statement.h"

using namespace odbc;

namespace {
SQLCHAR* Text(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }
const char* const kVerbs[] = {"SELECT ", "INSERT ", "CREATE ", "UPDATE ", "DELETE ", "DROP ", "SELECT "};
bool HasBlank(const std::string& s) { return s.find(' ') != std::string::npos; }
// Accepts letters, digits and underscores without a leading digit: ORDER_1 passes, while 1ORDER
// and "my table" do not. An empty name is refused.
bool PlainIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}
}  // namespace

bool IsTextType(SQLSMALLINT t) { return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR; }
// Covers both sets of ODBC codes for date, time and timestamp: the older 9 to 11 and the newer 91
// to 93.
bool IsDateType(SQLSMALLINT t) {
    return (t >= SQL_DATE && t <= SQL_TIMESTAMP) || (t >= SQL_TYPE_DATE && t <= SQL_TYPE_TIMESTAMP);
}
bool IsNumberType(SQLSMALLINT t) { return (t >= SQL_NUMERIC && t <= SQL_DOUBLE) || t == SQL_BIGINT || t == SQL_TINYINT; }

// Accepts a sign, digits with at most one point, and an exponent with its own sign. In "-12.5e3"
// the loop stops at the e, and the exponent takes the 3 up to the end. "." has no digit, "1e" has
// no exponent digit and "12 " has a character left over, so all three fail.
bool IsWellFormedNumber(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        bool exponent = false;
        for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) exponent = true;
        if (!exponent) return false;
    }
    return i == n;
}

// Puts the name between the driver's quote marks and doubles a mark found inside it, so the name
// can't end early: with a double quote, a"b becomes "a""b". An empty or blank mark is ODBC's way
// of saying that quoting isn't supported; the name then comes back unchanged, which is why callers
// test it with QuotedOk.
std::string OdbcStatement::Quoted(const std::string& name) const {
    const std::string& q = driver_.quote;
    if (q.empty() || q == " ") return name;
    std::string out = q;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, q.size(), q) == 0) out += q;
        out += name[i];
    }
    return out + q;
}

// A driver without a quote character takes only plain names.
bool OdbcStatement::QuotedOk(const std::string& name) const {
    return !(driver_.quote.empty() || driver_.quote == " ") || PlainIdentifier(name);
}

std::string OdbcStatement::TableReference() const {
    // The database name qualifies the table only where the driver allows
    // qualifiers in data statements.
    std::string reference = Quoted(table_);
    // The qualified form also repeats the table name as an alias. For database Sales and table
    // Order Lines it is "Sales"."Order Lines" "Order Lines", and the references from
    // ColumnReference, such as "Order Lines"."Price", resolve to that alias.
    if (HasBlank(table_) && (driver_.qualifierUsage & SQL_QU_DML_STATEMENTS) && !driver_.databaseName.empty())
        reference = Quoted(driver_.databaseName) + "." + Quoted(table_) + " " + Quoted(table_);
    return reference;
}

std::string OdbcStatement::ColumnReference(const ColumnSlot& slot) const {
    // Names the table in front of the column only when the table name has a blank, matching what
    // TableReference and Conditions do.
    return HasBlank(table_) ? Quoted(table_) + "." + Quoted(slot.name) : Quoted(slot.name);
}

// Starts a new statement. It has to come before AddColumn and SetKeyCondition, since it discards
// the columns and key conditions gathered so far. keyCount is the number of keys the statement may
// use at most.
int OdbcStatement::BeginStatement(int kind, int keyCount) {
    if (kind < 0 || kind > kStatementSelectDistinct) return 0;
    kind_ = kind;
    keyCount_ = keyCount;
    keysSet_ = 0;
    if (connected_) {
        columns_.clear();
        // The row layout starts again at offset 0. The buffer itself is kept for reuse.
        rowSize_ = 0;
    }
    return 1;
}

// Gives the column a place in the row buffer, right behind the column before it. A VARCHAR with a
// catalog length of 20 takes 21 bytes at offset 0, and a number after it takes 8 bytes at offset
// 21, making rowSize_ 29. The order of the calls is the order of the columns in the statement.
int OdbcStatement::AddColumn(const std::string& field) {
    if (!connected_ || columns_.size() >= kMaxColumns) return 0;
    const CatalogColumn* c = FindColumn(field);
    if (!c || !QuotedOk(c->name)) return 0;
    ColumnSlot s;
    s.name = c->name;
    s.sqlType = c->sqlType;
    s.searchable = c->searchable, s.unsignedAttribute = c->unsignedAttribute, s.autoIncrement = c->autoIncrement;
    s.position = static_cast<WORD>(c->position);
    size_t length = 0;
    // A length of zero or less is no usable precision, so 255 takes its place.
    const size_t precision = c->length > 0 ? static_cast<size_t>(c->length) : 255;
    switch (c->sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
            // One byte more than the characters, for the terminator.
            s.cType = SQL_C_CHAR, length = precision + 1, s.indicator = SQL_NTS;
            break;
        case SQL_LONGVARBINARY:
            s.cType = SQL_C_CHAR, length = precision, s.indicator = SQL_NTS;
            break;
        case SQL_LONGVARCHAR:
            // Long text gets a fixed buffer whatever its catalog length, which can be far larger
            // than a row buffer could hold.
            s.cType = SQL_C_CHAR, length = 8192, s.indicator = SQL_NTS;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
            s.cType = SQL_C_CHAR, length = precision, s.indicator = static_cast<SQLLEN>(precision);
            break;
        case SQL_BIT:
            s.cType = SQL_C_SHORT, length = 2, s.indicator = 0;
            break;
        default:
            // Dates and times travel as text, and the number types all travel as doubles.
            if (IsDateType(c->sqlType)) s.cType = SQL_C_CHAR, length = 80, s.indicator = SQL_NTS;
            else if (IsNumberType(c->sqlType)) s.cType = SQL_C_DOUBLE, length = 8, s.indicator = 0;
            else return 0;  // a type whose values the add-on cannot hold
    }
    if (length > 0xFFFF) length = 0xFFFF;
    s.bufferLength = static_cast<WORD>(length);
    s.offset = static_cast<WORD>(rowSize_ > 0xFFFF ? 0xFFFF : rowSize_);
    rowSize_ += length;
    // The address of a slot's indicator is handed to ODBC, so slots must not move. The constructor
    // reserves kMaxColumns and the check above stops there, so this never reallocates.
    columns_.push_back(s);
    return 1;
}

int OdbcStatement::SetKeyCondition(int index, const std::string& field, const std::string& value) {
    // Indexes start at 0 and should be filled without gaps, because keysSet_ follows the highest
    // index and not the number of calls.
    if (index < 0 || index >= kMaxKeyConditions || !connected_) return 0;
    const CatalogColumn* c = FindColumn(field);
    if (!c || !QuotedOk(c->name)) return 0;
    KeyCondition& k = keys_[index];
    k.name = c->name;
    // The value is cut to 255 characters.
    k.value = value.substr(0, 255);
    k.sqlType = c->sqlType;
    k.searchable = c->searchable;
    if (index + 1 > keysSet_) keysSet_ = index + 1;
    return 1;
}

// " WHERE " and the key conditions, each with a parameter marker.
std::string OdbcStatement::Conditions(int kind, bool* ok) {
    *ok = true;
    // Uses only keys that are both announced and set: with keyCount 2 and one key set there is one
    // condition. BindConditions computes the same number, and the two must stay in step or markers
    // and parameters no longer match.
    const int count = keysSet_ < keyCount_ ? keysSet_ : keyCount_;
    if (count <= 0) {
        // An EXCEL source can still list rows marked as deleted, so even a SELECT without keys
        // filters them by its first column. Text and dates compare with a marker that
        // BindConditions fills; numbers compare with a literal 0 and need no parameter.
        if (driver_.excel && (kind == kStatementSelect || kind == kStatementSelectDistinct) && !columns_.empty()) {
            const ColumnSlot& first = columns_[0];
            std::string test;
            if (IsTextType(first.sqlType) && first.sqlType != SQL_LONGVARCHAR) test = first.searchable == 1 ? " LIKE ?" : " = ?";
            else if (IsDateType(first.sqlType)) test = first.searchable == 1 ? " LIKE ?" : " = ?";
            else if (IsNumberType(first.sqlType)) test = " = 0";
            if (!test.empty()) return " WHERE ( NOT " + Quoted(first.name) + test + ")";
        }
        return "";
    }
    // UPDATE names its table without an alias and leaves its conditions unqualified.
    const bool qualified = HasBlank(table_) && kind != kStatementUpdate;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const KeyCondition& k = keys_[i];
        std::string op;
        if (IsTextType(k.sqlType) && k.sqlType != SQL_LONGVARCHAR) {
            // The searchable value is ODBC's: 0 can't be used in a condition, 1 only with LIKE, 2
            // with everything but LIKE, 3 with everything. The 0 case leaves op empty, which makes
            // the statement fail below.
            op = k.searchable >= 2 ? " = " : k.searchable == 1 ? " LIKE " : "";
        } else if (IsDateType(k.sqlType)) {
            op = k.searchable >= 2 ? " = " : k.searchable == 1 ? " LIKE " : "";
        } else if (IsNumberType(k.sqlType) || k.sqlType == 0 || k.sqlType < SQL_BIT || k.sqlType > SQL_VARCHAR) {
            // The value is sent as a parameter and not as text in the statement; the check keeps a
            // key such as "12x" from being silently read as 12 when it is bound.
            if (!IsWellFormedNumber(k.value)) *ok = false;
            op = " = ";
        } else if (k.sqlType == SQL_BIT || k.sqlType == SQL_BINARY || k.sqlType == SQL_VARBINARY) {
            // Compared in updates and deletes only, as numbers.
            if (kind == kStatementSelect || kind == kStatementSelectDistinct || !IsWellFormedNumber(k.value))
                *ok = false;
            op = " = ";
        } else {
            *ok = false;  // long texts and long binaries do not compare
        }
        if (op.empty()) *ok = false;
        const std::string name = (qualified ? Quoted(table_) + "." : std::string()) + Quoted(k.name);
        std::string condition = "(" + name + op + "?)";
        // An EXCEL key gets a second test against the deleted mark, as in (("A" = ?) AND ( NOT "A"
        // = ?)). A text or date key thus uses two markers and a number key one, the order in which
        // BindConditions numbers them.
        if (driver_.excel) {
            std::string test;
            if (IsTextType(k.sqlType) || IsDateType(k.sqlType)) test = op + "?";
            else if (IsNumberType(k.sqlType)) test = " = 0";
            condition = "(" + condition + " AND ( NOT " + Quoted(k.name) + test + "))";
        }
        text += (i ? " AND " : "") + condition;
    }
    return " WHERE " + (driver_.excel ? "(" + text + ")" : text);
}

// Builds the statement for the current table, or returns an empty text when it can't be built;
// callers treat that as failure. Marker order is a contract with the binding code: column values
// first, then the conditions.
std::string OdbcStatement::StatementText(int kind) {
    if (columns_.empty() && kind != kStatementDelete) return "";
    if (!TableExists(table_) || !QuotedOk(table_)) return "";
    bool ok = true;
    std::string list;
    switch (kind) {
        case kStatementSelect:
        case kStatementSelectDistinct: {
            for (size_t i = 0; i < columns_.size(); ++i) list += (i ? ", " : "") + ColumnReference(columns_[i]);
            const std::string where = Conditions(kind, &ok);
            if (!ok) return "";
            return std::string("SELECT ") + (kind == kStatementSelectDistinct ? " DISTINCT " : "") + list + " FROM " +
                   TableReference() + where;
        }
        case kStatementInsert: {
            std::string markers;
            for (size_t i = 0; i < columns_.size(); ++i) {
                list += (i ? "," : "") + Quoted(columns_[i].name);
                markers += i ? ",?" : "?";
            }
            return "INSERT  INTO " + Quoted(table_) + " (" + list + ") VALUES (" + markers + ")";
        }
        case kStatementUpdate: {
            for (const ColumnSlot& c : columns_)
                if (!c.autoIncrement) list += (list.empty() ? "" : ", ") + Quoted(c.name) + "=?";
            // With nothing but auto increment columns there is nothing to set.
            if (list.empty()) return "";
            const std::string where = Conditions(kind, &ok);
            if (!ok) return "";
            return "UPDATE " + Quoted(table_) + " SET " + list + where;
        }
        case kStatementDelete: {
            const std::string where = Conditions(kind, &ok);
            // No DELETE is built for an EXCEL source, so ExecuteDelete returns 0 there.
            if (!ok || driver_.excel) return "";
            return "DELETE  FROM " + Quoted(table_) + where;
        }
        default:
            return "";
    }
}

// Growing replaces the whole content with zeros and may move the buffer. The columns must
// therefore be complete before the first value is set or bound, as values would be lost and bound
// addresses would go stale.
bool OdbcStatement::FitRowBuffer() {
    if (rowSize_ >= kRowBufferLimit) return false;
    if (row_.size() < rowSize_) row_.assign(rowSize_, 0);
    return true;
}

bool OdbcStatement::PrepareText(const std::string& text) {
    // Closes a cursor left from the last run and removes its parameters, which point to values of
    // the previous statement. This is needed even when the text is unchanged, and neither call
    // undoes the preparation.
    SQLFreeStmt(main_, SQL_CLOSE);
    SQLFreeStmt(main_, SQL_RESET_PARAMS);
    // The same text stays prepared from one statement to the next.
    if (text == prepared_) return true;
    // Cleared before preparing, so a failure doesn't leave the old text looking prepared.
    prepared_.clear();
    if (!Ok(SQLPrepare(main_, Text(text), SQL_NTS), main_)) return false;
    prepared_ = text;
    return true;
}

// Binds addresses, not values: ODBC reads the row buffer and the indicator when the statement is
// executed. A value set between two executions is therefore used without binding again.
bool OdbcStatement::BindValueParameter(int number, const ColumnSlot& slot) {
    BYTE* buffer = row_.data() + slot.offset;
    SQLULEN size = slot.bufferLength;
    // The declared size leaves out the terminator: a 21-byte buffer is announced as 20 characters.
    if (slot.cType == SQL_C_CHAR && size > 1) --size;
    SQLLEN* indicator = const_cast<SQLLEN*>(&slot.indicator);
    SQLRETURN rc;
    // SQLBindParameter is used from API conformance 2 on; other drivers get the older SQLSetParam
    // with the same values.
    if (driver_.apiConformance >= 2)
        rc = SQLBindParameter(main_, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT, slot.cType, slot.sqlType, size,
                              0, buffer, slot.bufferLength, indicator);
    else
        rc = SQLSetParam(main_, static_cast<SQLUSMALLINT>(number), slot.cType, slot.sqlType, size, 0, buffer, indicator);
    return Ok(rc, main_);
}

// The key values (and an EXCEL source's deleted marks) as parameters from number first on.
bool OdbcStatement::BindConditions(int first) {
    // Static because the driver reads these at SQLExecute, after this method has returned.
    static char deleted[] = "#ROW DELETED#";
    static char empty[] = "";
    static SQLLEN nts = SQL_NTS;
    const int count = keysSet_ < keyCount_ ? keysSet_ : keyCount_;
    int number = first;
    auto bind = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, void* value, SQLLEN* indicator) {
        SQLRETURN rc;
        if (driver_.apiConformance >= 2)
            rc = SQLBindParameter(main_, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT, cType, sqlType, size, 0,
                                  value, 0, indicator);
        else
            rc = SQLSetParam(main_, static_cast<SQLUSMALLINT>(number), cType, sqlType, size, 0, value, indicator);
        // Moves on after each parameter, so a key with two markers takes two numbers.
        ++number;
        return Ok(rc, main_);
    };
    // The counterpart of the branch without keys in Conditions: it binds one parameter exactly
    // where that text has a marker. A number column compares with a literal and falls through to
    // true.
    if (count <= 0) {
        if (driver_.excel && (kind_ == kStatementSelect || kind_ == kStatementSelectDistinct) && !columns_.empty()) {
            const ColumnSlot& f = columns_[0];
            if (IsTextType(f.sqlType) && f.sqlType != SQL_LONGVARCHAR) return bind(SQL_C_CHAR, f.sqlType, 13, deleted, &nts);
            if (IsDateType(f.sqlType)) return bind(SQL_C_CHAR, SQL_VARCHAR, 1, empty, &nts);
        }
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // A reference, since the driver keeps the addresses of this entry's members until
        // execution. A copy would be gone by then.
        KeyCondition& k = keys_[i];
        bool ok;
        if (IsTextType(k.sqlType) || IsDateType(k.sqlType)) {
            k.indicator = SQL_NTS;
            // An empty value is declared with size 1, as a size of 0 is no valid column size.
            // Dates are sent as VARCHAR text.
            ok = bind(SQL_C_CHAR, IsDateType(k.sqlType) ? SQL_VARCHAR : k.sqlType,
                      k.value.empty() ? 1 : k.value.size(), k.value.data(), &k.indicator);
        } else if (k.sqlType == SQL_BIT) {
            // A bit key is sent as a small integer, so "1" becomes 1.
            k.bit = static_cast<SQLSMALLINT>(std::atoi(k.value.c_str()));
            k.indicator = 0;
            ok = bind(SQL_C_SHORT, SQL_SMALLINT, 5, &k.bit, &k.indicator);
        } else {
            k.number = std::strtod(k.value.c_str(), nullptr);
            k.indicator = 0;
            ok = bind(SQL_C_DOUBLE, SQL_DOUBLE, 15, &k.number, &k.indicator);
        }
        if (!ok) return false;
        if (driver_.excel) {
            // The second marker of an EXCEL text or date key. It must follow its key value
            // directly, as in the text from Conditions.
            if (IsTextType(k.sqlType)) ok = bind(SQL_C_CHAR, k.sqlType, 13, deleted, &nts);
            else if (IsDateType(k.sqlType)) ok = bind(SQL_C_CHAR, SQL_VARCHAR, 1, empty, &nts);
            if (!ok) return false;
        }
    }
    return true;
}

int OdbcStatement::ExecuteSelect() {
    if (!connected_ || (kind_ != kStatementSelect && kind_ != kStatementSelectDistinct)) return 0;
    // The row buffer must have its full size before the result columns are bound to addresses in
    // it.
    if (!FitRowBuffer()) return 0;
    const std::string text = StatementText(kind_);
    if (text.empty() || !PrepareText(text) || !BindConditions(1)) return 0;
    if (!Ok(SQLExecute(main_), main_)) return 0;
    // Removes earlier bindings, among them the table name bound by FirstTable and columns of a
    // longer SELECT before this one.
    SQLFreeStmt(main_, SQL_UNBIND);
    for (size_t i = 0; i < columns_.size(); ++i) {
        ColumnSlot& c = columns_[i];
        // The indicator goes into the slot, where FetchRow and ColumnIsNull read it after a fetch.
        if (!Ok(SQLBindCol(main_, static_cast<SQLUSMALLINT>(i + 1), c.cType, row_.data() + c.offset, c.bufferLength,
                           &c.indicator),
                main_))
            return 0;
    }
    return 1;
}

// The end of the rows gives 0 without a report; a failed fetch also gives 0 but reports it.
int OdbcStatement::FetchRow() {
    const SQLRETURN rc = SQLFetch(main_);
    if (rc == SQL_NO_DATA_FOUND) return 0;
    if (!Ok(rc, main_)) return 0;
    for (ColumnSlot& c : columns_) {
        // Only fixed-length CHAR is padded by the database, so "abc" in a CHAR(10) loses its seven
        // blanks here. Blanks at the end of a VARCHAR are data and stay. For a null the driver
        // writes no text, so the buffer is left alone.
        if (c.sqlType != SQL_CHAR || c.indicator == SQL_NULL_DATA) continue;
        char* text = reinterpret_cast<char*>(row_.data() + c.offset);
        size_t n = strnlen(text, c.bufferLength);
        while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    }
    return 1;
}

// Prepares once for many rows: the caller then sets values with SetColumnValue and runs
// ExecuteOnly or ExecutePrepared for each. Auto increment columns are included if they were added,
// unlike in PrepareUpdate.
int OdbcStatement::PrepareInsert() {
    if (!connected_ || kind_ != kStatementInsert || !FitRowBuffer()) return 0;
    const std::string text = StatementText(kStatementInsert);
    if (text.empty() || !PrepareText(text)) return 0;
    // INSERT names its columns: the values go in statement order.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!BindValueParameter(static_cast<int>(i + 1), columns_[i])) return 0;
    return 1;
}

int OdbcStatement::PrepareUpdate() {
    if (!connected_ || kind_ != kStatementUpdate || !FitRowBuffer()) return 0;
    bool any = false;
    // Auto increment columns are left out of the SET list, so at least one other column is needed.
    for (const ColumnSlot& c : columns_) any = any || !c.autoIncrement;
    if (!any) {
        if (report_) report_->SetDetailFromStrings(5, kStrOdbcSourceError, 2154);
        return 0;
    }
    const std::string text = StatementText(kStatementUpdate);
    if (text.empty() || !PrepareText(text)) return 0;
    int number = 1;
    for (const ColumnSlot& c : columns_) {
        // Skips the same columns as StatementText, without using up a number. With three columns,
        // one of them auto increment, the values take 1 and 2 and the conditions start at 3.
        if (c.autoIncrement) continue;
        if (!BindValueParameter(number++, c)) return 0;
    }
    return BindConditions(number) ? 1 : 0;
}

// Runs what is prepared on main_ with the values now in the row buffer, and requests no commit
// itself.
int OdbcStatement::ExecuteOnly() { return connected_ && Ok(SQLExecute(main_), main_) ? 1 : 0; }

int OdbcStatement::ExecutePrepared() {
    if (!ExecuteOnly()) return 0;
    // Commits the whole connection, so work done earlier with ExecuteOnly in the same transaction
    // is committed with it.
    return Ok(SQLTransact(environment_, connection_, SQL_COMMIT), main_) ? 1 : 0;
}

int OdbcStatement::ExecuteDelete() {
    if (!connected_ || kind_ != kStatementDelete) return 0;
    const std::string text = StatementText(kStatementDelete);
    // DELETE has no column values, so its conditions start at parameter 1.
    if (text.empty() || !PrepareText(text) || !BindConditions(1)) return 0;
    return Ok(SQLExecute(main_), main_) ? 1 : 0;
}

const ColumnSlot* OdbcStatement::column(int index) const {
    return index >= 0 && index < static_cast<int>(columns_.size()) ? &columns_[static_cast<size_t>(index)] : nullptr;
}

// Stores a value for the next execution. It may be called before or after preparing, as long as
// the columns are complete.
int OdbcStatement::SetColumnValue(int index, const void* value) {
    if (index < 0 || index >= static_cast<int>(columns_.size()) || !FitRowBuffer()) return 0;
    ColumnSlot& c = columns_[static_cast<size_t>(index)];
    BYTE* buffer = row_.data() + c.offset;
    if (c.cType == SQL_C_CHAR) {
        const char* text = static_cast<const char*>(value);
        const size_t room = c.bufferLength >= 2 ? c.bufferLength - 2u : 0;
        // A null text is stored as an empty string, not as a database null.
        const size_t n = text ? strnlen(text, room) : 0;
        std::memcpy(buffer, text ? text : "", n);
        buffer[n] = 0;
        buffer[c.bufferLength - 1] = 0;
        c.indicator = SQL_NTS;
    } else if (c.cType == SQL_C_SHORT) {
        // The caller must pass two bytes here and eight in the case below. Columns lie without
        // gaps, so the target may be unaligned and is written with memcpy.
        std::memcpy(buffer, value, 2);
        c.indicator = 0;
    } else {
        std::memcpy(buffer, value, 8);
        c.indicator = 0;
    }
    return 1;
}

void* OdbcStatement::GetColumnValue(int index, SQLSMALLINT* cType) {
    const ColumnSlot* c = column(index);
    // Until the row buffer has been sized there is no value to point to. The pointer returned
    // leads into that buffer: the next fetch overwrites it, and numbers there may be unaligned.
    if (!c || row_.size() < rowSize_) return nullptr;
    if (cType) *cType = c->cType;
    return row_.data() + c->offset;
}

SQLSMALLINT OdbcStatement::GetColumnSqlType(int index) const {
    const ColumnSlot* c = column(index);
    return c ? c->sqlType : 0;
}

bool OdbcStatement::ColumnIsNull(int index) const {
    const ColumnSlot* c = column(index);
    // An index out of range counts as null.
    return !c || c->indicator == SQL_NULL_DATA;
}

// --- value conversions -----------------------------------------------------------

int ColumnValueToText(std::string* text, SQLSMALLINT cType, const void* value) {
    if (!text || !value) return 0;
    char buffer[64];
    switch (cType) {
        case SQL_C_CHAR:
            *text = static_cast<const char*>(value);
            return 1;
        case 4: {  // 32-bit integer
            int32_t v;
            std::memcpy(&v, value, 4);
            std::snprintf(buffer, sizeof buffer, "%d", v);
            break;
        }
        case SQL_C_SHORT: {
            int16_t v;
            std::memcpy(&v, value, 2);
            std::snprintf(buffer, sizeof buffer, "%d", v);
            break;
        }
        case 7:  // float
        case SQL_C_DOUBLE: {
            double v;
            if (cType == 7) {
                float f;
                std::memcpy(&f, value, 4);
                v = f;
            } else {
                std::memcpy(&v, value, 8);
            }
            // The shortest text that reads back as the same double.
            for (int digits = 1; digits <= 17; ++digits) {
                // 0.1 is done with one digit and 123 with three; 17 digits are enough for any
                // double. A NaN equals nothing, itself included, so it runs through all the passes
                // and keeps its last text.
                std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
                if (std::strtod(buffer, nullptr) == v) break;
            }
            const size_t n = std::strlen(buffer);
            if (n && (buffer[n - 1] == '.' || buffer[n - 1] == ',' || buffer[n - 1] == ';')) std::strcat(buffer, "0");
            else if (!std::strpbrk(buffer, ".eEn")) std::strcat(buffer, ".0");
            break;
        }
        default:
            return 0;
    }
    *text = buffer;
    return 1;
}

// Text is read as far as it forms a number: "12abc" gives 12 and "abc" gives 0, both with a return
// of 1. Callers who need to tell these apart can test with IsWellFormedNumber first.
int ValueToDouble(double* out, SQLSMALLINT cType, const void* value) {
    if (!out || !value) return 0;
    switch (cType) {
        case SQL_C_CHAR:
            *out = std::strtod(static_cast<const char*>(value), nullptr);
            return 1;
        case 4: {
            int32_t v;
            std::memcpy(&v, value, 4);
            *out = v;
            return 1;
        }
        case SQL_C_SHORT: {
            int16_t v;
            std::memcpy(&v, value, 2);
            *out = v;
            return 1;
        }
        case 7: {
            float v;
            std::memcpy(&v, value, 4);
            *out = v;
            return 1;
        }
        case SQL_C_DOUBLE:
            std::memcpy(out, value, 8);
            return 1;
        default:
            return 0;
    }
}

int ValueToShort(SQLSMALLINT* out, SQLSMALLINT cType, const void* value) {
    if (!out || !value) return 0;
    switch (cType) {
        case SQL_C_CHAR: {
            const char* text = static_cast<const char*>(value);
            // Refuses signs, blanks and letters before converting, so "-3" returns 0 and leaves
            // out untouched. What passes is read up to the first character that isn't a digit:
            // "12.7" gives 12.
            for (const char* p = text; *p; ++p)
                if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.' && *p != ',') return 0;
            *out = static_cast<SQLSMALLINT>(std::atoi(text));
            return 1;
        }
        case 4: {
            // Keeps the low 16 bits, so 65537 becomes 1.
            int32_t v;
            std::memcpy(&v, value, 4);
            *out = static_cast<SQLSMALLINT>(v & 0xFFFF);
            return 1;
        }
        case SQL_C_SHORT:
            std::memcpy(out, value, 2);
            return 1;
        case 7: {
            // Fractions are cut toward zero, not rounded: 2.7 gives 2 and -2.7 gives -2. The
            // double below is treated the same way.
            float v;
            std::memcpy(&v, value, 4);
            *out = static_cast<SQLSMALLINT>(std::trunc(v));
            return 1;
        }
        case SQL_C_DOUBLE: {
            double v;
            std::memcpy(&v, value, 8);
            *out = static_cast<SQLSMALLINT>(std::trunc(v));
            return 1;
        }
        default:
            return 0;
    }
}
