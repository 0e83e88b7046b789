// Tests that log messages name windows by their titles ("0" for none).
#pragma once

#include <string>

#include "platform/user/windows/window.h"

inline std::string Name(HWND h) {
    char buffer[16] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer[0] ? buffer : "0";
}
