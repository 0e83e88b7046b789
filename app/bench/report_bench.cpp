// The shape report (1336) in the started program (headless) over a page of
// 10,000 boxes (in member lists of a hundred, as a large page keeps them),
// each with five custom properties: the columns Qty, ID,
// Master, Name, Width, Height and the five properties, sorted by two of them
// (Vendor ascending, Cost descending), identical rows totalled, written to a
// file. Each run is the whole command: the rows gathered from the shapes,
// sorted, totalled and the file written in full.
//
// The same rows (without Qty) are written once as CSV with a heading into
// PLEXA_REPORT_BENCH_DIR (else a temporary folder) as rows.csv, so that
// report_vs_peer.sh can have the sqlite3 shell import, sort, total and write
// them.
//
// Run: build/bench/bench/app_bench_report_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/properties/custom_property_records.h"
#include "addonhost/report/report_output.h"
#include "addonhost/report/shape_report.h"
#include "app/bench/scripted_session.h"
#include "core/store/array_block.h"
#include "core/store/string_block.h"
#include "formula/recalc/cell_text.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/group_members.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/action.h"
#include "sheet/row_defaults.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

namespace fs = std::filesystem;
constexpr int kShapes = 10000;
const char* const kColours[] = {"Red", "Green", "Blue", "Teal", "Amber", "Grey", "Black"};

struct Page {
    scripted::StartedSession session;
    BlockRef* store = nullptr;
    WORD page = 0;
    ReportOptions record{};
    fs::path dir;
    std::string failure;
};

void SetProperty(SheetCursor* c, WORD shape, const char* name, int type, const std::string& value) {
    ToolCheck(AddSectionRows(c, kSectionProp, kCustomPropertyRowType, kLastRow, name, nullptr), "Prop row");
    SetRowDefaults(c, kNoPreviousRowType, nullptr);
    const WORD row = c->row;
    WORD p = 0, q = 0;
    ToolCheck(SetCellFormulaText(c, CellRef{shape, row, kSectionProp, kPropType}, kUnitNone, kUnitNone,
                                 std::to_string(type).c_str(), true, false, &p, &q, nullptr),
              "Prop type");
    ToolCheck(SetCellFormulaText(c, CellRef{shape, row, kSectionProp, kPropValue}, kUnitNone, kUnitNone,
                                 value.c_str(), true, false, &p, &q, nullptr),
              "Prop value");
}

WORD Field(BlockRef* store, const char* name) {
    BlockRef* text = nullptr;
    NewString(&text, store, name);
    const WORD id = GetBlockId(text);
    ReleaseStringBlock(&text, false);
    return id;
}

