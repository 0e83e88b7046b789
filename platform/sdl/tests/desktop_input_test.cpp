// SDL events as the window manager's input, without a display: the events
// are made here as the desktop sends them.
#include "platform/sdl/desktop_input.h"

#include <gtest/gtest.h>

#include "platform/user/input/drop_files.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

constexpr Uint32 kShownId = 7;  // the SDL window that shows the window below

bool WindowOf(Uint32 id, HWND* top, POINT* origin) {
    if (id != kShownId) return false;
    *top = 0x1234;
    *origin = POINT{100, 50};
    return true;
}
POINT Pointer() { return POINT{321, 123}; }
HWND g_keyboardTop = 0;
HWND KeyboardTop() { return g_keyboardTop; }
const SdlWindowLookup kLookup = {&WindowOf, &Pointer, &KeyboardTop};

SDL_Event Key(Uint32 type, SDL_Scancode code, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = kShownId;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kShownId;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

std::vector<DesktopInput> Translate(const std::vector<SDL_Event>& events) {
    SdlInputState state;
    std::vector<DesktopInput> out;
    for (const SDL_Event& e : events) TranslateSdlEvent(e, kLookup, state, &out);
    return out;
}

TEST(KeyMapTest, VirtualKeysScanCodesAndExtendedBitsOfAUsKeyboard) {
    struct Case {
        SDL_Scancode scancode;
        bool numLock;
        UINT vk, scan;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_A, true, 'A', 0x1E, false},       {SDL_SCANCODE_Q, true, 'Q', 0x10, false},
        {SDL_SCANCODE_0, true, '0', 0x0B, false},       {SDL_SCANCODE_F1, true, 0x70, 0x3B, false},
        {SDL_SCANCODE_F12, true, 0x7B, 0x58, false},    {SDL_SCANCODE_F24, true, 0x87, 0x76, false},
        {SDL_SCANCODE_HOME, true, 0x24, 0x47, true},    {SDL_SCANCODE_DELETE, true, 0x2E, 0x53, true},
        {SDL_SCANCODE_LEFT, false, 0x25, 0x4B, true},   {SDL_SCANCODE_PAGEDOWN, true, 0x22, 0x51, true},
        {SDL_SCANCODE_KP_7, true, 0x67, 0x47, false},   {SDL_SCANCODE_KP_7, false, 0x24, 0x47, false},
        {SDL_SCANCODE_KP_5, false, 0x0C, 0x4C, false},  {SDL_SCANCODE_KP_PERIOD, false, 0x2E, 0x53, false},
        {SDL_SCANCODE_KP_ENTER, true, 0x0D, 0x1C, true}, {SDL_SCANCODE_KP_DIVIDE, true, 0x6F, 0x35, true},
        {SDL_SCANCODE_LSHIFT, true, 0x10, 0x2A, false}, {SDL_SCANCODE_RSHIFT, true, 0x10, 0x36, false},
        {SDL_SCANCODE_RCTRL, true, 0x11, 0x1D, true},   {SDL_SCANCODE_LALT, true, 0x12, 0x38, false},
        {SDL_SCANCODE_SEMICOLON, true, 0xBA, 0x27, false}, {SDL_SCANCODE_APOSTROPHE, true, 0xDE, 0x28, false},
        {SDL_SCANCODE_NONUSBACKSLASH, true, 0xE2, 0x56, false}, {SDL_SCANCODE_MUTE, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        const KeyCode k = KeyOfScancode(c.scancode, c.numLock);
        EXPECT_EQ(k.virtualKey, c.vk);
        EXPECT_EQ(k.scanCode, c.scan);
        EXPECT_EQ(k.extended, c.extended);
    }
    EXPECT_EQ(KeyOfScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), true).virtualKey, 0u);
}

