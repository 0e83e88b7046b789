// The debug trace: free-form trace lines and a debug output stream sent to a
// separate viewer window (class "TRCWClass") when one is running, as global
// atoms of at most 200 characters with message 0x10FF. Without a viewer
// nothing is done; nothing here ever fails its caller.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/types.h"

constexpr UINT kTraceViewerMessage = 0x10FF;
constexpr const char* kTraceViewerClass = "TRCWClass";
constexpr int kTracePieceChars = 200;
constexpr WORD kTraceNoLine = 65535;

// Export 5: the location the next message is traced with.
void SetTraceLocation(const char* file, WORD line);
// Export 6: a trace line with the location set before.
void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "\r\n", the process number as "%08x ", the file's base name, " %04d" with
// the line (none for 65535), ": " and the message; sent in pieces.
void TraceVPrintf(const char* file, WORD line, const char* format, va_list args);
// Export 7: stops in the debugger when one is attached, else nothing.
void TraceBreak();
// Sends the text to the viewer in pieces of at most 200 characters.
void SendToTraceViewer(const char* text, size_t length);

// Every line feed not preceded by a carriage return becomes CR LF.
void ConvertLineFeeds(const char* text, size_t length, char* out, size_t size);

// The debug output stream: a 200-byte buffer sent to the viewer when full or
// flushed. A token stream: a number, or a text or character that begins with
// a letter or digit, is written after the separator unless what came before
// ended with a character that is not one.
class DebugStream {
public:
    DebugStream();
    virtual ~DebugStream();
    DebugStream(const DebugStream&) = delete;
    DebugStream& operator=(const DebugStream&) = delete;

    virtual long QueryInterface(const void* iid, void** out);  // E_NOINTERFACE
    virtual ULONG AddRef() { return 1; }
    virtual ULONG Release() { return 1; }
    virtual void Flush();
    virtual DebugStream& InsertPointer(const void* p);
    virtual DebugStream& InsertLongDouble(long double v);
    virtual DebugStream& InsertDouble(double v);
    virtual DebugStream& InsertFloat(float v) { return InsertDouble(v); }
    virtual DebugStream& InsertULong(unsigned long v);
    virtual DebugStream& InsertLong(long v);
    virtual DebugStream& InsertUInt(unsigned int v) { return InsertULong(v); }
    virtual DebugStream& InsertInt(int v) { return InsertLong(v); }
    virtual DebugStream& InsertUShort(unsigned short v) { return InsertULong(v); }
    virtual DebugStream& InsertShort(short v) { return InsertLong(v); }
    virtual DebugStream& InsertUChar(unsigned char c) { return InsertChar(static_cast<char>(c)); }
    virtual DebugStream& InsertText(const char* text);
    virtual DebugStream& InsertChar(char c);
    virtual DebugStream& Write(const char* text, size_t length);

    DebugStream& operator<<(int v) { return InsertInt(v); }
    DebugStream& operator<<(long v) { return InsertLong(v); }
    DebugStream& operator<<(unsigned long v) { return InsertULong(v); }
    DebugStream& operator<<(double v) { return InsertDouble(v); }
    DebugStream& operator<<(const char* text) { return InsertText(text); }
    DebugStream& operator<<(char c) { return InsertChar(c); }

private:
    void Number(const char* digits);
    // A number written by the format, then under the token rules.
    template <class T>
    DebugStream& Formatted(const char* format, T value);
    void Put(const char* text, size_t length);

    char buffer_[200];
    size_t used_ = 0;
    char separator_ = ' ';
    bool afterMark_ = true;  // the output ends with a character that is not a letter or digit
};

// Export 22: the library's debug stream, null before it is made and after it
// is torn down.
extern DebugStream* g_debugStreamExport;
