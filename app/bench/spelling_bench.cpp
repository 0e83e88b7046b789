// The spelling check in the started program (headless): 100,000 correctly
// spelled words in 1,000 labelled boxes on 10 pages added to the sample
// drawing, checked word by word to the end of each page through the
// text-range services the program registers at start-up and the spelling
// library beside it; interleaved in the same run, the dictionary library's
// own check of the same words with the same dictionary.
//
// Run: build/rel/bench/app_bench_spelling_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <hunspell.hxx>

#include "app/bench/started_program.h"
#include "core/store/object_store.h"
#include "document/document_sheet_services.h"
#include "document/documents/pages.h"
#include "find/bench/spelling_words.h"
#include "find/search_settings.h"
#include "find/spell_check.h"
#include "find/text_search.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"

namespace {

using namespace spelling_words;

// The program with the sample drawing open and the pages of words added.
struct Session {
    StartedProgram program;
    std::vector<BlockRef*> pages;
    std::vector<std::string> words;

    bool Start() {
        if (!program.Start("spelling.pxd")) return false;
        StartedProgram::Pump();
        const DocumentSheetServices* sheets = ModelDocumentSheetServices();
        for (int p = 0; p < kPages; ++p) {
            BlockRef* page = nullptr;
            if (AddPage(program.doc, &page, kAppendPage, nullptr) || sheets->CreatePageSheet(page) ||
                sheets->WritePageSize(page, 20, 80, kUnitInches, nullptr))
                return false;
            pages.push_back(page);
            SheetCursor c;
            InitSheetCursor(&c, page, 0);
            for (int b = 0; b < kBoxesPerPage; ++b) {
                const std::string label = LabelOf(p, b);
                AddLabelledBox(&c, 0, 2.0 + 3 * (b % 5), 78.0 - 3 * (b / 5), 2, 1, label.c_str(), 0.2, 1);
                AppendWords(label, &words);
            }
            ReleaseSheetCursor(&c);
        }
        return true;
    }
    void Stop() {
        for (BlockRef*& page : pages) ReleaseBlock(&page, nullptr, 0);
        program.Stop();
    }
};

Session& TheSession() {
    static Session s;
    static const bool started = s.Start();
    if (!started) {
        std::fprintf(stderr, "the drawing did not open\n");
        std::exit(1);
    }
    return s;
}

void BM_CheckEveryWordOfThePages(benchmark::State& state) {
    Session& s = TheSession();
    SpellCheckRecord record;
    SearchSettings settings;
    if (!MakeSpeller(PLEXA_PROGRAM_DIR "/plxspl32.so", PLEXA_PROGRAM_DIR "/PXPL_IE.DAT", &record, &settings)) {
        state.SkipWithError("the speller could not be made");
        return;
    }
    int64_t checked = 0;
    for (auto _ : state) {
        for (BlockRef* page : s.pages) {
            SearchState run;
            if (BeginTextSearchInScope(page, nullptr, &run, &settings) != 0) state.SkipWithError("no run");
            if (CheckNextWord(&run, &settings, &record) != kSearchExhausted)
                state.SkipWithError("a correct word was flagged, or the check failed");
            EndTextSearch(&run);
        }
        checked += static_cast<int64_t>(s.words.size());
    }
    ReleaseSpeller(&record);
    state.counters["words"] = benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckEveryWordOfThePages)->Unit(benchmark::kMillisecond);

// The peer: the dictionary library asked about each of the same words.
void BM_DictionaryLibraryOnTheSameWords(benchmark::State& state) {
    const Session& s = TheSession();
    Hunspell dictionary("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    int64_t checked = 0;
    for (auto _ : state) {
        for (const std::string& w : s.words)
            if (!dictionary.spell(w)) state.SkipWithError("a correct word was flagged");
        checked += static_cast<int64_t>(s.words.size());
    }
    state.counters["words"] = benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DictionaryLibraryOnTheSameWords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheSession().Stop();
    benchmark::Shutdown();
    return 0;
}
