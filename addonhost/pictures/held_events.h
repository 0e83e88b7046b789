// Automation's events held while shapes are made or moved: suspended for the
// life of the object, resumed on every way out (or earlier, before the one
// event the work announces).
#pragma once

#include "geometry/shapes/geometry_services.h"

struct HeldEvents {
    int suspended = 0;
    HeldEvents() {
        const GeometryModelServices* g = GeometryServices();
        if (g && g->SuspendEvents) suspended = g->SuspendEvents();
    }
    void Resume() {
        const GeometryModelServices* g = GeometryServices();
        if (suspended && g && g->ResumeEvents) g->ResumeEvents();
        suspended = 0;
    }
    ~HeldEvents() { Resume(); }
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;
};
