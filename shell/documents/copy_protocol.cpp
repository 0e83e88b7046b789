/*
 * Lets running copies of the program share files and tell each other about their active window.
 * HandleCopyMessage receives what the sending functions here put on the instance channel and
 * returns the answer for the sender. The results of a file query gather in the application state,
 * where FindInstanceWithFile clears them before asking and reads them afterwards. Files accepted
 * from another copy wait in g_handedOff until OpenHandedOffFiles is called.
 */
#include "shell/documents/copy_protocol.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/ipc/instance_channel.h"
#include "platform/user/windows/window.h"
#include "platform/user/messages/message_queue.h"
#include "shell/application_state.h"
#include "shell/documents/document_open.h"
#include "shell/documents/open_by_name.h"

namespace {

// A window and its id travel as text in 2207: "window id".
bool ReadTwoNumbers(const char* text, DWORD* a, DWORD* b) {
    char* end = nullptr;
    unsigned long x = std::strtoul(text, &end, 10);
    // Exactly one number, a space and another number up to the end are taken: "12 34" gives 12 and
    // 34, while "12" and "12 34x" are refused. The outputs are written only on success.
    if (end == text || *end != ' ') return false;
    const char* second = end + 1;
    unsigned long y = std::strtoul(second, &end, 10);
    if (end == second || *end || x > 0xFFFFFFFFul || y > 0xFFFFFFFFul) return false;
    *a = static_cast<DWORD>(x);
    *b = static_cast<DWORD>(y);
    return true;
}

// Files another copy handed over, opened once the answer has gone back.
std::vector<std::string> g_handedOff;

void (*g_copyWindowListener)(DWORD, DWORD) = nullptr;
void (*g_activeObjectListener)() = nullptr;

void BringFrameForward() {
    if (App().frameWindow) ShowWindow(App().frameWindow, SW_SHOW);
}

}  // namespace

