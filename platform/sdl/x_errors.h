// The X server's errors about requests that came too late (a window that
// is already gone when an event is sent to it) are told on standard error
// and gone on from, where Xlib's own handler would end the program.
#pragma once

#include <string>

void InstallXErrorHandler();
// The line told for an error: its text, the request and the resource.
std::string DescribeXError(const char* text, unsigned request, unsigned minor, unsigned long resource);
