// The ASCII DXF reader: the file as group pairs (a code line and a value
// line each), then the sections walked into typed records. It stays within
// the file: value lines are at most 2,049 bytes, codes and numbers are read
// whole and finite, and a broken structure gives 929.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "addons/cadcnv/engine/dxf_drawing.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"

namespace {

// Pairs store their offsets and lengths as uint32_t, and the walk keeps indices as int; a text of
// at most 2,147,483,647 bytes fits both.
constexpr size_t kMaxFileBytes = 0x7FFFFFFF;

// Returns a view of the same bytes, so the result lives no longer than the text behind it. A
// carriage return is cut at the end only.
std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

// Folds a to upper case but not b, so b must be given in capitals: "line" matches "LINE", and
// nothing could match a b of "Line".
bool SameName(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != b[i]) return false;
    }
    return true;
}

// Splits the text into pairs; false when a line is too long, a code is not a
// whole number in range or the last pair lacks its value.
bool SplitPairs(const std::string& text, std::vector<DxfPair>* pairs) {
    size_t at = 0, n = text.size();
    // A byte-order mark before the first code is skipped.
    if (n >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        at = 3;
    // A rough guess at capacity, about twelve bytes a pair. It saves regrowing and has no effect
    // on the result.
    pairs->reserve(n / 12);
    // Gives the next line as an offset and a length, without its line end, and moves at past it.
    // The last line may lack a newline and then runs to the end of the text.
    auto nextLine = [&](size_t* begin, size_t* length) -> bool {
        if (at >= n) return false;
        const char* start = text.data() + at;
        const void* nl = std::memchr(start, '\n', n - at);
        size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) : n;
        *begin = at;
        *length = end - at;
        // The length test comes first: on an empty line text[end - 1] would be the byte before the
        // line, not part of it.
        if (*length && text[end - 1] == '\r') --*length;
        at = nl ? end + 1 : n;
        return *length <= kDxfMaxValueLine;
    };
    for (;;) {
        size_t cb, cl, vb, vl;
        // Running out of text here is a clean end, since the last pair was completed. Running out
        // after a code line is not, and fails below.
        if (at >= n) return true;
        if (!nextLine(&cb, &cl)) return false;
        std::string_view code = Trim({text.data() + cb, cl});
        if (code.empty()) {
            // Blank lines may end the file; nowhere else.
            while (at < n) {
                if (!nextLine(&cb, &cl) || !Trim({text.data() + cb, cl}).empty()) return false;
            }
            return true;
        }
        long value;
        if (!ParseDxfInt(code, &value) || value < -5 || value > 1071) return false;
        // The value is stored untrimmed as a place in the text, not as a copy. For "  0\nEOF" the
        // code line takes 4 bytes with its newline, so the pair is code 0, offset 4, length 3. An
        // empty value line is accepted with length 0.
        if (at >= n || !nextLine(&vb, &vl)) return false;
        pairs->push_back({static_cast<int>(value), static_cast<uint32_t>(vb), static_cast<uint32_t>(vl)});
    }
}

// Walks the pairs once with the cursor i_. Run finds a section's end and hands it to the method
// for that section, which reads from i_ up to end and returns false on broken structure. The
// walker refers to the drawing's own pairs, so these must not change while it runs.
class Walker {
public:
    Walker(DxfDrawing* d) : d_(d), pairs_(d->pairs) {}
    int Run();

private:
    bool AtZero(const char* name) const {
        return i_ < pairs_.size() && pairs_[i_].code == 0 && SameName(Trim(d_->Value(pairs_[i_])), name);
    }
    std::string_view V(size_t i) const { return d_->Value(pairs_[i]); }
    // The end of the record that starts at i_ (the next group 0).
    size_t RecordEnd(size_t from) const {
        // Starting one past from steps over the record's own group 0. Inside a section the search
        // stops at ENDSEC at the latest, as that is a group 0 too.
        size_t j = from + 1;
        while (j < pairs_.size() && pairs_[j].code != 0) ++j;
        return j;
    }
    bool Header(size_t end);
    bool Tables(size_t end);
    bool Blocks(size_t end);
    bool Entities(size_t end, std::vector<DxfEntity>* out, int* blockEnd);
    bool ReadEntity(size_t from, size_t to, DxfEntity* e);
    bool ReadTableEntry(int table, size_t from, size_t to, DxfTableEntry* e);
    void ExpandLightPolyline(size_t from, size_t to, const DxfEntity& head, std::vector<DxfEntity>* out);
    void ResolveNames();

