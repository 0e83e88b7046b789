// What shape editing asks of later layers, answered with the geometry and
// the shape model's own: the styles set with effect, the angle placed, the
// master rows hidden, instance records, whether a curve closes, what a
// spline needs before one of its rows goes, the glue triggers of ends and
// the drawing scale.
#pragma once

struct ShapeEditServices;

const ShapeEditServices* GeometryShapeEditServices();
