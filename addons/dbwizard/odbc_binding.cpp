/*
 * Opens the ODBC driver manager with dlopen and forwards ODBC calls to it through a table of
 * function pointers. LoadOdbc fills g_entries by looking up each name of kEntries; a wrapper then
 * picks its slot by Entry number, casts it to the function's type and calls it. A wrapper used
 * before LoadOdbc, or after FreeOdbc, finds its slot null and fails. The library handle, its name
 * and the table are plain globals without a lock, so loading and freeing must not overlap with
 * calls on other threads.
 */
#include "addons/dbwizard/odbc_binding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace odbc {
namespace {

// The system's driver manager, found by the loader's own search.
constexpr char kDriverManager[] = "libodbc.so.2";

std::string g_name;  // empty: PLEXA_ODBC_LIBRARY when set, else the system's
// Owned here: LoadOdbc and FreeOdbc close it, and null means that nothing is loaded.
void* g_library = nullptr;

// The entries in the order they are bound; the number is the function's
// ODBC number (its ordinal in the driver manager's export table).
enum Entry {
    // These values index both kEntries and g_entries. kEntryCount must stay last, where it equals
    // the number of entries, 26.
    kFreeEnv, kFreeStmt, kAllocEnv, kDataSources, kAllocConnect, kConnect, kDriverConnect, kFreeConnect,
    kAllocStmt, kDisconnect, kGetInfo, kTables, kBindCol, kFetch, kExecDirect, kGetTypeInfo, kPrepare,
    kBindParameter, kExecute, kTransact, kError, kSetParam, kColumns, kStatistics, kPrimaryKeys, kGetFunctions,
    kEntryCount
};
struct EntryName {
    int number;
    const char* name;
};
// Rows must stand in the order of Entry: kConnect is 5, and row 5, counted from 0, is SQLConnect.
// Two swapped rows would still compile, but the wrappers would call the wrong function with the
// wrong arguments.
constexpr EntryName kEntries[kEntryCount] = {
    {15, "SQLFreeEnv"},      {16, "SQLFreeStmt"},     {2, "SQLAllocEnv"},       {57, "SQLDataSources"},
    {1, "SQLAllocConnect"},  {7, "SQLConnect"},       {41, "SQLDriverConnect"}, {14, "SQLFreeConnect"},
    {3, "SQLAllocStmt"},     {9, "SQLDisconnect"},    {45, "SQLGetInfo"},       {54, "SQLTables"},
    {4, "SQLBindCol"},       {13, "SQLFetch"},        {11, "SQLExecDirect"},    {47, "SQLGetTypeInfo"},
    {19, "SQLPrepare"},      {72, "SQLBindParameter"}, {12, "SQLExecute"},      {23, "SQLTransact"},
    {10, "SQLError"},        {22, "SQLSetParam"},     {40, "SQLColumns"},       {53, "SQLStatistics"},
    {65, "SQLPrimaryKeys"},  {44, "SQLGetFunctions"},
};
void* g_entries[kEntryCount] = {};

// Nothing checks F against the real function, so the type a wrapper passes must match the driver
// manager's signature exactly.
template <typename F>
F* Bound(Entry e) {
    return reinterpret_cast<F*>(g_entries[e]);
}

}  // namespace

// The name is copied, so the caller's buffer may go. A library already loaded stays bound until
// the next LoadOdbc.
void SetOdbcLibraryName(const char* name) { g_name = name ? name : ""; }

