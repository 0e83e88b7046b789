/*
 * Stores byte strings in pool or heap buffers and edits and searches them by element. Changes to
 * the contents end in Recount or FreeBuffer, which refresh the counts and call the virtual
 * ContentsChanged; TokenString uses that call to rebuild its table of element starts. The queries
 * go through the virtual ElementCount and ElementOffset, so the same search or cut works on
 * characters in a TextString and on quoted runs and escapes in a TokenString. An empty string
 * without a buffer points at one shared NUL byte, which must never be written, resized or freed.
 */
#include "text/text_string.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/base/heap.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/strings.h"

namespace {

// Stands in for a buffer while capacity_ is 0, so buffer_ is never null and Text() can be read as
// a C string at any time.
char g_emptyText[1] = {0};

// 32 buffers of 32 bytes in one block, made when the library loads.
constexpr size_t kPoolBuffers = 32;
constexpr size_t kPoolBufferSize = 32;

// Free buffers are chained through their own first bytes, so the list needs no extra memory and a
// buffer's old text is overwritten when it comes back. If the block cannot be allocated, Take
// gives null and Owns gives false, and all buffers then come from the heap.
class BufferPool {
public:
    BufferPool() {
        block_ = static_cast<char*>(std::malloc(kPoolBuffers * kPoolBufferSize));
        if (!block_) return;
        // Pushing from the last buffer to the first makes Take hand them out in ascending address
        // order.
        for (size_t i = kPoolBuffers; i-- > 0;) Push(block_ + i * kPoolBufferSize);
    }
    ~BufferPool() { std::free(block_); }

    bool Owns(const void* p) const {
        auto* c = static_cast<const char*>(p);
        return block_ && c >= block_ && c < block_ + kPoolBuffers * kPoolBufferSize;
    }
    void* Take() {
        if (!free_) return nullptr;
        Node* n = free_;
        free_ = n->next;
        --count_;
        return n;
    }
    void Push(void* p) {
        Node* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
        ++count_;
    }
    int FreeCount() const { return count_; }

private:
    struct Node {
        Node* next;
    };
    char* block_ = nullptr;
    Node* free_ = nullptr;
    int count_ = 0;
};

// Built at the first call, so strings constructed during static initialization elsewhere can
// already use it.
BufferPool& Pool() {
    static BufferPool pool;
    return pool;
}

// Buffers of `bytes` bytes, terminator included.
char* AllocBuffer(size_t bytes) {
    // A text of up to 31 bytes plus its NUL qualifies. When the pool is empty even a small buffer
    // comes from the heap, so the release has to ask Owns and cannot go by size.
    if (bytes <= kPoolBufferSize)
        if (void* p = Pool().Take()) return static_cast<char*>(p);
    return static_cast<char*>(MemAllocCounted(bytes, nullptr));
}

void FreeBufferBytes(char* p) {
    if (!p || p == g_emptyText) return;
    if (Pool().Owns(p)) Pool().Push(p);
    else MemFreeCounted(p);
}

// Callers keep g_emptyText away from here: Grow sends it to Reserve, and ShrinkToFit returns early
// because capacity and length are both 0. A pool buffer is released only after the heap copy
// exists, so a failed allocation leaves the old text in place.
char* ResizeBuffer(char* p, size_t oldBytes, size_t bytes) {
    if (Pool().Owns(p)) {
        // A pool buffer always has its full 32 bytes, whatever capacity the string has recorded,
        // so growing to 31 text bytes or shrinking stays in place.
        if (bytes <= kPoolBufferSize) return p;
        char* heap = static_cast<char*>(MemAllocCounted(bytes, nullptr));
        if (!heap) return nullptr;
        std::memcpy(heap, p, oldBytes < bytes ? oldBytes : bytes);
        Pool().Push(p);
        return heap;
    }
    return static_cast<char*>(MemReallocCounted(p, bytes));
}

// strchr also finds the set's own terminator, so a zero byte must be ruled out first or it would
// count as a member of every set.
bool InSet(char c, const char* set) { return c && std::strchr(set, c); }

}  // namespace

