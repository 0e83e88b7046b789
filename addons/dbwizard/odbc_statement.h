// The database add-on's two ODBC objects, one of each per session: the
// environment with the machine's data sources, and the one connection to
// the chosen data source with its three statement handles, its catalog
// lookups and the statement being built.
//
// Statements carry no outside text: every value, key values included, is a
// bound parameter, and a table or column name is used only when it equals
// byte for byte a name the catalog listed, always between the driver's
// identifier quote characters with inner quotes doubled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/odbc_binding.h"

class OdbcDataSources {
public:
    explicit OdbcDataSources(HMODULE module = 0) : module_(module) {}
    ~OdbcDataSources() { CloseEnvironment(); }
    OdbcDataSources(const OdbcDataSources&) = delete;
    OdbcDataSources& operator=(const OdbcDataSources&) = delete;

    int SetReportCallback(MessageBoxCallback callback);
    int SetErrorReport(ErrorReport* report);
    int SetOwnerWindow(HWND window);
    int OpenEnvironment();
    int CloseEnvironment();
    // The data sources in the driver manager's order; 0 at the end.
    int FirstDataSource(std::string* name, std::string* description);
    int NextDataSource(std::string* name, std::string* description);
    void ReportEnvironmentError();
    SQLHENV environment() const { return environment_; }

private:
    int DataSource(SQLUSMALLINT direction, std::string* name, std::string* description);
    HMODULE module_;
    MessageBoxCallback callback_ = nullptr;
    SQLHENV environment_ = nullptr;
    bool ready_ = false;
    HWND owner_ = 0;
    ErrorReport* report_ = nullptr;
};

// Statement kinds.
constexpr int kStatementSelect = 0, kStatementInsert = 1, kStatementCreate = 2, kStatementUpdate = 3,
              kStatementDelete = 4, kStatementDrop = 5, kStatementSelectDistinct = 6;
constexpr int kMaxColumns = 200, kMaxKeyConditions = 5;
constexpr size_t kRowBufferLimit = 65521;  // a row needs less than this

// One column of a table as the catalog describes it, with its type's details.
struct CatalogColumn {
    std::string name, typeName;
    SQLSMALLINT sqlType = 0;
    SQLINTEGER length = 0;     // the type's precision
    SQLSMALLINT searchable = 0, unsignedAttribute = 0, autoIncrement = 0;
    int position = 0;  // among the table's columns, from 1
};

struct ColumnSlot {
    std::string name;  // the catalog's spelling
    SQLSMALLINT sqlType = 0, cType = 0;
    WORD position = 0, bufferLength = 0, offset = 0;
    SQLLEN indicator = 0;
    SQLSMALLINT searchable = 0, unsignedAttribute = 0, autoIncrement = 0;
};

// What the connection learned of its driver.
struct DriverInfo {
    std::string databaseName, dbmsName, dbmsVersion, driverName, driverOdbcVersion, driverVersion, quote, keywords,
        specialCharacters;
    SQLUSMALLINT maxColumnNameLength = 0, apiConformance = 0, sqlConformance = 0;
    bool readOnly = true, excel = false;
    uint32_t qualifierUsage = 0;
};

class OdbcStatement {
public:
    explicit OdbcStatement(HMODULE module = 0);
    ~OdbcStatement() { Disconnect(); }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    void SetMessageBoxCallback(MessageBoxCallback callback) { callback_ = callback; }
    void SetErrorReport(ErrorReport* report) { report_ = report; }
    void SetEnvironment(SQLHENV environment) { environment_ = environment; }
    int SetOwnerWindow(HWND window);
    int SetDataSourceName(const std::string& name);
    std::string GetDataSourceName() const { return dataSource_; }
    int ConnectDataSource();
    // The driver manager's own dialog, which this platform has none of: the
    // window passed is null and the attempt fails unless the connection
    // string alone names a source.
    int ConnectWithDriverDialog(HWND window);
    int Disconnect();
    bool connected() const { return connected_; }

    int FirstTable(std::string* name);
    int NextTable(std::string* name);
    // Whether the catalog lists a table of exactly that name.
    int TableExists(const std::string& name);
    void SelectTable(const std::string& name) { table_ = name; }
    const std::string& table() const { return table_; }
    int GetPrimaryKeys(std::string* first, std::string* second, int* count);
    void ReportStatementError(SQLHSTMT statement);

