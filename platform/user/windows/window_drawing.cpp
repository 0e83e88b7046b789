/*
 * Keeps the one drawing table all callers share.
 */
#include "platform/user/windows/window_drawing.h"

WindowDrawingServices& WindowDrawing() {
    // Built on first call, with every pointer null.
    static WindowDrawingServices services;
    return services;
}
