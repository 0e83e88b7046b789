// Kept apart from the platform's headers: Xlib's names (Window, KeyCode…)
// are the platform's too.
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace {

int LogXError(Display* display, XErrorEvent* e) {
    char text[160] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fputs(DescribeXError(text, e->request_code, e->minor_code, e->resourceid).c_str(), stderr);
    return 0;
}

}  // namespace

std::string DescribeXError(const char* text, unsigned request, unsigned minor, unsigned long resource) {
    char line[320];
    std::snprintf(line, sizeof line, "PLEXA: the X server refused a request (%s; request %u.%u, resource 0x%lx); going on\n",
                  text ? text : "", request, minor, resource);
    return line;
}

void InstallXErrorHandler() { XSetErrorHandler(&LogXError); }