uint16_t LoadOdbc() {
    // A second load binds afresh; the earlier reference is given back.
    if (g_library) dlclose(g_library);
    const char* named = std::getenv("PLEXA_ODBC_LIBRARY");
    // A name set by SetOdbcLibraryName wins over the environment variable, and that over the
    // system's driver manager. A variable that is set but has no text counts as not set.
    const std::string name = !g_name.empty() ? g_name : named && *named ? named : kDriverManager;
    // RTLD_NOW resolves the library's symbols here, so a missing dependency fails the load and not
    // some later call. RTLD_LOCAL keeps its SQL names out of the symbol search of other libraries.
    g_library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Cleared before the failure return, since the old pointers lead into the library closed
    // above.
    for (void*& e : g_entries) e = nullptr;
    if (!g_library) return 0;
    bool all = true;
    // The loop goes on past a missing name. With 25 of 26 found the result is 0, yet those 25
    // wrappers work and only the missing one answers SQL_ERROR.
    for (int i = 0; i < kEntryCount; ++i) {
        g_entries[i] = dlsym(g_library, kEntries[i].name);
        all = all && g_entries[i];
    }
    return all ? 1 : 0;
}

// Free statements, connections and environments first: once the entries are empty, the wrappers
// that would free them only return SQL_ERROR. Calling this with nothing loaded is harmless.
uint16_t FreeOdbc() {
    if (g_library) dlclose(g_library);
    g_library = nullptr;
    for (void*& e : g_entries) e = nullptr;
    return 1;
}

// Looks at the entries, not at g_library, so a library that is loaded but lacks a function counts
// as not bound.
bool OdbcBound() {
    for (void* e : g_entries)
        if (!e) return false;
    return true;
}

// Expands to a declaration and a return, so it has to be the last thing in a body, and no argument
// may be named f. The commas inside a function type do not split the macro's arguments because the
// type's parentheses enclose them.
#define ODBC_CALL(entry, type, ...)          \
    auto* f = Bound<type>(entry);            \
    return f ? f(__VA_ARGS__) : SQL_ERROR

