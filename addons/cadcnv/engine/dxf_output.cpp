#include "addons/cadcnv/engine/dxf_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/kernel/replacing_file.h"

namespace {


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

void Point(std::string* s, int n, const DxfPoint& p) {
    Real(s, 10 + n, p.x);
    Real(s, 20 + n, p.y);
    Real(s, 30 + n, p.z);
}

const char* VersionOf(int release) {
    if (release >= 11) return "AC1009";
    if (release == 10) return "AC1006";
    if (release == 9) return "AC1004";
    return "AC1003";
}

// A line of text must not break the pair structure: line ends become blanks.
std::string OneLine(std::string_view v) {
    std::string s(v.substr(0, kDxfMaxValueLine));
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

void Section(std::string* s, const char* name, const std::string& body) {
    Pair(s, 0, "SECTION");
    Pair(s, 2, name);
    s->append(body);
    Pair(s, 0, "ENDSEC");
}

}  // namespace

std::string DxfNumber(double value) {
    if (!std::isfinite(value)) value = 0;
    if (value == 0) value = 0;  // no "-0"
    char c[32];
    auto r = std::to_chars(c, c + sizeof c, value);
    std::string s(c, static_cast<size_t>(r.ptr - c));
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

bool StartOutput(DxfOutput* out, const char* path, int release) {
    if (!out || !path || !*path || release < 7 || release > 12) return false;
    out->path = path;
    out->release = release;
    return true;
}

bool WriteOutputEntity(DxfOutput* out, bool intoBlock, const DxfDrawing& from, const DxfEntity& e,
                       const std::string& layer, const std::vector<std::pair<int, std::string>>& xdata) {
    if (!out || out->finished) return false;
    if (intoBlock != out->inBlock) return false;
    std::string& s = intoBlock ? out->blocks : out->entities;
    if (e.pairs.count) {
        for (uint32_t i = 0; i < e.pairs.count; ++i) {
            const DxfPair& p = from.pairs[e.pairs.first + i];
            Pair(&s, p.code, from.Value(p));
        }
        return true;
    }
    if (e.name.empty()) return false;
    Pair(&s, 0, e.name);
    Pair(&s, 8, OneLine(layer));
    if (!e.linetype.empty()) Pair(&s, 6, OneLine(e.linetype));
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
        if (e.pointSet & 2) Point(&s, 1, e.p[1]);
        if (e.type == kDxfText ? e.i73 : e.i74) Int(&s, e.type == kDxfText ? 73 : 74, e.type == kDxfText ? e.i73 : e.i74);
        break;
    case kDxfPolyline:
        Int(&s, 66, 1);
        Point(&s, 0, e.p[0]);
        Int(&s, 70, e.i70);
        if (e.r40 != 0) Real(&s, 40, e.r40);
        if (e.r41 != 0) Real(&s, 41, e.r41);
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
        if (e.has41) Real(&s, 41, e.r41);
        if (e.has42) Real(&s, 42, e.r42);
        if (e.has43) Real(&s, 43, e.r43);
        if (e.a50 != 0) Real(&s, 50, e.a50);
        break;
    default: break;
    }
    for (const auto& [code, value] : xdata) Pair(&s, code, OneLine(value));
    return true;
}

bool StartOutputBlock(DxfOutput* out, const char* name, const double base[3], int flags) {
    if (!out || out->inBlock || out->finished) return false;
    out->inBlock = true;
    Pair(&out->blocks, 0, "BLOCK");
    Pair(&out->blocks, 8, "0");
    Pair(&out->blocks, 2, OneLine(name));
    Int(&out->blocks, 70, flags);
    Point(&out->blocks, 0, {base[0], base[1], base[2]});
    Pair(&out->blocks, 3, OneLine(name));
    return true;
}

void EndOutputBlock(DxfOutput* out) {
    if (!out || !out->inBlock) return;
    Pair(&out->blocks, 0, "ENDBLK");
    Pair(&out->blocks, 8, "0");
    out->inBlock = false;
}

bool CopyOutputSection(DxfOutput* out, const DxfDrawing& from, const char* section) {
    if (!out || out->finished) return false;
    for (const DxfSection& sec : from.sections) {
        if (LowerName(sec.name) != LowerName(section)) continue;
        std::string& s = std::strcmp(section, "HEADER") == 0 ? out->header
                         : std::strcmp(section, "TABLES") == 0 ? out->tables
                                                               : out->blocks;
        // The section's inside, without its SECTION, name and ENDSEC pairs.
        for (uint32_t i = 2; i + 1 < sec.pairs.count; ++i) {
            const DxfPair& p = from.pairs[sec.pairs.first + i];
            if (&s == &out->header && p.code == 9 && from.Value(p) == "$ACADVER") {
                Pair(&s, 9, "$ACADVER");
                Pair(&s, 1, VersionOf(out->release));
                ++i;  // its value
                continue;
            }
            Pair(&s, p.code, from.Value(p));
        }
        if (&s == &out->header) out->headerCopied = true;
        return true;
    }
    return false;
}

std::string OutputText(const DxfOutput& out) {
    std::string text;
    std::string header = out.header;
    if (!out.headerCopied) {
        header.clear();
        Pair(&header, 9, "$ACADVER");
        Pair(&header, 1, VersionOf(out.release));
    }
    Section(&text, "HEADER", header);
    if (!out.tables.empty()) Section(&text, "TABLES", out.tables);
    if (!out.blocks.empty()) Section(&text, "BLOCKS", out.blocks);
    Section(&text, "ENTITIES", out.entities);
    Pair(&text, 0, "EOF");
    return text;
}

bool FinishOutput(DxfOutput* out) {
    if (!out || out->finished) return false;
    EndOutputBlock(out);
    out->finished = true;
    std::string text = OutputText(*out);
    ReplacingFile file;
    if (!file.Open(out->path.c_str()) || !file.Write(text.data(), text.size()) || !file.Commit()) {
        out->failed = true;
        return false;
    }
    return true;
}
