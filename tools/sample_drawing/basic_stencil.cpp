// A stencil a new user can open and drag masters out of: a new stencil
// document of basic masters, written with the program's own save.
#include "tools/sample_drawing/basic_stencil.h"

#include "tools/common/master_document.h"

void BuildBasicStencil(const std::string& path) {
    WriteMasterDocument(path, 2, "basic.pxs",
                        {
                            {"Rectangle", "A box; drag a handle to size it.", kOutlineRectangle, 1.5, 1.0, {}},
                            {"Square", "A box with equal sides.", kOutlineRectangle, 1.0, 1.0, {}},
                            {"Ellipse", "An ellipse; drag a handle to size it.", kOutlineEllipse, 1.5, 1.0, {}},
                            {"Circle", "A circle.", kOutlineEllipse, 1.0, 1.0, {}},
                            {"Triangle", "A triangle on its base.", kOutlinePolygon, 1.5, 1.25, {{0, 0}, {1, 0}, {0.5, 1}}},
                            {"Diamond", "A decision or a choice.", kOutlinePolygon, 1.25, 1.25,
                             {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}},
                            {"Line", "A straight line; drag an end to move it.", kOutlineLine, 1.5, 0, {}},
                        });
}
