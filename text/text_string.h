// Counted strings for building texts: TextString knows its length in bytes
// and characters (double-byte aware) and reaches its characters through
// virtual element operations; TokenString redefines an element so that a
// quoted run or an escape is one element, which is how format pictures are
// read. Buffers of up to 32 bytes come from a small pool, larger ones from
// the library heap. Only growth can fail: it returns 2317 and keeps the old
// contents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/errors.h"
#include "core/base/word_array.h"
#include "platform/types.h"

constexpr ErrorCode kErrTextNoMemory = 2317;

class TextString {
public:
    // A position for the element walk: an address for a TextString, an
    // element number + 1 for a TokenString; 0 is none.
    using Cursor = std::uintptr_t;

    TextString();
    TextString(const TextString& other);
    TextString& operator=(const TextString& other);
    explicit TextString(const char* text);
    virtual ~TextString();                                 // slot 0

    virtual void Clear();                                  // 1
    virtual int ElementCount() const;                      // 2
    virtual ErrorCode Assign(const char* text);            // 3
    virtual int ElementOffset(int n) const;                // 4: byte offset of element n
    virtual Cursor FirstCursor() const;                    // 5
    virtual Cursor LastCursor() const;                     // 6
    virtual const char* CursorElement(Cursor c) const;     // 7
    virtual const char* NextElement(Cursor* c) const;      // 8
    virtual const char* PreviousElement(Cursor* c) const;  // 9
    virtual ErrorCode Reserve(size_t n);                   // 10: contents dropped
    virtual ErrorCode Grow(size_t n);                      // 11: contents kept
    virtual void FreeBuffer();                             // 12

    const char* Text() const { return buffer_; }
    size_t ByteLength() const { return bytes_; }
    int CharLength() const { return chars_; }
    size_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return bytes_ == 0; }

    // Contents.
    ErrorCode Assign(const TextString& other);
    ErrorCode AssignChar(char c);
    ErrorCode AssignInt(LONG n);    // "%d"
    ErrorCode AssignWord(WORD n);   // "%u"
    ErrorCode SetBytes(const char* text, size_t length);
    ErrorCode SetConcat(const char* a, size_t aLength, const char* b, size_t bLength);
    ErrorCode AppendBytes(const char* text, size_t length);
    ErrorCode Append(const TextString& other) { return AppendBytes(other.buffer_, other.bytes_); }
    ErrorCode Append(const char* text);
    ErrorCode AppendChar(char c) { return AppendBytes(&c, 1); }
    ErrorCode AppendInt(LONG n);
    ErrorCode AppendWord(WORD n);
    // A writable buffer of at least n bytes and its terminator (null when it
    // cannot grow); ReleaseWritable ends the text at length (-1: at its NUL).
    char* GetWritable(size_t n);
    void ReleaseWritable(long length);
    ErrorCode ShrinkToFit();
    void ToUpper();
    void ToLower();
    double ToDouble() const;
    long ToInt() const;

    // Queries by element index; -1 is none.
    int CountOf(char c) const;
    int CountOfSet(const char* set) const;
    const char* ElementAddress(int i) const;
    char ElementByte(int i) const;  // the first byte of element i; 0 outside
    int ElementLength(int i) const;
    int Find(char c) const;
    int FindLast(char c) const;
    int FindInSet(const char* set) const;
    int FindLastInSet(const char* set) const;
    // The elements [i, i + count) (cut to the text) into out, whatever its class.
    ErrorCode Mid(int i, int count, TextString* out) const;
    ErrorCode From(int i, TextString* out) const { return Mid(i, ElementCount(), out); }
    ErrorCode Left(int n, TextString* out) const { return Mid(0, n, out); }
    ErrorCode Right(int n, TextString* out) const;
    ErrorCode KeepOnly(const char* set, TextString* out) const;
    ErrorCode RemoveSet(const char* set, TextString* out) const;
    // Without runs in double quotes (to the next unescaped double quote or the
    // end) and without each backslash and the character after it.
    ErrorCode WithoutLiterals(TextString* out) const;
    // Drops trailing copies of c, never below element index `keep`.
    ErrorCode TrimTrailing(char c, int keep);
    // The literal of element i: the character after a backslash, the text
    // between quotes; *next is the element after it. An unclosed quote gives
    // an empty text and leaves *next at i.
    ErrorCode ReadLiteral(int i, TextString* out, int* next) const;
    ErrorCode ReplaceLast(char c, char by);

protected:
    void Recount();
    virtual void ContentsChanged() {}

    char* buffer_;
    size_t capacity_ = 0;
    size_t bytes_ = 0;
    int chars_ = 0;
};

TextString operator+(const TextString& a, const TextString& b);
TextString operator+(const TextString& a, char c);
TextString operator+(char c, const TextString& b);
TextString operator+(const char* a, const TextString& b);

class TokenString : public TextString {
public:
    TokenString();
    explicit TokenString(const char* text);
    TokenString(const TokenString& other);
    TokenString& operator=(const TokenString& other);
    ~TokenString() override;

    void Clear() override;
    int ElementCount() const override;
    ErrorCode Assign(const char* text) override;
    using TextString::Assign;
    int ElementOffset(int n) const override;
    Cursor FirstCursor() const override;
    Cursor LastCursor() const override;
    const char* CursorElement(Cursor c) const override;
    const char* NextElement(Cursor* c) const override;
    const char* PreviousElement(Cursor* c) const override;

protected:
    void ContentsChanged() override;

private:
    void Index();
    WordArray starts_;  // byte offset of each element, then the byte length
    int count_ = 0;
};

// The small-buffer pool: free buffers left (for tests and diagnostics).
int TextPoolFreeCount();
bool IsTextPoolBuffer(const void* buffer);
