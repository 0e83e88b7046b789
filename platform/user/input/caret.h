// The caret: one per thread, in a window of that thread. It starts hidden
// (hide count 1); ShowCaret lowers the count and HideCaret raises it, and it
// is drawn while the count is 0. The drawing library draws it, told of each
// change through WindowDrawing().CaretChanged.
#pragma once

#include "platform/types.h"

// bitmap: 0 a solid caret, 1 a grey one, else a bitmap (its size then wins);
// a width or height of 0 takes the border width or height. Replaces the
// thread's caret. FALSE for a window of another thread (ERROR_ACCESS_DENIED).
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// hwnd 0: the thread's caret wherever it is; else only when it is that window's.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// In the client coordinates of the caret's window.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// 530 ms until set.
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// What the drawing library draws: the calling thread's caret.
struct CaretState {
    HWND hwnd = 0;
    HBITMAP bitmap = 0;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    bool shown = false;  // the hide count is 0
    UINT blinkMs = 530;
};
// FALSE when the thread has no caret.
BOOL GetCaretState(CaretState* out);
