// The program's modal state around its dialogs and message boxes, and the
// services that behave differently while a drawing is edited in place inside
// another program's document: the owner of dialogs, the container's keys,
// help mode, status texts and rectangles. The in-place state is made by
// in-place activation; while there is none the program is not in place.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

// What the in-place session keeps that these services read. The container's
// interfaces are reached through the functions: the record keeps no
// interface of its own here.
struct InPlaceState {
    RECT position{};
    RECT clip{};
    bool active = false;
    HWND containerFrame = 0;   // hwndFrame of the container's frame info
    HWND holderWindow = 0;     // the container's window that holds the in-place window
    // The container's answers; null when the container did not give them.
    bool (*TranslateAccelerator)(InPlaceState* state, MSG* message);  // true: the container used the key
    void (*ContextSensitiveHelp)(InPlaceState* state, bool entering);
    void (*SetStatusText)(InPlaceState* state, const char* text);
    void (*SetObjectRects)(InPlaceState* state, const RECT* position, const RECT* clip);
};

// Null while the program is not serving in place.
InPlaceState* CurrentInPlaceState();
void SetInPlaceState(InPlaceState* state);

// What a change of the modal state tells the rest of the program, which is
// built later: the Automation application events, and the container frames
// that the embedded server objects keep (their modeless windows).
struct ModalStateServices {
    void (*FireApplicationEvent)(WORD code);
    void (*EnableContainerModeless)(BOOL enable);
};
void RegisterModalStateServices(const ModalStateServices* services);

constexpr WORD kEventModalBegins = 0x1020;
constexpr WORD kEventModalEnds = 0x1040;

// Stores the state and gives the previous one; events, the message filter's
// busy state and the containers' modeless windows follow only the changes
// between 0 and non-zero.
WORD SetModalState(WORD state);
WORD GetModalState();
// Joins the dialog runner's modal count to SetModalState.
void InstallModalState();

HWND GetDialogOwnerWindow();
// Export 16: a key offered to the container while in place; 1 when used.
BOOL TranslateInPlaceAccelerator(MSG* message);
void NotifyContainerHelpMode(bool entering);
// 0 and the rectangles asked for; -1 when not in place.
int GetInPlaceRects(RECT* position, RECT* clip);
// 1 when not in place, else the in-place state's active flag.
int IsInPlaceStateActive();
void SetContainerStatusText(InPlaceState* state, const char* text);
// {left, top, width, height} placed beside the container's window (mode
// non-zero: at its side, stepped down by the count of open views; 0: above
// or below it); unchanged when not in place.
void PlaceBesideContainer(int mode, RECT* rectangle);
int RefreshInPlaceRects();
// The border window's clip: the in-place clip rectangle; false when not in place.
bool ContainerClipRect(HWND border, RECT* screen);