bool IsAcceptableHandOffPath(const char* path) {
    // The path must be absolute, as another copy may have a different current folder.
    if (!path || path[0] != '/' || std::strlen(path) > kMaxHandOffPath) return false;
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

DWORD HandleCopyMessage(const IpcMessage& message, void*) {
    switch (message.id) {
    case kIpcFileQuery: return IsAcceptableHandOffPath(message.text) ? AnswerFileQuery(message.text) : 0;
    case kIpcFileQueryAnswer: NoteFileQueryAnswer(0, message.wParam); return 0;
    case kIpcFileHandOff: return AcceptFileHandOff(message.text);
    case kIpcActiveWindow: {
        DWORD window = 0, id = 0;
        if (ReadTwoNumbers(message.text, &window, &id)) {
            OnActiveWindowMessage(window, id);
            if (g_copyWindowListener) g_copyWindowListener(window, id);
        }
        return 0;
    }
    case kIpcActiveObject:
        // Another copy's announcement carries nothing; a window in it is no
        // handle of this copy and changes nothing.
        if (!message.wParam && !message.length && g_activeObjectListener) g_activeObjectListener();
        return 0;
    case kIpcCloseMenuless:
        // Posted, so the frame closes from the message loop after this handler has returned.
        if (App().menuless && App().frameWindow) PostMessageA(App().frameWindow, WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}

DWORD HandOffToRunningInstance(const char* path) {
    // A path the channel cannot carry whole stays here: this copy opens it.
    if (!path || !*path || std::strlen(path) > kMaxHandOffPath) return 0;
    bool taken = false;
    IpcSendToCopies(kIpcFileHandOff, 0, path,
                    [](DWORD, DWORD answer, void* c) {
                        // The lambda captures nothing so that it can serve as a plain function
                        // pointer; taken reaches it through the context argument.
                        if (answer == 1) *static_cast<bool*>(c) = true;
                        return answer == 1;
                    },
                    &taken);
    return taken ? 1 : 0;
}

DWORD AcceptFileHandOff(const char* path) {
    if (!IsAcceptableHandOffPath(path)) return 0;
    if (App().switches.embedding) return 0;
    bool readOnly = false;
    // A file already open here is accepted whatever the single-instance setting says; that setting
    // matters only for files this copy would have to open.
    if (FindOpenDocumentByPath(path, &readOnly)) {
        BringFrameForward();
        return 1;
    }
    if (rsvd_appcb.SingleInstanceFileOpen == 0) return 0;
    // The sender waits for the answer, not for the open.
    g_handedOff.emplace_back(path);
    return 1;
}

void OpenHandedOffFiles() {
    std::vector<std::string> paths;
    // Emptying the queue first means a file handed over while these are opening goes into the
    // fresh queue for the next call and does not disturb the loop.
    paths.swap(g_handedOff);
    for (const std::string& path : paths)
        if (OpenFileByName(path.c_str(), false) == 0) BringFrameForward();
}

DWORD AnswerFileQuery(const char* path) {
    bool readOnly = false;
    DocumentRecord* document = FindOpenDocumentByPath(path, &readOnly);
    if (!document) return 0;
    // Remembered so that FindInstanceWithFile can give the document itself when this copy's answer
    // is the one that counts.
    App().queryOwnDocument = document;
    // 0 is kept for "not open here", so the read-only flag is shifted by one: 1 is open for
    // writing, 2 is open read-only.
    return 1 + (readOnly ? 1 : 0);
}

void NoteFileQueryAnswer(DWORD frame, DWORD value) {
    ApplicationState& a = App();
    // Each answer is counted but overwrites the frame and value of the one before, so the last
    // answer wins.
    ++a.queryCount;
    a.queryFrame = frame;
    a.queryValue = value;
}

int FindInstanceWithFile(const char* path, DWORD* frame, DWORD* value, DocumentRecord** document) {
    ApplicationState& a = App();
    a.queryCount = 0;
    a.queryFrame = 0;
    a.queryValue = 0;
    a.queryOwnDocument = nullptr;
    if (path && std::strlen(path) <= kMaxHandOffPath) {
        IpcSendToCopies(kIpcFileQuery, 0, path,
                        [](DWORD copy, DWORD answer, void*) {
                            // Takes the shift off again: an answer of 1 becomes value 0 and 2
                            // becomes 1. Copies answering 0 do not have the file and are not
                            // counted.
                            if (answer) NoteFileQueryAnswer(copy, answer - 1);
                            return false;
                        },
                        nullptr);
        // This copy answers last, as its own frame is the last one asked.
        if (DWORD own = AnswerFileQuery(path)) NoteFileQueryAnswer(a.frameWindow ? a.frameWindow : 0xFFFFFFFFu, own - 1);
    }
    const bool ownLast = a.queryOwnDocument && a.queryFrame == (a.frameWindow ? a.frameWindow : 0xFFFFFFFFu);
    // A document pointer is given only when the last answer was this copy's own; for a file open
    // elsewhere only frame and value tell about it.
    a.queryDocument = ownLast ? a.queryOwnDocument : nullptr;
    if (frame) *frame = a.queryFrame;
    if (value) *value = a.queryValue;
    if (document) *document = a.queryDocument;
    return a.queryCount;
}

void OnActiveWindowMessage(DWORD window, DWORD id) {
    ApplicationState& a = App();
    // The refresh of the window told before belongs to the window records;
    // here only the pair is kept.
    a.copyActiveWindow = window;
    a.copyActiveId = id;
}

void SetCopyWindowListener(void (*listener)(DWORD, DWORD)) { g_copyWindowListener = listener; }
void SetActiveObjectListener(void (*listener)()) { g_activeObjectListener = listener; }
void AnnounceActiveObject() { IpcSendToCopies(kIpcActiveObject, 0, nullptr, nullptr, nullptr); }

void BroadcastActiveWindow(DWORD window, DWORD id) {
    ApplicationState& a = App();
    // The pair kept may come from this copy's last broadcast or from another copy's message; in
    // both cases announcing it again is skipped.
    if (a.copyActiveWindow == window && a.copyActiveId == id) return;
    const std::string text = std::to_string(window) + " " + std::to_string(id);
    IpcSendToCopies(kIpcActiveWindow, 0, text.c_str(), nullptr, nullptr);
    // Records the pair as sent, which is what the test above compares with next time.
    OnActiveWindowMessage(window, id);
}

void CloseMenulessCopies() { IpcSendToCopies(kIpcCloseMenuless, 0, nullptr, nullptr, nullptr); }
