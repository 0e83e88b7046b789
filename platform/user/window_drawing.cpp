/*
 * Hands out one shared WindowDrawingServices object, built on the first call.
 */
#include "platform/user/window_drawing.h"

WindowDrawingServices& WindowDrawing() {
    static WindowDrawingServices services;
    return services;
}
