// The Window object and the Windows collection: the program's view windows
// (drawing, stencil, Formgrid and master icon editor windows) of every open
// document, in the order of the documents and each document's ring of
// windows. A Window aims its session at its window when made, so that its
// requests run there. It retires when its window goes: its members then
// fail with 1201 and never act on a later window that got the same handle.
#pragma once

#include "automation/base/automation_object.h"
#include "platform/oleaut/typeinfo.h"

struct DocWindowRecord;

constexpr DWORD kObjectTypeWindow = 21;
constexpr DWORD kObjectTypeWindows = 22;
constexpr IID IID_PlexaWindow = {0x000D0710, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaWindows = {0x000D0711, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kWindowTable;   // 36 members
extern const InterfaceTable kWindowsTable;  // 7 members

constexpr WORD kErrAutoBadWindowIndex = 1209;
constexpr WORD kErrAutoBadWindowType = 1217;

// Window types: 1 drawing, 2 stencil, 3 Formgrid, 4 icon editor, 0 other.
WORD WindowTypeOf(HWND window);
// The view windows in order: the count, and the index-th (from 1; null past the end).
WORD CountViewWindows();
HWND ViewWindowAt(WORD index);

class WindowObject final : public AutomationObject {
public:
    // Aims the session at the window; a null window or a failure closes it.
    WindowObject(HWND window, IUnknown* outer);
    HWND Window() const { return window_; }
    bool IsForWindow(HWND window) const { return window_ == window && IsLive(); }
    // The window it was made for still stands: the same window with the same
    // record; once it has gone the object stays retired.
    bool IsLive() const;
    bool AcceptsEventCode(WORD code) override;

private:
    HWND window_;
    DocWindowRecord* record_;
    mutable bool gone_ = false;
};

class WindowsObject final : public AutomationObject {
public:
    explicit WindowsObject(IUnknown* outer);
    bool AcceptsEventCode(WORD code) override;
};

WORD GetWindowAutomationObject(HWND window, REFIID iid, IUnknown* outer, void** out);
WORD GetWindowsObject(REFIID iid, IUnknown* outer, void** out);
// Fills the Window slot of the model's factory table.
void InstallWindowObjectFactories();