    DxfDrawing* d_;
    const std::vector<DxfPair>& pairs_;
    // The next pair to read. Between records it stands on a group 0.
    size_t i_ = 0;
    bool fail_ = false;
};

bool Real(std::string_view v, double* out) { return ParseDxfReal(v, out); }

// Refuses what does not fit 32 bits, -2147483648 included, and leaves out as it was. ReadEntity
// clamps most of its integers instead.
bool Int(std::string_view v, int* out) {
    long l;
    if (!ParseDxfInt(v, &l) || l < -2147483647L || l > 2147483647L) return false;
    *out = static_cast<int>(l);
    return true;
}

int TypeOfName(std::string_view n) {
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"LINE", kDxfLine},         {"POINT", kDxfPoint},       {"CIRCLE", kDxfCircle},
                  {"TEXT", kDxfText},         {"ARC", kDxfArc},           {"TRACE", kDxfTrace},
                  {"SOLID", kDxfSolid},       {"BLOCK", kDxfBlock},       {"ENDBLK", kDxfBlockEnd},
                  {"INSERT", kDxfInsert},     {"ATTDEF", kDxfAttDef},     {"ATTRIB", kDxfAttrib},
                  {"SEQEND", kDxfSeqEnd},     {"POLYLINE", kDxfPolyline}, {"VERTEX", kDxfVertex},
                  {"3DLINE", kDxf3DLine},     {"DIMENSION", kDxfDimension}};
    for (const auto& t : kTypes)
        if (SameName(n, t.name)) return t.type;
    // An unknown kind is no error: its record is still read and kept under its own name.
    // LWPOLYLINE lands here as well and is picked out by name in Entities.
    return kDxfOther;
}

