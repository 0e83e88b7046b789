// Writes path records made by the path's own writer into a folder: a closed
// square of lines, an open polyline, a single line, a spline between lines.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/shapes/geom_path.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"

namespace {

void Save(const std::string& file, IGeomPath* path) {
    path->UpdateClosed();
    std::vector<BYTE> bytes(static_cast<size_t>(path->GetRecordSize()));
    if (path->WriteRecord(bytes.data(), static_cast<DWORD>(bytes.size())) == S_OK)
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    path->Release();
}

void Write(const std::string& file, const std::vector<CGeomPoint>& points) {
    IGeomPath* path = NewGeomPath();
    if (!path) return;
    ErrorCode e;
    for (size_t i = 1; i < points.size(); ++i) path->AddSegment(new CLineSegment(points[i - 1], points[i], &e));
    Save(file, path);
}

// A line, a clamped cubic of six control points, a line back.
void WriteSpline(const std::string& file) {
    IGeomPath* path = NewGeomPath();
    if (!path) return;
    ErrorCode e;
    path->AddSegment(new CLineSegment(CGeomPoint(-1, 0), CGeomPoint(0, 0), &e));
    CParamCurve* c = new CParamCurve(3, 6, &e);
    const double knots[] = {0, 0, 0, 0, 1, 2};
    for (int i = 0; i < 6; ++i) {
        c->knots->Append(knots[i]);
        (*c->controlPoints)[i] = CGeomPoint(i, i % 2);
    }
    c->knots->period = 3;
    c->FinishCurve();
    path->AddSegment(c);
    path->AddSegment(new CLineSegment(CGeomPoint(5, 1), CGeomPoint(-1, 0), &e));
    Save(file, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Write(dir + "/square.bin", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    Write(dir + "/polyline.bin", {{0, 0}, {2, 1}, {3, -1}, {5, 0.5}});
    Write(dir + "/line.bin", {{1, 1}, {4, 5}});
    WriteSpline(dir + "/spline.bin");
    return 0;
}
