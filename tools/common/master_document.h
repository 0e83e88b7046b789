// A document of masters (a stencil, a template) written by a build tool
// with the program's own save, from a table of the masters' shapes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/shapes/box_geometry.h"

enum MasterOutline { kOutlineRectangle, kOutlineEllipse, kOutlinePolygon, kOutlineLine };

struct BuiltMaster {
    const char* name;
    const char* prompt;
    MasterOutline outline;
    double width, height;
    std::initializer_list<OutlinePoint> points;  // of a polygon, as fractions of the box
};

// fileKind: 2 a stencil, 3 a template. stampName is the file the masters'
// fixed stamps name.
void WriteMasterDocument(const std::string& path, int fileKind, const char* stampName,
                         const std::vector<BuiltMaster>& masters);
