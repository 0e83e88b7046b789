// The ODBC driver manager, bound at run time: the add-on library loads
// without it, and a run on a system without it reports that ODBC is
// missing. The 26 entry points are looked up by name in the driver
// manager's shared object (their ordinals are the ODBC function numbers,
// kept beside each entry); a wrapper whose entry is not bound answers
// SQL_ERROR without calling anything.
#pragma once

#include <cstdint>

// The ODBC types as the 64-bit driver manager passes them.
using SQLHANDLE = void*;
using SQLHENV = void*;
using SQLHDBC = void*;
using SQLHSTMT = void*;
using SQLHWND = void*;
using SQLRETURN = int16_t;
using SQLSMALLINT = int16_t;
using SQLUSMALLINT = uint16_t;
using SQLINTEGER = int32_t;
using SQLLEN = int64_t;
using SQLULEN = uint64_t;
using SQLCHAR = unsigned char;
using SQLPOINTER = void*;

constexpr SQLRETURN SQL_SUCCESS = 0;
constexpr SQLRETURN SQL_SUCCESS_WITH_INFO = 1;
constexpr SQLRETURN SQL_NO_DATA_FOUND = 100;
constexpr SQLRETURN SQL_ERROR = -1;
constexpr SQLRETURN SQL_INVALID_HANDLE = -2;
constexpr SQLINTEGER SQL_NTS = -3;
constexpr SQLLEN SQL_NULL_DATA = -1;

// C types of buffers, SQL data types (the ODBC 2 codes the add-on uses).
constexpr SQLSMALLINT SQL_C_CHAR = 1, SQL_C_SHORT = 5, SQL_C_DOUBLE = 8;
constexpr SQLSMALLINT SQL_CHAR = 1, SQL_NUMERIC = 2, SQL_DECIMAL = 3, SQL_INTEGER = 4, SQL_SMALLINT = 5,
                      SQL_FLOAT = 6, SQL_REAL = 7, SQL_DOUBLE = 8, SQL_DATE = 9, SQL_TIME = 10, SQL_TIMESTAMP = 11,
                      SQL_VARCHAR = 12, SQL_LONGVARCHAR = -1, SQL_BINARY = -2, SQL_VARBINARY = -3,
                      SQL_LONGVARBINARY = -4, SQL_BIGINT = -5, SQL_TINYINT = -6, SQL_BIT = -7;
// ODBC 3 drivers may answer these for dates and times.
constexpr SQLSMALLINT SQL_TYPE_DATE = 91, SQL_TYPE_TIME = 92, SQL_TYPE_TIMESTAMP = 93;

constexpr SQLUSMALLINT SQL_FETCH_NEXT = 1, SQL_FETCH_FIRST = 2;
constexpr SQLUSMALLINT SQL_CLOSE = 0, SQL_DROP = 1, SQL_UNBIND = 2, SQL_RESET_PARAMS = 3;
constexpr SQLUSMALLINT SQL_COMMIT = 0;
constexpr SQLUSMALLINT SQL_DRIVER_NOPROMPT = 0, SQL_DRIVER_COMPLETE = 1;
constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;
constexpr SQLUSMALLINT SQL_API_ALL_FUNCTIONS = 0;
constexpr SQLUSMALLINT SQL_API_SQLCOLUMNS = 40, SQL_API_SQLGETINFO = 45, SQL_API_SQLGETTYPEINFO = 47,
                       SQL_API_SQLSTATISTICS = 53, SQL_API_SQLTABLES = 54, SQL_API_SQLPRIMARYKEYS = 65;

// SQLGetInfo kinds.
constexpr SQLUSMALLINT SQL_DATA_SOURCE_NAME = 2, SQL_DRIVER_NAME = 6, SQL_DRIVER_VER = 7,
                       SQL_ODBC_API_CONFORMANCE = 9, SQL_ODBC_SQL_CONFORMANCE = 15, SQL_DATABASE_NAME = 16,
                       SQL_DBMS_NAME = 17, SQL_DBMS_VER = 18, SQL_DATA_SOURCE_READ_ONLY = 25,
                       SQL_IDENTIFIER_QUOTE_CHAR = 29, SQL_MAX_COLUMN_NAME_LEN = 30, SQL_DRIVER_ODBC_VER = 77,
                       SQL_KEYWORDS = 89, SQL_QUALIFIER_USAGE = 92, SQL_SPECIAL_CHARACTERS = 94;
constexpr uint32_t SQL_QU_DML_STATEMENTS = 1;

// The wrappers carry the ODBC names inside a namespace of their own, so
// that the driver manager's own calls never bind to them.
namespace odbc {

// The shared object that LoadOdbc binds: the system's driver manager
// unless a test names another, here or in PLEXA_ODBC_LIBRARY (null
// restores it).
void SetOdbcLibraryName(const char* name);
// 1 when all 26 entry points are bound, else 0; the library stays loaded
// either way. A name the loader cannot find loads nothing.
uint16_t LoadOdbc();
// Frees the library and empties every entry; always 1.
uint16_t FreeOdbc();
bool OdbcBound();

SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc);
SQLRETURN SQLAllocEnv(SQLHENV* env);
SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt);
SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN size,
                     SQLLEN* length);
SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* source, SQLSMALLINT sourceLength, SQLCHAR* user, SQLSMALLINT userLength,
                     SQLCHAR* password, SQLSMALLINT passwordLength);
SQLRETURN SQLDisconnect(SQLHDBC dbc);
SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                   SQLSMALLINT size, SQLSMALLINT* length);
SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
SQLRETURN SQLExecute(SQLHSTMT stmt);
SQLRETURN SQLFetch(SQLHSTMT stmt);
SQLRETURN SQLFreeConnect(SQLHDBC dbc);
SQLRETURN SQLFreeEnv(SQLHENV env);
SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option);
SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
SQLRETURN SQLSetParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size,
                      SQLSMALLINT scale, SQLPOINTER value, SQLLEN* length);
SQLRETURN SQLTransact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT kind);
SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                     SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                     SQLSMALLINT columnLength);
SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                           SQLSMALLINT outSize, SQLSMALLINT* outLength, SQLUSMALLINT completion);
SQLRETURN SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported);
SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT kind, SQLPOINTER buffer, SQLSMALLINT size, SQLSMALLINT* length);
SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type);
SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                    SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* type,
                    SQLSMALLINT typeLength);
SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                         SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionSize,
                         SQLSMALLINT* descriptionLength);
SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                         SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength);
SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale, SQLPOINTER value, SQLLEN bufferSize,
                           SQLLEN* length);

}  // namespace odbc
