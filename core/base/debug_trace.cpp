/*
 * Formats debug text and hands it to a viewer window as global atoms, one synchronous message per
 * piece. TraceVPrintf builds a whole line and sends it at once; TracePrintf feeds it the file and
 * line last stored by SetTraceLocation. DebugStream instead gathers tokens in its buffer until
 * Flush. Both paths convert line feeds first and end in SendToTraceViewer, which looks the window
 * up anew on each call.
 */
#include "core/base/debug_trace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/kernel/atoms.h"
#include "platform/kernel/system.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

const char* g_traceFile = nullptr;
WORD g_traceLine = kTraceNoLine;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The file's base name: after its last separator or colon, up to its last dot.
std::string BaseName(const char* file) {
    if (!file) return "";
    const char* start = file;
    for (const char* p = file; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    std::string name = start;
    size_t dot = name.rfind('.');
    // The dot is sought in the name alone, so one in a folder does not count: "a.b/log" gives
    // "log", and "x/log.tar.gz" gives "log.tar".
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

DebugStream g_debugStream;

}  // namespace

// Constant-initialised, so it is null before the constructor of g_debugStream runs, and the
// address stored there is not wiped afterwards.
DebugStream* g_debugStreamExport = nullptr;

void ConvertLineFeeds(const char* text, size_t length, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t o = 0;
    for (size_t i = 0; i < length && o + 1 < size; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            // The pair goes in whole or not at all: with size 3, "a\nb" gives just "a", since CR,
            // LF and the terminator no longer fit.
            if (o + 2 >= size) break;
            out[o++] = '\r';
        }
        out[o++] = text[i];
    }
    out[o] = 0;
}

void SendToTraceViewer(const char* text, size_t length) {
    if (!text || length == 0) return;
    HWND viewer = FindWindowA(kTraceViewerClass, nullptr);
    if (!viewer) return;
    for (size_t at = 0; at < length; at += kTracePieceChars) {
        char piece[kTracePieceChars + 1];
        size_t n = length - at < kTracePieceChars ? length - at : kTracePieceChars;
        std::memcpy(piece, text + at, n);
        piece[n] = 0;
        ATOM atom = GlobalAddAtomA(piece);
        if (!atom) continue;
        // The viewer deletes the atom it takes; one it does not answer for is ours.
        if (SendMessageA(viewer, kTraceViewerMessage, 0, atom) == 0) GlobalDeleteAtom(atom);
    }
}

// Keeps the pointer, not the text: the string must stay valid for as long as TracePrintf may use
// it.
void SetTraceLocation(const char* file, WORD line) {
    g_traceFile = file;
    g_traceLine = line;
}

void TraceVPrintf(const char* file, WORD line, const char* format, va_list args) {
    if (!format || !FindWindowA(kTraceViewerClass, nullptr)) return;
    std::string fmt(format);
    char converted[2048];
    // Only the format's own line feeds are converted; those arriving through a %s argument go out
    // as they are.
    ConvertLineFeeds(fmt.c_str(), fmt.size(), converted, sizeof converted);
    char message[4096];
    std::vsnprintf(message, sizeof message, converted, args);
    char head[64];
    std::snprintf(head, sizeof head, "\r\n%08x ", CoGetCurrentProcess());
    std::string text = head + BaseName(file);
    if (line != kTraceNoLine) {
        char number[16];
        std::snprintf(number, sizeof number, " %04d", line);
        text += number;
    }
    text += ": ";
    text += message;
    SendToTraceViewer(text.data(), text.size());
}

void TracePrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TraceVPrintf(g_traceFile, g_traceLine, format, args);
    va_end(args);
}

void TraceBreak() {
    if (IsDebuggerPresent()) DebugBreak();
}

// --- the debug stream ----------------------------------------------------------

DebugStream::DebugStream() {
    if (this == &g_debugStream) g_debugStreamExport = this;
}

DebugStream::~DebugStream() {
    if (g_debugStreamExport == this) g_debugStreamExport = nullptr;
}

long DebugStream::QueryInterface(const void*, void** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

void DebugStream::Flush() {
    if (used_ == 0) return;
    // At worst 200 line feeds become 400 characters, plus the terminator.
    char converted[2 * sizeof buffer_ + 1];
    ConvertLineFeeds(buffer_, used_, converted, sizeof converted);
    // Emptied before the send, as the text is already copied: SendMessageA can let other window
    // code run on this thread, and its output then starts afresh.
    used_ = 0;
    SendToTraceViewer(converted, std::strlen(converted));
}

void DebugStream::Put(const char* text, size_t length) {
    while (length) {
        // Never 0, because a full buffer is flushed at once. With 190 bytes held, 30 more go in as
        // 10, a flush, then 20.
        size_t room = sizeof buffer_ - used_;
        size_t n = length < room ? length : room;
        std::memcpy(buffer_ + used_, text, n);
        used_ += n;
        text += n;
        length -= n;
        if (used_ == sizeof buffer_) Flush();
    }
}

// Unlike InsertText, it does not look at the first character, so "-3" is separated too. Inserting
// "x=", 5 and -3 gives "x=5 -3".
void DebugStream::Number(const char* digits) {
    if (!afterMark_) Put(&separator_, 1);
    Put(digits, std::strlen(digits));
    afterMark_ = false;
}

template <class T>
DebugStream& DebugStream::Formatted(const char* format, T value) {
    char digits[64];
    std::snprintf(digits, sizeof digits, format, value);
    Number(digits);
    return *this;
}

DebugStream& DebugStream::InsertPointer(const void* p) {
    return Formatted("%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
}
DebugStream& DebugStream::InsertLongDouble(long double v) { return Formatted("%Lg", v); }
DebugStream& DebugStream::InsertDouble(double v) { return Formatted("%g", v); }
DebugStream& DebugStream::InsertULong(unsigned long v) { return Formatted("%lu", v); }
DebugStream& DebugStream::InsertLong(long v) { return Formatted("%ld", v); }

DebugStream& DebugStream::InsertText(const char* text) {
    if (!text || !*text) return *this;
    size_t length = std::strlen(text);
    if (!afterMark_ && IsAlnum(text[0])) Put(&separator_, 1);
    Put(text, length);
    afterMark_ = !IsAlnum(text[length - 1]);
    return *this;
}

DebugStream& DebugStream::InsertChar(char c) {
    if (!afterMark_ && IsAlnum(c)) Put(&separator_, 1);
    Put(&c, 1);
    afterMark_ = !IsAlnum(c);
    return *this;
}

// Raw output outside the token rules: no separator is added and afterMark_ keeps the state left by
// the last token.
DebugStream& DebugStream::Write(const char* text, size_t length) {
    if (text && length) Put(text, length);
    return *this;
}