// Fills the typed fields in one pass over the record [from, to), whatever the order of its codes.
// When a code is repeated the last value stays. A malformed number in a checked range fails the
// record, and with it the whole drawing.
bool Walker::ReadEntity(size_t from, size_t to, DxfEntity* e) {
    e->name = Trim(V(from));
    e->type = TypeOfName(e->name);
    e->pairs = {static_cast<uint32_t>(from), static_cast<uint32_t>(to - from)};
    // Stands when the record has no group 8. The name is looked up after the loop, because the
    // lookup may add a layer to the table, which should happen for the final name alone.
    std::string_view layer = "0";
    for (size_t j = from + 1; j < to; ++j) {
        int c = pairs_[j].code;
        std::string_view v = V(j);
        if (c >= 1000) {
            // Extended data runs from the first 1001 to the record's end; the count test stops a
            // second application from moving the start. With a record ending at pair 20 and 1001
            // at pairs 14 and 17, the range is 14 with 6 pairs.
            if (e->xdata.count == 0 && c == 1001) e->xdata = {static_cast<uint32_t>(j), static_cast<uint32_t>(to - j)};
            if (c >= 1010 && c <= 1059) {
                double r;
                if (!Real(v, &r)) return false;
            } else if (c >= 1060 && c <= 1071) {
                int k;
                if (!Int(v, &k)) return false;
            }
            // Extended values are checked but not taken into the typed fields; they are reached
            // through the xdata range.
            continue;
        }
        double r = 0;
        int k = 0;
        // Codes in neither of these two groups of ranges, such as 5 or 330, remain text and are
        // not checked as numbers.
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469)) {
            if (!Real(v, &r)) return false;
        } else if ((c >= 60 && c <= 99) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
                   (c >= 400 && c <= 409) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459)) {
            long l;
            if (!ParseDxfInt(v, &l)) return false;
            // Clamps rather than fails, so 4294967295 becomes 2147483647. Values ParseDxfInt
            // itself refuses, above 140,737,488,355,327 in size, still fail the record.
            k = l > 2147483647L ? 2147483647 : l < -2147483647L ? -2147483647 : static_cast<int>(l);
        }
        if (c >= 10 && c <= 36) {
            // The last digit picks the point and the tens digit the axis: code 21 gives n = 1 and
            // axis = 2, so p[1].y. Codes 17 to 19 and 27 to 29 have no point and are dropped. The
            // range ends at 36 so that 38 and 39 reach the switch as elevation and thickness.
            int n = c % 10, axis = c / 10;
            if (n > 6) continue;
            DxfPoint& p = e->p[n];
            (axis == 1 ? p.x : axis == 2 ? p.y : p.z) = r;
            // The X value alone marks a point as given: code 11 sets bit 1, while a lone 21 stores
            // its Y but leaves the bit clear.
            if (axis == 1) e->pointSet |= static_cast<uint8_t>(1u << n);
            continue;
        }
        switch (c) {
        case 1: e->text = v; break;
        case 2: e->name2 = Trim(v); break;
        case 3: e->text3 = v; break;
        case 6: e->linetype = Trim(v); break;
        case 7: e->style = Trim(v); break;
        case 8: layer = Trim(v); break;
        case 38: e->elevation = r; break;
        case 39: e->thickness = r; break;
        case 40: e->r40 = r; break;
        // The has flags tell a value that was given as 0 from one that was not given at all.
        case 41: e->r41 = r; e->has41 = true; break;
        case 42: e->r42 = r; e->has42 = true; break;
        case 43: e->r43 = r; e->has43 = true; break;
        case 44: e->r44 = r; break;
        case 45: e->r45 = r; break;
        case 50: e->a50 = r; break;
        case 51: e->a51 = r; break;
        case 62: e->color = k; break;
        case 66: e->hasFollow = k != 0; break;
        case 67: e->paperSpace = k != 0; break;
        case 70: e->i70 = k; break;
        case 71: e->i71 = k; break;
        case 72: e->i72 = k; break;
        case 73: e->i73 = k; break;
        case 74: e->i74 = k; break;
        case 75: e->i75 = k; break;
        case 210: e->normal.x = r; break;
        case 220: e->normal.y = r; break;
        case 230: e->normal.z = r; break;
        default: break;
        }
    }
    // May append an implicit layer to the table, so reading an entity can change the drawing's
    // layers.
    e->layer = d_->LayerOf(layer);
    return true;
}

// A light-weight polyline walks as a polyline, its vertices and the end of
// its sequence, with bulges and widths.
void Walker::ExpandLightPolyline(size_t from, size_t to, const DxfEntity& head, std::vector<DxfEntity>* out) {
    // The copy keeps the head's pairs and name, so the polyline still points at the light-weight
    // record it came from. Vertices and the sequence end start from base, which does not take
    // those over.
    DxfEntity poly = head;
    poly.type = kDxfPolyline;
    poly.i70 = head.i70 & 1;  // closed; no other flag carries over
    poly.hasFollow = true;
    // A light-weight polyline has one elevation for all of its vertices. It goes into the Z of the
    // polyline's point and of each vertex made below.
    poly.p[0] = {0, 0, head.elevation};
    poly.pointSet = 1;
    // Group 43 is one width for the whole polyline. A value of 0.5 becomes both r40 and r41 here
    // and on every vertex, where the vertex's own 40 or 41 then replaces it.
    poly.r40 = poly.r41 = head.has43 ? head.r43 : 0;
    poly.has41 = head.has43;
    poly.r42 = 0;
    poly.has42 = false;
    out->push_back(poly);
    DxfEntity base;
    base.layer = head.layer;
    base.color = head.color;
    base.linetype = head.linetype;
    base.paperSpace = head.paperSpace;
    base.normal = head.normal;
    // Points into out, and a push_back may move the elements. It is therefore set again right
    // after each new vertex and not used once the end record is added.
    DxfEntity* v = nullptr;
    for (size_t j = from + 1; j < to; ++j) {
        int c = pairs_[j].code;
        if (c >= 1000) break;
        double r = 0;
        if (c == 10 || c == 20 || c == 40 || c == 41 || c == 42) Real(V(j), &r);  // checked by ReadEntity
        // A group 10 opens a vertex and the codes after it belong to that vertex. The run 10=1,
        // 20=2, 42=0.5, 10=4, 20=2 gives (1,2) with r42 of 0.5, then (4,2). Widths met before the
        // first 10 are passed over.
        if (c == 10) {
            out->push_back(base);
            v = &out->back();
            v->type = kDxfVertex;
            v->name = "VERTEX";
            v->p[0].x = r;
            v->p[0].z = head.elevation;
            v->pointSet = 1;
            if (head.has43) v->r40 = v->r41 = head.r43;
        } else if (v) {
            if (c == 20) v->p[0].y = r;
            else if (c == 40) v->r40 = r;
            else if (c == 41) v->r41 = r, v->has41 = true;
            else if (c == 42) v->r42 = r, v->has42 = true;
        }
    }
    DxfEntity end = base;
    end.type = kDxfSeqEnd;
    end.name = "SEQEND";
    out->push_back(end);
}

