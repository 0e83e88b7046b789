// Seeds of the CorelFLOW fuzz targets, written by the tests' writer: small
// diagrams of each record kind, as Contents streams
// or as whole compound files, by the name it runs under.
#include <fstream>
#include <string>

#include "addons/flowconv/tests/cfl_writer.h"

using namespace cfl_writer;

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    // The maker of the Contents target writes bare streams.
    const bool streams = std::string(argv[0]).find("contents") != std::string::npos;
    Contents c(Page{8.5, 11, 50, 50, 50, 50, 2, 1});
    c.Add(Font{0, 36, 700, true, true, "Arial"});
    Box b;
    b.parent = 7, b.id = 1, b.right = 300, b.bottom = 200;
    c.Add(b);
    Line arrow;
    arrow.arrowPart = true, arrow.parent = 60, arrow.id = 3;
    arrow.vertices = {{0, 0}, {20, 10, false}, {0, 20}};
    c.Add(arrow);
    Line l;
    l.parent = 7, l.id = 2, l.begin = {0, false, 1}, l.beginArrow = 60;
    l.vertices = {{0, 0}, {100, 50, false, 1}, {200, 0, false, 1, {}, 10, true}, {0, 0}};
    c.Add(l);
    Text t;
    t.parent = 7, t.id = 3, t.attached = true, t.target = 2, t.targetKind = 2;
    t.bytes = "a\x13\x01" "b\rc";
    c.Add(t);
    c.AddBounded(8, 4, 0, 0, 10, 10);
    const std::vector<BYTE> bytes = c.AddEnd().bytes();
    const std::string path = folder + "/diagram" + (streams ? ".contents" : ".cfl");
    if (streams) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    return WriteCompoundFile(path, bytes) ? 0 : 1;
}