    // The columns of a table, from the connection's catalog answers (one
    // catalog walk per table and connection); null when the table is not listed.
    const std::vector<CatalogColumn>* TableColumns(const std::string& table);
    // The column of the current table spelled exactly so, or null.
    const CatalogColumn* FindColumn(const std::string& name);

    // Building and running statements.
    int BeginStatement(int kind, int keyCount);
    int AddColumn(const std::string& field);
    int SetKeyCondition(int index, const std::string& field, const std::string& value);
    int ExecuteSelect();
    int FetchRow();
    int PrepareInsert();
    int PrepareUpdate();
    int ExecutePrepared();
    int ExecuteOnly();
    int ExecuteDelete();
    // The statement text as it would be sent (empty when it cannot be built).
    std::string StatementText(int kind);

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int SetColumnValue(int index, const void* value);
    void* GetColumnValue(int index, SQLSMALLINT* cType);
    SQLSMALLINT GetColumnSqlType(int index) const;
    // Whether the fetched column holds no value.
    bool ColumnIsNull(int index) const;
    const ColumnSlot* column(int index) const;

    DriverInfo& driver() { return driver_; }
    const std::string& lastState() const { return lastState_; }
    const std::string& lastMessage() const { return lastMessage_; }

private:
    struct KeyCondition {
        std::string name;  // the catalog's spelling
        std::string value;
        SQLSMALLINT sqlType = 0, searchable = 0;
        // The bound value and its length.
        double number = 0;
        SQLSMALLINT bit = 0;
        SQLLEN indicator = 0;
    };
    struct TypeKey {
        SQLSMALLINT type;
        std::string name;
        bool operator<(const TypeKey& o) const { return type != o.type ? type < o.type : name < o.name; }
    };
    bool Ok(SQLRETURN rc, SQLHSTMT statement);
    bool LoadTypeInfo(CatalogColumn* column);
    int ConnectTail();
    void ForgetConnection();
    std::string Quoted(const std::string& name) const;
    bool QuotedOk(const std::string& name) const;
    std::string TableReference() const;
    std::string ColumnReference(const ColumnSlot& slot) const;
    std::string Conditions(int kind, bool* ok);
    bool BindConditions(int first);
    bool BindValueParameter(int number, const ColumnSlot& slot);
    bool PrepareText(const std::string& text);
    bool FitRowBuffer();
    bool ReadInfo(SQLUSMALLINT kind, std::string* out, SQLSMALLINT size);

    HMODULE module_;
    MessageBoxCallback callback_ = nullptr;
    ErrorReport* report_ = nullptr;
    HWND owner_ = 0;
    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
    SQLHSTMT main_ = nullptr, catalog_ = nullptr, types_ = nullptr;
    bool connected_ = false, tableListOpen_ = false;
    SQLUSMALLINT functions_[100] = {};
    std::string dataSource_;
    DriverInfo driver_;
    // The statement.
    int kind_ = 0, keyCount_ = 0;
    std::vector<ColumnSlot> columns_;
    KeyCondition keys_[kMaxKeyConditions];
    int keysSet_ = 0;
    std::vector<BYTE> row_;
    size_t rowSize_ = 0;
    std::string table_;
    char tableName_[129] = {};
    SQLLEN tableNameLength_ = 0;
    std::string prepared_;  // the text the main handle holds prepared
    // Catalog answers of this connection.
    std::map<std::string, std::vector<CatalogColumn>> catalog_columns_;
    std::map<std::string, bool> tables_;
    std::map<TypeKey, CatalogColumn> typeInfo_;
    std::string lastState_, lastMessage_;
};

// Value conversions of fetched and typed values.
int ColumnValueToText(std::string* text, SQLSMALLINT cType, const void* value);
int ValueToDouble(double* out, SQLSMALLINT cType, const void* value);
int ValueToShort(SQLSMALLINT* out, SQLSMALLINT cType, const void* value);
// An optional sign, digits, at most one decimal point, an optional exponent.
bool IsWellFormedNumber(const std::string& text);
bool IsTextType(SQLSMALLINT sqlType);      // 1, 12, -1
bool IsDateType(SQLSMALLINT sqlType);      // 9, 10, 11 (and the ODBC 3 codes)
bool IsNumberType(SQLSMALLINT sqlType);    // 2 to 8, -5, -6