int TextPoolFreeCount() { return Pool().FreeCount(); }
bool IsTextPoolBuffer(const void* buffer) { return Pool().Owns(buffer); }

// ---------------------------------------------------------------------------
// TextString

TextString::TextString() : buffer_(g_emptyText) {}
TextString::TextString(const char* text) : buffer_(g_emptyText) { Assign(text); }
TextString::TextString(const TextString& other) : buffer_(g_emptyText) {
    SetBytes(other.buffer_, other.bytes_);
}
TextString& TextString::operator=(const TextString& other) {
    Assign(other);
    return *this;
}
TextString::~TextString() { FreeBufferBytes(buffer_); }

void TextString::Clear() { FreeBuffer(); }

int TextString::ElementCount() const { return chars_; }

ErrorCode TextString::Assign(const char* text) {
    if (!text) text = "";
    return SetBytes(text, std::strlen(text));
}

ErrorCode TextString::Assign(const TextString& other) {
    if (&other == this) return 0;
    return SetBytes(other.buffer_, other.bytes_);
}

// In single-byte mode an element is a byte and the offset is n itself, cut to the length. In
// multi-byte mode the offset is found by advancing from the start of the buffer, so loops over
// element indexes cost more there than a cursor walk.
int TextString::ElementOffset(int n) const {
    if (n <= 0) return 0;
    if (!IsMultiByteMode()) return n < static_cast<int>(bytes_) ? n : static_cast<int>(bytes_);
    return AdvanceChars(buffer_, n);
}

TextString::Cursor TextString::FirstCursor() const {
    return bytes_ ? reinterpret_cast<Cursor>(buffer_) : 0;
}
TextString::Cursor TextString::LastCursor() const {
    if (!bytes_) return 0;
    return reinterpret_cast<Cursor>(PrevChar(buffer_, buffer_ + bytes_));
}
const char* TextString::CursorElement(Cursor c) const { return reinterpret_cast<const char*>(c); }

// Returns the element the cursor stands on and then moves the cursor, to 0 after the last one.
// Cursors here are addresses inside buffer_, so a walk must not continue after a change that may
// move the buffer.
const char* TextString::NextElement(Cursor* c) const {
    const char* at = reinterpret_cast<const char*>(*c);
    if (!at) return nullptr;
    const char* next = NextChar(at);
    *c = next < buffer_ + bytes_ ? reinterpret_cast<Cursor>(next) : 0;
    return at;
}

const char* TextString::PreviousElement(Cursor* c) const {
    const char* at = reinterpret_cast<const char*>(*c);
    if (!at) return nullptr;
    *c = at > buffer_ ? reinterpret_cast<Cursor>(PrevChar(buffer_, at)) : 0;
    return at;
}

// The old buffer goes first, so the string is empty even when the allocation fails; Grow is the
// call that preserves the text.
ErrorCode TextString::Reserve(size_t n) {
    FreeBuffer();
    if (n == 0) return 0;
    char* p = AllocBuffer(n + 1);
    if (!p) return kErrTextNoMemory;
    p[0] = 0;
    buffer_ = p;
    capacity_ = n;
    return 0;
}

ErrorCode TextString::Grow(size_t n) {
    // The shared empty byte cannot be resized, and there is no text to lose, so a fresh buffer is
    // enough.
    if (buffer_ == g_emptyText) return Reserve(n);
    if (n <= capacity_) return 0;
    char* p = ResizeBuffer(buffer_, capacity_ + 1, n + 1);
    if (!p) return kErrTextNoMemory;
    buffer_ = p;
    capacity_ = n;
    return 0;
}

void TextString::FreeBuffer() {
    FreeBufferBytes(buffer_);
    buffer_ = g_emptyText;
    capacity_ = 0;
    bytes_ = 0;
    chars_ = 0;
    ContentsChanged();
}

// Must follow each direct change to buffer_ or bytes_; otherwise chars_ and a TokenString's
// element starts describe the previous text.
void TextString::Recount() {
    chars_ = CountChars(buffer_, static_cast<int>(bytes_));
    ContentsChanged();
}

ErrorCode TextString::SetBytes(const char* text, size_t length) {
    return SetConcat(text, length, nullptr, 0);
}

