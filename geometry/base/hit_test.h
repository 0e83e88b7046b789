// Whether a device point lies within a tolerance of a flattened outline: a
// poly-polyline of integer points with a size per figure, as the
// poly-polyline sink collects it.
#pragma once

#include "platform/types.h"

// 1 when a segment of the figures passes within the tolerance of (px, py);
// nearest then holds the nearest point found (written only on a hit).
// Figure f has sizes[f] points; the figures' points follow each other.
INT PolylineHitTest(INT px, INT py, const INT points[][2], const INT sizes[], INT figureCount, INT tolerance,
                    INT nearest[2]);

// (y1 - y2)^2 + (x1 - x2)^2, in 64 bits: device coordinates of 16-bit range
// and beyond would overflow 32.
LONGLONG SquaredDistance(INT x1, INT y1, INT x2, INT y2);
