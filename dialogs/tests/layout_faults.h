// The faults of a window's layout as a user would see them: a control
// outside the client area, not visible, or over another (but a group box
// around what it holds), each as one line.
#pragma once

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"

namespace layout_faults {

constexpr DWORD kButtonTypeMask = 0xF, kGroupBox = 7;

struct Control {
    HWND window;
    int id;
    std::string className, text;
    DWORD style;
    RECT r;  // in the client area of the window checked
};

inline bool IsGroupBox(const Control& c) {
    return strcasecmp(c.className.c_str(), "BUTTON") == 0 && (c.style & kButtonTypeMask) == kGroupBox;
}
inline bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
inline bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline std::string Describe(const Control& c) {
    return c.className + " " + std::to_string(c.id) + " \"" + c.text + "\" (" + std::to_string(c.r.left) + "," +
           std::to_string(c.r.top) + ")-(" + std::to_string(c.r.right) + "," + std::to_string(c.r.bottom) + ")";
}

inline std::vector<Control> ControlsOf(HWND window) {
    std::vector<Control> out;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        Control k{c, GetDlgCtrlID(c), {}, {}, static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE)), {}};
        char name[64] = {}, text[128] = {};
        GetClassNameA(c, name, sizeof name);
        GetWindowTextA(c, text, sizeof text);
        k.className = name;
        k.text = text;
        GetWindowRect(c, &k.r);
        MapWindowPoints(0, window, reinterpret_cast<POINT*>(&k.r), 2);
        out.push_back(k);
    }
    return out;
}

// Shown: the controls the dialog's procedure hid (an option the state
// does not offer) are passed over, as the screen does not show them.
inline std::vector<std::string> LayoutFaults(HWND window, bool shown = false) {
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(window, &client);
    std::vector<Control> controls = ControlsOf(window);
    if (shown) std::erase_if(controls, [](const Control& c) { return !(c.style & WS_VISIBLE); });
    if (controls.empty()) faults.push_back("no controls");
    for (const Control& c : controls) {
        if (!(c.style & WS_VISIBLE) || c.r.right <= c.r.left || c.r.bottom <= c.r.top)
            faults.push_back("not visible: " + Describe(c));
        else if (!Contains(client, c.r))
            faults.push_back("outside the client area " + std::to_string(client.right) + "x" +
                             std::to_string(client.bottom) + ": " + Describe(c));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (!Overlap(a.r, b.r)) continue;
            if ((IsGroupBox(a) && Contains(a.r, b.r)) || (IsGroupBox(b) && Contains(b.r, a.r))) continue;
            faults.push_back("overlapping: " + Describe(a) + " and " + Describe(b));
        }
    return faults;
}

}  // namespace layout_faults