ErrorCode TextString::SetConcat(const char* a, size_t aLength, const char* b, size_t bLength) {
    size_t total = aLength + bLength;
    if (total == 0) {
        // The buffer is kept for reuse; only a string that owns one may write the terminator.
        if (buffer_ != g_emptyText) buffer_[0] = 0;
        bytes_ = 0;
        Recount();
        return 0;
    }
    // The sources may lie in this string's own buffer.
    TextString keep;
    // When a source overlaps the buffer, keep takes the buffer over and the result is built in a
    // new one. The sources stay readable until keep's destructor releases them at the end.
    if ((a && a >= buffer_ && a <= buffer_ + capacity_) || (b && b >= buffer_ && b <= buffer_ + capacity_)) {
        keep.buffer_ = buffer_;
        keep.capacity_ = capacity_;
        buffer_ = g_emptyText;
        capacity_ = 0;
    }
    if (total > capacity_) {
        ErrorCode e = keep.buffer_ != g_emptyText ? Reserve(total) : Grow(total);
        if (e) {
            if (keep.buffer_ != g_emptyText) {  // the old contents stay
                buffer_ = keep.buffer_;
                capacity_ = keep.capacity_;
                keep.buffer_ = g_emptyText;
            }
            return e;
        }
    }
    if (aLength) std::memmove(buffer_, a, aLength);
    if (bLength) std::memmove(buffer_ + aLength, b, bLength);
    buffer_[total] = 0;
    bytes_ = total;
    Recount();
    return 0;
}

ErrorCode TextString::AppendBytes(const char* text, size_t length) {
    if (!length) return 0;
    // Growing could move the buffer away from under text, so the bytes are copied out first. The
    // nested call gets a pointer into another buffer and therefore does not come back to this
    // branch.
    if (text >= buffer_ && text <= buffer_ + capacity_) {
        TextString copy;
        ErrorCode e = copy.SetBytes(text, length);
        return e ? e : AppendBytes(copy.buffer_, copy.bytes_);
    }
    if (bytes_ + length > capacity_) {
        ErrorCode e = Grow(bytes_ + length);
        if (e) return e;
    }
    std::memcpy(buffer_ + bytes_, text, length);
    bytes_ += length;
    buffer_[bytes_] = 0;
    Recount();
    return 0;
}

ErrorCode TextString::Append(const char* text) { return text ? AppendBytes(text, std::strlen(text)) : 0; }

ErrorCode TextString::AssignChar(char c) { return SetBytes(&c, 1); }

// Numbers are written with "%d" (LONG) or "%u" (WORD) into a local buffer,
// then set or appended.
struct NumberText {
    // The longest result is "-2147483648", 11 characters and a NUL.
    char text[16];
    size_t length;
    explicit NumberText(LONG n) : length(static_cast<size_t>(wsprintfA(text, "%d", n))) {}
    explicit NumberText(WORD n) : length(static_cast<size_t>(wsprintfA(text, "%u", static_cast<unsigned>(n)))) {}
};

ErrorCode TextString::AssignInt(LONG n) {
    NumberText t(n);
    return SetBytes(t.text, t.length);
}
ErrorCode TextString::AssignWord(WORD n) {
    NumberText t(n);
    return SetBytes(t.text, t.length);
}
ErrorCode TextString::AppendInt(LONG n) {
    NumberText t(n);
    return AppendBytes(t.text, t.length);
}
ErrorCode TextString::AppendWord(WORD n) {
    NumberText t(n);
    return AppendBytes(t.text, t.length);
}

// Counts and element starts are stale from the first write until ReleaseWritable is called. Asking
// for 0 bytes on a string without a buffer also gives null.
char* TextString::GetWritable(size_t n) {
    if (n > capacity_ && Grow(n)) return nullptr;
    return buffer_ == g_emptyText ? nullptr : buffer_;
}

void TextString::ReleaseWritable(long length) {
    if (buffer_ == g_emptyText) return;
    size_t n = length < 0 ? std::strlen(buffer_) : static_cast<size_t>(length);
    // The length is cut to the capacity so that the terminator stays inside the buffer: 50 with a
    // capacity of 40 ends the text at 40.
    if (n > capacity_) n = capacity_;
    buffer_[n] = 0;
    bytes_ = n;
    Recount();
}

