// The tests' writer of binary CGM files, in the default precisions (16-bit
// integers and VDC, 8-bit colour indexes and components, fixed-point reals):
// the elements of the classes the converter's element table handles. The
// tests, the benchmark and the fuzz seeds make their metafiles with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CgmWriter {
public:
    using Points = std::vector<std::pair<int, int>>;
    // One element with its parameters, in the short or long form.
    CgmWriter& Element(int cls, int id, const std::vector<uint8_t>& params = {});

    CgmWriter& BeginMetafile(const std::string& name);
    CgmWriter& EndMetafile() { return Element(0, 2); }
    CgmWriter& BeginPicture(const std::string& name);
    CgmWriter& BeginBody() { return Element(0, 4); }
    CgmWriter& EndPicture() { return Element(0, 5); }
    CgmWriter& VdcExtent(int x1, int y1, int x2, int y2);
    CgmWriter& ColourTable(int start, const std::vector<uint32_t>& rgb);  // 0xRRGGBB each
    CgmWriter& Index(int cls, int id, int value);  // an element of one 16-bit integer, enumeration or VDC
    CgmWriter& ColourIndex(int cls, int id, int index);  // an element of one 8-bit colour index
    CgmWriter& Polyline(const Points& p) { return PointList(1, p); }
    CgmWriter& Polygon(const Points& p) { return PointList(7, p); }
    CgmWriter& Rectangle(int x1, int y1, int x2, int y2) { return PointList(11, {{x1, y1}, {x2, y2}}); }
    CgmWriter& Ellipse(int cx, int cy, int d1x, int d1y, int d2x, int d2y) {
        return PointList(17, {{cx, cy}, {d1x, d1y}, {d2x, d2y}});
    }
    CgmWriter& Text(int x, int y, bool final, const std::string& text);
    // Packed cells of 8-bit colour indexes, row 0 first.
    CgmWriter& CellArray(int px, int py, int qx, int qy, int nx, int ny, const std::vector<uint8_t>& cells);
    // An escape whose data record holds `data` as given.
    CgmWriter& Escape(int id, const std::vector<uint8_t>& data);
    // The layer escapes of the kit: begin (number, name) and end.
    CgmWriter& BeginLayer(int number, const std::string& name);
    CgmWriter& EndLayer() { return Escape(-51, {0, 0, 0, 0}); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    CgmWriter& PointList(int id, const Points& p);
    std::vector<uint8_t> bytes_;
};

void PutCgm16(std::vector<uint8_t>* p, int v);
void PutCgmString(std::vector<uint8_t>* p, const std::string& s);

// The tests' picture: a polyline, a polygon, a text, an ellipse, a cell
// array and a layer around two of them, on a 1000 x 1000 VDC.
std::vector<uint8_t> SampleCgm();
// The benchmark's picture: five-point polylines, polygons and texts.
std::vector<uint8_t> BenchCgm(int polylines, int polygons, int texts);
