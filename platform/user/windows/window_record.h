// The window manager's record of a window, shared by its own files (window,
// positions, activation, coordinates, non-client areas). Nothing outside
// platform/user includes this.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/user_internal.h"

struct WindowRecord {
    std::string className;  // folded
    // The class's name as registered: a class with windows cannot be
    // unregistered, so it holds for the window's life.
    std::string registeredName;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;  // child windows
    HWND owner = 0;   // top-level windows
    HINSTANCE instance = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<HWND> children;  // z-order, the top first
    std::shared_ptr<ThreadQueue> queue;
    bool destroying = false;
    std::string text;  // the window's title
    // The window's rectangle and its client area, both in the parent's client
    // coordinates (on the screen for a top-level window).
    RECT window{};
    RECT client{};
    // The rectangle of the restored window, and where it goes minimised and
    // maximised (-1, -1: not chosen).
    RECT normal{};
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    bool restoreToMaximized = false;
    ScrollBarState bars[2];
};

HandleTable<WindowRecord>& WindowTable();
// The record of a live window; null (ERROR_INVALID_WINDOW_HANDLE) otherwise.
WindowRecord* LiveWindow(HWND hwnd);

// The lock of every sibling list (the children of each window and the
// top-level windows).
std::recursive_mutex& ZOrderMutex();
// The top-level windows, the top first.
std::vector<HWND>& TopLevelOrder();
// A copy of the siblings among which hwnd's parent keeps its children (the
// top-level windows for parent 0), the top first.
std::vector<HWND> ChildrenInZOrder(HWND parent);
// Takes the window out of its sibling list and puts it back after insertAfter
// (HWND_TOP, HWND_BOTTOM or a sibling); topmost windows stay above the others.
void Restack(HWND hwnd, HWND insertAfter);
void Unlink(HWND hwnd);

// The top-level window a window belongs to (itself for a top-level window).
HWND RootOf(HWND hwnd);
// Whether the window and every parent above it are visible.
bool IsShownOnScreen(HWND hwnd);
// The screen position of the window's client origin / of its parent's.
POINT ClientOriginOnScreen(HWND hwnd);
POINT ParentOriginOnScreen(HWND hwnd);
// Recomputes the client area from the window's rectangle (WM_NCCALCSIZE).
void RecalcClient(HWND hwnd);
// Tells the drawing library a window changed (made, moved, shown …).
void NotifyWindowChanged(HWND hwnd);

// Activation, capture, carets and placement forget a window that goes
// (called while it is being destroyed, before its record is freed).
void ActivationWindowGone(HWND hwnd);
void CaptureWindowGone(HWND hwnd);
void CaretWindowGone(HWND hwnd);

// ShowWindow's placing of a maximised, minimised or restored window, shown
// (and activated as the command says) or left hidden.
void ApplyShowCommand(HWND hwnd, int command, bool show);
// The rest of DefWindowProc: activation, mouse activation, cursors, system
// commands and the non-client mouse (activation.cpp).
LRESULT DefaultActivationProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
