/*
 * Answers help requests over a drawing view by filling in the caller's HelpHitTestRecord.
 * OnHelpHitTest either rewrites the context and passes the message on, or sets an answer and ends
 * the chain by returning 1. AnswerHelpReference turns a reference string into a file and a topic,
 * looking the file up only in the HelpPath folders.
 */
#include "drawwin/view/view_help.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/folder_lists.h"
#include "drawwin/view/view_record.h"
#include "platform/kernel/strings.h"
#include "platform/user/windows/coordinates.h"
#include "shell/actions/formula_actions.h"
#include "shell/actions/handler_chain.h"
#include "shell/help/help_reference.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr DWORD kHelpAnswerKeyword = 2;
constexpr DWORD kContextPreviewAsked = 1298, kContextPreview = 1510, kContextOutsidePage = 1299;
constexpr int kMaxReference = 530;

// A name with no folder of its own: no separator, no drive, not "." or "..".
bool IsPlainFileName(const char* name) {
    if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

bool AnswerHelpReference(const char* reference, HelpHitTestRecord* request) {
    if (!reference || !reference[0]) return false;
    char text[kMaxReference + 1] = {};
    lstrcpynA(text, reference, sizeof text);
    char file[sizeof request->helpFile] = {};
    char topic[sizeof request->helpKeyword] = {};
    SplitHelpReference(text, file, sizeof file, topic, sizeof topic);
    // Emptied first, so a file that is refused or not looked up leaves no earlier name behind. The
    // topic is still answered and the result is still true.
    request->helpFile[0] = 0;
    if (file[0] && IsPlainFileName(file) && rsvd_appcb.HelpPath)
        FindFileOnFolderList(rsvd_appcb.HelpPath, nullptr, file, request->helpFile, sizeof request->helpFile);
    lstrcpynA(request->helpKeyword, topic, sizeof request->helpKeyword);
    request->answer = kHelpAnswerKeyword;
    return true;
}

WORD OnHelpHitTest(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* request = static_cast<HelpHitTestRecord*>(parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !request) return PassToNextHandler(node, record, parameter);
    if (view->printPreview) {
        // Only this one context is exchanged, 1298 for 1510; other requests in print preview pass
        // on unchanged.
        if (request->answer == kHelpAnswerContext && request->helpContext == kContextPreviewAsked)
            request->helpContext = kContextPreview;
        return PassToNextHandler(node, record, parameter);
    }
    // The shape under the point answers with its help reference once point
    // selection is there; outside the page the window's parts answer.
    POINT at{request->x, request->y};
    ScreenToClient(record->target, &at);
    POINT device{at.x - view->originDeviceX, at.y - view->originDeviceY};
    if (!InRect(view->pageRect, device)) {
        // ScreenToClient has overwritten the point, and the hit test needs screen coordinates, so
        // they are taken from the request again.
        POINT screen{request->x, request->y};
        // The position goes in as y in the high word and x in the low word. The mask matters for a
        // negative x, on a monitor left of the primary one, whose sign bits would otherwise
        // overwrite y.
        const LRESULT hit = RouteWindowMessage(record->target, kMsgNcHitTest, 0,
                                               static_cast<LPARAM>((screen.y << 16) | (screen.x & 0xFFFF)));
        // Scroll bars also lie outside the page but are left to the next handler.
        if (hit != kHitHScroll && hit != kHitVScroll) {
            request->answer = kHelpAnswerContext;
            request->helpContext = kContextOutsidePage;
            return 1;
        }
    }
    return PassToNextHandler(node, record, parameter);
}
