// The ODBC environment and the connection: data sources, connecting and
// disconnecting, the driver's information, tables and primary keys, the
// catalog answers kept per connection, and the reports of ODBC errors.
#include <cstring>

#include "addons/dbwizard/odbc_statement.h"
#include "platform/user/dialogs/message_box.h"

using namespace odbc;

namespace {
constexpr UINT kStrCannotUseDriver = 2129;
SQLCHAR* Text(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }
SQLCHAR* Text(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
// The silent test of a return code. OdbcStatement::Ok counts the same two codes as success but
// also reports diagnostics, so this one is for places where no report is wanted.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// SQLError's diagnostic as the report's detail; false when there is none.
bool Diagnostic(HMODULE module, SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, std::string* state, std::string* message) {
    // A SQLSTATE is five characters, so the sixth byte holds the terminator.
    SQLCHAR sqlState[6] = {};
    SQLCHAR text[257] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // SQLError reads from the most specific handle that is not null: the statement, then the
    // connection, then the environment. Reading a record also removes it, so a diagnostic can be
    // fetched once. When this returns false, state and message keep what they held before.
    if (SQLError(env, dbc, stmt, sqlState, &native, text, 256, &length) != SQL_SUCCESS) return false;
    *state = reinterpret_cast<char*>(sqlState);
    *message = reinterpret_cast<char*>(text);
    (void)module;
    return true;
}
// Fills the first "%s" with the state and the second with the message. With "[%s] %s", "08001" and
// "No server", the first pass gives "[08001", the second adds "] No server", and the empty rest
// follows. Inserted text is not searched again, so a percent sign in a driver's message stays as
// it is. A format with fewer placeholders drops the remaining parts, and a third placeholder is
// left in the text.
std::string DetailText(HMODULE module, const std::string& state, const std::string& message) {
    std::string format = AddonString(module, kStrOdbcErrorFormat);
    std::string out;
    size_t from = 0;
    const std::string* parts[] = {&state, &message};
    int n = 0;
    for (size_t at; (at = format.find("%s", from)) != std::string::npos && n < 2; from = at + 2)
        out += format.substr(from, at - from) + *parts[n++];
    return out + format.substr(from);
}
}  // namespace

// --- OdbcDataSources -------------------------------------------------------

int OdbcDataSources::SetReportCallback(MessageBoxCallback callback) {
    callback_ = callback;
    // A null callback is stored too and switches reporting off. The 0 then says that no callback
    // is set, not that the call was refused.
    return callback ? 1 : 0;
}
int OdbcDataSources::SetErrorReport(ErrorReport* report) {
    // Null is refused here and the earlier report stays in use.
    if (!report) return 0;
    report_ = report;
    return 1;
}
int OdbcDataSources::SetOwnerWindow(HWND window) {
    // Null is stored as well, unlike in OdbcStatement::SetOwnerWindow, which refuses it and keeps
    // the window it had.
    owner_ = window;
    return window ? 1 : 0;
}

void OdbcDataSources::ReportEnvironmentError() {
    std::string state, message;
    if (!Diagnostic(module_, environment_, nullptr, nullptr, &state, &message)) return;
    // Both the callback and the report must be set before a detail is written, although just the
    // report is used here.
    if (callback_ && report_)
        report_->SetDetail(5, AddonString(module_, kStrOdbcSourceError), DetailText(module_, state, message));
}

// Also serves to reopen: an environment already held is freed first. ODBC refuses to free an
// environment that still has connections allocated on it; the old handle then stays in use and the
// call returns 0.
int OdbcDataSources::OpenEnvironment() {
    if (environment_) {
        if (SQLFreeEnv(environment_) != SQL_SUCCESS) {
            ReportEnvironmentError();
            return 0;
        }
        environment_ = nullptr;
        ready_ = false;
    }
    if (SQLAllocEnv(&environment_) != SQL_SUCCESS) {
        // The diagnostic is read through environment_, so the report has to come before the handle
        // is cleared.
        ReportEnvironmentError();
        environment_ = nullptr;
        return 0;
    }
    ready_ = true;
    return 1;
}

// Closing twice is harmless, because no environment counts as closed. Unlike OpenEnvironment, this
// gives up the handle even when freeing it fails, and the 0 tells the caller about that failure.
int OdbcDataSources::CloseEnvironment() {
    if (!environment_) return 1;
    const bool ok = SQLFreeEnv(environment_) == SQL_SUCCESS;
    if (!ok) ReportEnvironmentError();
    environment_ = nullptr;
    ready_ = false;
    return ok ? 1 : 0;
}

// One step through the driver manager's list, whose position is kept in the environment. The
// description may be null when the caller doesn't need it, but the name may not.
int OdbcDataSources::DataSource(SQLUSMALLINT direction, std::string* name, std::string* description) {
    if (!ready_ || !environment_ || !name) return 0;
    // ODBC limits a data source name to 32 characters, so 33 bytes hold the longest one with its
    // terminator. SetDataSourceName applies the same limit.
    SQLCHAR source[33] = {}, text[512] = {};
    SQLSMALLINT sourceLength = 0, textLength = 0;
    // The end of the list is SQL_NO_DATA_FOUND and takes this branch too, so a 0 from
    // NextDataSource means either the end or a failure.
    if (SQLDataSources(environment_, direction, source, 33, &sourceLength, text, 512, &textLength) != SQL_SUCCESS) {
        ReportEnvironmentError();
        return 0;
    }
    *name = reinterpret_cast<char*>(source);
    if (description) *description = reinterpret_cast<char*>(text);
    return 1;
}
int OdbcDataSources::FirstDataSource(std::string* name, std::string* description) {
    // Starts the list again from the top, whatever position earlier calls had reached.
    return DataSource(SQL_FETCH_FIRST, name, description);
}
int OdbcDataSources::NextDataSource(std::string* name, std::string* description) {
    return DataSource(SQL_FETCH_NEXT, name, description);
}

// --- OdbcStatement: the connection ----------------------------------------------

OdbcStatement::OdbcStatement(HMODULE module) : module_(module) { columns_.reserve(kMaxColumns); }

int OdbcStatement::SetOwnerWindow(HWND window) {
    if (!window) return 0;
    owner_ = window;
    return 1;
}

int OdbcStatement::SetDataSourceName(const std::string& name) {
    // A refused name leaves the earlier one in place. 32 characters pass, 33 do not.
    if (name.empty() || name.size() > 32) return 0;
    dataSource_ = name;
    return 1;
}

// With a null statement the diagnostic comes from the connection. The last state and message are
// kept even when no callback or report is set; if the driver has no diagnostic, the previous ones
// remain.
void OdbcStatement::ReportStatementError(SQLHSTMT statement) {
    if (!environment_ || !connection_) return;
    std::string state, message;
    if (!Diagnostic(module_, environment_, connection_, statement, &state, &message)) return;
    lastState_ = state;
    lastMessage_ = message;
    if (callback_ && report_)
        report_->SetDetail(5, AddonString(module_, kStrOdbcSourceError), DetailText(module_, state, message));
}

// Three outcomes: plain success is true without a report, success with information is true after a
// report, and the rest is false after a report. SQL_NO_DATA_FOUND belongs to the last group, so
// fetching code that wants to treat the end of the rows quietly must test for it before calling
// this.
bool OdbcStatement::Ok(SQLRETURN rc, SQLHSTMT statement) {
    if (rc == SQL_SUCCESS) return true;
    // Success with information is success; its diagnostic stays as the detail.
    ReportStatementError(statement);
    return rc == SQL_SUCCESS_WITH_INFO;
}

bool OdbcStatement::ReadInfo(SQLUSMALLINT kind, std::string* out, SQLSMALLINT size) {
    // The buffer is zeroed and one byte longer than the size given to the driver, so the text ends
    // within it even if the driver fills the whole size. An answer cut to fit comes back as
    // success with information and is accepted.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetInfo(connection_, kind, buffer.data(), size, &length), nullptr)) return false;
    *out = buffer.data();
    return true;
}

void OdbcStatement::ForgetConnection() {
    // ODBC frees a connection handle only after it has been disconnected, so callers that did
    // connect must call SQLDisconnect first.
    if (connection_) SQLFreeConnect(connection_);
    connection_ = nullptr;
}

int OdbcStatement::ConnectDataSource() {
    // Connecting again needs a Disconnect first, which also clears the data source name, so the
    // name has to be set anew.
    if (dataSource_.empty() || !environment_ || connected_) return 0;
    if (!Succeeded(SQLAllocConnect(environment_, &connection_))) {
        connection_ = nullptr;
        return 0;
    }
    const std::string none;
    const SQLRETURN rc = SQLConnect(connection_, Text(dataSource_), SQL_NTS, Text(none), SQL_NTS, Text(none), SQL_NTS);
    // The function table is asked for only if the connection was made. It fills functions_, which
    // is indexed by the API number of a function.
    if (!Ok(rc, nullptr) || !Ok(SQLGetFunctions(connection_, SQL_API_ALL_FUNCTIONS, functions_), nullptr)) {
        // Tells the two failures apart: if SQLConnect itself failed there is nothing to
        // disconnect, while after a failed SQLGetFunctions the connection is open.
        if (Succeeded(rc)) SQLDisconnect(connection_);
        ForgetConnection();
        return 0;
    }
    // Functions a driver must offer to be used at all. Optional ones are tested where they are
    // needed, as GetPrimaryKeys does for SQLPrimaryKeys.
    for (SQLUSMALLINT f : {SQL_API_SQLGETINFO, SQL_API_SQLTABLES, SQL_API_SQLGETTYPEINFO, SQL_API_SQLSTATISTICS,
                           SQL_API_SQLCOLUMNS})
        if (!functions_[f]) {
            // A missing function is no ODBC error and leaves no diagnostic to read, so the
            // callback gets its message directly.
            if (callback_)
                callback_(owner_, MB_ICONSTOP, AddonString(module_, kStrOdbcSourceError).c_str(),
                          AddonString(module_, kStrCannotUseDriver).c_str());
            SQLDisconnect(connection_);
            ForgetConnection();
            return 0;
        }
    return ConnectTail();
}

int OdbcStatement::ConnectWithDriverDialog(HWND window) {
    (void)window;
    if (!environment_ || connected_) return 0;
    if (!Succeeded(SQLAllocConnect(environment_, &connection_))) {
        connection_ = nullptr;
        return 0;
    }
    SQLCHAR out[256] = {};
    SQLSMALLINT outLength = 0;
    // The driver manager here has no dialog and takes a window as its own
    // prompt record: none is passed.
    const SQLRETURN rc = SQLDriverConnect(connection_, nullptr, Text(""), SQL_NTS, out, 3, &outLength,
                                          SQL_DRIVER_COMPLETE);
    if (!Ok(rc, nullptr)) {
        ForgetConnection();
        return 0;
    }
    bool ok = Ok(SQLGetFunctions(connection_, SQL_API_ALL_FUNCTIONS, functions_), nullptr);
    // The functions ConnectDataSource insists on as well. The check reads functions_ only while ok
    // holds, thus not after a failed SQLGetFunctions.
    for (SQLUSMALLINT f : {SQL_API_SQLGETINFO, SQL_API_SQLTABLES, SQL_API_SQLGETTYPEINFO, SQL_API_SQLSTATISTICS,
                           SQL_API_SQLCOLUMNS})
        ok = ok && functions_[f];
    std::string name;
    // The data source wasn't named by the caller here, so the name is read back from the
    // connection. SetDataSourceName refuses an empty one, and the connection is then given up.
    ok = ok && ReadInfo(SQL_DATA_SOURCE_NAME, &name, 33) && SetDataSourceName(name);
    if (!ok) {
        SQLDisconnect(connection_);
        ForgetConnection();
        return 0;
    }
    return ConnectTail();
}

// The second half of both ways to connect. It expects connection_ to be open, and on failure it
// drops the statements, disconnects and frees the handle, so its callers have nothing left to
// undo.
int OdbcStatement::ConnectTail() {
    // Three statements, so that catalog questions don't disturb a running one: main_ runs the data
    // statements and the table list, catalog_ reads columns, and types_ serves type information,
    // table checks and primary keys.
    SQLHSTMT* handles[] = {&main_, &catalog_, &types_};
    for (SQLHSTMT* h : handles) {
        if (!Ok(SQLAllocStmt(connection_, h), nullptr)) {
            *h = nullptr;
            // Drops just the handles made so far. This relies on the three being null before
            // ConnectTail runs.
            for (SQLHSTMT* made : handles)
                if (*made) SQLFreeStmt(*made, SQL_DROP), *made = nullptr;
            SQLDisconnect(connection_);
            ForgetConnection();
            return 0;
        }
    }
    DriverInfo d;
    SQLSMALLINT length = 0;
    std::string readOnly;
    // The chain stops at the first answer that fails, and the connection is then refused. The ODBC
    // version, the keywords and the special characters are asked for only when the driver reports
    // API conformance 2 or higher; below that they stay at their defaults.
    bool ok = Ok(SQLGetInfo(connection_, SQL_ODBC_API_CONFORMANCE, &d.apiConformance, 2, &length), nullptr) &&
              Ok(SQLGetInfo(connection_, SQL_MAX_COLUMN_NAME_LEN, &d.maxColumnNameLength, 2, &length), nullptr) &&
              ReadInfo(SQL_DATA_SOURCE_READ_ONLY, &readOnly, 256) && ReadInfo(SQL_DATABASE_NAME, &d.databaseName, 257) &&
              ReadInfo(SQL_DBMS_NAME, &d.dbmsName, 257) && ReadInfo(SQL_DBMS_VER, &d.dbmsVersion, 65) &&
              ReadInfo(SQL_DRIVER_NAME, &d.driverName, 65) &&
              (d.apiConformance <= 1 || ReadInfo(SQL_DRIVER_ODBC_VER, &d.driverOdbcVersion, 65)) &&
              ReadInfo(SQL_DRIVER_VER, &d.driverVersion, 65) && ReadInfo(SQL_IDENTIFIER_QUOTE_CHAR, &d.quote, 4) &&
              (d.apiConformance <= 1 || ReadInfo(SQL_KEYWORDS, &d.keywords, 1024)) &&
              Ok(SQLGetInfo(connection_, SQL_ODBC_SQL_CONFORMANCE, &d.sqlConformance, 2, &length), nullptr) &&
              (d.apiConformance <= 1 || ReadInfo(SQL_SPECIAL_CHARACTERS, &d.specialCharacters, 257));
    if (!ok) {
        for (SQLHSTMT* h : handles) SQLFreeStmt(*h, SQL_DROP), *h = nullptr;
        SQLDisconnect(connection_);
        ForgetConnection();
        return 0;
    }
    // Whether a database name may qualify a table in data statements.
    uint32_t usage = 0;
    // An optional answer: a failure isn't reported and doesn't end the connection, it leaves the
    // default usage in place.
    if (SQLGetInfo(connection_, SQL_QUALIFIER_USAGE, &usage, 4, &length) == SQL_SUCCESS) d.qualifierUsage = usage;
    // Only a plain "N" or "n" means writable. An empty or unexpected answer counts as read only.
    d.readOnly = !(readOnly.size() == 1 && (readOnly[0] == 'N' || readOnly[0] == 'n'));
    d.excel = strcasecmp(d.dbmsName.c_str(), "EXCEL") == 0;
    driver_ = d;
    connected_ = true;
    // What was learned from an earlier connection doesn't hold for this one, so every cached
    // answer is dropped, the prepared text included.
    tableListOpen_ = false;
    columns_.clear();
    prepared_.clear();
    catalog_columns_.clear();
    tables_.clear();
    typeInfo_.clear();
    return 1;
}

int OdbcStatement::Disconnect() {
    row_.clear();
    row_.shrink_to_fit();
    if (!connection_) {
        connected_ = false;
        return 1;
    }
    // Each dropped handle becomes null, so after a failure a repeated call goes on with the first
    // handle still open. Until the end is reached, connected_ stays true.
    for (SQLHSTMT* h : {&main_, &catalog_, &types_}) {
        if (*h && SQLFreeStmt(*h, SQL_DROP) != SQL_SUCCESS) {
            ReportStatementError(*h);
            return 0;
        }
        *h = nullptr;
    }
    if (SQLDisconnect(connection_) != SQL_SUCCESS) {
        ReportStatementError(nullptr);
        return 0;
    }
    const bool freed = SQLFreeConnect(connection_) == SQL_SUCCESS;
    connection_ = nullptr;
    if (!freed) return 0;
    dataSource_.clear();
    connected_ = tableListOpen_ = false;
    columns_.clear();
    prepared_.clear();
    catalog_columns_.clear();
    tables_.clear();
    typeInfo_.clear();
    return 1;
}

int OdbcStatement::FirstTable(std::string* name) {
    if (!connected_ || !environment_ || !connection_ || !name) return 0;
    name->clear();
    tableNameLength_ = SQL_NTS;
    SQLFreeStmt(main_, SQL_CLOSE);
    // SQLTables replaces whatever was prepared on main_. Without forgetting the text, PrepareText
    // would take an equal statement for still prepared.
    prepared_.clear();
    if (!Ok(SQLTables(main_, nullptr, 0, nullptr, 0, Text("%"), SQL_NTS, Text("TABLE"), SQL_NTS), main_)) return 0;
    // Column 3 of the SQLTables result is the table name. It is bound to a member because
    // NextTable goes on fetching into it after this method has returned.
    if (SQLBindCol(main_, 3, SQL_C_CHAR, tableName_, 128, &tableNameLength_) != SQL_SUCCESS) return 0;
    tableListOpen_ = true;
    return NextTable(name);
}

int OdbcStatement::NextTable(std::string* name) {
    if (!tableListOpen_ || !name) return 0;
    const SQLRETURN rc = SQLFetch(main_);
    // The end of the list gives 0 without a report, a failed fetch gives 0 with one.
    if (rc == SQL_NO_DATA_FOUND) return 0;
    if (!Ok(rc, main_)) return 0;
    *name = tableName_;
    return 1;
}

int OdbcStatement::TableExists(const std::string& name) {
    if (name.empty() || !connected_) return 0;
    // Both answers are remembered, a no as well as a yes, until connecting or disconnecting clears
    // them.
    if (auto known = tables_.find(name); known != tables_.end()) return known->second ? 1 : 0;
    SQLFreeStmt(types_, SQL_CLOSE);
    bool found = false;
    // In the name pattern an underscore stands for any one character, so asking for ORDER_1 may
    // also list ORDERS1.
    if (Ok(SQLTables(types_, nullptr, 0, nullptr, 0, Text(name), SQL_NTS, Text("TABLE"), SQL_NTS), types_)) {
        char listed[129] = {};
        SQLLEN length = 0;
        if (SQLBindCol(types_, 3, SQL_C_CHAR, listed, 128, &length) == SQL_SUCCESS) {
            // The pattern may match other spellings: only the exact name counts.
            for (SQLRETURN rc; !found && Succeeded(rc = SQLFetch(types_));) found = name == listed;
        }
        SQLFreeStmt(types_, SQL_CLOSE);
        // types_ is shared and keeps its bindings after the cursor is closed. Left bound, a later
        // fetch would write into the local buffer of a call that has ended.
        SQLFreeStmt(types_, SQL_UNBIND);
    }
    tables_[name] = found;
    return found ? 1 : 0;
}

// Gives the names of at most two key columns. The count tells the rest: 1 or 2 is exact, 3 means
// more than two. A table without a primary key returns 0 with the count at 0.
int OdbcStatement::GetPrimaryKeys(std::string* first, std::string* second, int* count) {
    if (!first || !second || !count || !connected_ || !functions_[SQL_API_SQLPRIMARYKEYS]) return 0;
    *count = 0;
    first->clear();
    second->clear();
    if (!TableExists(table_)) return 0;
    SQLFreeStmt(types_, SQL_CLOSE);
    if (!Ok(SQLPrimaryKeys(types_, nullptr, 0, nullptr, 0, Text(table_), SQL_NTS), types_)) return 0;
    char name[129] = {};
    SQLLEN length = 0;
    int result = 0;
    // Column 4 of the SQLPrimaryKeys result is the column name.
    if (SQLBindCol(types_, 4, SQL_C_CHAR, name, 128, &length) == SQL_SUCCESS) {
        SQLRETURN rc = SQLFetch(types_);
        if (Ok(rc, types_) && rc != SQL_NO_DATA_FOUND) {
            *first = name, *count = 1, result = 1;
            // Fetches into the same buffer, which is why the first name had to be copied out
            // beforehand.
            rc = SQLFetch(types_);
            if (rc == SQL_ERROR) {
                ReportStatementError(types_);
                result = 0;
            } else if (Succeeded(rc)) {
                *second = name, *count = 2;
                // Looks just for a further row; its name isn't handed out.
                if (Succeeded(SQLFetch(types_))) *count = 3;
            }
        } else if (rc == SQL_NO_DATA_FOUND) {
            ReportStatementError(types_);
        }
    }
    SQLFreeStmt(types_, SQL_CLOSE);
    SQLFreeStmt(types_, SQL_UNBIND);
    return result;
}

// --- catalog answers -------------------------------------------------------------

bool OdbcStatement::LoadTypeInfo(CatalogColumn* column) {
    // The type's row: the one whose name equals the column's type name cut
    // at "(", without case; else the driver's first row for the type.
    std::string wanted = column->typeName.substr(0, column->typeName.find('('));
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    // The key joins the type code and the trimmed name: "decimal (10)" is cut to "decimal " and
    // then to "decimal", so columns that differ only in their declared size share one entry.
    const TypeKey key{column->sqlType, wanted};
    if (auto known = typeInfo_.find(key); known != typeInfo_.end()) {
        const CatalogColumn& t = known->second;
        column->length = t.length, column->searchable = t.searchable;
        column->unsignedAttribute = t.unsignedAttribute, column->autoIncrement = t.autoIncrement;
        return true;
    }
    SQLFreeStmt(types_, SQL_CLOSE);
    if (!Ok(SQLGetTypeInfo(types_, column->sqlType), types_)) return false;
    char typeName[257] = {};
    SQLINTEGER precision = 0;
    SQLSMALLINT searchable = 0, unsignedAttribute = 0, autoIncrement = 0;
    SQLLEN l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
    // The SQLGetTypeInfo columns are bound by number: 1 type name, 3 precision, 9 searchable, 10
    // unsigned, 12 auto increment.
    SQLBindCol(types_, 1, SQL_C_CHAR, typeName, 256, &l1);
    SQLBindCol(types_, 3, 4 /* SQL_C_LONG */, &precision, 4, &l2);
    SQLBindCol(types_, 9, SQL_C_SHORT, &searchable, 2, &l3);
    SQLBindCol(types_, 10, SQL_C_SHORT, &unsignedAttribute, 2, &l4);
    SQLBindCol(types_, 12, SQL_C_SHORT, &autoIncrement, 2, &l5);
    bool found = false, first = true;
    CatalogColumn chosen;
    for (SQLRETURN rc; Succeeded(rc = SQLFetch(types_));) {
        // For a null the driver sets only the indicator and leaves the variable alone, so the
        // value of the row before would otherwise carry over.
        if (l4 == SQL_NULL_DATA) unsignedAttribute = 0;
        if (l5 == SQL_NULL_DATA) autoIncrement = 0;
        const bool match = strcasecmp(typeName, wanted.c_str()) == 0;
        // The first row is taken as a fallback and is overwritten if a row with the right name
        // follows.
        if (match || first) {
            chosen.length = precision, chosen.searchable = searchable;
            chosen.unsignedAttribute = unsignedAttribute, chosen.autoIncrement = autoIncrement;
            found = true;
        }
        first = false;
        if (match) break;
    }
    SQLFreeStmt(types_, SQL_CLOSE);
    SQLFreeStmt(types_, SQL_UNBIND);
    if (!found) {
        ReportStatementError(types_);
        return false;
    }
    typeInfo_[key] = chosen;
    column->length = chosen.length, column->searchable = chosen.searchable;
    column->unsignedAttribute = chosen.unsignedAttribute, column->autoIncrement = chosen.autoIncrement;
    return true;
}

// Answers from the cache when it can. The pointer leads into that cache and must not be kept
// across connecting or disconnecting, which empty it.
const std::vector<CatalogColumn>* OdbcStatement::TableColumns(const std::string& table) {
    if (!connected_ || !TableExists(table)) return nullptr;
    if (auto known = catalog_columns_.find(table); known != catalog_columns_.end()) return &known->second;
    SQLFreeStmt(catalog_, SQL_CLOSE);
    if (!Ok(SQLColumns(catalog_, nullptr, 0, nullptr, 0, Text(table), SQL_NTS, Text("%"), SQL_NTS), catalog_))
        return nullptr;
    char name[129] = {}, typeName[129] = {};
    SQLSMALLINT dataType = 0;
    SQLINTEGER length = 0;
    SQLLEN l1 = 0, l2 = 0, l3 = 0, l4 = 0;
    // The SQLColumns columns by number: 4 column name, 5 type code, 6 type name, 8 length.
    SQLBindCol(catalog_, 4, SQL_C_CHAR, name, 128, &l1);
    SQLBindCol(catalog_, 5, SQL_C_SHORT, &dataType, 2, &l2);
    SQLBindCol(catalog_, 6, SQL_C_CHAR, typeName, 128, &l3);
    SQLBindCol(catalog_, 8, 4 /* SQL_C_LONG */, &length, 4, &l4);
    std::vector<CatalogColumn> columns;
    for (SQLRETURN rc; Succeeded(rc = SQLFetch(catalog_));) {
        CatalogColumn c;
        c.name = name, c.typeName = typeName, c.sqlType = dataType;
        // Positions count from 1 in the order the driver lists the columns.
        c.position = static_cast<int>(columns.size()) + 1;
        columns.push_back(c);
    }
    SQLFreeStmt(catalog_, SQL_CLOSE);
    SQLFreeStmt(catalog_, SQL_UNBIND);
    // The list is cached only once every column has its type information. If one fails, nothing is
    // stored and the next call asks the driver again.
    for (CatalogColumn& c : columns)
        if (!LoadTypeInfo(&c)) return nullptr;
    return &(catalog_columns_[table] = std::move(columns));
}

// Searches the current table and compares the exact spelling, case included. The result points
// into the cached list.
const CatalogColumn* OdbcStatement::FindColumn(const std::string& name) {
    const std::vector<CatalogColumn>* columns = TableColumns(table_);
    if (!columns) return nullptr;
    for (const CatalogColumn& c : *columns)
        if (c.name == name) return &c;
    return nullptr;
}
