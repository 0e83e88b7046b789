// Database Refresh and Database Update of 10,000 shapes linked by key to
// the records of a SQLite table with five fields, in the started program
// (headless): the add-on loaded by the host from the program folder, run
// by name as a menu runs it. The source's SyncPragma is off, so that the
// update's commits are this program's figure, not the disk's.
//
// Run: build/bench/bench/addons_dbwizard_bench_refresh_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "addonhost/addon_running.h"
#include "addons/dbwizard/database_session.h"
#include "addons/dbwizard/bench/addon_program.h"
#include "addons/dbwizard/tests/odbc_source.h"

namespace {

// PLEXA_BENCH_SHAPES gives another count.
const int kShapes = [] {
    // Text that atoi reads as zero or less falls back to the default, so unset, "abc", "0" and
    // "-5" all give 10000 shapes and "250" gives 250.
    const char* n = std::getenv("PLEXA_BENCH_SHAPES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 10000;
}();

// The same session's shapeA stands for one box after another while the page is built. Start
// returns at its first failure and leaves what it had set up in place, so Stop has to follow a
// failed Start as well as a finished run.
struct LinkedPage {
    StartedProgram program;
    DatabaseSession s;
    bool ready = false;

    bool Start() {
        using namespace odbc_test;
        OdbcFolder();
        if (odbc::LoadOdbc() != 1) return false;
        AddSource("bench");
        if (!RunSql("bench", {"CREATE TABLE Parts (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(20), Kind VARCHAR(20), "
                              "Price REAL, Stock INTEGER, Place VARCHAR(20))"}))
            return false;
        // BEGIN and COMMIT enclose the inserts, so the rows go in as one transaction instead of
        // one commit each. For i = 7 the row is 'K7', 'Part 7', 'bolt', 7.5, 7, 'shelf'.
        std::vector<std::string> rows{"BEGIN"};
        for (int i = 0; i < kShapes; ++i) {
            const std::string id = std::to_string(i);
            rows.push_back("INSERT INTO Parts VALUES ('K" + id + "', 'Part " + id + "', 'bolt', " + id + ".5, " + id +
                           ", 'shelf')");
        }
        rows.push_back("COMMIT");
        if (!RunSql("bench", rows)) return false;
        if (!StartWithDatabaseAddon(program, "bench.pxd") || !s.app.Connect()) return false;
        s.module = GetModuleHandleA("plxodb32.pxl");
        LoadLinkCellNames(s.module);
        PageClient page;
        if (!s.app.ActivePage(&page)) return false;
        const char* fields[] = {"Name", "Kind", "Price", "Stock", "Place"};
        for (int i = 0; i < kShapes; ++i) {
            IShapeProxy* box = nullptr;
            // A grid of 100 boxes a row, 0.1 apart and 0.05 wide, so no two overlap. The division
            // is between integers: shape 250 stands at x = 5.0, y = 0.2.
            const double x = (i % 100) * 0.1, y = (i / 100) * 0.1;
            if (page.Get()->DrawRectangle(x, y, x + 0.05, y + 0.05, &box) != S_OK) return false;
            // Attach gives back the previous box's reference and takes this one over without
            // adding another, so box needs no Release here.
            s.shapeA.Attach(box);
            s.dataSource = "bench", s.table = "Parts", s.primaryField = "Id", s.oneKey = true;
            // The same "K" and number as in the inserts, which ties each shape to a record of its
            // own.
            s.primaryCell = "Prop.Id", s.primaryValue = "K" + std::to_string(i);
            if (!MakeFieldProperty(&s, "Prop.Id", "Id") || !WriteLinkRows(&s, 5) || !WriteLinkKey(&s)) return false;
            for (int f = 0; f < 5; ++f)
                if (!WriteLink(&s, f + 1, std::string("Prop.") + fields[f] + "==" + fields[f])) return false;
        }
        s.shapeA.Release();
        page.Release();
        WindowClient window;
        // The timed runs start with nothing selected, whatever drawing the boxes left selected.
        if (!s.app.ActiveWindow(&window) || !window.DeselectAll()) return false;
        window.Release();
        return ready = true;
    }
    void Stop() {
        // The wrappers hold references into the program's object model, so they are let go before
        // the program stops.
        s.ReleaseObjects();
        ShutDownAddonManager();
        program.Stop();
    }
};

void Run(benchmark::State& state, const char* addon) {
    LinkedPage page;
    if (!page.Start()) {
        state.SkipWithError("the linked page was not made");
        page.Stop();
        return;
    }
    // Only the add-on's run is timed; the table, the page and the links were made before the loop.
    for (auto _ : state) {
        WORD session = 0;
        RunAddonByName(addon, kAddonRun, nullptr, 0, &session);
    }
    state.counters["shapes"] = kShapes;
    page.Stop();
}

void BM_DatabaseRefresh(benchmark::State& state) { Run(state, "Database Refresh"); }
void BM_DatabaseUpdate(benchmark::State& state) { Run(state, "Database Update"); }
BENCHMARK(BM_DatabaseRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatabaseUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
