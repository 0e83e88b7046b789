// Find over all pages: 1,000 pages of 25 labelled boxes made with the shape
// model, a word only the last box of the last page holds, any case, from
// the start of the run to the match; against reading every box's text and
// rows from the store in store order and scanning it without case.
// Spelling: 100,000 correctly spelled words in 1,000 boxes on 10 pages,
// checked word by word through the spelling library to the end of the
// scope; against the dictionary library's own check of the same words.
// Both read the texts through stand-in text-range services; the check
// through the program's own services is app/bench/spelling_bench.cpp.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "find/bench/spelling_words.h"
#include "find/search_settings.h"
#include "find/spell_check.h"
#include "find/xic_spell.h"
#include "platform/kernel/paths.h"
#include <hunspell.hxx>
#include "find/shape_text_ranges.h"
#include "find/text_search.h"
#include "model/shapes/shape_text.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"
#include "textlayout/text_source.h"
#include "platform/kernel/memory.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr int kPages = 1000, kShapesPerPage = 25;
constexpr const char* kWord = "needle";

struct Drawing {
    BlockRef* list = nullptr;
    std::vector<BlockRef*> pages;
    std::vector<std::vector<WORD>> shapes;
};
Drawing& TheDrawing() {
    static Drawing d;
    return d;
}
// Every page built, in order: a shape's reference names its page by index.
std::vector<BlockRef*>& AllPages() {
    static std::vector<BlockRef*> pages;
    return pages;
}

// A shape's text as bytes, from the store.
std::string ShapeBytes(BlockRef* page, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    std::string out;
    SheetText t;
    if (SeekSheet(&c, shape) == 0 && GetSheetText(&c, &t, false, false) == 0) {
        const DWORD n = TextByteCount(t.text);
        out.resize(n);
        if (n) ReadElements(t.text, out.data(), 0, static_cast<WORD>(n));
        while (!out.empty() && out.back() == 0) out.pop_back();
        ReleaseSheetText(&t);
    }
    ReleaseSheetCursor(&c);
    return out;
}

// The text-range services over the store's text, a character to a byte
// (the boxes' labels hold no fields). They read the shape's text from the
// store at each call, or, with g_keepText, keep the text of the shape last
// asked about (the benchmarks change no text while they run).
bool g_keepText = false;
const std::string& ShapeText(BlockRef* page, WORD shape) {
    static BlockRef* lastPage = nullptr;
    static WORD lastShape = 0xFFFF;
    static std::string last;
    if (!g_keepText) {
        lastPage = nullptr;
        return last = ShapeBytes(page, shape);
    }
    if (page != lastPage || shape != lastShape) {
        last = ShapeBytes(page, shape);
        lastPage = page;
        lastShape = shape;
    }
    return last;
}
BlockRef* PageOf(const ObjectRef* ref) {
    return ref->index < AllPages().size() ? AllPages()[ref->index] : nullptr;
}
LONG Length(const ObjectRef* ref) { return static_cast<LONG>(ShapeText(PageOf(ref), ref->shapeId).size()); }
ErrorCode Map(const ObjectRef* ref, LONG* first, LONG* end, WORD* byteStart, WORD* byteEnd, HGLOBAL* text) {
    const std::string& bytes = ShapeText(PageOf(ref), ref->shapeId);
    const LONG n = static_cast<LONG>(bytes.size());
    if (*first < 0) *first = 0;
    if (*end > n) *end = n;
    if (*end < *first) return 200;
    *byteStart = static_cast<WORD>(*first);
    *byteEnd = static_cast<WORD>(*end);
    if (text) {
        const size_t size = static_cast<size_t>(*end - *first);
        *text = GlobalAlloc(GMEM_MOVEABLE, size + 1);
        char* p = static_cast<char*>(GlobalLock(*text));
        std::memcpy(p, bytes.data() + *first, size);
        p[size] = 0;
        GlobalUnlock(*text);
    }
    return 0;
}
// Words are runs of letters: a position between words belongs to the next.
ErrorCode UnitStart(const ObjectRef* ref, LONG position, WORD, BOOL next, LONG* start) {
    const std::string& bytes = ShapeText(PageOf(ref), ref->shapeId);
    const LONG n = static_cast<LONG>(bytes.size());
    auto letter = [&](LONG i) { return i >= 0 && i < n && std::isalpha(static_cast<unsigned char>(bytes[static_cast<size_t>(i)])); };
    LONG p = position < 0 ? 0 : position > n ? n : position;
    if (!next) {
        if (letter(p)) {
            while (letter(p - 1)) --p;
        } else {
            while (p < n && !letter(p)) ++p;
        }
    } else {
        while (letter(p)) ++p;
    }
    *start = p;
    return 0;
}
BOOL NoField(const ObjectRef*, WORD, WORD) { return FALSE; }
ErrorCode CharSet(const ObjectRef*, WORD, BYTE* set) {
    *set = 0;
    return 0;
}
ErrorCode InitRef(BlockRef* container, WORD shape, ObjectRef* out) {
    const auto& pages = AllPages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->parent == container->parent && pages[i]->id == container->id) {
            *out = ObjectRef{1, 1, static_cast<WORD>(i), 0xFFFF, shape, 0};  // kind 1: a page
            return 0;
        }
    return 1;
}
const ShapeTextRangeServices kRanges = {&Length, &Map,    &UnitStart, &NoField, &CharSet,
                                        nullptr, nullptr, nullptr,    nullptr,  &InitRef};