// Serves two callers. With blockEnd null it reads the ENTITIES section through to end; with
// blockEnd set it reads one block's contents and stops after the ENDBLK.
bool Walker::Entities(size_t end, std::vector<DxfEntity>* out, int* blockEnd) {
    while (i_ < end) {
        if (pairs_[i_].code != 0) return false;
        size_t to = RecordEnd(i_);
        if (to > end) to = end;
        DxfEntity e;
        if (!ReadEntity(i_, to, &e)) return false;
        // The ENDBLK record is pushed last, with its index in blockEnd, and i_ is left just past
        // it, where Blocks expects the next BLOCK.
        if (blockEnd && e.type == kDxfBlockEnd) {
            *blockEnd = static_cast<int>(out->size());
            out->push_back(e);
            i_ = to;
            return true;
        }
        if (blockEnd && e.type == kDxfBlock) return false;  // a block inside a block
        if (SameName(e.name, "LWPOLYLINE")) ExpandLightPolyline(i_, to, e, out);
        else out->push_back(e);
        i_ = to;
    }
    // Coming to the section's end is right for ENTITIES, but within a block it means that the
    // ENDBLK never came.
    return blockEnd == nullptr;
}

bool Walker::Header(size_t end) {
    d_->hasHeader = true;
    while (i_ < end) {
        const DxfPair& p = pairs_[i_];
        if (p.code != 9) {
            ++i_;  // values without a variable are kept in the section only
            continue;
        }
        DxfHeaderVariable var;
        var.name = Trim(V(i_));
        // A variable owns the pairs up to the next group 9 or the section's end. There may be
        // none, which is why Run tests the count before it reads a value.
        size_t j = i_ + 1;
        while (j < end && pairs_[j].code != 9) ++j;
        var.pairs = {static_cast<uint32_t>(i_ + 1), static_cast<uint32_t>(j - i_ - 1)};
        // The key keeps the case as written, unlike table and block names. For a repeated variable
        // the index stays with the first, though both are in the list.
        d_->headerIndex.emplace(std::string(var.name), static_cast<int>(d_->header.size()));
        d_->header.push_back(var);
        i_ = j;
    }
    return true;
}

bool Walker::ReadTableEntry(int table, size_t from, size_t to, DxfTableEntry* e) {
    e->pairs = {static_cast<uint32_t>(from), static_cast<uint32_t>(to - from)};
    for (size_t j = from + 1; j < to; ++j) {
        int c = pairs_[j].code;
        std::string_view v = V(j);
        double r = 0;
        int k = 0;
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149)) {
            if (!Real(v, &r)) return false;
        } else if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389)) {
            // Integers out of the 32-bit range fail the entry here, where ReadEntity would clamp
            // them.
            if (!Int(v, &k)) return false;
        }
        switch (c) {
        case 2: e->name = Trim(v); break;
        case 3: e->text3 = v; break;
        case 6: e->linetype = Trim(v); break;
        case 10: e->centre.x = r; break;
        case 20: e->centre.y = r; break;
        case 40: e->r40 = r; break;
        case 41: e->r41 = r; break;
        case 42: e->r42 = r; break;
        case 62: e->color = k; break;
        case 70: e->flags = k; break;
        case 73: e->i73 = k; break;
        default: break;
        }
    }
    (void)table;
    return true;
}

