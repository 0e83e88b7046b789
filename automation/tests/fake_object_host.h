// A fake add-on host for Automation objects: each object gets a session of
// its own, and its requests are answered by a function of the test (the
// record to fill and the status); a failed request's error is what request
// 1040 reports, and what the callback answers, as the real host does.
// Records come inline after the 6-byte head (mode 0) or at the header's
// pointer (mode 1); size queries (0x5006) answer the test's size, else 2.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "automation/base/automation_object.h"
#include "automation/road/request_records.h"

namespace fake_host {

struct Host {
    WORD nextSession = 40;
    std::vector<WORD> requests;  // the codes of the requests sent, in order
    std::vector<WORD> kinds;     // their kinds
    // Answers a request: fills the record and gives the error, 0 for success.
    std::function<WORD(WORD code, WORD kind, BYTE* record, WORD size)> answer;
    // The data size of a request (0x5006); 0xFFFF refuses it.
    std::function<WORD(WORD code, WORD kind)> size;
    WORD lastError = 0;
};
inline Host g_host;

inline WORD Callback(WORD code, WORD, void* record) {
    if (code == 0x5003) return 0x3003;
    if (code != 0x5008 && code != 0x5006) return 0;
    auto* head = static_cast<BYTE*>(record);
    WORD requestCode = 0, size = 0;
    std::memcpy(&requestCode, head, 2);
    std::memcpy(&size, head + 4, 2);
    const BYTE kind = head[2] & 0x0F;
    BYTE* buffer = head + kRequestHeadSize;
    if (head[3] == kBufferPointer) std::memcpy(&buffer, head + kRequestHeadSize, sizeof buffer);
    if (code == 0x5006) {
        const WORD answer = g_host.size ? g_host.size(requestCode, kind) : WORD{2};
        if (answer == 0xFFFF) return kErrReqUnknown;
        std::memcpy(buffer, &answer, 2);
        return 0;
    }
    if (requestCode == 1040) {
        std::memcpy(buffer + 6, &g_host.lastError, 2);
        return 0;
    }
    g_host.requests.push_back(requestCode);
    g_host.kinds.push_back(kind);
    g_host.lastError = g_host.answer ? g_host.answer(requestCode, kind, buffer, size) : 0;
    return g_host.lastError;
}
inline WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    *session = g_host.nextSession++;
    *callback = &Callback;
    return 0;
}
inline const AutomationSessionServices kSessions = {&OpenSession};

// Back to a host that answers every request with success.
inline void ResetHost() {
    g_host.requests.clear();
    g_host.kinds.clear();
    g_host.answer = nullptr;
    g_host.size = nullptr;
    g_host.lastError = 0;
}

}  // namespace fake_host
