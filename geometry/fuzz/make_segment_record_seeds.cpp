// Writes records of the row-by-row geometry commands into a folder, each led
// by the byte that picks its reader: Add Segment records of a line, an arc,
// an elliptical arc and a spline (its path record from the path's own
// writer), an Edit Segment drag and an Add Vertex point.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/editing/edit_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/segments/line_segment.h"
#include "geometry/shapes/geom_path.h"

namespace {

template <class T>
void Put(std::vector<BYTE>& r, size_t at, T v) {
    if (r.size() < at + sizeof v) r.resize(at + sizeof v);
    std::memcpy(&r[at], &v, sizeof v);
}

void Save(const std::string& file, BYTE kind, const std::vector<BYTE>& record) {
    std::ofstream out(file, std::ios::binary);
    out.put(static_cast<char>(kind));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
}

std::vector<BYTE> Segment(WORD type, std::vector<double> data) {
    std::vector<BYTE> r(kAddSegmentFixedSize, 0);
    Put<WORD>(r, 4, 5);
    r[6] = 10;
    Put<WORD>(r, 8, kAddSegmentAfterLast);
    Put<WORD>(r, 10, type);
    Put<double>(r, 12, 1.0);
    Put<double>(r, 12 + kSnapYOffset, 2.0);
    for (size_t i = 0; i < data.size(); ++i) Put<double>(r, kAddSegmentFixedSize + 8 * i, data[i]);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Save(dir + "/line.bin", 0, Segment(kRowLineTo, {}));
    Save(dir + "/arc.bin", 0, Segment(kRowArcTo, {0.25}));
    Save(dir + "/ellipse.bin", 0, Segment(kRowEllipticalArcTo, {0.5, 1.5, 0.3, 2}));
    IGeomPath* path = NewGeomPath();
    if (path) {
        ErrorCode e;
        path->AddSegment(new CLineSegment(CGeomPoint(0, 0), CGeomPoint(1, 2), &e));
        std::vector<BYTE> r = Segment(kRowSplineKnot, {});
        r.resize(kAddSegmentFixedSize + static_cast<size_t>(path->GetRecordSize()));
        if (path->WriteRecord(r.data() + kAddSegmentFixedSize, static_cast<DWORD>(r.size() - kAddSegmentFixedSize)) ==
            S_OK)
            Save(dir + "/spline.bin", 0, r);
        path->Release();
    }
    std::vector<BYTE> drag(kEditSegmentRecordSize, 0);
    Put<double>(drag, 58, 0.5);
    Put<double>(drag, 66, -0.25);
    Put<DWORD>(drag, 74, 1);
    Save(dir + "/drag.bin", 1, drag);
    std::vector<BYTE> vertex(kAddVertexRecordSize, 0);
    Put<double>(vertex, 2, 1.0);
    Save(dir + "/vertex.bin", 2, vertex);
    return 0;
}
