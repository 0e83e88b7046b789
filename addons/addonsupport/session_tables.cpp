/*
 * Keeps two process-wide lists, the open sessions and their windows, linked by session id. A
 * session must be opened before windows can be added to it, and it can be closed only once its
 * windows are gone. Windows stay in the order they were added, which lets the backward searches
 * find the newest first. The record pointers handed out hold only until their list next changes.
 */
#include <vector>

#include "addons/addonsupport/addon_support.h"

namespace {
std::vector<SessionRecord>& Sessions() {
    static std::vector<SessionRecord> s;
    return s;
}
std::vector<SessionWindowRecord>& Windows() {
    static std::vector<SessionWindowRecord> w;
    return w;
}

// Refuses a null window, a full table, an unknown session and a window that is already listed, so
// a window belongs to one session at most. The module instance is copied from the session's
// request.
WORD AddWindow(HWND window, WORD sessionId, DWORD userData, DWORD isDialog, DWORD modal) {
    SessionRecord* s = FindSession(sessionId);
    if (!window || Windows().size() >= kMaxSessionWindows || !s || FindWindowRecord(window)) return ADDON_ERR_FAILED;
    Windows().push_back({window, s->request.instance, sessionId, userData, isDialog, modal});
    return 0;
}
}  // namespace

WORD OpenLibSession(const AddonRequest* request) {
    // 0xFFFF is refused because GetWindowSessionId answers it for an unlisted window.
    if (!request || Sessions().size() >= kMaxLibSessions || request->sessionId == 0xFFFF ||
        FindSession(request->sessionId))
        return ADDON_ERR_FAILED;
    Sessions().push_back({*request, 0});
    return 0;
}

// Answers the newest window still open and leaves the session alone, or 0 once the session is
// gone; an unknown session also gives 0.
HWND CloseLibSession(WORD sessionId) {
    if (HWND w = FindSessionWindow(sessionId)) return w;
    int at = 0;
    if (FindSession(sessionId, &at)) Sessions().erase(Sessions().begin() + at);
    return 0;
}

WORD AddSessionWindow(HWND window, WORD sessionId, DWORD userData) { return AddWindow(window, sessionId, userData, 0, 0); }

WORD AddSessionDialog(HWND window, WORD sessionId, DWORD userData, DWORD modal) {
    return AddWindow(window, sessionId, userData, 1, modal);
}

void RemoveSessionWindow(HWND window) {
    int at = 0;
    if (FindWindowRecord(window, &at)) Windows().erase(Windows().begin() + at);
}

SessionRecord* FindSession(WORD sessionId, int* position) {
    for (size_t i = 0; i < Sessions().size(); ++i)
        if (Sessions()[i].request.sessionId == sessionId) {
            if (position) *position = static_cast<int>(i);
            return &Sessions()[i];
        }
    return nullptr;
}

SessionWindowRecord* FindWindowRecord(HWND window, int* position) {
    for (size_t i = 0; i < Windows().size(); ++i)
        if (Windows()[i].window == window) {
            if (position) *position = static_cast<int>(i);
            return &Windows()[i];
        }
    return nullptr;
}

WORD GetWindowSessionId(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    return w ? w->sessionId : 0xFFFF;
}

SessionRecord* FindWindowSession(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    return w ? FindSession(w->sessionId) : nullptr;
}

DWORD GetWindowUserData(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    return w ? w->userData : 0;
}

bool IsSessionDialog(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    return w && w->isDialog;
}

bool IsModalSessionDialog(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    return w && w->isDialog && w->modal;
}

HWND FindSessionWindow(WORD sessionId) {
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list is skipped.
    for (size_t i = Windows().size(); i-- > 0;)
        if (Windows()[i].sessionId == sessionId) return Windows()[i].window;
    return 0;
}

// Goes on from a window to the next older one of the session. The window must still be listed, so
// fetch the next one before removing it.
HWND FindNextSessionWindow(WORD sessionId, HWND window) {
    int at = 0;
    if (!FindWindowRecord(window, &at)) return 0;
    for (int i = at - 1; i >= 0; --i)
        if (Windows()[i].sessionId == sessionId) return Windows()[i].window;
    return 0;
}

HWND FindSessionDialog(WORD sessionId) {
    for (size_t i = Windows().size(); i-- > 0;)
        if (Windows()[i].sessionId == sessionId && Windows()[i].isDialog) return Windows()[i].window;
    return 0;
}

int LibSessionCount() { return static_cast<int>(Sessions().size()); }
int SessionWindowCount() { return static_cast<int>(Windows().size()); }
