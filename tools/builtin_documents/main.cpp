// Builds the built-in documents of the executable (custom resource type
// 1010) from their declarative source, with the program's own writers: the
// object store, the sheets and their cells, the pages and the memory image.
//
//   plexa_builtin_documents <source> <output folder>
//
// writes builtin_<id>.pxd, one memory image per document of the source.
//
// Source lines (a '#' starts a comment):
//   colours <name>  then "r g b flags" lines, then "end"   a colour table
//   document <id>                                           starts a document
//     kind <n> | glue <n> | snap <n>                        root words
//     defaults <text> <line> <fill>                         the default style ids of new shapes
//     colours <name>                                        root child 0
//     printsetup <unit:value> x4 <unit:value> x2 <n> <n> <n> root child 4
//     style <name>                                          a style sheet
//     master <string id> <name>                             a 1-D connector master, named by the string:
//                                                           one line of an inch, from (0, 0) to (1 in, 0)
//     row <section> <row type> <row>                        a row of the last style or master shape
//     cell <section> <row> <cell> <formula>                 a cell of the last style or master shape: a
//                                                           constant with its unit ("1 pt", "0.5 in",
//                                                           "1[in,du]"), compiled by the formula compiler
//     page <name>                                           a foreground page
//   end
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "document/documents/pages.h"
#include "document/file_header.h"
#include "document/file_layer.h"
#include "document/memory_image.h"
#include "document/store/file_store.h"
#include "formula/compile/compiler.h"
#include "formula/values/tokens.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "document/document_sheet_services.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/window_list.h"
#include "text/number_settings.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr WORD kPrintSetupType = 38;
constexpr WORD kPrintSetupChild = 4;
constexpr WORD kColourChild = 0;
constexpr WORD kFontTableChild = 3;
constexpr WORD kStyleListChild = 5;
constexpr WORD kMasterListChild = 8;
constexpr WORD kWindowListChild = 12;
constexpr DWORD kRootGlue = 20;
constexpr DWORD kRootSnap = 22;
constexpr DWORD kRootDefaultStyles = 14;  // words 7, 8 and 9: text, line, fill
constexpr DWORD kPrintSetupSize = 84;

struct Cell {
    BYTE section;
    WORD row;
    BYTE cell;
    std::string formula;
    std::string where;  // the source line, for messages
};
struct Row {
    BYTE section;
    WORD type;
    WORD row;
};
struct Sheet {
    std::string name;
    UINT nameString = 0;
    std::vector<Row> rows;  // made before the cells are written
    std::vector<Cell> cells;
};
struct Document {
    WORD id = 0;
    WORD kind = 1, glue = 0, snap = 0;
    WORD defaults[3] = {0, 0, 0};  // text, line, fill
    std::string colours;
    bool printSetup = false;
    BYTE setup[kPrintSetupSize] = {};
    std::vector<Sheet> styles, masters;
    std::vector<std::string> pages;
};

using Colours = std::vector<std::vector<BYTE>>;

[[noreturn]] void Die(const std::string& what) { ToolDie(what); }
void Check(ErrorCode e, const std::string& what) { ToolCheck(e, what); }

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

void PutWord(BlockRef* r, DWORD at, WORD v) { std::memcpy(r->address + at, &v, 2); }

// "unit:value" into the 9-byte unit and f64 form.
void PutMeasure(BYTE* at, const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) Die("measure without unit: " + text);
    at[0] = static_cast<BYTE>(std::stoi(text.substr(0, colon)));
    double v = std::stod(text.substr(colon + 1));
    std::memcpy(at + 1, &v, 8);
}

std::string RestOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t a = rest.find_first_not_of(" \t");
    return a == std::string::npos ? "" : rest.substr(a);
}

