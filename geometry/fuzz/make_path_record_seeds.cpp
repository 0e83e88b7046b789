// Writes path records made by the path's own writer into a folder: a closed
// square of lines, an open polyline, a single line.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/geom_path.h"
#include "geometry/line_segment.h"

namespace {

void Write(const std::string& file, const std::vector<CGeomPoint>& points) {
    IGeomPath* path = NewGeomPath();
    if (!path) return;
    ErrorCode e;
    for (size_t i = 1; i < points.size(); ++i) path->AddSegment(new CLineSegment(points[i - 1], points[i], &e));
    path->UpdateClosed();
    std::vector<BYTE> bytes(static_cast<size_t>(path->GetRecordSize()));
    if (path->WriteRecord(bytes.data(), static_cast<DWORD>(bytes.size())) == S_OK)
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    path->Release();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Write(dir + "/square.bin", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    Write(dir + "/polyline.bin", {{0, 0}, {2, 1}, {3, -1}, {5, 0.5}});
    Write(dir + "/line.bin", {{1, 1}, {4, 5}});
    return 0;
}