int TableNumberOfName(std::string_view name) {
    static const struct {
        const char* name;
        int number;
    } kTables[] = {{"LAYER", kDxfLayerTable}, {"VIEW", kDxfViewTable},         {"STYLE", kDxfStyleTable},
                   {"UCS", kDxfUcsTable},     {"DIMSTYLE", kDxfDimStyleTable}, {"LTYPE", kDxfLinetypeTable},
                   {"VPORT", kDxfVportTable}, {"APPID", kDxfAppIdTable}};
    for (const auto& t : kTables)
        if (SameName(name, t.name)) return t.number;
    // 0 means a kind not named above; Tables relies on no known table having that number.
    return 0;
}

bool Walker::Tables(size_t end) {
    while (i_ < end) {
        if (!AtZero("TABLE")) return false;
        size_t head = RecordEnd(i_);
        std::string_view name;
        // Looks no further than the table's head record, since group 2 in later records names the
        // entries.
        for (size_t j = i_ + 1; j < head; ++j)
            if (pairs_[j].code == 2) {
                name = Trim(V(j));
                break;
            }
        int number = TableNumberOfName(name);
        DxfTable scratch;
        // Entries of an unknown kind are read into scratch and then dropped, so their structure is
        // still checked. A second table of a known kind adds its entries to the first one's.
        DxfTable& table = number ? d_->tables[number] : scratch;
        table.number = number;
        table.pairs = {static_cast<uint32_t>(i_), static_cast<uint32_t>(head - i_)};
        i_ = head;
        for (;;) {
            // A table must be closed by ENDTAB before its section ends.
            if (i_ >= end) return false;
            if (AtZero("ENDTAB")) {
                i_ = RecordEnd(i_);
                break;
            }
            if (pairs_[i_].code != 0) return false;
            size_t to = RecordEnd(i_);
            if (to > end) return false;
            DxfTableEntry entry;
            if (!ReadTableEntry(number, i_, to, &entry)) return false;
            // Lookup ignores case and finds the first entry of a name. Layers "Wall" and "WALL"
            // both stay in entries, with "wall" pointing at 0; entries without a name are kept but
            // not indexed.
            std::string key = LowerName(entry.name);
            if (!entry.name.empty() && !table.index.count(key)) table.index.emplace(key, static_cast<int>(table.entries.size()));
            table.entries.push_back(entry);
            i_ = to;
        }
    }
    return true;
}

bool Walker::Blocks(size_t end) {
    while (i_ < end) {
        if (!AtZero("BLOCK")) return false;
        size_t to = RecordEnd(i_);
        DxfBlock block;
        // BLOCK is read as an ordinary entity, and the block's name, flags, base point and layer
        // are then taken from its fields.
        if (!ReadEntity(i_, to, &block.begin)) return false;
        block.name = block.begin.name2;
        block.flags = block.begin.i70;
        block.base = block.begin.p[0];
        block.layer = block.begin.layer;
        // The bit of value 4 in the flags marks a block held in another file; group 1 then gives
        // its path.
        if (block.flags & 4) block.xref = Trim(block.begin.text);
        i_ = to;
        int endAt = -1;
        if (!Entities(end, &block.entities, &endAt) || endAt < 0) return false;
        // Entities pushed the ENDBLK last, so back() is that record. Taking it off leaves just the
        // block's contents.
        block.end = block.entities.back();
        block.entities.pop_back();
        // The index is taken before the push, when the size equals the new block's position, and
        // the name is read before the move. For a repeated name the first block stays in the
        // index.
        d_->blockIndex.emplace(LowerName(block.name), static_cast<int>(d_->blocks.size()));
        d_->blocks.push_back(std::move(block));
    }
    return true;
}

