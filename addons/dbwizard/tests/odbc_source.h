// A private ODBC set-up for tests: odbcinst.ini naming the SQLite driver and
// odbc.ini with data sources on databases in a folder of the test's own,
// found by the driver manager through ODBCSYSINI and ODBCINI (never the
// user's files); and plain SQL run on a source to fill it.
#pragma once

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "addons/dbwizard/odbc_binding.h"

namespace odbc_test {

// The folder of the sources, made once per process.
inline const std::string& OdbcFolder() {
    static std::string folder = [] {
        char tmpl[] = "/tmp/plexa-odbc-XXXXXX";
        std::string made = mkdtemp(tmpl) ? tmpl : "";
        std::ofstream(made + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=libsqlite3odbc.so\n";
        std::ofstream(made + "/odbc.ini");
        setenv("ODBCSYSINI", made.c_str(), 1);
        setenv("ODBCINI", (made + "/odbc.ini").c_str(), 1);
        // Kept mapped to the end, so that the leak checker can name the
        // driver manager's and the driver's own unreachable blocks.
        for (const char* module : {"libodbc.so.2", "libodbcinst.so.2", "libodbccr.so.2", "libsqlite3odbc.so"})
            dlopen(module, RTLD_NOW | RTLD_LOCAL);
        dlopen("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", RTLD_NOW | RTLD_LOCAL);
        return made;
    }();
    return folder;
}

// Adds a data source on a new, empty database; the options go on its lines.
inline void AddSource(const std::string& name, const std::string& options = "SyncPragma=off\n") {
    const std::string folder = OdbcFolder();
    std::filesystem::remove(folder + "/" + name + ".db");
    std::ofstream(folder + "/odbc.ini", std::ios::app)
        << "[" << name << "]\nDriver=SQLite3\nDatabase=" << folder << "/" << name << ".db\n" << options << "\n";
}

// Runs each statement on the source through the driver manager; false on the first failure.
inline bool RunSql(const std::string& source, const std::vector<std::string>& statements) {
    using namespace odbc;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    if (SQLAllocEnv(&env) != SQL_SUCCESS || SQLAllocConnect(env, &dbc) != SQL_SUCCESS) return false;
    auto text = [](const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); };
    bool ok = SQLConnect(dbc, text(source), SQL_NTS, text(""), SQL_NTS, text(""), SQL_NTS) >= 0 &&
              SQLAllocStmt(dbc, &stmt) == SQL_SUCCESS;
    for (const std::string& s : statements) {
        if (!ok) break;
        ok = SQLExecDirect(stmt, text(s), SQL_NTS) >= 0;
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    if (stmt) SQLFreeStmt(stmt, SQL_DROP);
    SQLDisconnect(dbc);
    SQLFreeConnect(dbc);
    SQLFreeEnv(env);
    return ok;
}

// One text of the first row of a query, or "(none)".
inline std::string QueryText(const std::string& source, const std::string& query) {
    using namespace odbc;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    auto text = [](const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); };
    std::string out = "(none)";
    if (SQLAllocEnv(&env) == SQL_SUCCESS && SQLAllocConnect(env, &dbc) == SQL_SUCCESS &&
        SQLConnect(dbc, text(source), SQL_NTS, text(""), SQL_NTS, text(""), SQL_NTS) >= 0 &&
        SQLAllocStmt(dbc, &stmt) == SQL_SUCCESS && SQLExecDirect(stmt, text(query), SQL_NTS) >= 0) {
        char value[9000] = {};
        SQLLEN length = 0;
        SQLBindCol(stmt, 1, SQL_C_CHAR, value, sizeof value, &length);
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) out = length == SQL_NULL_DATA ? "(null)" : value;
    }
    if (stmt) SQLFreeStmt(stmt, SQL_DROP);
    if (dbc) SQLDisconnect(dbc), SQLFreeConnect(dbc);
    if (env) SQLFreeEnv(env);
    return out;
}

}  // namespace odbc_test