void Parse(const std::string& path, std::map<std::string, Colours>* colourSets, std::vector<Document>* docs) {
    std::ifstream file(path);
    if (!file) Die("cannot read " + path);
    std::string line;
    Colours* colours = nullptr;
    Document* doc = nullptr;
    Sheet* last = nullptr;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        const std::string where = path + ":" + std::to_string(number);
        if (colours) {
            if (word == "end") {
                colours = nullptr;
                continue;
            }
            std::vector<BYTE> c{static_cast<BYTE>(std::stoi(word))};
            int v;
            while (in >> v) c.push_back(static_cast<BYTE>(v));
            if (c.size() != 4) Die(where + ": a colour is r g b flags");
            colours->push_back(c);
        } else if (!doc) {
            std::string name;
            if (word == "colours" && in >> name) {
                colours = &(*colourSets)[name];
            } else if (word == "document") {
                docs->emplace_back();
                doc = &docs->back();
                int id = 0;
                if (!(in >> id)) Die(where + ": document without id");
                doc->id = static_cast<WORD>(id);
                last = nullptr;
            } else {
                Die(where + ": unknown line");
            }
        } else if (word == "end") {
            doc = nullptr;
        } else if (word == "kind" || word == "glue" || word == "snap") {
            int v = 0;
            in >> v;
            (word == "kind" ? doc->kind : word == "glue" ? doc->glue : doc->snap) = static_cast<WORD>(v);
        } else if (word == "defaults") {
            for (WORD& id : doc->defaults) {
                int v = 0;
                if (!(in >> v)) Die(where + ": defaults are the text, line and fill style ids");
                id = static_cast<WORD>(v);
            }
        } else if (word == "colours") {
            in >> doc->colours;
            if (!colourSets->count(doc->colours)) Die(where + ": no colours " + doc->colours);
        } else if (word == "printsetup") {
            std::string m;
            for (int i = 0; i < 4; ++i) {
                in >> m;
                PutMeasure(doc->setup + 9 * i, m);
            }
            for (int i = 0; i < 2; ++i) {
                in >> m;
                PutMeasure(doc->setup + 40 + 9 * i, m);
            }
            for (int i = 0; i < 3; ++i) {
                int w = 0;
                if (!(in >> w)) Die(where + ": printsetup needs three words at its end");
                WORD v = static_cast<WORD>(w);
                std::memcpy(doc->setup + 58 + 2 * i, &v, 2);
            }
            doc->printSetup = true;
        } else if (word == "style") {
            doc->styles.push_back({RestOf(in), 0, {}, {}});
            last = &doc->styles.back();
        } else if (word == "master") {
            UINT id = 0;
            in >> id;
            doc->masters.push_back({RestOf(in), id, {}, {}});
            last = &doc->masters.back();
        } else if (word == "row") {
            int s, t, r;
            if (!last || !(in >> s >> t >> r)) Die(where + ": a row needs a style or master before it");
            last->rows.push_back({static_cast<BYTE>(s), static_cast<WORD>(t), static_cast<WORD>(r)});
        } else if (word == "cell") {
            int s, r, c;
            if (!last || !(in >> s >> r >> c)) Die(where + ": a cell needs a style or master before it");
            std::string formula = RestOf(in);
            if (formula.empty()) Die(where + ": a cell needs its formula");
            last->cells.push_back({static_cast<BYTE>(s), static_cast<WORD>(r), static_cast<BYTE>(c), formula, where});
        } else if (word == "page") {
            doc->pages.push_back(RestOf(in));
        } else {
            Die(where + ": unknown line");
        }
    }
    if (colours || doc) Die(path + ": missing end");
}

// The sheet's rows, then its cells (the cursor stands on the sheet).
void WriteCells(SheetCursor* cursor, const Sheet& sheet, const std::string& what) {
    for (const Row& r : sheet.rows)
        Check(InsertRows(cursor, r.section, r.type, r.row, kNoId, nullptr, nullptr),
              what + " row " + std::to_string(r.type));
    for (const Cell& c : sheet.cells) {
        BYTE compiled[kMaxFormulaLength];
        WORD at = 0, at2 = 0;
        Check(CompileFormula(c.formula.c_str(), compiled, sizeof compiled, cursor->store, cursor->sheet, &at, &at2),
              c.where + ": " + what + " formula " + c.formula);
        Check(SetCellFormula(cursor, c.section, c.row, c.cell, compiled, nullptr), c.where + ": " + what + " cell");
    }
}

// The new sheet's id, the cursor standing on it.
WORD NewSheet(SheetCursor* cursor, WORD type, const std::string& what) {
    Check(CreateSheet(cursor, type, nullptr), what);
    return cursor->sheet;
}

// The shape model's new page sheets and names; nothing else (no notices are
// queued while a built-in document is made).
const DocumentSheetServices kSheets = [] {
    const DocumentSheetServices* model = ModelDocumentSheetServices();
    DocumentSheetServices s{};
    s.CreatePageSheet = model->CreatePageSheet;
    s.GetSheetName = model->GetSheetName;
    s.StoreSheetName = model->StoreSheetName;
    return s;
}();

// Names a sheet; the built-in name of its id (the first styles') is stored
// as no name of its own.
void NameSheet(BlockRef* store, WORD id, const std::string& name, const char* what) {
    Check(StoreSheetName(store, id, name.c_str(), nullptr), std::string(what) + " name " + name);
}

BlockRef* Child(BlockRef* parent, WORD type, WORD id) {
    BlockRef* r = nullptr;
    Check(CreateBlock(parent, &r, type, id, kNoIndex), "block of type " + std::to_string(type));
    return r;
}