Page* Open() {
    static Page* page = [] {
        auto* p = new Page;
        if (!p->session.Start("report.pxd")) {
            p->failure = p->session.failure;
            return p;
        }
        p->store = p->session.view->shownSheetRef;
        p->page = p->session.view->shownSheetId;
        SheetCursor c{};
        InitSheetCursor(&c, p->store, 0);
        WORD row = 0;
        for (int i = 0; i < kShapes; ++i) {
            // A large page keeps its shapes in member lists of its own, a hundred a row here.
            if (i % 100 == 0) {
                ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
                row = c.sheet;
                ToolCheck(AddSheetToGroup(p->store, p->page, row, kAtEnd, nullptr), "member list of the page");
            }
            const WORD box = AddLabelledBox(&c, row, 0.2 + 0.3 * (i % 100), 0.2 + 0.3 * (i / 100), 0.2 + 0.01 * (i % 7),
                                            0.2, "", 0.1, 1);
            ToolCheck(SeekSheet(&c, box), "box");
            SetProperty(&c, box, "Cost", kPropNumber, std::to_string(1.25 * (i % 97)));
            SetProperty(&c, box, "Vendor", kPropString, "\"Vendor " + std::to_string(i % 13) + "\"");
            SetProperty(&c, box, "Part", kPropString, "\"P-" + std::to_string(i % 500) + "\"");
            SetProperty(&c, box, "Weight", kPropNumber, std::to_string(i % 41));
            SetProperty(&c, box, "Colour", kPropString, std::string("\"") + kColours[i % 7] + "\"");
        }
        FlushAllChanges();
        ClearErrorTrace();
        ReleaseSheetCursor(&c);

        const char* dir = std::getenv("PLEXA_REPORT_BENCH_DIR");
        p->dir = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "plexa-report-bench";
        fs::create_directories(p->dir);
        // The record as phase 7 makes it, its field list then given the benchmark's columns.
        ActionContext context{};
        CommandProperties props{};
        ToolCheck(BeginAction(kCmdShapeReport, kSourceProgram, 0, nullptr, nullptr, p->session.window,
                              p->session.window, nullptr, &props, &context),
                  "action");
        p->record.size = sizeof p->record;
        ActionBlock scratch;
        scratch.type = kResultBlockType;
        ToolCheck(RunActionPhase7(&props, &context, &p->record, &scratch), "defaults");
        BlockRef* store = SelectionStore(ActionSelection(&context));
        const std::vector<std::pair<const char*, WORD>> fields = {
            {"Qty", kSortNone},          {"ID", kSortNone},           {"Master", kSortNone},
            {"Name", kSortNone},         {"Width", kSortNone},        {"Height", kSortNone},
            {"Prop.Vendor", kSortAscending}, {"Prop.Cost", kSortDescending}, {"Prop.Part", kSortNone},
            {"Prop.Weight", kSortNone},  {"Prop.Colour", kSortNone}};
        BlockRef* list = nullptr;
        ToolCheck(OpenBlockById(store, &list, p->record.fieldListId, 0), "field list");
        SetElementCount(list, 0);
        for (const auto& [name, sort] : fields) {
            const ReportFieldEntry e{Field(store, name), sort};
            InsertElements(list, &e, kAtEnd, 1);
        }
        ReleaseBlock(&list, nullptr, 0);
        p->record.optionBits = kReportHeadings | kReportTotals;
        p->record.destination = kReportToFile;
        p->record.fieldSeparator[0] = ',';
        p->record.textDelimiter[0] = '"';
        const std::string out = (p->dir / "ours.csv").string();
        std::strncpy(p->record.fileName, out.c_str(), sizeof p->record.fileName - 1);

        // The peer's input: the gathered rows, unsorted, without Qty.
        std::vector<ReportColumn> columns;
        ToolCheck(ReadReportColumns(store, p->record, &columns), "columns");
        columns.erase(columns.begin());
        std::unique_ptr<ReportTable> rows;
        ToolCheck(ReportTable::Create(static_cast<int>(columns.size()), 0, &rows), "table");
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(&context));
        ToolCheck(GatherReportRows(store, h ? h->pageSheet : p->page, 0, columns, rows.get()), "rows");
        std::vector<ReportColumn> named = columns;
        for (ReportColumn& col : named)
            if (col.name.rfind("Prop.", 0) == 0) col.name = col.name.substr(5);
        std::ofstream csv(p->dir / "rows.csv", std::ios::binary);
        csv << ReportText(named, *rows, true, ",", "\"");
        EndAction(&context);
        return p;
    }();
    return page;
}

void BM_ShapeReport10000(benchmark::State& state) {
    Page* p = Open();
    if (!p->failure.empty()) return state.SkipWithError(p->failure.c_str());
    for (auto _ : state) {
        // The command as the action layer runs it after its dialog.
        ActionContext context{};
        CommandProperties props{};
        if (BeginAction(kCmdShapeReport, kSourceProgram, 0, nullptr, nullptr, p->session.window, p->session.window,
                        nullptr, &props, &context) != 0 ||
            RunAction(kPhaseDo, &props, &context, &p->record, nullptr) != 0)
            return state.SkipWithError("the report failed");
    }
    state.counters["shapes"] = kShapes;
    state.counters["bytes"] = static_cast<double>(fs::file_size(p->record.fileName));
}
BENCHMARK(BM_ShapeReport10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (Page* p = Open(); p->failure.empty()) p->session.program.Stop();
    });
}
