// The error trace: the first 100 failures since start-up or the last clear.

#include "core/base/errors.h"

#include <cstring>
#include "core/base/service_tables.h"
#include "platform/kernel/memory.h"

namespace {

// The trace block (movable global memory, locked once for the process's life)
// and the signed entry count beside it.
HGLOBAL g_traceHandle = 0;
// Null until CreateErrorTrace succeeds; until then ReportError still returns its code but records
// nothing.
ErrorTraceEntry* g_trace = nullptr;
SHORT g_traceCount = 0;

const ErrorMessageServices* g_messageServices = nullptr;

}  // namespace

// Returns the code on every path, recorded or not, so a caller can report and return in one
// statement.
ErrorCode ReportError(ErrorCode code, const char* /*source*/, SHORT line) {
    if (code == kErrNone) return kErrNone;
    if (g_traceCount < kErrorTraceCapacity && g_trace) {
        ErrorTraceEntry& e = g_trace[g_traceCount];
        e.code = code;
        // Blanks, not zeros; FormatErrorTrace stops at the first one, so the source name prints as
        // nothing.
        std::memset(e.source, ' ', sizeof e.source);
        // An int can hold the negated lowest SHORT: -32768 becomes 32768, which still fits the
        // WORD.
        int l = line;
        e.line = static_cast<WORD>(l < 0 ? -l : l);
        ++g_traceCount;
    }
    return code;
}

void CreateErrorTrace() {
    // A second start-up keeps the block it already has.
    if (!g_trace) {
        HGLOBAL h = GlobalAlloc(GHND, sizeof(ErrorTraceEntry) * kErrorTraceCapacity);
        if (!h) return;
        void* p = GlobalLock(h);
        if (!p) {
            GlobalFree(h);
            return;
        }
        g_traceHandle = h;
        g_trace = static_cast<ErrorTraceEntry*>(p);
    }
    // Also reached when the block already existed, so a repeated call drops the old entries from
    // view.
    g_traceCount = 0;
}

void ClearErrorTrace() { g_traceCount = 0; }

int ErrorTraceCount() { return g_trace ? g_traceCount : 0; }

const ErrorTraceEntry* ErrorTraceEntryAt(int index) {
    if (!g_trace || index < 0 || index >= g_traceCount) return nullptr;
    // Points into the block itself, so reports made after a clear can overwrite the entry a caller
    // still holds.
    return &g_trace[index];
}

char* AppendDecimal(WORD number, char* text, int* room) {
    // Enough for the largest WORD, 65535; the digits are gathered lowest first and copied out in
    // reverse.
    char digits[5];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number = static_cast<WORD>(number / 10);
    } while (number != 0);
    // All or nothing, so a cut number is never shown: 123 with room for 2 writes nothing and
    // leaves the room unchanged.
    if (*room < n) return text;
    *room -= n;
    while (n > 0) *text++ = digits[--n];
    return text;
}

void FormatErrorTrace(char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    // One place is kept for the terminator.
    int room = size - 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size - 1);
    char* out = buffer;
    // This and AppendDecimal move out and room together, so out never passes the byte kept for the
    // terminator.
    auto put = [&](char c) {
        if (room > 0) {
            *out++ = c;
            --room;
        }
    };
    int count = ErrorTraceCount();
    for (int i = 0; i < count; ++i) {
        const ErrorTraceEntry& e = g_trace[i];
        if (i > 0) {
            put(' ');
            put('|');
            put(' ');
        }
        for (size_t k = 0; k < sizeof e.source && e.source[k] != ' ' && e.source[k] != '\0'; ++k)
            put(e.source[k]);
        put(' ');
        out = AppendDecimal(e.line, out, &room);
        put(' ');
        out = AppendDecimal(e.code, out, &room);
    }
    *out = '\0';
}

void RegisterErrorMessageServices(const ErrorMessageServices* services) { g_messageServices = services; }
PLEXA_SERVICE_TABLE(ErrorMessageServices, g_messageServices);

int LoadErrorMessage(ErrorCode code, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!g_messageServices || !g_messageServices->LoadString) return 0;
    // Code 101, for example, asks for string 25101.
    int n = g_messageServices->LoadString(ErrorMessageId(code), buffer, size);
    if (n <= 0) {
        // Emptied again, in case the loader wrote something before it failed.
        buffer[0] = '\0';
        return 0;
    }
    return n;
}
