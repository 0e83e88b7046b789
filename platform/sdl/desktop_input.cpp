#include "platform/sdl/desktop_input.h"

#include "platform/kernel/codepage.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/input/drop_files.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kWheelDelta = 120;

bool WindowOf(const SdlWindowLookup& lookup, Uint32 id, HWND* top, POINT* origin) {
    *origin = POINT{0, 0};
    return lookup.windowOf && lookup.windowOf(id, top, origin);
}

void AddMouse(DesktopInput::Kind kind, HWND top, POINT origin, int x, int y, std::vector<DesktopInput>* out) {
    DesktopInput in;
    in.kind = kind;
    in.top = top;
    in.x = origin.x + x;
    in.y = origin.y + y;
    out->push_back(in);
}

bool ButtonOf(Uint8 sdlButton, MouseButton* button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: *button = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: *button = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: *button = MouseButton::Middle; return true;
        default: return false;
    }
}


void DeliverDrop(const DesktopInput& in) {
    if (!IsWindow(in.top)) return;
    // The window under the point, within the top-level window the desktop named.
    HWND target = WindowFromPoint(POINT{in.x, in.y});
    if (!target || GetAncestor(target, GA_ROOT) != in.top) target = in.top;
    // The drop goes to the first window up from there that accepts files,
    // at the point in its client area.
    while (target != in.top && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) target = GetParent(target);
    POINT point{in.x, in.y};
    ScreenToClient(target, &point);
    std::vector<const char*> names;
    for (const std::string& f : in.files) names.push_back(f.c_str());
    HDROP drop = CreateDropHandle(point, names.data(), static_cast<UINT>(names.size()));
    if (drop) DropFilesOnWindow(target, drop);
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e, const SdlWindowLookup& lookup, SdlInputState& state,
                       std::vector<DesktopInput>* out) {
    // Text belongs to a key only when it follows that key's press directly.
    const bool keyGivesText = state.keyGivesText;
    if (e.type != SDL_TEXTINPUT && e.type < SDL_USEREVENT) state.keyGivesText = false;
    const bool keyboardMoved = state.keyboardMoved;
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) state.keyboardMoved = false;
    HWND top = 0;
    POINT origin{0, 0};
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (WindowOf(lookup, e.motion.windowID, &top, &origin))
                AddMouse(DesktopInput::MouseMove, top, origin, e.motion.x, e.motion.y, out);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton button;
            if (!ButtonOf(e.button.button, &button) || !WindowOf(lookup, e.button.windowID, &top, &origin)) return;
            AddMouse(DesktopInput::MouseButtonChange, top, origin, e.button.x, e.button.y, out);
            out->back().button = button;
            out->back().down = e.type == SDL_MOUSEBUTTONDOWN;
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (!WindowOf(lookup, e.wheel.windowID, &top, &origin) || e.wheel.y == 0) return;
            const int turn = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            AddMouse(DesktopInput::MouseWheel, top, origin, e.wheel.mouseX, e.wheel.mouseY, out);
            out->back().wheel = turn * kWheelDelta;
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Keys go to the focus whichever desktop window has the keyboard.
            const KeyCode key = KeyOfScancode(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_NUM) != 0);
            if (!key.virtualKey) return;
            DesktopInput in;
            // (At the same time to the millisecond, give or take the tick.
            // The desktop reports only modifiers going down and any key
            // going up so: a press of another key is struck, and so is
            // what follows it.)
            const UINT vk = key.virtualKey & 0xFF;
            const bool modifier = vk == VK_SHIFT || vk == VK_CONTROL || vk == static_cast<UINT>(VK_MENU) || vk == 0x5B || vk == 0x5C;  // and the two Windows keys
            const bool reported = keyboardMoved && e.key.timestamp - state.keyboardMovedAt <= 1 &&
                                  (e.type == SDL_KEYUP || modifier);
            in.kind = reported ? DesktopInput::KeyState : DesktopInput::Key;
            state.keyboardMoved = reported;
            in.key = key;
            in.down = e.type == SDL_KEYDOWN;
            in.repeat = e.key.repeat ? 1 : 0;
            out->push_back(in);
            if (in.down && in.kind == DesktopInput::Key) state.keyGivesText = KeyGivesCharacter(key.virtualKey);
            return;
        }
        case SDL_TEXTINPUT: {
            state.keyGivesText = false;
            if (keyGivesText) return;
            DesktopInput in;
            in.kind = DesktopInput::Text;
            Utf8ToAnsi(e.text.text, &in.text);
            if (!in.text.empty()) out->push_back(in);
            return;
        }
        case SDL_WINDOWEVENT: {
            const Uint8 what = e.window.event;
            if (what == SDL_WINDOWEVENT_FOCUS_GAINED || what == SDL_WINDOWEVENT_HIDDEN) {
                state.keyboardMoved = true;
                state.keyboardMovedAt = e.window.timestamp;
            }
            if (what != SDL_WINDOWEVENT_FOCUS_GAINED && what != SDL_WINDOWEVENT_FOCUS_LOST &&
                what != SDL_WINDOWEVENT_CLOSE)
                return;
            if (!WindowOf(lookup, e.window.windowID, &top, &origin)) return;
            DesktopInput in;
            in.kind = what == SDL_WINDOWEVENT_CLOSE ? DesktopInput::Close : DesktopInput::Activate;
            in.top = top;
            in.down = what == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (what == SDL_WINDOWEVENT_FOCUS_LOST && lookup.keyboardTop) {
                in.to = lookup.keyboardTop();
                if (in.to == top) in.to = 0;
            }
            out->push_back(in);
            return;
        }
        case SDL_DROPBEGIN:
            state.dropping = WindowOf(lookup, e.drop.windowID, &state.dropTop, &origin);
            state.dropFiles.clear();
            return;
        case SDL_DROPFILE:
            if (state.dropping && e.drop.file) {
                std::string name;
                Utf8ToAnsi(e.drop.file, &name);
                state.dropFiles.push_back(name);
            }
            return;
        case SDL_DROPCOMPLETE: {
            const bool dropping = state.dropping;
            state.dropping = false;
            if (!dropping || state.dropFiles.empty()) return;
            DesktopInput in;
            in.kind = DesktopInput::DropFiles;
            in.top = state.dropTop;
            if (lookup.pointer) {
                const POINT p = lookup.pointer();
                in.x = p.x;
                in.y = p.y;
            }
            in.files.swap(state.dropFiles);
            out->push_back(in);
            return;
        }
        default: return;
    }
}

void DeliverDesktopInput(const DesktopInput& in) {
    switch (in.kind) {
        case DesktopInput::MouseMove: InjectMouseMove(in.x, in.y); return;
        case DesktopInput::MouseButtonChange: InjectMouseButton(in.button, in.down, in.x, in.y); return;
        case DesktopInput::MouseWheel: InjectMouseWheel(in.wheel, in.x, in.y); return;
        case DesktopInput::Key:
            InjectKey(in.key.virtualKey, in.key.scanCode, in.down, in.key.extended, in.repeat);
            return;
        case DesktopInput::KeyState: NoteDesktopKey(in.key.virtualKey & 0xFF, in.down); return;
        case DesktopInput::Text: InjectText(in.text.c_str()); return;
        case DesktopInput::Activate: InjectActivate(in.top, in.down, in.to); return;
        case DesktopInput::Close: InjectClose(in.top); return;
        case DesktopInput::DropFiles: DeliverDrop(in); return;
    }
}