void Build(const Document& d, const std::map<std::string, Colours>& colourSets, const std::string& out) {
    // The root sits in an untitled store, as a new document's does.
    BlockRef* store = nullptr;
    Check(CreateFileStore(nullptr, nullptr, &store), "store");
    BlockRef* root = nullptr;
    Check(CreateBlock(store, &root, kDocumentRootType, kNoId, kNoIndex), "root");
    std::memset(root->address, 0, kDocumentRootFixedBytes);
    SetToolDocument(root);
    PutWord(root, kRootShownPage, 0xFFFF);
    PutWord(root, kRootFileKind, d.kind);
    PutWord(root, kRootGlue, d.glue);
    PutWord(root, kRootSnap, d.snap);
    for (int i = 0; i < 3; ++i) PutWord(root, kRootDefaultStyles + 2 * i, d.defaults[i]);

    if (!d.colours.empty()) {
        const Colours& set = colourSets.at(d.colours);
        BlockRef* table = Child(root, kColourTableType, kColourChild);
        Check(ResizeBlock(table, static_cast<DWORD>(4 + 4 * set.size())), "colour table");
        PutWord(table, 0, 0x0300);
        PutWord(table, 2, static_cast<WORD>(set.size()));
        for (size_t i = 0; i < set.size(); ++i) std::memcpy(table->address + 4 + 4 * i, set[i].data(), 4);
        Release(table);
    }
    // An empty font table: a document's reference device fills it when the
    // document opens (its default font and the fonts the device offers).
    BlockRef* fonts = Child(root, kFontTableType, kFontTableChild);
    Release(fonts);
    if (d.printSetup) {
        BlockRef* setup = Child(root, kPrintSetupType, kPrintSetupChild);
        Check(ResizeBlock(setup, kPrintSetupSize), "print setup");
        std::memcpy(setup->address, d.setup, kPrintSetupSize);
        Release(setup);
    }
    BlockRef* styles = Child(root, kStyleListType, kStyleListChild);
    SheetCursor c;
    InitSheetCursor(&c, styles, 0);
    for (const Sheet& s : d.styles) {
        WORD id = NewSheet(&c, kSheetStyle, "style " + s.name);
        WriteCells(&c, s, s.name);
        NameSheet(styles, id, s.name, "style");
    }
    ReleaseSheetCursor(&c);
    Release(styles);

    BlockRef* masters = Child(root, kMasterListType, kMasterListChild);
    for (const Sheet& m : d.masters) {
        BlockRef* master = nullptr;
        Check(CreateBlock(masters, &master, kMasterType, kNoId, 0xFFFE), "master " + m.name);
        // A master of its own (no editing copy), with the settings' defaults
        // for a new master: centred name, normal icon, automatic update.
        auto* record = reinterpret_cast<MasterRecord*>(master->address);
        InitMasterRecord(record, 2, kIconNormal, 1);
        // Stamped as a new master is, so that a drawing's copy of it is known
        // for it by the merge and no other master is.
        StampBuiltMaster(master, "builtin_" + std::to_string(d.id), m.name);
        SheetCursor mc;
        InitSheetCursor(&mc, master, 0);
        const WORD page = NewSheet(&mc, kSheetPage, "master page " + m.name);
        // The page's one member: a line of an inch as the line tool makes
        // it, with the master's own rows and cells on it.
        const WORD shape = AddLine(&mc, page, 0, 0, 1, 0);
        Check(SeekSheet(&mc, shape), "master shape " + m.name);
        WriteCells(&mc, m, m.name);
        ReleaseSheetCursor(&mc);
        // The master's name is the program's string when it has one.
        char text[64] = {};
        std::string name = m.nameString && LoadResString(0, m.nameString, text, sizeof text) > 0 ? text : m.name;
        NameSheet(masters, master->id, name, "master");
        Release(master);
    }
    Release(masters);

    // An empty window list: saving with the workspace option fills it, and a
    // document keeps it from then on.
    BlockRef* windows = Child(root, kWindowListType, kWindowListChild);
    std::memset(windows->address, 0, sizeof(WindowListHeader));
    Release(windows);

    if (!d.pages.empty()) {
        BlockRef* list = nullptr;
        Check(CreateBlock(root, &list, kPageListType, kNoId, kNoIndex), "page list");
        for (const std::string& name : d.pages) {
            BlockRef* page = nullptr;
            Check(CreatePage(list, 0xFFFE, name.c_str(), &page), "page " + name);
            if (&name == &d.pages.front()) PutWord(root, kRootShownPage, page->id);
            Release(page);
        }
        Release(list);
    }

    HGLOBAL image = 0;
    Check(SaveBlockToMemory(root, &image, kFileVersion4), "memory image");
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
    DWORD size = static_cast<DWORD>(GlobalSize(image));
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes), size);
    GlobalUnlock(image);
    GlobalFree(image);
    if (!f) Die("cannot write " + out);
    SetToolDocument(nullptr);
    Release(root);
    Release(store);
}

void StartEngine() {
    StartToolEngine();
    RegisterDocumentSheetServices(&kSheets);
}

}  // namespace

int main(int argc, char** argv) {
    SetToolName("plexa_builtin_documents");
    if (argc != 3) Die("usage: plexa_builtin_documents <source> <output folder>");
    std::map<std::string, Colours> colourSets;
    std::vector<Document> docs;
    Parse(argv[1], &colourSets, &docs);
    StartEngine();
    for (const Document& d : docs) Build(d, colourSets, std::string(argv[2]) + "/builtin_" + std::to_string(d.id) + ".pxd");
    return 0;
}
