// Writes small inputs for the shape request fuzz target into a folder: the
// choosing byte, then a cell request (header and entries) or a row record
// list of the first shape's Geometry section.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/commands/cell_row_commands.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/commands/geometry_row_commands.h"

namespace {

// The choice goes in front of the record as a byte of its own and is not counted in the record's
// size word. A file that can't be opened is skipped without a message.
void Write(const std::string& path, BYTE choice, const std::vector<BYTE>& record) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputc(choice, f);
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
    }
}

template <class Entry>
std::vector<BYTE> Request(const std::vector<Entry>& entries, WORD stop) {
    // The header is followed directly by the entries, and the size covers both. It is a WORD, so
    // the whole request has to stay below 65536 bytes. An empty list skips the second copy,
    // because data() of an empty vector may be null.
    CellRequestHeader h{};
    h.size = static_cast<WORD>(sizeof h + entries.size() * sizeof(Entry));
    h.stopAtError = stop;
    h.count = static_cast<DWORD>(entries.size());
    std::vector<BYTE> r(h.size);
    std::memcpy(r.data(), &h, sizeof h);
    if (!entries.empty()) std::memcpy(r.data() + sizeof h, entries.data(), entries.size() * sizeof(Entry));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = std::string(argv[1]) + "/request_";
    int n = 0;
    // Five text numbers with two choices each make files 0 to 9. Odd text numbers set the
    // stop-at-error word, so both settings are covered; choice 0 runs the formula command's do
    // phase and choice 1 its operand phase.
    for (WORD text = 0; text < 5; ++text)
        for (BYTE choice : {0, 1}) {
            std::vector<FormulaRequestEntry> e = {{1, 1, 2, 32, 32, 0, kCellEntryWrite, text},
                                                  {0, 242, 0, 32, 32, 0, kCellEntryWrite, 0xFFFF}};
            Write(dir + std::to_string(n++), choice, Request(e, text & 1));
        }
    for (BYTE choice : {2, 3}) {
        // The first entry carries the write flag and the second carries no flags, so one request
        // mixes both sorts.
        std::vector<ValueRequestEntry> e = {{1, 1, 0, 65, 65, 0, kCellEntryWrite, 1.5}, {1, 10, 1, 32, 32, 0, 0, 0}};
        Write(dir + std::to_string(n++), choice, Request(e, 0));
    }
    for (WORD rows : {1, 2, 3}) {
        RowRecordListHeader h{};
        h.size = static_cast<WORD>(sizeof h + rows * sizeof(RowRecord));
        h.sheet = 1;
        h.section = 10;
        std::vector<BYTE> list(h.size);
        std::memcpy(list.data(), &h, sizeof h);
        // Records are packed after the header and name rows 1 to `rows`, so a list of three names
        // rows 1, 2 and 3.
        for (WORD i = 0; i < rows; ++i) {
            RowRecord r{};
            r.rowType = 138;
            r.row = static_cast<WORD>(i + 1);
            r.flags = kRowRecordChosen;
            std::memcpy(list.data() + sizeof h + i * sizeof r, &r, sizeof r);
        }
        Write(dir + std::to_string(n++), 4, list);
    }
    // Section and row requests on the Geometry section, a User row and section 1.
    for (BYTE choice = 5; choice < 10; ++choice)
        for (BYTE section : {BYTE(10), BYTE(242), BYTE(1)}) {
            RowRequest q{sizeof(RowRequest), section, 1, 2, 138};
            std::vector<BYTE> r(sizeof q);
            std::memcpy(r.data(), &q, sizeof q);
            Write(dir + std::to_string(n++), choice, r);
        }
    NamedRowRequest named{};
    named.size = sizeof named;
    named.section = 242;
    named.rowType = 180;
    // The name is copied without a closing zero; the zero-initialised record supplies it.
    std::memcpy(named.name, "Cost", 4);
    std::vector<BYTE> r(sizeof named);
    std::memcpy(r.data(), &named, sizeof named);
    Write(dir + std::to_string(n++), 10, r);
    RowNameRequest name{};
    name.size = sizeof name;
    name.section = 242;
    std::memcpy(name.name, "Price", 5);
    // The buffer of the previous request is reused, so it is resized to this record and cleared
    // before the copy.
    r.assign(sizeof name, 0);
    std::memcpy(r.data(), &name, sizeof name);
    Write(dir + std::to_string(n++), 11, r);
    Write(dir + std::to_string(n++), 12, r);
    // A line, an arc and an elliptical arc between free points, and a line
    // glued to the first shape's middle.
    for (WORD type : {kDrawLine, kDrawArc, kDrawEllipticalArc, kDrawLine}) {
        AddShapeParams p{};
        p.size = kAddShapeParamsSize;
        p.shape = kNewShapeId;
        // Part 0 is the x and part 1 the y: the segment runs from (1, 2) to (3, 2).
        for (int i = 0; i < 2; ++i) {
            p.begin.part[i] = SnapPart{1.0 + i, 0, 0xFFFF, 0xFFFF, 255, 255, 0, 0};
            p.end.part[i] = SnapPart{3.0 - i, 0, 0xFFFF, 0xFFFF, 255, 255, 0, 0};
        }
        // The test uses the running file number, which is 33 when this loop starts. Files 33 and
        // 35, the first line and the elliptical arc, therefore end on the fraction 0.5 of sheet 1,
        // while 34 and 36 keep free ends. Adding or removing one seed above swaps the two groups.
        if (n % 2) p.end.part[0] = p.end.part[1] = SnapPart{0.5, kSnapFraction, 1, 0xFFFF, 255, 255, 0.5, 0};
        p.rowType = type;
        p.a = 0.5;
        p.b = 2;
        p.d = 1;
        r.assign(sizeof p, 0);
        std::memcpy(r.data(), &p, sizeof p);
        Write(dir + std::to_string(n++), 13, r);
    }
    return 0;
}
