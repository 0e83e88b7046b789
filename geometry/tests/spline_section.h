// Geometry sections of row images for the curve reader: each row its type
// and its 54-byte image as the spline rows hold them.
#pragma once

#include <cstring>
#include <vector>

#include "geometry/shapes/geometry_rows.h"

namespace spline_test {

struct Section {
    struct Row {
        WORD type;
        GeometryRowImage image;
    };
    std::vector<Row> rows;
    void Add(WORD type, double x, double y, double a = 0, double b = 0, double c = 0, WORD d = 0) {
        Row r{type, {}};
        std::memcpy(r.image.bytes + 1, &x, 8);
        std::memcpy(r.image.bytes + 10, &y, 8);
        std::memcpy(r.image.bytes + 18, &a, 8);
        std::memcpy(r.image.bytes + 26, &b, 8);
        std::memcpy(r.image.bytes + 34, &c, 8);
        std::memcpy(r.image.bytes + 42, &d, 2);
        rows.push_back(r);
    }
    static ErrorCode Read(void* context, WORD row, GeometryRowImage* image, WORD* type) {
        Section* s = static_cast<Section*>(context);
        if (row >= s->rows.size()) return 1;
        *image = s->rows[row].image;
        *type = s->rows[row].type;
        return 0;
    }
};

}  // namespace spline_test
