/*
 * Holds the program's one shell state, which a reset overwrites in place.
 */
#include "shell/application_state.h"

namespace {
ApplicationState g_app;
}

ApplicationState& App() { return g_app; }
void ResetApplicationState() { g_app = ApplicationState{}; }
