// What the application shell keeps about the running program: the command
// line and start-up switches, the frame and its MDI client, the message
// loop's switches, the splash, and the answers of the last file query
// between running copies.
#pragma once

#include <string>

#include "platform/types.h"
#include "shell/commands/command_line.h"

struct DocumentRecord;

struct ApplicationState {
    std::string commandLine;
    int showCommand = 1;
    bool applicationActive = false;
    bool screenUpdating = false;
    bool mail = false;
    bool oleInitialised = false;
    WORD instanceCount = 0;
    StartupSwitches switches;
    bool menuless = false;
    std::string menulessFile;  // the stencil shown in menu-less mode
    bool tiled = false;  // the MDI children were tiled: the frame tiles again after a resize
    bool tourAvailable = false;
    bool printAndQuit = false;  // a /p run: nobody is there to answer a dialog
    bool instanceStarted = false;  // the library's start-up has finished
    WORD shownError = 0;        // an error already shown in full, not shown again at start-up

    HWND frameWindow = 0;
    HWND mdiClientWindow = 0;
    HACCEL frameAccelerators = 0;
    // What the message loop reads.
    HCURSOR savedCursor = 0;
    WORD helpMode = 0;
    DWORD helpContext = 0;
    // Menu help: the item last selected (or its help context) and a custom
    // item's own help file.
    DWORD menuHelpItem = 0;
    std::string menuHelpFile;
    bool menuHelpShown = false;  // the status bar shows an item's status text
    bool guidesShown = true;     // the state the Guides command (1041) last gave a window's guides
    void* inPlaceSession = nullptr;

    // The program windows: the active view, its MDI child frame's record and
    // its window object; the open views; the menus and accelerators in force
    // and the set they came from; in-place editing and its colours.
    HWND activeView = 0;
    void* activeViewRecord = nullptr;
    void* activeViewObject = nullptr;
    int openViews = 0;
    HWND rememberedActiveWindow = 0;  // the frame's active MDI child after documents opened
    WORD menuSet = 0;
    // The toolbar set and the status bar the control bars show now; 0 none.
    WORD toolbarSet = 0, statusBarSet = 0;
    LONG menuVersion = 0;
    LONG accelVersion = 0;
    bool menuSetInPlace = false;
    HACCEL accelerators = 0;       // the table in force
    bool keepAccelerators = false;  // the table in force is not to be destroyed
    HMENU frameMenu = 0;            // the frame's own, built from set 1
    bool inPlace = false;
    bool closing = false;           // a view is being destroyed
    bool documentObject = false;
    bool useRgbInterface = false;
    bool useRgbDocument = false;
    COLORREF buttonFace = 0;

    // The splash window.
    DWORD splashBitmapOn = 0;
    bool splashRequested = false;
    HWND splashWindow = 0;
    DWORD splashTick = 0;
    DWORD platformVersion = 0;

    // The copy-wide active window last announced.
    DWORD copyActiveWindow = 0;
    DWORD copyActiveId = 0;

    // The last file query between copies.
    int queryCount = 0;
    DWORD queryFrame = 0;
    DWORD queryValue = 0;
    DocumentRecord* queryDocument = nullptr;
    DocumentRecord* queryOwnDocument = nullptr;  // kept by this copy's own answer
};

ApplicationState& App();
// Back to the state before start-up (tests, and after shut-down).
void ResetApplicationState();
