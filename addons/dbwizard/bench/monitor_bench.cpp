// The drawing task's linked page and the Drawing Monitor's write-back, in
// the started program (headless): CreateLinkedDrawing of 10,000 records
// (key and five fields) on a new page with distribute and scale on, the
// monitor's Refresh of that page, and a linked cell edit written to its
// record beside the bare UPDATE and commit of the same value. The source's
// SyncPragma is off, so the commits are this program's figure, not the disk's.
//
// Run: build/bench/bench/addons_dbwizard_bench_monitor_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "addons/dbwizard/linked_drawing.h"
#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/monitor_events.h"
#include "addons/dbwizard/bench/addon_program.h"
#include "addons/dbwizard/tests/odbc_source.h"

namespace {

const int kRecords = [] {
    const char* n = std::getenv("PLEXA_BENCH_SHAPES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 10000;
}();
const char* const kFields[] = {"Name", "Kind", "Price", "Stock", "Place"};

struct Program {
    StartedProgram program;
    DatabaseSession s;
    std::string stencilPath, masterName;

    bool Start() {
        using namespace odbc_test;
        OdbcFolder();
        if (odbc::LoadOdbc() != 1) return false;
        AddSource("bench");
        if (!RunSql("bench", {"CREATE TABLE Parts (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(20), Kind VARCHAR(20), "
                              "Price REAL, Stock INTEGER, Place VARCHAR(20))",
                              "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                                  std::to_string(kRecords - 1) +
                                  ") INSERT INTO Parts SELECT 'K' || i, 'Part ' || i, 'bolt', i + 0.5, i, 'shelf' FROM k"}))
            return false;
        if (!StartWithDatabaseAddon(program, "bench.pxd") || !s.app.Connect() || !s.app.Documents(&s.documents))
            return false;
        s.module = GetModuleHandleA("plxodb32.pxl");
        s.report.SetModule(s.module);
        LoadLinkCellNames(s.module);
        s.dataSource = "bench", s.table = "Parts", s.primaryField = "Id", s.oneKey = true, s.primaryCell = "Prop.Id";
        return OpenOdbc(&s) && ConnectSessionDataSource(&s);
    }
    // The links of a shape (shape A): key and the five fields.
    bool Link() {
        s.statement.SelectTable("Parts");
        if (!MakeFieldProperty(&s, "Prop.Id", "Id") || !WriteLinkRows(&s, 5) || !WriteLinkKey(&s)) return false;
        for (int f = 0; f < 5; ++f)
            if (!WriteLink(&s, f + 1, std::string("Prop.") + kFields[f] + "==" + kFields[f])) return false;
        return LinkList(&s) == 5;
    }
    // A copy of the basic stencil whose first master is linked.
    bool Stencil() {
        const auto copy = std::filesystem::temp_directory_path() / "plexa-bench-stencil.pxs";
        std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "basic.pxs", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string path;
        HostPathToWin(copy.c_str(), &path);
        DocumentClient stencil;
        MastersClient masters;
        MasterClient master;
        ShapesClient shapes;
        const bool ok = s.documents.OpenEx(path.c_str(), 0, &stencil) && stencil.Masters(&masters) &&
                        masters.Item(SHORT{1}, &master) && master.Name(&masterName, 31) && master.Shapes(&shapes) &&
                        shapes.Item(SHORT{1}, &s.shapeA) && Link() && stencil.FullName(&stencilPath, 255);
        s.shapeA.Release(), shapes.Release(), master.Release(), masters.Release(), stencil.Release();
        return ok;
    }
    // The session set for the drawing task on the program's drawing.
    bool DrawingTask() {
        DocumentClient drawing;
        const bool ok = Stencil() && s.documents.Item(SHORT{1}, &drawing) && drawing.FullName(&s.document, 255);
        drawing.Release();
        s.stencil = stencilPath, s.shapeName = masterName;
        s.distribute = s.autoScale = true;
        s.newDrawing = false;  // a new page of the open drawing
        return ok;
    }
    void Stop() {
        CloseOdbc(&s);
        s.ReleaseObjects();
        ShutDownAddonManager();
        program.Stop();
    }
};

bool StartDrawingTask(benchmark::State& state, Program& p) {
    if (p.Start() && p.DrawingTask()) return true;
    state.SkipWithError("the program or the stencil did not start");
    p.Stop();
    return false;
}

void BM_CreateLinkedDrawing(benchmark::State& state) {
    Program p;
    if (!StartDrawingTask(state, p)) return;
    DatabaseSession& s = p.s;
    SHORT shapes = 0;
    for (auto _ : state) {
        s.newPage = true;
        if (!CreateLinkedDrawing(&s, true)) state.SkipWithError("CreateLinkedDrawing answered 0");
    }
    s.shapes.Count(&shapes);
    state.counters["records"] = kRecords;
    state.counters["shapes"] = shapes;
    p.Stop();
}
// One build a program: a second new page would replace the master the first page uses.
BENCHMARK(BM_CreateLinkedDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

// The monitor's Refresh of the built page: every record shape reused.
void BM_MonitorRefresh(benchmark::State& state) {
    Program p;
    if (!StartDrawingTask(state, p)) return;
    DatabaseSession& s = p.s;
    s.newPage = true;
    if (!CreateLinkedDrawing(&s, true)) state.SkipWithError("CreateLinkedDrawing answered 0");
    for (auto _ : state) CreateLinkedDrawing(&s, false);
    state.counters["records"] = kRecords;
    p.Stop();
}
BENCHMARK(BM_MonitorRefresh)->Unit(benchmark::kMillisecond)->Iterations(2);

// A linked cell edited and written back to its record (the UPDATE keyed on
// the shape's key, committed, and the mirror set) ...
void BM_LinkedCellEdit(benchmark::State& state) {
    Program p;
    PageClient page;
    IShapeProxy* box = nullptr;
    if (!p.Start() || !p.s.app.ActivePage(&page) || page.Get()->DrawRectangle(1, 1, 2, 2, &box) != S_OK) {
        state.SkipWithError("the program did not start");
        p.Stop();
        return;
    }
    DatabaseSession& s = p.s;
    s.shapeA.Attach(box);
    s.primaryValue = "K7";
    if (!p.Link()) state.SkipWithError("the box was not linked");
    int n = 0;
    for (auto _ : state) {
        s.cell.Release();
        const std::string value = "\"Edit " + std::to_string(++n) + "\"";
        s.shapeA.Cells("Prop.Name", &s.cell);
        s.cell.FormulaForce(value.c_str());
        s.cell.Release();
        if (!WriteBackLinkedCell(&s, 0, "Prop.Name", "Name")) state.SkipWithError("the write-back failed");
    }
    page.Release();
    p.Stop();
}
BENCHMARK(BM_LinkedCellEdit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ... beside the bare UPDATE of the same column with bound parameters and
// its commit, on a connection of its own.
void BM_BareUpdateCommit(benchmark::State& state) {
    using namespace odbc;
    Program p;
    if (!p.Start()) {
        state.SkipWithError("the program did not start");
        p.Stop();
        return;
    }
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT st = nullptr;
    auto text = [](const char* t) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(t)); };
    char value[32] = {}, key[] = "K7";
    SQLLEN valueLength = SQL_NTS, keyLength = SQL_NTS;
    if (SQLAllocEnv(&env) != SQL_SUCCESS || SQLAllocConnect(env, &dbc) != SQL_SUCCESS ||
        SQLConnect(dbc, text("bench"), SQL_NTS, text(""), SQL_NTS, text(""), SQL_NTS) < 0 ||
        SQLAllocStmt(dbc, &st) != SQL_SUCCESS ||
        SQLPrepare(st, text("UPDATE \"Parts\" SET \"Name\" = ? WHERE \"Id\" = ?"), SQL_NTS) < 0 ||
        SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, value, sizeof value, &valueLength) < 0 ||
        SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 12, 0, key, sizeof key, &keyLength) < 0)
        state.SkipWithError("the bare statement was not prepared");
    int n = 0;
    for (auto _ : state) {
        std::snprintf(value, sizeof value, "Bare %d", ++n);
        if (SQLExecute(st) < 0 || SQLTransact(env, dbc, SQL_COMMIT) < 0) state.SkipWithError("the UPDATE failed");
    }
    if (st) SQLFreeStmt(st, SQL_DROP);
    if (dbc) SQLDisconnect(dbc), SQLFreeConnect(dbc);
    if (env) SQLFreeEnv(env);
    p.Stop();
}
BENCHMARK(BM_BareUpdateCommit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