// Runs after all sections, because an insert may name a block defined later in the file. A name
// that is not found gives -1.
void Walker::ResolveNames() {
    auto resolve = [&](DxfEntity& e) {
        if (e.type == kDxfInsert || e.type == kDxfDimension) e.block = d_->BlockOf(e.name2);
    };
    for (DxfEntity& e : d_->entities) resolve(e);
    for (DxfBlock& b : d_->blocks)
        for (DxfEntity& e : b.entities) resolve(e);
}

int Walker::Run() {
    size_t n = pairs_.size();
    while (i_ < n) {
        // Nothing after EOF is walked, though SplitPairs has already had to accept it as pairs. A
        // file that just stops after a section's end is taken too.
        if (AtZero("EOF")) break;
        if (!AtZero("SECTION")) return kDxfDamaged;
        size_t start = i_;
        ++i_;
        if (i_ >= n || pairs_[i_].code != 2) return kDxfDamaged;
        std::string_view name = Trim(V(i_));
        ++i_;
        size_t end = i_;
        while (end < n && !(pairs_[end].code == 0 && SameName(Trim(V(end)), "ENDSEC"))) ++end;
        if (end >= n) return kDxfDamaged;
        // The range covers SECTION through ENDSEC: with these at pairs 0 and 9 the count is 10. A
        // section of a kind not walked below is still kept this way.
        d_->sections.push_back({name, {static_cast<uint32_t>(start), static_cast<uint32_t>(end + 1 - start)}});
        bool ok = true;
        if (SameName(name, "HEADER")) ok = Header(end);
        else if (SameName(name, "TABLES")) ok = Tables(end);
        else if (SameName(name, "BLOCKS")) ok = Blocks(end);
        else if (SameName(name, "ENTITIES")) ok = Entities(end, &d_->entities, nullptr);
        if (!ok || fail_) return kDxfDamaged;
        // Continues after ENDSEC wherever the section's own method left the cursor, which matters
        // for sections that were not walked.
        i_ = end + 1;
    }
    if (const DxfHeaderVariable* v = d_->Variable("$ACADVER"); v && v->pairs.count)
        d_->release = ReleaseOfVersion(Trim(d_->Value(pairs_[v->pairs.first])));
    // From release 21 on the text is UTF-8, whatever $DWGCODEPAGE says. The release must therefore
    // be settled first.
    if (d_->release >= 21) {
        d_->codePage = CP_UTF8;
    } else if (const DxfHeaderVariable* cp = d_->Variable("$DWGCODEPAGE"); cp && cp->pairs.count) {
        d_->codePage = CodePageOfName(Trim(d_->Value(pairs_[cp->pairs.first])));
    }
    ResolveNames();
    return kDxfOk;
}

}  // namespace