// The character of a key comes from TranslateMessage alone: the text the
// desktop sends with it is dropped; text that no key gives is the text.
TEST(DesktopInputTest, TypedTextReachesTheFocusOncePerCharacter) {
    const std::vector<DesktopInput> ab = Translate({Key(SDL_KEYDOWN, SDL_SCANCODE_A), Text("a"), Key(SDL_KEYUP, SDL_SCANCODE_A),
                                                    Key(SDL_KEYDOWN, SDL_SCANCODE_B), Text("b"), Key(SDL_KEYUP, SDL_SCANCODE_B)});
    ASSERT_EQ(ab.size(), 4u);
    const UINT keys[] = {'A', 'A', 'B', 'B'};
    for (size_t i = 0; i < ab.size(); ++i) {
        EXPECT_EQ(ab[i].kind, DesktopInput::Key);
        EXPECT_EQ(ab[i].key.virtualKey, keys[i]);
        EXPECT_EQ(ab[i].down, i % 2 == 0);
    }

    const std::vector<DesktopInput> alt = Translate({Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT),
                                                     Key(SDL_KEYDOWN, SDL_SCANCODE_F, KMOD_LALT), Text("f")});
    ASSERT_EQ(alt.size(), 2u);
    EXPECT_EQ(alt[1].key.virtualKey, UINT('F'));

    // A held key repeats; its text is dropped each time.
    const std::vector<DesktopInput> held = Translate({Key(SDL_KEYDOWN, SDL_SCANCODE_X), Text("x"),
                                                      Key(SDL_KEYDOWN, SDL_SCANCODE_X, 0, true), Text("x")});
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].repeat, 0);
    EXPECT_EQ(held[1].repeat, 1);

    // Composed text (no key of the layout gives it) and text after a key
    // that gives none is passed on, in code page 1252.
    const std::vector<DesktopInput> composed = Translate({Text("\xC3\xA9\xE2\x82\xAC"), Key(SDL_KEYDOWN, SDL_SCANCODE_F2), Text("x")});
    ASSERT_EQ(composed.size(), 3u);
    EXPECT_EQ(composed[0].kind, DesktopInput::Text);
    EXPECT_EQ(composed[0].text, "\xE9\x80");
    EXPECT_EQ(composed[2].kind, DesktopInput::Text);
    EXPECT_EQ(composed[2].text, "x");
}

// When a window takes the keyboard or is hidden, the desktop reports the
// keys it finds changed at that moment: Alt held by then changes the state
// only, so that a menu's window shown while Alt is down does not make a
// lone Alt press and release (which toggles the menu bar). Keys struck
// after that moment are keys again.
TEST(DesktopInputTest, KeysTheDesktopReportsWhenTheKeyboardMovesChangeOnlyTheState) {
    auto at = [](SDL_Event e, Uint32 ms) {
        e.common.timestamp = ms;
        return e;
    };
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = kShownId;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_Event hidden = focus;
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    const std::vector<DesktopInput> in = Translate({
        at(focus, 500), at(Key(SDL_KEYDOWN, SDL_SCANCODE_LALT), 500), at(Key(SDL_KEYUP, SDL_SCANCODE_LALT), 501),
        at(Key(SDL_KEYDOWN, SDL_SCANCODE_W), 530),  // struck later: a key
        at(hidden, 600), at(Key(SDL_KEYUP, SDL_SCANCODE_W), 600),
        at(focus, 700), at(Key(SDL_KEYDOWN, SDL_SCANCODE_X), 720),  // the focus came, then a key
        // Events read late all at once: a letter pressed in the same tick
        // is struck, and so is what follows it.
        at(hidden, 800), at(Key(SDL_KEYDOWN, SDL_SCANCODE_N), 800), at(Key(SDL_KEYUP, SDL_SCANCODE_N), 800),
    });
    std::vector<std::pair<DesktopInput::Kind, UINT>> got;
    for (const DesktopInput& i : in)
        if (i.kind == DesktopInput::Key || i.kind == DesktopInput::KeyState) got.emplace_back(i.kind, i.key.virtualKey);
    const std::vector<std::pair<DesktopInput::Kind, UINT>> want = {
        {DesktopInput::KeyState, 0x12}, {DesktopInput::KeyState, 0x12}, {DesktopInput::Key, 'W'},
        {DesktopInput::KeyState, 'W'}, {DesktopInput::Key, 'X'}, {DesktopInput::Key, 'N'}, {DesktopInput::Key, 'N'}};
    EXPECT_EQ(got, want);
}

