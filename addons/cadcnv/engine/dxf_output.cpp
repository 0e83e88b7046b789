/*
 * Builds an ASCII DXF file in memory and puts it on disk in one step at the end. Each addition or
 * copied section becomes finished group code and value lines, held in per-table entry lists or in
 * the block and entity strings, so nothing already added is parsed again. Work begins with
 * StartOutput, which seeds the tables; header copies come before header changes, since a copy
 * clears the header. An open block redirects entity writes to the block text until it is closed.
 * FinishOutput closes such a block, joins the sections in file order and writes the result, after
 * which additions and copies are refused.
 */
#include "addons/cadcnv/engine/dxf_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/kernel/replacing_file.h"

namespace {

// Every pair ends up here as two lines, the code padded to three columns: 0 becomes "  0", 62
// becomes " 62", and 1001 keeps its four digits. The value goes in unchecked, so text that may
// hold a line end must pass through OneLine first, or the reader would take its second half for a
// group code.
void Pair(std::string* s, int code, std::string_view value) {
    char c[16];
    auto r = std::to_chars(c, c + sizeof c, code);
    size_t n = static_cast<size_t>(r.ptr - c);
    if (n < 3) s->append(3 - n, ' ');
    s->append(c, n);
    s->push_back('\n');
    s->append(value);
    s->push_back('\n');
}

void Real(std::string* s, int code, double v) { Pair(s, code, DxfNumber(v)); }

void Int(std::string* s, int code, int v) {
    char c[16];
    auto r = std::to_chars(c, c + sizeof c, v);
    Pair(s, code, std::string_view(c, static_cast<size_t>(r.ptr - c)));
}

// DXF spreads a point over three codes ten apart, so n = 1 writes groups 11, 21 and 31.
void Point(std::string* s, int n, const DxfPoint& p) {
    Real(s, 10 + n, p.x);
    Real(s, 20 + n, p.y);
    Real(s, 30 + n, p.z);
}

// Releases 11 and 12 share one version tag, and so do 7 and 8. StartOutput has already refused
// anything outside 7 to 12.
const char* VersionOf(int release) {
    if (release >= 11) return "AC1009";
    if (release == 10) return "AC1006";
    if (release == 9) return "AC1004";
    return "AC1003";
}

// A line of text must not break the pair structure: line ends become blanks.
std::string OneLine(std::string_view v) {
    // The cut comes first, so the result never exceeds kDxfMaxValueLine bytes. A CR LF pair turns
    // into two blanks, which keeps the length.
    std::string s(v.substr(0, kDxfMaxValueLine));
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The body must consist of whole pairs, as it is put between the section's opening and its ENDSEC
// untouched.
void Section(std::string* s, const char* name, const std::string& body) {
    Pair(s, 0, "SECTION");
    Pair(s, 2, name);
    s->append(body);
    Pair(s, 0, "ENDSEC");
}

// The tables' names by number, and the order they are written in.
const char* TableName(int number) {
    switch (number) {
    case kDxfLayerTable: return "LAYER";
    case kDxfViewTable: return "VIEW";
    case kDxfStyleTable: return "STYLE";
    case kDxfUcsTable: return "UCS";
    case kDxfDimStyleTable: return "DIMSTYLE";
    case kDxfLinetypeTable: return "LTYPE";
    case kDxfVportTable: return "VPORT";
    case kDxfAppIdTable: return "APPID";
    default: return nullptr;
    }
}
// Linetypes stand before layers because layer entries refer to them by name. TableNumberOf
// searches this same list, so a table missing here is neither recognised when copied nor written
// from its entries.
constexpr int kTableOrder[] = {kDxfVportTable, kDxfLinetypeTable, kDxfLayerTable, kDxfStyleTable,
                               kDxfViewTable,  kDxfUcsTable,      kDxfAppIdTable, kDxfDimStyleTable};

// Case does not matter. The answer -1 makes CopyTables carry the table over as raw text instead of
// splitting it into entries.
int TableNumberOf(std::string_view name) {
    for (int n : kTableOrder)
        if (LowerName(name) == LowerName(TableName(n))) return n;
    return -1;
}

// Extended data and application names came with release 11.
bool KeepsExtendedData(const DxfOutput& out) { return out.release >= 11; }

// The first entry of a name wins: a later one with the same name in any case is dropped and the
// caller gets the existing index. The entries, names and index must grow together, since an index
// is a position in both lists. The table number must be one that TableName knows, as the name goes
// into the table's head.
int AddEntryText(DxfOutput* out, int table, std::string name, std::string text) {
    DxfOutputTable& t = out->tables[table];
    std::string key = LowerName(name);
    if (auto it = t.index.find(key); it != t.index.end()) return it->second;
    if (!t.present) {
        t.present = true;
        // The head leaves out the entry count, group 70, because OutputText works it out when the
        // table is final.
        Pair(&t.head, 2, TableName(table));
    }
    int index = static_cast<int>(t.entries.size());
    t.entries.push_back(std::move(text));
    t.names.push_back(std::move(name));
    t.index.emplace(std::move(key), index);
    return index;
}

// A variable set again keeps its place and only its value changes; headerIndex holds positions in
// the header list, so entries must not be removed or reordered one by one. Values are ready-made
// pairs, without the group 9 that names the variable.
void SetHeader(DxfOutput* out, const std::string& variable, std::string values) {
    if (auto it = out->headerIndex.find(variable); it != out->headerIndex.end()) {
        out->header[it->second].second = std::move(values);
        return;
    }
    out->headerIndex.emplace(variable, out->header.size());
    out->header.emplace_back(variable, std::move(values));
}

void CopyHeader(DxfOutput* out, const DxfDrawing& from, const DxfSection& sec) {
    // The source header replaces everything set so far, including extents or view values, so those
    // have to be set after the copy.
    out->header.clear();
    out->headerIndex.clear();
    std::string name, values;
    // A variable's values may span several pairs, such as the three of a point, so they are
    // gathered until the next group 9 and stored then. The call after the loop stores the last
    // variable, which has no successor.
    auto flush = [&] {
        if (!name.empty()) SetHeader(out, name, std::move(values));
        name.clear();
        values.clear();
    };
    // The first two pairs are SECTION and its name, and the last is ENDSEC; OutputText writes its
    // own.
    for (uint32_t i = 2; i + 1 < sec.pairs.count; ++i) {
        const DxfPair& p = from.pairs[sec.pairs.first + i];
        if (p.code == 9) {
            flush();
            name = std::string(from.Value(p));
            continue;
        }
        if (!name.empty()) Pair(&values, p.code, from.Value(p));
    }
    flush();
    // The copied version describes the source file, so it is overwritten with the tag of the
    // release being written.
    std::string version;
    Pair(&version, 1, VersionOf(out->release));
    SetHeader(out, "$ACADVER", std::move(version));
}

// Splits each known table into named entries merged with those already held, and keeps unknown
// tables whole in otherTables. The caller guarantees at least three pairs, without which the
// subtraction for the end could wrap round.
void CopyTables(DxfOutput* out, const DxfDrawing& from, const DxfSection& sec) {
    uint32_t i = 2;
    const uint32_t end = sec.pairs.count - 1;  // its ENDSEC
    auto at = [&](uint32_t k) -> const DxfPair& { return from.pairs[sec.pairs.first + k]; };
    while (i < end) {
        if (at(i).code != 0 || from.Value(at(i)) != "TABLE") {
            ++i;
            continue;
        }
        // The TABLE record: its pairs up to the first entry.
        uint32_t j = i + 1;
        std::string head, raw, kind;
        Pair(&raw, 0, "TABLE");
        for (; j < end && at(j).code != 0; ++j) {
            Pair(&raw, at(j).code, from.Value(at(j)));
            if (at(j).code == 2 && kind.empty()) kind = std::string(from.Value(at(j)));
            // Group 70 is dropped from the head because merging can change the number of entries;
            // the raw text of an unknown table keeps its own.
            if (at(j).code != 70) Pair(&head, at(j).code, from.Value(at(j)));
        }
        const int number = TableNumberOf(kind);
        if (number >= 0) {
            DxfOutputTable& t = out->tables[number];
            // A head is taken over only while the table has no entries. The layers, linetypes and
            // text styles seeded by StartOutput therefore keep the head they were given there.
            if (!t.present || t.entries.empty()) {
                t.head = head;
                t.present = true;
            }
        }
        // Its entries, each from its code 0 to the next, up to ENDTAB.
        while (j < end && !(at(j).code == 0 && from.Value(at(j)) == "ENDTAB")) {
            uint32_t k = j + 1;
            std::string text, entryName;
            Pair(&text, 0, from.Value(at(j)));
            for (; k < end && at(k).code != 0; ++k) {
                Pair(&text, at(k).code, from.Value(at(k)));
                if (at(k).code == 2 && entryName.empty()) entryName = std::string(from.Value(at(k)));
            }
            // An entry of a known table without a name is left out, since the index has no key to
            // file it under.
            if (number >= 0) {
                if (!entryName.empty()) AddEntryText(out, number, entryName, std::move(text));
            } else {
                raw += text;
            }
            j = k;
        }
        if (number < 0) {
            Pair(&raw, 0, "ENDTAB");
            out->otherTables += raw;
        }
        // Steps over ENDTAB. If the section ended without one, j equals end and the outer loop
        // stops.
        i = j + 1;
    }
}

// Block text is copied pair by pair, entities included, and only the names are picked out, so that
// inserts and lookups can find the blocks by index. A name that is already registered keeps its
// first index.
void CopyBlocks(DxfOutput* out, const DxfDrawing& from, const DxfSection& sec) {
    for (uint32_t i = 2; i + 1 < sec.pairs.count; ++i) {
        const DxfPair& p = from.pairs[sec.pairs.first + i];
        Pair(&out->blocks, p.code, from.Value(p));
        if (p.code == 0 && from.Value(p) == "BLOCK") {
            // Its name: the record's first 2.
            for (uint32_t k = i + 1; k + 1 < sec.pairs.count && from.pairs[sec.pairs.first + k].code != 0; ++k)
                if (from.pairs[sec.pairs.first + k].code == 2) {
                    std::string name(from.Value(from.pairs[sec.pairs.first + k]));
                    std::string key = LowerName(name);
                    if (!out->blockIndex.count(key)) {
                        out->blockIndex.emplace(key, static_cast<int>(out->blockNames.size()));
                        out->blockNames.push_back(std::move(name));
                    }
                    break;
                }
        }
    }
}

}  // namespace

// Gives the shortest text that reads back as the same double, always recognisable as a real: 5
// becomes "5.0", 0.25 stays "0.25" and 1e+30 stays as it is because of its exponent. Infinities
// and NaN have no DXF form and become "0.0".
std::string DxfNumber(double value) {
    if (!std::isfinite(value)) value = 0;
    if (value == 0) value = 0;  // no "-0"
    char c[32];
    auto r = std::to_chars(c, c + sizeof c, value);
    std::string s(c, static_cast<size_t>(r.ptr - c));
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Nothing touches the disk yet; the path is only remembered for FinishOutput. The seeded entries
// get index 0 in their tables, and CONTINUOUS comes first because layer 0 names it.
bool StartOutput(DxfOutput* out, const char* path, int release) {
    if (!out || !path || !*path || release < 7 || release > 12) return false;
    out->path = path;
    out->release = release;
    std::string version;
    Pair(&version, 1, VersionOf(release));
    SetHeader(out, "$ACADVER", std::move(version));
    AddOutputLinetype(out, "CONTINUOUS", 0, nullptr);
    AddOutputTableEntry(out, kDxfLayerTable, "0");
    AddOutputTableEntry(out, kDxfStyleTable, "STANDARD");
    if (KeepsExtendedData(*out)) AddOutputTableEntry(out, kDxfAppIdTable, "ACAD");
    return true;
}

// Blocks are kept outside the table array, with an index of their own, so they are handled before
// the range check.
int OutputTableNumber(const DxfOutput& out, int table, const char* name) {
    if (!name) return -1;
    if (table == kDxfBlockTable) {
        auto it = out.blockIndex.find(LowerName(name));
        return it == out.blockIndex.end() ? -1 : it->second;
    }
    if (table < 0 || table >= 16) return -1;
    const DxfOutputTable& t = out.tables[table];
    auto it = t.index.find(LowerName(name));
    return it == t.index.end() ? -1 : it->second;
}

int OutputTableCount(const DxfOutput& out, int table) {
    if (table == kDxfBlockTable) return static_cast<int>(out.blockNames.size());
    if (table < 0 || table >= 16) return 0;
    return static_cast<int>(out.tables[table].entries.size());
}

// Names are limited to 1 to 255 bytes. The lookup comes before the switch, so an entry copied into
// a table that cannot be extended here, such as a view, is still found, while a new one there
// gives -1.
int AddOutputTableEntry(DxfOutput* out, int table, const char* name) {
    if (!out || out->finished || !name || !*name || std::strlen(name) > 255) return -1;
    if (int existing = OutputTableNumber(*out, table, name); existing >= 0) return existing;
    std::string n = OneLine(name), text;
    switch (table) {
    case kDxfLayerTable:
        Pair(&text, 0, "LAYER");
        Pair(&text, 2, n);
        Int(&text, 70, 0);
        Int(&text, 62, 7);
        Pair(&text, 6, "CONTINUOUS");
        break;
    case kDxfStyleTable:
        Pair(&text, 0, "STYLE");
        Pair(&text, 2, n);
        Int(&text, 70, 0);
        Real(&text, 40, 0);
        Real(&text, 41, 1);
        Real(&text, 50, 0);
        Int(&text, 71, 0);
        Real(&text, 42, 0.2);
        Pair(&text, 3, "txt");
        Pair(&text, 4, "");
        break;
    case kDxfAppIdTable:
        if (!KeepsExtendedData(*out)) return -1;
        Pair(&text, 0, "APPID");
        Pair(&text, 2, n);
        Int(&text, 70, 0);
        break;
    case kDxfLinetypeTable: return AddOutputLinetype(out, name, 0, nullptr);
    default: return -1;
    }
    return AddEntryText(out, table, n, std::move(text));
}

int AddOutputLinetype(DxfOutput* out, const char* name, int count, const double* dashes) {
    if (!out || out->finished || !name || !*name || std::strlen(name) > 255 || count < 0 || count > 12 ||
        (count && !dashes))
        return -1;
    if (int existing = OutputTableNumber(*out, kDxfLinetypeTable, name); existing >= 0) return existing;
    double length = 0;
    for (int i = 0; i < count; ++i) length += std::fabs(dashes[i]);
    std::string n = OneLine(name), text;
    Pair(&text, 0, "LTYPE");
    Pair(&text, 2, n);
    Int(&text, 70, 0);
    Pair(&text, 3, count ? "" : "Solid line");
    Int(&text, 72, 65);
    Int(&text, 73, count);
    Real(&text, 40, length);
    for (int i = 0; i < count; ++i) Real(&text, 49, dashes[i]);
    return AddEntryText(out, kDxfLinetypeTable, n, std::move(text));
}

void SetOutputHeaderPoint(DxfOutput* out, const char* variable, const double point[3]) {
    if (!out || !variable || !point) return;
    std::string values;
    Point(&values, 0, {point[0], point[1], point[2]});
    SetHeader(out, variable, std::move(values));
}

// The value always goes out under group 40, so this suits only variables that DXF stores under
// that code.
void SetOutputHeaderReal(DxfOutput* out, const char* variable, double value) {
    if (!out || !variable) return;
    std::string values;
    Real(&values, 40, value);
    SetHeader(out, variable, std::move(values));
}

// Writes an entity either as the record it was read from or, for a made one, from its fields. For
// a read record the layer and xdata arguments and the decoded fields play no part.
bool WriteOutputEntity(DxfOutput* out, bool intoBlock, const DxfDrawing& from, const DxfEntity& e,
                       const std::string& layer, const std::vector<std::pair<int, std::string>>& xdata) {
    if (!out || out->finished) return false;
    // Entities for the entity section are refused while a block is open, and block entities when
    // none is.
    if (intoBlock != out->inBlock) return false;
    std::string& s = intoBlock ? out->blocks : out->entities;
    // A record the reader made for a walk (the vertices of a light-weight
    // polyline) is not in the file: its own record, copied, carries it.
    if (!e.pairs.count && !from.pairs.empty()) return true;
    if (e.pairs.count) {
        // A record as read; before release 11 without its extended data.
        uint32_t count = e.pairs.count;
        // Extended data sits at the end of a record, so cutting at its first pair is enough: with
        // pairs from 100 and extended data from 114, 14 pairs are written.
        if (!KeepsExtendedData(*out) && e.xdata.count && e.xdata.first > e.pairs.first)
            count = e.xdata.first - e.pairs.first;
        for (uint32_t i = 0; i < count; ++i) {
            const DxfPair& p = from.pairs[e.pairs.first + i];
            Pair(&s, p.code, from.Value(p));
        }
        return true;
    }
    if (e.name.empty()) return false;
    Pair(&s, 0, e.name);
    Pair(&s, 8, OneLine(layer));
    if (!e.linetype.empty()) Pair(&s, 6, OneLine(e.linetype));
    // Colour 256 means by layer, which is what a reader assumes when group 62 is absent. The same
    // reasoning leaves out model space and an empty linetype.
    if (e.color != 256) Int(&s, 62, e.color);
    if (e.paperSpace) Int(&s, 67, 1);
    switch (e.type) {
    case kDxfLine:
    case kDxf3DLine:
        Point(&s, 0, e.p[0]);
        Point(&s, 1, e.p[1]);
        break;
    case kDxfPoint: Point(&s, 0, e.p[0]); break;
    case kDxfCircle:
        Point(&s, 0, e.p[0]);
        Real(&s, 40, e.r40);
        break;
    case kDxfArc:
        Point(&s, 0, e.p[0]);
        Real(&s, 40, e.r40);
        // Angles go out as stored, without conversion, so they must already be in the degrees that
        // DXF uses.
        Real(&s, 50, e.a50);
        Real(&s, 51, e.a51);
        break;
    case kDxfSolid:
    case kDxfTrace:
        for (int i = 0; i < 4; ++i) Point(&s, i, e.p[i]);
        break;
    case kDxfText:
    case kDxfAttDef:
    case kDxfAttrib:
        Point(&s, 0, e.p[0]);
        Real(&s, 40, e.r40);
        Pair(&s, 1, OneLine(e.text));
        if (e.type == kDxfAttDef) Pair(&s, 3, OneLine(e.text3));
        if (e.type != kDxfText) Pair(&s, 2, OneLine(e.name2));
        if (e.type != kDxfText) Int(&s, 70, e.i70);
        if (e.a50 != 0) Real(&s, 50, e.a50);
        if (e.has41) Real(&s, 41, e.r41);
        if (!e.style.empty()) Pair(&s, 7, OneLine(e.style));
        if (e.i72) Int(&s, 72, e.i72);
        // Bit 1 of pointSet marks group 11 as given. Testing the mark rather than the coordinates
        // lets an alignment point at the origin be written.
        if (e.pointSet & 2) Point(&s, 1, e.p[1]);
        // Vertical justification is group 73 in a text but 74 in attributes and their definitions,
        // where 73 is the field length.
        if (e.type == kDxfText ? e.i73 : e.i74) Int(&s, e.type == kDxfText ? 73 : 74, e.type == kDxfText ? e.i73 : e.i74);
        break;
    case kDxfPolyline:
        // Announces that vertices follow, so the caller has to write them, and the record that
        // ends them, straight after this one.
        Int(&s, 66, 1);
        Point(&s, 0, e.p[0]);
        Int(&s, 70, e.i70);
        if (e.r40 != 0) Real(&s, 40, e.r40);
        if (e.r41 != 0) Real(&s, 41, e.r41);
        if (e.i75) Int(&s, 75, e.i75);
        break;
    case kDxfVertex:
        Point(&s, 0, e.p[0]);
        if (e.r42 != 0) Real(&s, 42, e.r42);
        if (e.i70) Int(&s, 70, e.i70);
        break;
    case kDxfInsert:
        if (e.hasFollow) Int(&s, 66, 1);
        Pair(&s, 2, OneLine(e.name2));
        Point(&s, 0, e.p[0]);
        // Scales depend on their has flags because an absent factor means 1, not 0.
        if (e.has41) Real(&s, 41, e.r41);
        if (e.has42) Real(&s, 42, e.r42);
        if (e.has43) Real(&s, 43, e.r43);
        if (e.a50 != 0) Real(&s, 50, e.a50);
        break;
    default: break;
    }
    // Extended data must close the record, after the entity's own groups.
    if (KeepsExtendedData(*out)) {
        for (uint32_t i = 0; i < e.xdata.count; ++i) {
            const DxfPair& p = from.pairs[e.xdata.first + i];
            Pair(&s, p.code, from.Value(p));
        }
        for (const auto& [code, value] : xdata) Pair(&s, code, OneLine(value));
    }
    return true;
}

// Blocks cannot nest, so a second start before EndOutputBlock fails. base must point to three
// doubles. A known name keeps its index.
bool StartOutputBlock(DxfOutput* out, const char* name, const double base[3], int flags) {
    if (!out || out->inBlock || out->finished || !name || !*name) return false;
    std::string n = OneLine(name);
    std::string key = LowerName(n);
    if (!out->blockIndex.count(key)) {
        out->blockIndex.emplace(key, static_cast<int>(out->blockNames.size()));
        out->blockNames.push_back(n);
    }
    out->inBlock = true;
    Pair(&out->blocks, 0, "BLOCK");
    Pair(&out->blocks, 8, "0");
    Pair(&out->blocks, 2, n);
    Int(&out->blocks, 70, flags);
    Point(&out->blocks, 0, {base[0], base[1], base[2]});
    Pair(&out->blocks, 3, n);
    return true;
}

// Does nothing when no block is open, which lets FinishOutput call it unconditionally.
void EndOutputBlock(DxfOutput* out) {
    if (!out || !out->inBlock) return;
    Pair(&out->blocks, 0, "ENDBLK");
    Pair(&out->blocks, 8, "0");
    out->inBlock = false;
}

// Copies the first section of that name, in any case, that has at least its opening, name and end
// pairs. An open block forbids it, as copied blocks would land inside that block's text. Only
// header, tables and blocks can be copied; another name gives false.
bool CopyOutputSection(DxfOutput* out, const DxfDrawing& from, const char* section) {
    if (!out || out->finished || out->inBlock || !section) return false;
    const std::string wanted = LowerName(section);
    for (const DxfSection& sec : from.sections) {
        if (LowerName(sec.name) != wanted || sec.pairs.count < 3) continue;
        if (wanted == "header") CopyHeader(out, from, sec);
        else if (wanted == "tables") CopyTables(out, from, sec);
        else if (wanted == "blocks") CopyBlocks(out, from, sec);
        else return false;
        return true;
    }
    return false;
}

std::string OutputText(const DxfOutput& out) {
    std::string text, header, tables;
    for (const auto& [name, values] : out.header) {
        Pair(&header, 9, name);
        header += values;
    }
    Section(&text, "HEADER", header);
    for (int n : kTableOrder) {
        const DxfOutputTable& t = out.tables[n];
        // An APPID table copied from a newer drawing may be held even for an older release, so it
        // is filtered here as well.
        if (!t.present || (n == kDxfAppIdTable && !KeepsExtendedData(out))) continue;
        Pair(&tables, 0, "TABLE");
        tables += t.head;
        Int(&tables, 70, static_cast<int>(t.entries.size()));
        for (const std::string& e : t.entries) tables += e;
        Pair(&tables, 0, "ENDTAB");
    }
    tables += out.otherTables;
    if (!tables.empty()) Section(&text, "TABLES", tables);
    if (!out.blocks.empty()) Section(&text, "BLOCKS", out.blocks);
    Section(&text, "ENTITIES", out.entities);
    Pair(&text, 0, "EOF");
    return text;
}

bool FinishOutput(DxfOutput* out) {
    if (!out || out->finished) return false;
    EndOutputBlock(out);
    // Set before the write, so a failed write cannot be repeated through a second call; failed
    // records that outcome.
    out->finished = true;
    std::string text = OutputText(*out);
    ReplacingFile file;
    if (!file.Open(out->path.c_str()) || !file.Write(text.data(), text.size()) || !file.Commit()) {
        out->failed = true;
        return false;
    }
    return true;
}

double StrokeTextAdvance(std::string_view text) {
    double advance = 0;
    for (unsigned char c : text) {
        // strchr also matches the terminator of its list, so the test on c keeps a zero byte from
        // counting as a narrow letter; it gets the default 0.6.
        if (std::strchr("il.,:;'|!", c) && c) advance += 0.3;
        else if (std::strchr("fjtrI()[] -", c) && c) advance += 0.5;
        else if (std::strchr("mwMW", c) && c) advance += 0.95;
        else if (c >= 'A' && c <= 'Z') advance += 0.75;
        else advance += 0.6;
    }
    return advance;
}
