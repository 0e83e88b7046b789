// Kept apart from the platform's headers: Xlib's names (Window, KeyCode…)
// are the platform's too.
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

// Xlib is reached through the copy the desktop library loaded, not linked,
// so that the main library does not load it with itself.
using GetErrorText = int (*)(Display*, int, char*, int);
GetErrorText g_getErrorText = nullptr;

int LogXError(Display* display, XErrorEvent* e) {
    char text[160] = {};
    if (g_getErrorText) g_getErrorText(display, e->error_code, text, sizeof text);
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

void InstallXErrorHandler() {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib) return;  // no X library: no X server's errors to log
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    g_getErrorText = reinterpret_cast<GetErrorText>(dlsym(xlib, "XGetErrorText"));
    if (set) set(&LogXError);
}