ErrorCode TextString::ShrinkToFit() {
    if (capacity_ == bytes_) return 0;
    if (bytes_ == 0) {
        FreeBuffer();
        return 0;
    }
    // For a pool buffer only the recorded capacity falls: 5 bytes with capacity 20 become capacity
    // 5 in the same buffer, and a later Grow(10) raises it again without copying.
    char* p = ResizeBuffer(buffer_, capacity_ + 1, bytes_ + 1);
    if (!p) return kErrTextNoMemory;
    buffer_ = p;
    capacity_ = bytes_;
    return 0;
}

void TextString::ToUpper() {
    if (bytes_) CharUpperA(buffer_);
    Recount();
}
void TextString::ToLower() {
    if (bytes_) CharLowerA(buffer_);
    Recount();
}
double TextString::ToDouble() const { return std::atof(buffer_); }
long TextString::ToInt() const { return std::atol(buffer_); }

// --- Queries ---------------------------------------------------------------

const char* TextString::ElementAddress(int i) const {
    if (i < 0 || i >= ElementCount()) return nullptr;
    return buffer_ + ElementOffset(i);
}

char TextString::ElementByte(int i) const {
    const char* at = ElementAddress(i);
    return at ? *at : 0;
}

// Relies on ElementOffset(ElementCount()) being the byte length, which gives the last element its
// end.
int TextString::ElementLength(int i) const {
    if (i < 0 || i >= ElementCount()) return 0;
    return ElementOffset(i + 1) - ElementOffset(i);
}

int TextString::CountOf(char c) const {
    int n = 0;
    for (int i = 0, count = ElementCount(); i < count; ++i) n += ElementByte(i) == c;
    return n;
}

int TextString::CountOfSet(const char* set) const {
    int n = 0;
    for (int i = 0, count = ElementCount(); i < count; ++i) n += InSet(ElementByte(i), set);
    return n;
}

// Only the first byte of each element is compared, so what lies inside a quoted run of a
// TokenString is not seen. In "a#"# with its quotes, a TextString finds '#' at element 2, a
// TokenString at element 1.
int TextString::Find(char c) const {
    for (int i = 0, count = ElementCount(); i < count; ++i)
        if (ElementByte(i) == c) return i;
    return -1;
}
int TextString::FindLast(char c) const {
    for (int i = ElementCount(); i-- > 0;)
        if (ElementByte(i) == c) return i;
    return -1;
}
int TextString::FindInSet(const char* set) const {
    for (int i = 0, count = ElementCount(); i < count; ++i)
        if (InSet(ElementByte(i), set)) return i;
    return -1;
}
int TextString::FindLastInSet(const char* set) const {
    for (int i = ElementCount(); i-- > 0;)
        if (InSet(ElementByte(i), set)) return i;
    return -1;
}

ErrorCode TextString::Mid(int i, int count, TextString* out) const {
    int total = ElementCount();
    if (i < 0) i = 0;
    if (i > total) i = total;
    if (count < 0) count = 0;
    // Comparing with total - i avoids overflow in i + count, and From relies on this cut. With 5
    // elements, Mid(3, 10) yields the last 2.
    if (count > total - i) count = total - i;
    int from = ElementOffset(i), to = ElementOffset(i + count);
    // The piece is no longer than the text it came from, so once the copy exists, storing it back
    // needs no growth.
    if (out == this) {
        TextString copy;
        ErrorCode e = copy.SetBytes(buffer_ + from, static_cast<size_t>(to - from));
        return e ? e : out->SetBytes(copy.buffer_, copy.bytes_);
    }
    return out->SetBytes(buffer_ + from, static_cast<size_t>(to - from));
}

ErrorCode TextString::Right(int n, TextString* out) const {
    int total = ElementCount();
    if (n > total) n = total;
    return Mid(total - n, n, out);
}

