// A fake add-on host for Automation objects: each object gets a session of
// its own, and its requests are answered by a function of the test (the
// record to fill and the status); a failed request's error is what request
// 1040 reports.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "automation/automation_object.h"
#include "automation/request_records.h"

namespace fake_host {

struct Host {
    WORD nextSession = 40;
    std::vector<WORD> requests;  // the codes of the requests sent, in order
    // Answers a request: fills the record and gives the error, 0 for success.
    std::function<WORD(WORD code, WORD kind, BYTE* record, WORD size)> answer;
    WORD lastError = 0;
};
inline Host g_host;

inline WORD Callback(WORD code, WORD, void* record) {
    if (code == 0x5003) return 0x3003;
    if (code != 0x5008) return 0;
    RequestHeader h;
    std::memcpy(&h, record, sizeof h);
    if (h.code == 1040) {
        std::memcpy(h.buffer + 6, &g_host.lastError, 2);
        return 0;
    }
    g_host.requests.push_back(h.code);
    g_host.lastError = g_host.answer ? g_host.answer(h.code, h.kind, h.buffer, h.size) : 0;
    return g_host.lastError ? 0x3010 : 0;
}
inline WORD OpenSession(AutomationObject*, WORD* session, ObjectHostCallback* callback) {
    *session = g_host.nextSession++;
    *callback = &Callback;
    return 0;
}
inline const AutomationSessionServices kSessions = {&OpenSession};

}  // namespace fake_host
