// The converter's own dialogs: the modeless progress window (1001) that
// every long step reports into and whose Cancel a report sees, and the
// option dialogs of the ABC FlowCharter (1002) and CorelFLOW (1004)
// converters. All three take the caption of string 57344 when they open.
#pragma once

#include "platform/types.h"

constexpr WORD kProgressDialogId = 1001;
constexpr WORD kAbcOptionsDialogId = 1002;
constexpr WORD kCflOptionsDialogId = 1004;
constexpr int kProgressFileLine = 1104;
constexpr int kProgressStepLine = 1102;
constexpr int kProgressBar = 1108;
constexpr int kOptionShapes = 1105;
constexpr int kOptionImages = 1106;
constexpr int kOptionRetainNumbers = 1110;
constexpr int kOptionHelp = 57670;
// The cancel state once Cancel was pressed ("File conversion cancelled.").
constexpr int kProgressCancelled = 265;

class ProgressWindow {
public:
    ProgressWindow() = default;
    ~ProgressWindow() { Destroy(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Opens dialog 1001 of the converter library, centred and topmost.
    bool Create(HWND owner);
    // Each answers the cancel state (0, or 265 after Cancel) after pumping.
    int SetFile(const char* path);  // "File: %s" (string 208)
    int SetStep(const char* text);
    // Percent low + (high - low) * position / maximum (0 when maximum is 0),
    // drawn when it changed and is not negative.
    int Report(long position, long maximum, int low, int high);
    // Dispatches every pending message of the thread; a quit is posted again.
    int Pump();
    void Destroy();

    int CancelState() const { return cancel_; }
    int DrawnPercent() const { return percent_; }
    int DrawCount() const { return draws_; }
    HWND Window() const { return window_; }

private:
    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawBar(int percent);

    HWND window_ = 0;
    int cancel_ = 0;
    int percent_ = -1;
    int draws_ = 0;
    RECT bar_{};
};

// The ABC converter's options: shapes (1: convert to shapes), retain
// numbers (1: keep the source shape numbers) and a third flag.
struct AbcOptions {
    int shapes = 1;
    int retainNumbers = 1;
    int third = 0;
};
// Dialog 1002: 0 with the record written on OK, 2 (record unchanged) on Cancel.
int RunAbcOptions(AbcOptions* options, HWND owner);
// Dialog 1004: true on OK with the choice, 0 shapes or 1 graphic images.
bool RunCflOptions(HWND owner, int* choice);