// Makes the key for table and block lookups. It changes A to Z alone, so bytes from 0x80 up stay
// as they are and the result does not depend on a code page.
std::string LowerName(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool ParseDxfReal(std::string_view value, double* out) {
    value = Trim(value);
    if (value.empty() || value.size() > 64) return false;
    // strtod needs a terminated string, and the value is a view into the file's text. The limit of
    // 64 leaves room for the final zero.
    char buffer[72];
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = 0;
    // Hexadecimal forms, infinities and NaN are no DXF numbers.
    for (char c : value)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    double r = std::strtod(buffer, &end);
    // The whole value must be used up: "1.5-2" passes the character test but stops strtod after
    // 1.5. A value such as 1e999 overflows to infinity and is refused as well.
    if (end != buffer + value.size() || !std::isfinite(r)) return false;
    *out = r;
    return true;
}

bool ParseDxfInt(std::string_view value, long* out) {
    value = Trim(value);
    if (value.empty() || value.size() > 20) return false;
    size_t i = 0;
    bool negative = false;
    // Reads the sign and steps past it in one go: "-12" sets negative and goes on at index 1. A
    // sign with no digits fails on the next line.
    if (value[0] == '-' || value[0] == '+') negative = value[i++] == '-';
    if (i >= value.size()) return false;
    long long r = 0;
    for (; i < value.size(); ++i) {
        char c = value[i];
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
        // Tested after each digit, so r is below 2^47 before the next multiplication and cannot
        // overflow.
        if (r > 0x7FFFFFFFFFFFLL) return false;
    }
    *out = static_cast<long>(negative ? -r : r);
    return true;
}

int ReleaseOfVersion(std::string_view version) {
    static const struct {
        const char* name;
        int release;
    } kVersions[] = {{"AC1.50", 2},   {"AC2.10", 3},   {"AC1001", 4},   {"AC1002", 5},   {"AC1003", 6},
                     {"AC1004", 9},   {"AC1006", 10},  {"AC1009", 12},  {"AC1012", 13},  {"AC1014", 14},
                     {"AC1015", 15},  {"AC1018", 18},  {"AC1021", 21},  {"AC1024", 24},  {"AC1027", 27},
                     {"AC1032", 32}};
    for (const auto& v : kVersions)
        if (SameName(version, v.name)) return v.release;
    // A later version than we know reads as the newest one.
    if (version.size() == 6 && SameName(version.substr(0, 2), "AC")) {
        long n;
        // "AC1040" gives n = 1040 and so 32. An unknown version that is not later, such as
        // "AC1005", falls through to 10.
        if (ParseDxfInt(version.substr(2), &n) && n > 1032) return 32;
    }
    return 10;
}

unsigned CodePageOfName(std::string_view name) {
    std::string lower = LowerName(Trim(name));
    long n = 0;
    // "ANSI_1252" becomes "ansi_1252" and gives 1252. The number is not checked against the known
    // pages here; AppendWide does that when it converts.
    if (lower.rfind("ansi_", 0) == 0 && ParseDxfInt(std::string_view(lower).substr(5), &n)) return static_cast<unsigned>(n);
    if (lower.rfind("dos", 0) == 0 && ParseDxfInt(std::string_view(lower).substr(3), &n)) {
        if (n == 932) return 932;
        return static_cast<unsigned>(n);
    }
    if (lower == "utf8" || lower == "utf-8") return CP_UTF8;
    return 1252;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendWide(std::u16string* wide, std::string_view bytes, unsigned page) {
    if (bytes.empty()) return;
    // A page the platform does not know is read as 1252, so a strange $DWGCODEPAGE does not lose
    // the text.
    UINT cp = IsValidCodePage(page) ? page : 1252;
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        // If the conversion fails, ASCII bytes are kept and the others each become a question
        // mark.
        for (char c : bytes) wide->push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
        return;
    }
    size_t at = wide->size();
    wide->resize(at + static_cast<size_t>(n));
    // The first call measured the length; this one writes into the part just added, after what
    // wide already held.
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(&(*wide)[at]), n);
}

}  // namespace

std::string TextIn1252(const DxfDrawing& drawing, std::string_view value) {
    // Plain ASCII without a backslash in a 1252 drawing goes back unchanged. Everything else
    // passes through UTF-16, where the escapes are resolved.
    bool plain = drawing.codePage == 1252;
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') plain = false;
    if (plain) return std::string(value);
    std::u16string wide;
    // Start of the bytes not yet converted. They are converted as a run, not one by one, as a
    // character may take several bytes.
    size_t run = 0;
    for (size_t i = 0; i < value.size();) {
        // \U+XXXX names one character whatever the page.
        if (value[i] == '\\' && i + 6 < value.size() + 0 && (value[i + 1] == 'U' || value[i + 1] == 'u') &&
            value[i + 2] == '+') {
            int h[4] = {HexValue(value[i + 3]), HexValue(value[i + 4]), HexValue(value[i + 5]), HexValue(value[i + 6])};
            if (h[0] >= 0 && h[1] >= 0 && h[2] >= 0 && h[3] >= 0) {
                // The bytes before the escape go in first, to keep the order of the text.
                AppendWide(&wide, value.substr(run, i - run), drawing.codePage);
                // For \U+00E9 the digits are 0, 0, 14 and 9, which make 0xE9, one UTF-16 unit. The
                // seven bytes of the escape are then skipped.
                wide.push_back(static_cast<char16_t>((h[0] << 12) | (h[1] << 8) | (h[2] << 4) | h[3]));
                i += 7;
                run = i;
                continue;
            }
        }
        // A backslash without four hexadecimal digits after its U+ counts as ordinary text and
        // stays in the run.
        ++i;
    }
    AppendWide(&wide, value.substr(run), drawing.codePage);
    std::string out;
    if (wide.empty()) return out;
    int n = WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(wide.size()), nullptr,
                                0, nullptr, nullptr);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The name must match as written, with its "$" and its case. The pointer goes into the header list
