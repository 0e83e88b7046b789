// Drawing the thread's caret: an inverted rectangle of its size (a grey one
// inverts through a checker, a bitmap caret through its bits) in its window,
// blinking while it is shown; hiding, moving or destroying it inverts the
// same pixels back. The caret's state is the window manager's, read through
// this table (a test may put a caret of its own in).
#pragma once

#include "platform/types.h"

struct CaretView {
    HWND hwnd = 0;
    HBITMAP bitmap = 0;  // 0 solid, 1 grey, else a bitmap (its size wins)
    int width = 0;
    int height = 0;
    POINT position{0, 0};  // client coordinates
    bool shown = false;
    UINT blinkMs = 530;
};

struct CaretReaderServices {
    // The calling thread's caret; false when it has none.
    bool (*ReadCaret)(CaretView* out) = nullptr;
};
CaretReaderServices& CaretReader();
// The window manager's caret of the calling thread (GetCaretState): the
// reader InstallWindowDrawing installs.
bool ReadThreadCaret(CaretView* out);

// WindowDrawing().CaretChanged: follows the caret's state on the screen.
void CaretChanged(HWND hwnd);
// Painting and scrolling a window take its caret off first and put it back
// after, so that the pixels inverted back are the ones it inverted.
void PauseCaret(HWND hwnd);
void ResumeCaret(HWND hwnd);
// Whether the caret is drawn now (between blinks it is not), and where.
bool CaretDrawn(RECT* where);