// Stored text is plain text here: the labels hold no fields.
ErrorCode CopyPlain(const char* stored, DWORD length, DWORD, char* out, DWORD size, DWORD* outLength) {
    if (length >= size) return 1;
    std::memcpy(out, stored, length);
    *outLength = length;
    return 0;
}
const PlainTextServices kPlain = {&CopyPlain};

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    SetToolName("search_bench");
    StartToolEngine();
    constexpr WORD kApplicationStoreType = 279;
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    RegisterBlockTypes(kApplicationStore, 1);
    BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex), "application store");
    SetApplicationStoreRoot(application);
    RegisterShapeTextRanges(&kRanges);
    RegisterPlainTextServices(&kPlain);
}

// Pages of labelled boxes, five to a row, the label of box n given.
void BuildPages(Drawing* d, int pages, int perPage, std::string (*label)(int page, int shape)) {
    StartEngine();
    ToolCheck(CreateBlock(nullptr, &d->list, kPageListType, kNoId, kNoIndex), "page list");
    const DocumentSheetServices* sheets = ModelDocumentSheetServices();
    for (int p = 0; p < pages; ++p) {
        BlockRef* page = nullptr;
        ToolCheck(CreateBlock(d->list, &page, kPageType, kNoId, kNoIndex), "page");
        ToolCheck(sheets->CreatePageSheet(page), "page sheet");
        ToolCheck(sheets->WritePageSize(page, 20, 20 + 3.0 * perPage / 5, kUnitInches, nullptr), "page size");
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        std::vector<WORD> shapes;
        for (int s = 0; s < perPage; ++s)
            shapes.push_back(AddLabelledBox(&c, 0, 2.0 + 3 * (s % 5), 3.0 * perPage / 5 + 18.0 - 3 * (s / 5), 2, 1,
                                            label(p, s).c_str(), 0.2, 1));
        ReleaseSheetCursor(&c);
        d->pages.push_back(page);
        d->shapes.push_back(shapes);
        AllPages().push_back(page);
    }
}

void BuildDrawing() {
    if (TheDrawing().list) return;
    BuildPages(&TheDrawing(), kPages, kShapesPerPage, [](int p, int s) -> std::string {
        if (p == kPages - 1 && s == kShapesPerPage - 1) return "The NEEDLE box";
        return "Box " + std::to_string(p * kShapesPerPage + s);
    });
}