// When the entry is not bound, the output handle is not written; look at the result before using
// it. The same holds for the outputs of the other wrappers.
SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc) { ODBC_CALL(kAllocConnect, SQLRETURN(SQLHENV, SQLHDBC*), env, dbc); }
SQLRETURN SQLAllocEnv(SQLHENV* env) { ODBC_CALL(kAllocEnv, SQLRETURN(SQLHENV*), env); }
SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) { ODBC_CALL(kAllocStmt, SQLRETURN(SQLHDBC, SQLHSTMT*), dbc, stmt); }
// The driver manager keeps both pointers and writes through them at each SQLFetch, so they must
// stay valid until the column is unbound or the statement dropped. The length is a 64-bit SQLLEN;
// a smaller variable would be overrun.
SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN size,
                     SQLLEN* length) {
    ODBC_CALL(kBindCol, SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*), stmt, column,
              cType, buffer, size, length);
}
SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* source, SQLSMALLINT sourceLength, SQLCHAR* user, SQLSMALLINT userLength,
                     SQLCHAR* password, SQLSMALLINT passwordLength) {
    ODBC_CALL(kConnect, SQLRETURN(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT), dbc,
              source, sourceLength, user, userLength, password, passwordLength);
}
// Comes before SQLFreeConnect, which does not accept a connection that is still open.
SQLRETURN SQLDisconnect(SQLHDBC dbc) { ODBC_CALL(kDisconnect, SQLRETURN(SQLHDBC), dbc); }
// An unbound entry gives SQL_ERROR with no message text, so a caller that reads messages in a loop
// must stop on this result too.
SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                   SQLSMALLINT size, SQLSMALLINT* length) {
    ODBC_CALL(kError,
              SQLRETURN(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*), env,
              dbc, stmt, state, native, message, size, length);
}
SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    ODBC_CALL(kExecDirect, SQLRETURN(SQLHSTMT, SQLCHAR*, SQLINTEGER), stmt, text, length);
}
SQLRETURN SQLExecute(SQLHSTMT stmt) { ODBC_CALL(kExecute, SQLRETURN(SQLHSTMT), stmt); }
SQLRETURN SQLFetch(SQLHSTMT stmt) { ODBC_CALL(kFetch, SQLRETURN(SQLHSTMT), stmt); }
SQLRETURN SQLFreeConnect(SQLHDBC dbc) { ODBC_CALL(kFreeConnect, SQLRETURN(SQLHDBC), dbc); }
SQLRETURN SQLFreeEnv(SQLHENV env) { ODBC_CALL(kFreeEnv, SQLRETURN(SQLHENV), env); }
// SQL_DROP frees the handle itself; SQL_CLOSE, SQL_UNBIND and SQL_RESET_PARAMS leave it usable for
// another statement.
SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
    ODBC_CALL(kFreeStmt, SQLRETURN(SQLHSTMT, SQLUSMALLINT), stmt, option);
}
SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    ODBC_CALL(kPrepare, SQLRETURN(SQLHSTMT, SQLCHAR*, SQLINTEGER), stmt, text, length);
}
// Value and length are read at execution, not here, so both must live until SQLExecute has run.
SQLRETURN SQLSetParam(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size,
                      SQLSMALLINT scale, SQLPOINTER value, SQLLEN* length) {
    ODBC_CALL(kSetParam,
              SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN*),
              stmt, number, cType, sqlType, size, scale, value, length);
}
SQLRETURN SQLTransact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT kind) {
    ODBC_CALL(kTransact, SQLRETURN(SQLHENV, SQLHDBC, SQLUSMALLINT), env, dbc, kind);
}
SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                     SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                     SQLSMALLINT columnLength) {
    ODBC_CALL(kColumns,
              SQLRETURN(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                        SQLSMALLINT),
              stmt, catalog, catalogLength, schema, schemaLength, table, tableLength, column, columnLength);
}
SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                           SQLSMALLINT outSize, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
    ODBC_CALL(kDriverConnect,
              SQLRETURN(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT),
              dbc, window, in, inLength, out, outSize, outLength, completion);
}
// For SQL_API_ALL_FUNCTIONS the result is an array of 100 elements, so one SQLUSMALLINT is enough
// only when a single function is asked for.
SQLRETURN SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported) {
    ODBC_CALL(kGetFunctions, SQLRETURN(SQLHDBC, SQLUSMALLINT, SQLUSMALLINT*), dbc, function, supported);
}
SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT kind, SQLPOINTER buffer, SQLSMALLINT size, SQLSMALLINT* length) {
    ODBC_CALL(kGetInfo, SQLRETURN(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*), dbc, kind, buffer,
              size, length);
}
SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) {
    ODBC_CALL(kGetTypeInfo, SQLRETURN(SQLHSTMT, SQLSMALLINT), stmt, type);
}
SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                    SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* type,
                    SQLSMALLINT typeLength) {
    ODBC_CALL(kTables,
              SQLRETURN(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                        SQLSMALLINT),
              stmt, catalog, catalogLength, schema, schemaLength, table, tableLength, type, typeLength);
}
// Start with SQL_FETCH_FIRST, then repeat with SQL_FETCH_NEXT until SQL_NO_DATA_FOUND.
SQLRETURN SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                         SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionSize,
                         SQLSMALLINT* descriptionLength) {
    ODBC_CALL(kDataSources,
              SQLRETURN(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                        SQLSMALLINT*),
              env, direction, name, nameSize, nameLength, description, descriptionSize, descriptionLength);
}
SQLRETURN SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                         SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) {
    ODBC_CALL(kPrimaryKeys, SQLRETURN(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT),
              stmt, catalog, catalogLength, schema, schemaLength, table, tableLength);
}
// Differs from SQLSetParam by the direction and the buffer size, so the two argument lists are not
// interchangeable.
SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale, SQLPOINTER value, SQLLEN bufferSize,
                           SQLLEN* length) {
    ODBC_CALL(kBindParameter,
              SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                        SQLPOINTER, SQLLEN, SQLLEN*),
              stmt, number, direction, cType, sqlType, size, scale, value, bufferSize, length);
}

}  // namespace odbc
