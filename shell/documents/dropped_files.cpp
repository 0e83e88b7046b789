/*
 * Walks the dropped files from the end of the list, opening documents by name until one file is
 * not a document. That one becomes an insert-object command for the drawing view under the drop
 * point, or a beep, and the walk stops. ViewAtDropPoint finds the view by comparing screen
 * rectangles.
 */
#include "shell/documents/dropped_files.h"

#include "core/text/text_helpers.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_error.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/document_open.h"
#include "shell/documents/open_by_name.h"
#include "shell/shell_services.h"

namespace {


// Right and bottom lie outside: with left 0 and right 100, x 99 is in and 100 is not, so windows
// that share an edge do not both match.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

HWND ViewAtDropPoint(HWND frame, HDROP drop) {
    POINT p{};
    HWND mdi = App().mdiClientWindow;
    if (!frame || !mdi || !DragQueryPoint(drop, &p)) return 0;
    ClientToScreen(frame, &p);  // window rectangles are on the screen
    RECT client{};
    if (!GetWindowRect(mdi, &client) || !Contains(client, p)) return 0;
    const POINT inside = p;
    // The topmost child is the last created that holds the point.
    HWND found = 0;
    for (HWND child = GetTopWindow(mdi); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        if (IsWindowVisible(child) && GetWindowRect(child, &r) && Contains(r, inside)) found = child;
    }
    return found;
}

ErrorCode OpenDroppedFiles(HWND frame, HDROP drop) {
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    // The index is tested before it is decremented: a count of 3 visits 2, 1, 0, and a count of 0
    // skips the body.
    for (UINT i = count; i-- > 0;) {
        char path[MAX_PATH] = "";
        if (DragQueryFileA(drop, i, path, sizeof path) == 0) continue;
        const WORD kind = FileKindOfName(path);
        if (kind >= 1 && kind <= 4) {
            if (ErrorCode e = OpenFileByName(path, false)) return e;
            continue;
        }
        HWND view = ViewAtDropPoint(frame, drop);
        const WindowRecordServices* w = WindowRecords();
        if (view && w && w->GetWindowKind && w->GetWindowKind(view) == kWindowKindDrawingView) {
            InsertObjectRecord record{};
            record.size = sizeof record;
            // The path holds at most 259 characters, so it fits the 265 of fileName.
            AnsiToWideBuf(path, record.fileName, static_cast<int>(sizeof record.fileName / sizeof(WCHAR)));
            record.option = kInsertFromFile;
            // A failed insertion is reported but the result stays 0, unlike a failed open, whose
            // error is returned.
            if (WORD e = RunCommand(view, kCmdInsertObject, &record)) ReportActionError(nullptr, kCmdInsertObject, e);
        } else {
            const ShellUiServices* ui = ShellUi();
            if (ui && ui->Beep) ui->Beep();
        }
        break;
    }
    return 0;
}
