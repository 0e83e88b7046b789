// The trigonometric functions, the angle conversions and normalisation,
// GRAVITY (keeps text upright), MAGNITUDE (a weighted length) and the two
// ellipse functions that recompute an elliptical arc's axis angle and ratio
// after its shape was resized.
#pragma once

// Installs the angle, trigonometric and ellipse routines into the function
// table.
void RegisterAngleFunctions();

// The angle brought into [0, 2pi) (2pi the program's decimal constant).
double NormalizeAngle2Pi(double a);