ErrorCode TextString::KeepOnly(const char* set, TextString* out) const {
    // Collecting in a separate string lets out be this string, and as a plain TextString it is not
    // re-indexed at each append.
    TextString kept;
    for (int i = 0, count = ElementCount(); i < count; ++i)
        if (InSet(ElementByte(i), set))
            if (ErrorCode e = kept.AppendBytes(ElementAddress(i), static_cast<size_t>(ElementLength(i)))) return e;
    return out->SetBytes(kept.buffer_, kept.bytes_);
}

ErrorCode TextString::RemoveSet(const char* set, TextString* out) const {
    TextString kept;
    for (int i = 0, count = ElementCount(); i < count; ++i)
        if (!InSet(ElementByte(i), set))
            if (ErrorCode e = kept.AppendBytes(ElementAddress(i), static_cast<size_t>(ElementLength(i)))) return e;
    return out->SetBytes(kept.buffer_, kept.bytes_);
}

// Walks bytes instead of elements, so both classes give the same result. Single quotes are
// ordinary characters here. For example, a"b"\cd becomes ad.
ErrorCode TextString::WithoutLiterals(TextString* out) const {
    TextString kept;
    const char* p = buffer_;
    const char* end = buffer_ + bytes_;
    while (p < end) {
        if (*p == '"') {
            ++p;
            while (p < end && *p != '"') p += *p == '\\' && p + 1 < end ? 2 : 1;
            if (p < end) ++p;
        } else if (*p == '\\') {
            p += p + 1 < end ? 1 + CharByteLength(p + 1) : 1;
        } else {
            int n = CharByteLength(p);
            if (ErrorCode e = kept.AppendBytes(p, static_cast<size_t>(n))) return e;
            p += n;
        }
    }
    return out->SetBytes(kept.buffer_, kept.bytes_);
}

ErrorCode TextString::TrimTrailing(char c, int keep) {
    int n = ElementCount();
    if (keep < 0) keep = 0;
    while (n > keep && ElementByte(n - 1) == c) --n;
    return Mid(0, n, this);
}

ErrorCode TextString::ReadLiteral(int i, TextString* out, int* next) const {
    const char* at = ElementAddress(i);
    if (!at) {
        *next = i;
        return out->SetBytes("", 0);
    }
    if (*at == '\\') {
        *next = i + 2;
        const char* after = at + 1;
        if (after >= buffer_ + bytes_) return out->SetBytes("", 0);
        return out->SetBytes(after, static_cast<size_t>(CharByteLength(after)));
    }
    if (*at == '"' || *at == '\'') {
        // The matching quote, skipping backslash-quote pairs; the text between
        // the quotes is given as it stands.
        const char* end = buffer_ + bytes_;
        const char* p = at + 1;
        while (p < end && *p != *at) p += *p == '\\' && p + 1 < end && p[1] == *at ? 2 : 1;
        if (p >= end) {
            *next = i;
            return out->SetBytes("", 0);
        }
        // The element after the closing quote, by byte offset.
        int j = i;
        // Offsets bridge the two kinds of element. For 'ab'c read from element 0 the offset is 4,
        // which is element 4 in a TextString but element 1 in a TokenString. The search runs
        // before out is set, since out may be this string.
        int closeOffset = static_cast<int>(p + 1 - buffer_);
        while (j < ElementCount() && ElementOffset(j) < closeOffset) ++j;
        *next = j;
        return out->SetBytes(at + 1, static_cast<size_t>(p - at - 1));
    }
    *next = i + 1;
    return out->SetBytes(at, static_cast<size_t>(ElementLength(i)));
}

ErrorCode TextString::ReplaceLast(char c, char by) {
    int i = FindLast(c);
    if (i < 0) return 0;
    buffer_[ElementOffset(i)] = by;
    // The new byte can change how the text divides, for instance when it is a quote in a
    // TokenString.
    Recount();
    return 0;
}

// The operators size the result once for both parts. They return no error code, so a failed
// allocation shows as an empty string.
TextString operator+(const TextString& a, const TextString& b) {
    TextString r;
    r.SetConcat(a.Text(), a.ByteLength(), b.Text(), b.ByteLength());
    return r;
}
TextString operator+(const TextString& a, char c) {
    TextString r;
    r.SetConcat(a.Text(), a.ByteLength(), &c, 1);
    return r;
}
TextString operator+(char c, const TextString& b) {
    TextString r;
    r.SetConcat(&c, 1, b.Text(), b.ByteLength());
    return r;
}
TextString operator+(const char* a, const TextString& b) {
    TextString r;
    r.SetConcat(a, a ? std::strlen(a) : 0, b.Text(), b.ByteLength());
    return r;
}

