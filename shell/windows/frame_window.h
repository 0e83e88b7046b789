// The frame window (class "PLEXAA"): its creation and placement, its binding
// to a frame record on its first message, its MDI client, its message map
// and the layout of the bars and the MDI client inside it.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr char kFrameClassName[] = "PLEXAA";
constexpr char kMdiClientClassName[] = "MDIClient";
constexpr UINT kFrameCaptionString = 5001;
constexpr WORD kMdiClientId = 1;
constexpr WORD kFirstMdiChildId = 1363;
// Posted by the listener of the channel between copies: messages wait.
constexpr UINT kMsgCopyMessagesWaiting = 2230;
// Posted by the Automation channel's readers: frames of other processes wait.
constexpr UINT kMsgAutomationFramesWaiting = 2231;

constexpr WORD kCmdExit = 1016;
constexpr WORD kCmdCloseAllFiles = 1284;
constexpr UINT kStrDialogActiveAtEnd = 4110;
constexpr UINT kStrShapeProtection = 26306;
constexpr DWORD kMsgApplicationActivated = 2208;  // to the application chain

// The frame's per-window record, bound on its first message.
struct FrameRecord {
    HWND topBar;
    HWND bottomBar;
    bool maximisedAtCreation;
};

// Registers "PLEXAA" and makes sure the layer's "MDIClient" class is there.
bool RegisterFrameClasses(HINSTANCE instance);
void UnregisterFrameClasses(HINSTANCE instance);

// Creates the frame at its saved place (FrameState, FramePosition) and
// records it; 0 when it cannot be made.
HWND CreateFrameWindow(HINSTANCE instance);
void DestroyFrameWindow();
FrameRecord* FrameRecordOf(HWND frame);

// The frame's message handler, as the map dispatches it.
using FrameMessageHandler = bool (*)(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
struct FrameMapEntry {
    UINT first;
    UINT last;
    FrameMessageHandler handler;
};
const FrameMapEntry* GetFrameMessageMap(int* count);

void LayoutFrame(HWND frame);
// Reads the screen's logical pixels per inch, size, colour depth and palette
// capability into the control block (WM_DISPLAYCHANGE).
void ReadScreenMetrics();

// What the frame's colour and palette messages ask of the windows' helpers
// built after it; with nothing there those messages only pass on.
struct FramePaletteServices {
    // Realises the program palette in the frame: true when colours changed;
    // false also when the program has no palette.
    bool (*RealizePaletteInFrame)(HWND frame);
    void (*RebuildProgramPalette)();
};
void RegisterFramePaletteServices(const FramePaletteServices* services);
constexpr UINT kMsgColoursChanged = 2046;  // to every window of the frame's tree
// Sends to the window and then, depth first, to every window below it.
void SendMessageToTree(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Invalidates (with erase) and updates the window and every window below it.
void RepaintTree(HWND window);
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The placement rule for a saved rectangle pulled back on screen.
void PullOnScreen(int screenWidth, int screenHeight, int* left, int* top, int width, int height);

// Records whether the application is the active one.
void SetApplicationActive(bool active);
// What runs when the session ends (the library's shut-down).
void SetEndSessionHandler(void (*handler)());
// The default show command of the frame, as start-up applies it.
void ShowFrameWindow(int showCommand);
// Registers the frame's window commands (exit, the no-op and failing ones).
void RegisterWindowCommands();

// The frame remembers its active MDI child (after documents are opened).
void RememberActiveWindow();
// Whether each drawing shows in a top-level frame of its own: never, as
// this frame shows every document window as one of its MDI children.
bool IsSeparateFrameMode();