void BM_FindOverAllPages(benchmark::State& state) {
    BuildDrawing();
    g_keepText = state.range(0) != 0;
    SearchSettings settings = kDefaultSearchSettings;
    settings.allPages = 1;
    settings.singleScope = 0;
    for (auto _ : state) {
        SearchState run;
        const int begun = BeginTextSearchInScope(TheDrawing().list, nullptr, &run, &settings);
        if (begun != 0) state.SkipWithError("the run did not begin");
        const ErrorCode e = FindNextText(kWord, &run, &settings);
        if (e != 0 || run.first != 4) state.SkipWithError("the word was not found where it is");
        EndTextSearch(&run);
    }
}
BENCHMARK(BM_FindOverAllPages)->ArgName("keep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: each box's rows and text read from the store in store order,
// scanned without case.
void BM_ReadAndScanEveryText(benchmark::State& state) {
    BuildDrawing();
    const Drawing& d = TheDrawing();
    for (auto _ : state) {
        bool found = false;
        for (size_t p = 0; p < d.pages.size() && !found; ++p)
            for (WORD shape : d.shapes[p]) {
                TextSource source;
                ReadShapeTextRows(d.pages[p], shape, &source);
                std::string text = ShapeBytes(d.pages[p], shape);
                for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (text.find(kWord) != std::string::npos) {
                    found = true;
                    break;
                }
            }
        if (!found) state.SkipWithError("the word was not found");
    }
}
BENCHMARK(BM_ReadAndScanEveryText)->Unit(benchmark::kMillisecond);

// --- spelling -------------------------------------------------------------------

std::string WordsOfShape(int page, int shape) { return spelling_words::LabelOf(page, shape); }

Drawing& SpellDrawing() {
    static Drawing d;
    if (!d.list) BuildPages(&d, spelling_words::kPages, spelling_words::kBoxesPerPage, &WordsOfShape);
    return d;
}

void BM_CheckEveryWordOfTheScope(benchmark::State& state) {
    const Drawing& d = SpellDrawing();
    g_keepText = state.range(0) != 0;
    static const ClassInfoRecord* volatile keep = CXICSpell::ClassInfo();
    (void)keep;
    SpellCheckRecord record;
    SearchSettings settings;
    if (!spelling_words::MakeSpeller(PLEXA_SPELLING_LIBRARY, PLEXA_SPELLING_DICTIONARY, &record, &settings)) {
        state.SkipWithError("the speller could not be made");
        return;
    }
    int64_t checked = 0;
    for (auto _ : state) {
        SearchState run;
        if (BeginTextSearchInScope(d.list, nullptr, &run, &settings) != 0) state.SkipWithError("the run did not begin");
        const ErrorCode e = CheckNextWord(&run, &settings, &record);
        if (e != 1) state.SkipWithError("a correct word was flagged, or the check failed");
        EndTextSearch(&run);
        checked += spelling_words::kPages * spelling_words::kBoxesPerPage * spelling_words::kWordsPerBox;
    }
    ReleaseSpeller(&record);
    state.counters["words"] = benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckEveryWordOfTheScope)->ArgName("keep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the dictionary library asked about each of the same words.
void BM_DictionaryLibraryOnTheSameWords(benchmark::State& state) {
    const Drawing& d = SpellDrawing();
    Hunspell dictionary("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    std::vector<std::string> words;
    for (size_t p = 0; p < d.pages.size(); ++p)
        for (WORD shape : d.shapes[p])
            spelling_words::AppendWords(ShapeBytes(d.pages[p], shape), &words);
    int64_t checked = 0;
    for (auto _ : state) {
        for (const std::string& w : words)
            if (!dictionary.spell(w)) state.SkipWithError("a correct word was flagged");
        checked += static_cast<int64_t>(words.size());
    }
    state.counters["words"] = benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DictionaryLibraryOnTheSameWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