// ---------------------------------------------------------------------------
// TokenString

TokenString::TokenString() { InitWordArray(&starts_); }
// The text is assigned in the body, after the base part is built: during the base constructor
// ContentsChanged would still be the empty base version and no elements would be indexed. Copying
// works the same way, so starts_ is rebuilt and never shared between objects.
TokenString::TokenString(const char* text) : TokenString() { Assign(text); }
TokenString::TokenString(const TokenString& other) : TokenString() { SetBytes(other.buffer_, other.bytes_); }
TokenString& TokenString::operator=(const TokenString& other) {
    TextString::Assign(other);
    return *this;
}
TokenString::~TokenString() { FreeWordArray(&starts_); }

void TokenString::Clear() {
    ClearWordArray(&starts_);
    count_ = 0;
    FreeBuffer();
}

int TokenString::ElementCount() const { return count_; }

ErrorCode TokenString::Assign(const char* text) { return TextString::Assign(text); }

// starts_ holds only where elements begin; the end of the last one is bytes_. In 0"km"\# the
// starts are 0, 1 and 5 and the length is 7, so the elements take 1, 4 and 2 bytes.
int TokenString::ElementOffset(int n) const {
    if (n <= 0 || count_ == 0) return 0;
    if (n >= count_) return static_cast<int>(bytes_);
    return WordArrayGet(&starts_, static_cast<DWORD>(n));
}

// Cursors are element numbers plus 1, which leaves 0 for "none": an empty string gives 0 from both
// ends, and stepping back from the first element reaches 0 by itself.
TokenString::Cursor TokenString::FirstCursor() const { return count_ ? 1 : 0; }
TokenString::Cursor TokenString::LastCursor() const { return static_cast<Cursor>(count_); }
const char* TokenString::CursorElement(Cursor c) const {
    return c ? ElementAddress(static_cast<int>(c) - 1) : nullptr;
}
const char* TokenString::NextElement(Cursor* c) const {
    const char* at = CursorElement(*c);
    if (!at) return nullptr;
    *c = *c < static_cast<Cursor>(count_) ? *c + 1 : 0;
    return at;
}
const char* TokenString::PreviousElement(Cursor* c) const {
    const char* at = CursorElement(*c);
    if (!at) return nullptr;
    *c = *c - 1;
    return at;
}

// Each change re-indexes the whole text, so building a long TokenString by many small appends
// repeats that work every time.
void TokenString::ContentsChanged() { Index(); }

// Elements: a quoted run to the next same quote (a backslash and that quote
// inside do not end it), a backslash and the character after it, or one
// character. A quote without a partner stands alone. Texts longer than the
// 16-bit index can hold are indexed up to its limit and the rest is one
// element.
void TokenString::Index() {
    ClearWordArray(&starts_);
    count_ = 0;
    const char* p = buffer_;
    const char* end = buffer_ + bytes_;
    while (p < end) {
        size_t offset = static_cast<size_t>(p - buffer_);
        // Starts are 16-bit, so none beyond 65534 is stored. Stopping here needs no further
        // bookkeeping, because ElementOffset lets the last stored element run to the end of the
        // text.
        if (offset > 0xFFFE || WordArrayInsert(&starts_, static_cast<DWORD>(count_), static_cast<WORD>(offset), 1)) {
            // No room for more starts: the rest is the last element.
            if (count_ == 0) return;
            break;
        }
        ++count_;
        char c = *p;
        if (c == '"' || c == '\'') {
            const char* q = p + 1;
            while (q < end && *q != c) q += *q == '\\' && q + 1 < end && q[1] == c ? 2 : 1;
            p = q < end ? q + 1 : p + 1;
        } else if (c == '\\' && p + 1 < end) {
            p += 1 + CharByteLength(p + 1);
        } else {
            p += CharByteLength(p);
        }
    }
}