// and holds until that list grows.
const DxfHeaderVariable* DxfDrawing::Variable(std::string_view name) const {
    auto it = headerIndex.find(std::string(name));
    return it == headerIndex.end() ? nullptr : &header[static_cast<size_t>(it->second)];
}

// Finds the layer or adds it, so the result is always a valid index. Entries are only appended, so
// indices given out earlier stay right.
int DxfDrawing::LayerOf(std::string_view name) {
    DxfTable& t = tables[kDxfLayerTable];
    std::string key = LowerName(name);
    auto it = t.index.find(key);
    if (it != t.index.end()) return it->second;
    // Entities may name layers the table does not hold: the engine adds them.
    DxfTableEntry entry;
    entry.name = name;
    entry.color = 7;
    entry.linetype = "CONTINUOUS";
    entry.implicit = true;
    int index = static_cast<int>(t.entries.size());
    // Needed when the drawing had no LAYER table, as Tables has not set the number then.
    t.number = kDxfLayerTable;
    t.entries.push_back(entry);
    t.index.emplace(key, index);
    return index;
}

int DxfDrawing::BlockOf(std::string_view name) const {
    auto it = blockIndex.find(LowerName(name));
    return it == blockIndex.end() ? -1 : it->second;
}

int ParseDxf(std::string bytes, DxfDrawing* drawing) {
    if (bytes.size() > kMaxFileBytes) return kDxfUnreadable;
    // Binary DXF and DWG files are not read here.
    if (bytes.rfind("AutoCAD Binary DXF", 0) == 0 || bytes.rfind("AC10", 0) == 0 || bytes.rfind("AC1.", 0) == 0)
        return kDxfUnreadable;
    // The text must be in its final place before it is split, since the pairs are offsets into it
    // and values are read back from there.
    drawing->text = std::move(bytes);
    // Failing before the first pair means the file is no DXF at all; failing later means a damaged
    // one.
    if (!SplitPairs(drawing->text, &drawing->pairs)) return drawing->pairs.empty() ? kDxfUnreadable : kDxfDamaged;
    // Also catches an empty file, for which SplitPairs succeeds with no pairs.
    if (drawing->pairs.empty() || drawing->pairs[0].code != 0) return kDxfUnreadable;
    Walker walker(drawing);
    return walker.Run();
}

int ReadDxfFile(const char* path, DxfDrawing* drawing) {
    if (!path || !*path) return kDxfUnreadable;
    std::string host;
    if (WinPathToHost(path, &host) != 0) return kDxfUnreadable;
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kDxfUnreadable;
    struct stat st {};
    // Checked before the buffer is made, as st_size sets how much memory is taken. Folders, pipes
    // and devices are refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return kDxfUnreadable;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // A read may return less than asked, so it repeats until the buffer is full. An interrupted
    // read is tried again; an error or an early end stops the loop.
    while (got < bytes.size()) {
        ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    // Drops the unread tail, so that zero bytes from the buffer are not parsed as text.
    bytes.resize(got);
    // Keeps the path as the caller gave it, not the host form used for opening.
    drawing->path = path;
    return ParseDxf(std::move(bytes), drawing);
}