TEST(DesktopInputTest, MouseEventsAreOnTheScreenAndWindowEventsNameTheirWindow) {
    std::vector<SDL_Event> events(7);
    events[0].type = SDL_MOUSEBUTTONDOWN;
    events[0].button = SDL_MouseButtonEvent{SDL_MOUSEBUTTONDOWN, 0, kShownId, 0, SDL_BUTTON_RIGHT, SDL_PRESSED, 1, 0, 10, 20};
    events[1].type = SDL_MOUSEMOTION;
    events[1].motion.windowID = 99;  // no window of ours
    events[2].type = SDL_MOUSEMOTION;
    events[2].motion.windowID = kShownId;
    events[2].motion.x = -5;  // under capture, outside the window
    events[2].motion.y = 3;
    events[3].type = SDL_MOUSEWHEEL;
    events[3].wheel.windowID = kShownId;
    events[3].wheel.y = -2;
    events[3].wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    events[3].wheel.mouseX = 1;
    events[3].wheel.mouseY = 2;
    events[4].type = SDL_WINDOWEVENT;
    events[4].window.windowID = kShownId;
    events[4].window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    events[5] = events[4];
    events[5].window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events[6] = events[4];
    events[6].window.event = SDL_WINDOWEVENT_CLOSE;
    const std::vector<DesktopInput> in = Translate(events);
    ASSERT_EQ(in.size(), 6u);
    EXPECT_EQ(in[0].kind, DesktopInput::MouseButtonChange);
    EXPECT_EQ(in[0].button, MouseButton::Right);
    EXPECT_TRUE(in[0].down);
    EXPECT_EQ(in[0].x, 110);
    EXPECT_EQ(in[0].y, 70);
    EXPECT_EQ(in[1].kind, DesktopInput::MouseMove);
    EXPECT_EQ(in[1].x, 95);
    EXPECT_EQ(in[1].y, 53);
    EXPECT_EQ(in[2].kind, DesktopInput::MouseWheel);
    EXPECT_EQ(in[2].wheel, 240);
    EXPECT_EQ(in[2].x, 101);
    EXPECT_EQ(in[3].kind, DesktopInput::Activate);
    EXPECT_TRUE(in[3].down);
    EXPECT_EQ(in[3].top, HWND(0x1234));
    EXPECT_EQ(in[4].kind, DesktopInput::Activate);
    EXPECT_FALSE(in[4].down);
    EXPECT_EQ(in[4].to, 0u) << "the keyboard went to no window of ours";
    EXPECT_EQ(in[5].kind, DesktopInput::Close);
    // The focus lost to another window of ours (a dropped list being
    // mapped) names it, so that the activation stays.
    g_keyboardTop = 0x5678;
    const std::vector<DesktopInput> lost = Translate({events[5]});
    g_keyboardTop = 0;
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].to, HWND(0x5678));
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Files dropped together are one drop, for the window under the point that
// accepts files (a window that does not passes it to its parent).
TEST(DesktopInputTest, DroppedFilesReachTheWindowUnderThePointThatAcceptsThem) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &PlainProc;
    cls.lpszClassName = "DropTest";
    ASSERT_TRUE(RegisterClassA(&cls));
    const HWND top = CreateWindowExA(0, "DropTest", "Top", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, 0, 0, 0, nullptr);
    const HWND accepts = CreateWindowExA(WS_EX_ACCEPTFILES, "DropTest", nullptr, WS_CHILD | WS_VISIBLE, 50, 40, 200, 100, top,
                                         HMENU(1), 0, nullptr);
    const HWND inner = CreateWindowExA(0, "DropTest", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, accepts, HMENU(2), 0, nullptr);
    ASSERT_TRUE(top && accepts && inner);

    std::vector<SDL_Event> events(4);
    events[0].type = SDL_DROPBEGIN;
    events[0].drop.windowID = kShownId;
    char first[] = "/tmp/caf\xC3\xA9.pxd", second[] = "/tmp/plan.pxd";
    events[1].type = SDL_DROPFILE;
    events[1].drop.file = first;
    events[2].type = SDL_DROPFILE;
    events[2].drop.file = second;
    events[3].type = SDL_DROPCOMPLETE;
    std::vector<DesktopInput> in = Translate(events);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(in[0].kind, DesktopInput::DropFiles);
    EXPECT_EQ(in[0].x, 321);
    ASSERT_EQ(in[0].files.size(), 2u);
    EXPECT_EQ(in[0].files[0], "/tmp/caf\xE9.pxd");

    in[0].top = top;
    in[0].x = 100 + 50 + 10 + 5;  // within inner, which takes no files
    in[0].y = 100 + 40 + 10 + 7;
    DeliverDesktopInput(in[0]);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, 0, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, accepts);
    const HDROP drop = static_cast<HDROP>(msg.wParam);
    POINT p;
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 17);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    DragQueryFileA(drop, 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/plan.pxd");
    DragFinish(drop);
    DestroyWindow(top);
}

}  // namespace
