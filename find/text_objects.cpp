/*
 * Gives strings in memory and the texts of shapes one common set of span operations. AVTextBase
 * builds the COM methods such as Cut, Paste and GetText on a few span primitives; CVTextString
 * answers those from its own buffer, CVSearchSheet by reading through the shape text services and
 * writing through an action. What a sheet has read is stamped with g_textWrites and reused while
 * that number stands. Outside a HeldTextScope each read raises the number first, so nothing is
 * reused there; a write raises it before and after.
 */
#include "find/text_objects.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/component/class_table.h"
#include "document/documents/doc_windows.h"
#include "find/search_settings.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "shell/actions/action.h"
#include "shell/shell_services.h"
#include "textedit/text_edit_commands.h"
#include "textedit/text_edit_window.h"

namespace {

// Null until RegisterPlainTextServices has run; GetSpanAnsiText answers -1 until then. The pointer
// is kept, not the table, so the table must outlive its use here.
const PlainTextServices* g_plainText = nullptr;
// Counts the writes of shapes' texts and the scopes that hold them: bytes
// held from before are stale.
DWORD g_textWrites = 1;
int g_heldScopes = 0;

constexpr WORD kKindMaster = 2;
constexpr WORD kTypePage = 21;
constexpr WORD kTypeMaster = 30;

// A zero-filled buffer of count wide characters from the library heap.
// Zeroed room for count characters; a short one (a word) on the stack.
struct WideBuffer {
    // Up to 128 characters stay in the small array, more come from the heap. A count of zero or
    // less still gets room for one character. After a failed allocation data is null, so users
    // test it before they read or write.
    explicit WideBuffer(LONG count) : size(count > 0 ? static_cast<size_t>(count) * sizeof(WCHAR) : sizeof(WCHAR)) {
        data = size <= sizeof small ? small : static_cast<WCHAR*>(MemAlloc(size));
        if (data) std::memset(data, 0, size);
    }
    ~WideBuffer() {
        if (data && data != small) MemFree(data, size);
    }
    // Copying is ruled out because data may point into the object's own small array, and because
    // two owners would free the same heap block.
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    size_t size;
    WCHAR* data;
    WCHAR small[128];
};

// Whether every byte of the active code page is one character that
// converts back to itself, so that single-byte text needs no characters made.
bool BytesAreCharacters() {
    const UINT page = GetACP();
    return page == 1252 || page == 437;
}

// A null text has length 0, which lets a null replacement stand for plain deletion.
LONG WideLength(LPCWSTR text) {
    LONG n = 0;
    while (text && text[n]) ++n;
    return n;
}

// A drawing view showing the page or master with that id.
bool ShowsSheet(const DocWindowRecord* w, WORD page) {
    return w->viewKind == kDrawingViewKind && w->sheet &&
           (w->sheet->type == kTypePage || w->sheet->type == kTypeMaster) && w->sheet->id == page;
}

}  // namespace

void RegisterPlainTextServices(const PlainTextServices* services) { g_plainText = services; }
PLEXA_SERVICE_TABLE(PlainTextServices, g_plainText);

// --- AVTextBase ---------------------------------------------------------------

PLX_DEFINE_ABSTRACT_CLASS(AVTextBase, CVCOMObject)
PLX_EMPTY_INTERFACE_MAP(AVTextBase)

ErrorCode AVTextBase::ClampSpan(TextSpan* span) {
    // Pulls the outer ends in but does not put a reversed span right: in a text of length 5, {9,
    // 12} becomes {9, 5}. A CVTextString then counts -4, and the callers refuse a negative count.
    LONG length = 0;
    if (ErrorCode e = GetTextLength(&length)) return e;
    if (span->first < 1) span->first = 0;
    if (span->end > length) span->end = length;
    return 0;
}

ErrorCode AVTextBase::ValidateSpan(TextSpan span) {
    LONG length = 0;
    if (ErrorCode e = GetTextLength(&length)) return e;
    // An empty span right at the end of the text passes, so text can be appended there by
    // replacing {length, length}.
    return (span.first >= 0 && span.first <= span.end && span.end <= length) ? 0 : kErrBadSpan;
}

// The default answer, no bytes at hand, sends callers such as GetSpanAnsiText to the characters
// instead.
bool AVTextBase::SpanBytes(TextSpan, const char**, DWORD*) { return false; }

// The cast down is valid only for objects derived from AVTextBase, so the chain of class records
// is searched for its address first. An IText of another family, or a null one, gives null.
AVTextBase* TextBaseOf(IText* text) {
    CVCOMObject* owner = text ? text->OwnerObject() : nullptr;
    for (const ClassInfoRecord* c = owner ? owner->GetClassInfo() : nullptr; c; c = c->base)
        if (c == &AVTextBase::s_classInfo) return static_cast<AVTextBase*>(owner);
    return nullptr;
}

bool GetSpanBytes(IText* text, TextSpan span, const char** bytes, DWORD* size) {
    *bytes = nullptr;
    *size = 0;
    // The pointer handed back leads into the text's own storage and is not the caller's to free.
    // It goes stale once the text is written, and for a sheet also when it is read again.
    AVTextBase* base = TextBaseOf(text);
    return base && base->SpanBytes(span, bytes, size);
}

STDMETHODIMP AVTextBase::GetLength(LONG* length) {
    LONG n = 0;
    ErrorCode e = GetTextLength(&n);
    if (length) *length = e ? 0 : n;
    return e ? E_UNEXPECTED : S_OK;
}

// Shared by Cut and Copy. Without an out pointer a cut still deletes, and no text object is made
// of the removed characters; Move uses it that way.
HRESULT AVTextBase::TakeSpan(LONG first, LONG end, IText** out, bool cut) {
    if (out) *out = nullptr;
    TextSpan span{first, end};
    LONG count = 0;
    // The characters are counted before the span is touched, because the count sizes the buffer
    // that a cut fills while it deletes.
    if (ClampSpan(&span) || SpanCount(span, &count) || count < 0) return E_UNEXPECTED;
    WideBuffer buffer(count + 1);
    if (!buffer.data) return E_OUTOFMEMORY;
    if (cut ? DeleteSpan(span, buffer.data, 0) : CopySpan(span, buffer.data, 0)) return E_UNEXPECTED;
    return out ? MakeTextString(buffer.data, out) : S_OK;
}

STDMETHODIMP AVTextBase::Cut(LONG first, LONG end, IText** removed) { return TakeSpan(first, end, removed, true); }
STDMETHODIMP AVTextBase::Copy(LONG first, LONG end, IText** copied) { return TakeSpan(first, end, copied, false); }

STDMETHODIMP AVTextBase::Paste(LONG first, LONG end, IText* source, LONG* inserted) {
    if (inserted) *inserted = 0;
    if (!source) return E_INVALIDARG;
    LONG length = 0, count = 0;
    if (HRESULT hr = source->GetLength(&length); FAILED(hr)) return hr;
    if (HRESULT hr = source->SpanLength(0, length, &count); FAILED(hr)) return hr;
    if (count < 0) return E_UNEXPECTED;
    WideBuffer buffer(count + 1);
    if (!buffer.data) return E_OUTOFMEMORY;
    if (HRESULT hr = source->GetText(0, length, buffer.data); FAILED(hr)) return hr;
    // The source has been read completely into a buffer of our own by now, so replacing the span
    // cannot disturb the characters being inserted.
    return ReplaceSpan(TextSpan{first, end}, buffer.data, inserted, 0) ? E_UNEXPECTED : S_OK;
}

STDMETHODIMP AVTextBase::Move(LONG first, LONG end, IText* source, LONG* inserted) {
    LONG length = 0;
    // The length is taken before the paste so that the cut removes just what the source held at
    // the start. A null source gets past this line and is refused by Paste, before the dereference
    // below.
    if (source) source->GetLength(&length);
    if (HRESULT hr = Paste(first, end, source, inserted); FAILED(hr)) return hr;
    // Runs after the paste has succeeded; a failed paste leaves the source whole.
    return source->Cut(0, length, nullptr);
}

STDMETHODIMP AVTextBase::GetText(LONG first, LONG end, WCHAR* buffer) {
    if (!buffer) return E_INVALIDARG;
    // The caller's buffer holds the span as asked and its terminator.
    const LONG room = end - first + 1;
    TextSpan span{first, end};
    LONG count = 0;
    if (room < 1 || ClampSpan(&span) || SpanCount(span, &count) || count < 0) return E_UNEXPECTED;
    // Asked for 2 to 6 in a text of length 4, room is 5 and the span is clamped to {2, 4}. Two
    // characters are copied and the other three places are zeroed, the terminator among them.
    if (count < room) {
        // It fits (a word): straight into the caller's buffer.
        if (CopySpan(span, buffer, 0)) return E_UNEXPECTED;
        std::memset(buffer + count, 0, static_cast<size_t>(room - count) * sizeof(WCHAR));
        return S_OK;
    }
    // A span can yield more characters than it has positions, as with a text field. It is then
    // read whole into a larger buffer and cut to what the caller has room for.
    WideBuffer read(count + 1);
    if (!read.data) return E_OUTOFMEMORY;
    if (CopySpan(span, read.data, 0)) return E_UNEXPECTED;
    std::memcpy(buffer, read.data, static_cast<size_t>(room - 1) * sizeof(WCHAR));
    buffer[room - 1] = 0;
    return S_OK;
}

STDMETHODIMP AVTextBase::SpanLength(LONG first, LONG end, LONG* count) {
    LONG n = 0;
    ErrorCode e = SpanCount(TextSpan{first, end}, &n);
    if (count) *count = e ? 0 : n;
    return e ? E_UNEXPECTED : S_OK;
}

// --- CVTextString -------------------------------------------------------------

PLX_DEFINE_CLASS(CVTextString, AVTextBase, CLSID_CVTextString, IID_ITextString, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVTextString)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextString, ITextString)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IText, IText)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextMisc, ITextMisc)
PLX_INTERFACE_MAP_END()

CVTextString::~CVTextString() {
    // MemFree wants the size of the block, so capacity_ must match the allocation of text_
    // exactly, in characters with the terminator counted.
    if (text_) MemFree(text_, static_cast<size_t>(capacity_) * sizeof(WCHAR));
}

ErrorCode CVTextString::GetTextLength(LONG* length) {
    *length = HasText() ? length_ : 0;
    return HasText() ? 0 : kErrBadSpan;
}

ErrorCode CVTextString::MakeChars() {
    // SetBytes leaves the characters unmade until one is needed. While charsPending_ is set, text_
    // may be null or still hold an earlier text, so the methods that read it call this first.
    if (!charsPending_) return 0;
    // Equality is too small already, since the terminator needs a place: five characters take a
    // capacity of six.
    if (length_ >= capacity_) {
        auto* fresh = static_cast<WCHAR*>(MemAlloc(static_cast<size_t>(length_ + 1) * sizeof(WCHAR)));
        if (!fresh) return kErrBadSpan;
        if (text_) MemFree(text_, static_cast<size_t>(capacity_) * sizeof(WCHAR));
        text_ = fresh;
        capacity_ = length_ + 1;
    }
    const int n = length_ ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes_.data(), length_, text_, length_) : 0;
    // Bytes are kept pending only on a code page with one character per byte, so any other count
    // is a failure. charsPending_ stays set then, and the next call tries again.
    if (n != length_) return kErrBadSpan;
    text_[n] = 0;
    charsPending_ = false;
    return 0;
}

bool CVTextString::SpanBytes(TextSpan span, const char** bytes, DWORD* size) {
    // Character positions serve as byte offsets here, which holds because bytes are kept only on
    // the code pages that BytesAreCharacters accepts. The span {2, 5} gives three bytes from
    // offset 2; the size marks their end, not a NUL.
    if (!bytesHeld_ || span.first < 0 || span.first > span.end || span.end > length_) return false;
    *bytes = bytes_.data() + span.first;
    *size = static_cast<DWORD>(span.end - span.first);
    return true;
}

HRESULT CVTextString::SetBytes(const char* bytes, DWORD size) {
    if (!bytes && size) return E_INVALIDARG;
    // Keeps length + 1 within a LONG.
    if (size > 0x7FFFFFFE) return E_OUTOFMEMORY;
    if (BytesAreCharacters()) {
        // A word fits the room of the one before.
        bytes_.resize(size);
        if (size) std::memcpy(bytes_.data(), bytes, size);
        length_ = static_cast<LONG>(size);
        bytesHeld_ = charsPending_ = true;
        return S_OK;
    }
    // A byte gives at most one character.
    WideBuffer wide(static_cast<LONG>(size) + 1);
    if (!wide.data) return E_OUTOFMEMORY;
    const int n = size ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, static_cast<int>(size), wide.data,
                                             static_cast<int>(size))
                       : 0;
    if (size && n <= 0) return E_FAIL;
    wide.data[n] = 0;
    // Double-byte pages take this way: the characters are made at once and SetText marks the bytes
    // as not held. The text ends at the first NUL, as SetText measures it.
    return SetText(wide.data);
}

// Joins the first keepBefore characters, the middle, and everything from resumeAt on. With
// "abcdef", 2, "XY" and 5 the tail is one character and the result is "abXYf". The caller must
// have checked the span and called MakeChars. The old buffer is freed after all the copying, so a
// failed allocation leaves the text as it was.
ErrorCode CVTextString::Rebuild(LONG keepBefore, LPCWSTR middle, LONG middleLength, LONG resumeAt) {
    const LONG after = length_ - resumeAt;
    const LONG total = keepBefore + middleLength + after;
    auto* fresh = static_cast<WCHAR*>(MemAlloc(static_cast<size_t>(total + 1) * sizeof(WCHAR)));
    if (!fresh) return kErrBadSpan;
    std::memcpy(fresh, text_, static_cast<size_t>(keepBefore) * sizeof(WCHAR));
    if (middleLength) std::memcpy(fresh + keepBefore, middle, static_cast<size_t>(middleLength) * sizeof(WCHAR));
    std::memcpy(fresh + keepBefore + middleLength, text_ + resumeAt, static_cast<size_t>(after) * sizeof(WCHAR));
    fresh[total] = 0;
    MemFree(text_, static_cast<size_t>(capacity_) * sizeof(WCHAR));
    text_ = fresh;
    length_ = total;
    capacity_ = total + 1;
    // The kept bytes still spell the text from before the change.
    bytesHeld_ = false;
    return 0;
}

ErrorCode CVTextString::DeleteSpan(TextSpan span, WCHAR* buffer, DWORD reserved) {
    if (ErrorCode e = buffer ? CopySpan(span, buffer, reserved) : ValidateSpan(span)) return e;
    // CopySpan has made the characters already if there was a buffer; without one, this is the
    // call that does it.
    if (ErrorCode e = MakeChars()) return e;
    return Rebuild(span.first, nullptr, 0, span.end);
}

ErrorCode CVTextString::CopySpan(TextSpan span, WCHAR* buffer, DWORD) {
    if (ErrorCode e = ValidateSpan(span)) return e;
    if (ErrorCode e = MakeChars()) return e;
    std::memcpy(buffer, text_ + span.first, static_cast<size_t>(span.end - span.first) * sizeof(WCHAR));
    return 0;
}

ErrorCode CVTextString::ReplaceSpan(TextSpan span, LPCWSTR text, LONG* inserted, DWORD) {
    if (ErrorCode e = ValidateSpan(span)) return e;
    if (ErrorCode e = MakeChars()) return e;
    const LONG n = WideLength(text);
    if (ErrorCode e = Rebuild(span.first, text, n, span.end)) return e;
    if (inserted) *inserted = n;
    return 0;
}

ErrorCode CVTextString::SpanCount(TextSpan span, LONG* count) {
    *count = span.end - span.first;
    return HasText() ? 0 : kErrBadSpan;
}

// A text that fits takes the room of the one before (a word checked after another).
STDMETHODIMP CVTextString::SetText(LPCWSTR text) {
    const LONG n = WideLength(text);
    if (text_ && n < capacity_) {
        bytesHeld_ = charsPending_ = false;
        // Moved rather than copied, as the new text may lie inside the buffer it is written to.
        if (n) std::memmove(text_, text, static_cast<size_t>(n) * sizeof(WCHAR));
        text_[n] = 0;
        length_ = n;
        return S_OK;
    }
    auto* fresh = static_cast<WCHAR*>(MemAlloc(static_cast<size_t>(n + 1) * sizeof(WCHAR)));
    // Nothing has been changed up to here, so on failure the string keeps its earlier text, and
    // its bytes if it had them.
    if (!fresh) return E_OUTOFMEMORY;
    bytesHeld_ = charsPending_ = false;
    if (n) std::memcpy(fresh, text, static_cast<size_t>(n) * sizeof(WCHAR));
    fresh[n] = 0;
    if (text_) MemFree(text_, static_cast<size_t>(capacity_) * sizeof(WCHAR));
    text_ = fresh;
    length_ = n;
    capacity_ = n + 1;
    return S_OK;
}

STDMETHODIMP CVTextString::SetFromText(IText* text) {
    if (!text) return E_INVALIDARG;
    LONG length = 0, count = 0;
    if (HRESULT hr = text->GetLength(&length); FAILED(hr)) return hr;
    if (HRESULT hr = text->SpanLength(0, length, &count); FAILED(hr)) return hr;
    if (count < 0) return E_UNEXPECTED;
    WideBuffer buffer(count + 1);
    if (!buffer.data) return E_OUTOFMEMORY;
    if (HRESULT hr = text->GetText(0, length, buffer.data); FAILED(hr)) return hr;
    return SetText(buffer.data);
}

HRESULT MakeTextString(LPCWSTR text, IText** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ITextString* string = nullptr;
    HRESULT hr = CreateRegisteredObject(CLSID_CVTextString, nullptr, IID_ITextString, reinterpret_cast<void**>(&string));
    if (FAILED(hr)) return hr;
    hr = string->SetText(text);
    // The query adds the caller's reference; the release below drops the one from creation. If
    // SetText or the query fails, that release ends the string.
    if (SUCCEEDED(hr)) hr = string->QueryInterface(IID_IText, reinterpret_cast<void**>(out));
    string->Release();
    return hr;
}

// --- AVSheetText --------------------------------------------------------------

PLX_DEFINE_ABSTRACT_CLASS(AVSheetText, AVTextBase)
PLX_EMPTY_INTERFACE_MAP(AVSheetText)

ErrorCode AVSheetText::DeleteSpan(TextSpan span, WCHAR* buffer, DWORD) {
    if (ErrorCode e = ValidateSpan(span)) return e;
    // The characters are read before the write removes them. If the read fails, the shape's text
    // is left untouched.
    if (buffer)
        if (ErrorCode e = ReadSpan(span, buffer)) return e;
    return WriteSpan(span, nullptr, nullptr);
}

ErrorCode AVSheetText::CopySpan(TextSpan span, WCHAR* buffer, DWORD) {
    if (ErrorCode e = ValidateSpan(span)) return e;
    return ReadSpan(span, buffer);
}

ErrorCode AVSheetText::ReplaceSpan(TextSpan span, LPCWSTR text, LONG* inserted, DWORD) {
    if (ErrorCode e = ValidateSpan(span)) return e;
    return WriteSpan(span, text, inserted);
}

// --- CVSearchSheet ------------------------------------------------------------

PLX_DEFINE_CLASS(CVSearchSheet, AVSheetText, CLSID_CVSearchSheet, IID_ISearchSheetInit, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVSearchSheet)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISearchSheetInit, ISearchSheetInit)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IText, IText)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ITextMisc, ITextMisc)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISheetText, ISheetText)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISheetShow, ISheetShow)
PLX_INTERFACE_MAP_END()

ErrorCode CVSearchSheet::GetTextLength(LONG* length) {
    *length = 0;
    // With no scope held, raising the number makes the comparison below fail, so the length is
    // asked for anew. Inside a scope the first call stamps it and later ones take heldLength_.
    if (!g_heldScopes) ++g_textWrites;
    if (lengthGeneration_ != g_textWrites) {
        const ShapeTextRangeServices* s = ShapeTextRanges();
        const LONG n = (s && s->GetShapeTextLength) ? s->GetShapeTextLength(&reference_.object) : -1;
        // Covers a service that is absent as well as one that fails. The stamp is not set, so the
        // next call asks again.
        if (n < 0) return kErrBadSpan;
        heldLength_ = n;
        lengthGeneration_ = g_textWrites;
    }
    *length = heldLength_;
    return 0;
}

ErrorCode CVSearchSheet::FetchSpanBytes(TextSpan span, const char** text, DWORD* size) {
    *text = nullptr;
    *size = 0;
    // Works in two stages: the whole text is copied into held_ once per generation, then the span
    // asked for is mapped to byte offsets in it. Asking again for the same span costs neither call
    // while a scope is held.
    const ShapeTextRangeServices* s = ShapeTextRanges();
    if (!s || !s->MapTextRange) return kErrBadSpan;
    if (!g_heldScopes) ++g_textWrites;
    // A word is asked for several times over (its kind, its length, its
    // characters), and every word of the text in turn: the text is read once.
    if (heldGeneration_ != g_textWrites) {
        // No valid span equals this one, so the second stage has to map its offsets again for the
        // new text.
        heldSpan_ = TextSpan{-1, -1};
        LONG first = 0, end = 0x7FFFFFFF;
        WORD byteStart = 0, byteEnd = 0;
        HGLOBAL memory = 0;
        if (ErrorCode e = s->MapTextRange(&reference_.object, &first, &end, &byteStart, &byteEnd, &memory)) return e;
        if (!memory) return kErrBadSpan;
        const DWORD capacity = static_cast<DWORD>(GlobalSize(memory));
        const char* bytes = static_cast<const char*>(GlobalLock(memory));
        if (bytes) {
            // The block may be larger than the text, so the copy stops at the NUL, or at the
            // block's size if there is none.
            held_.assign(bytes, strnlen(bytes, capacity));
            GlobalUnlock(memory);
        }
        GlobalFree(memory);
        if (!bytes) return 2;
        // Stamped after the copy has succeeded, so a failed read is never taken for held text.
        heldGeneration_ = g_textWrites;
    }
    if (heldSpan_.first != span.first || heldSpan_.end != span.end) {
        // The service gets the addresses of the span's ends and may change them. The span as asked
        // for is kept as the key, or the comparison above would miss on the next call.
        const TextSpan asked = span;
        WORD byteStart = 0, byteEnd = 0;
        if (ErrorCode e = s->MapTextRange(&reference_.object, &span.first, &span.end, &byteStart, &byteEnd, nullptr))
            return e;
        // Offsets beyond the bytes held are refused before a pointer is formed from them.
        if (byteStart > byteEnd || byteEnd > held_.size()) return kErrBadSpan;
        heldSpan_ = asked;
        heldStart_ = byteStart;
        heldEnd_ = byteEnd;
        // heldWide_ belongs to the span before this one.
        heldChars_ = false;
    }
    *text = held_.data() + heldStart_;
    *size = static_cast<DWORD>(heldEnd_ - heldStart_);
    return 0;
}

ErrorCode CVSearchSheet::FetchSpanChars(TextSpan span, const WCHAR** chars, LONG* count) {
    *chars = nullptr;
    *count = 0;
    const char* bytes = nullptr;
    DWORD size = 0;
    // Must come before heldChars_ is looked at, because it clears that flag when the span or the
    // text has changed.
    if (ErrorCode e = FetchSpanBytes(span, &bytes, &size)) return e;
    if (!heldChars_) {
        // A byte gives at most one character: one pass into room for them all.
        heldWide_.resize(size);
        const int n = size ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, static_cast<int>(size),
                                                 heldWide_.data(), static_cast<int>(size))
                           : 0;
        if (size && n <= 0) return 2;
        // Double-byte text gives fewer characters than bytes: four bytes holding two such
        // characters shrink the room from 4 to 2.
        heldWide_.resize(static_cast<size_t>(n));
        heldChars_ = true;
    }
    *chars = heldWide_.data();
    *count = static_cast<LONG>(heldWide_.size());
    return 0;
}

bool CVSearchSheet::SpanBytes(TextSpan span, const char** bytes, DWORD* size) {
    // The span is checked here because FetchSpanBytes does not do it. On other code pages the
    // caller gets false and goes by characters.
    if (!BytesAreCharacters() || ValidateSpan(span)) return false;
    return FetchSpanBytes(span, bytes, size) == 0;
}

ErrorCode CVSearchSheet::SpanCount(TextSpan span, LONG* count) {
    *count = 0;
    // An empty span is answered without the services, so it succeeds even when the text cannot be
    // read.
    if (span.first == span.end) return 0;
    const WCHAR* chars = nullptr;
    return FetchSpanChars(span, &chars, count);
}

// The buffer holds what SpanCount counted for the span.
ErrorCode CVSearchSheet::ReadSpan(TextSpan span, WCHAR* buffer) {
    if (span.first == span.end) return 0;
    const WCHAR* chars = nullptr;
    LONG count = 0;
    if (ErrorCode e = FetchSpanChars(span, &chars, &count)) return e;
    if (count) std::memcpy(buffer, chars, static_cast<size_t>(count) * sizeof(WCHAR));
    return 0;
}

void BuildSpanWriteRecord(LPCWSTR text, TextWalkRecord* record, LONG* count) {
    std::memset(record, 0, sizeof(*record));
    record->size = sizeof(TextWalkRecord);
    const WORD mode = 512;
    std::memcpy(&record->state, &mode, sizeof(mode));
    // At most 1023 bytes, so that the NUL stays inside the record.
    char converted[kWalkTextBytes] = {};
    int n = 0;
    // A null text gives an empty record, which is how DeleteSpan removes a span.
    const LONG wide = WideLength(text);
    if (wide) {
        n = WideCharToMultiByte(CP_ACP, 0, text, wide, converted, kWalkTextBytes - 1, nullptr, nullptr);
        if (n <= 0) {
            // Longer than the record: convert what fits, character by character.
            n = 0;
            for (LONG i = 0; i < wide && n < kWalkTextBytes - 1; ++i) {
                char one[8];
                int k = WideCharToMultiByte(CP_ACP, 0, text + i, 1, one, sizeof(one), nullptr, nullptr);
                // A character that does not fit whole is left out: with 1022 bytes filled, a
                // two-byte one would need 1024 and ends the loop, so no lone lead byte is stored.
                if (k <= 0 || n + k > kWalkTextBytes - 1) break;
                std::memcpy(converted + n, one, static_cast<size_t>(k));
                n += k;
            }
        }
    }
    WORD stored = 0;
    for (int i = 0; i < n; ++i) {
        BYTE b = static_cast<BYTE>(converted[i]);
        // Byte 27 is dropped and 13 is stored as 10, so the bytes a, 27, 13 become a, 10 with
        // length 2. The count reported is of bytes stored and may differ from the characters
        // passed in.
        if (b == 27) continue;
        record->text[stored++] = b == 13 ? 10 : b;
    }
    record->text[stored] = 0;
    record->length = stored;
    if (count) *count = stored;
}

ErrorCode CVSearchSheet::WriteSpan(TextSpan span, LPCWSTR text, LONG* inserted) {
    if (inserted) *inserted = 0;
    const ShapeTextRangeServices* s = ShapeTextRanges();
    if (!s || !s->MakeTextTarget || !s->ReleaseTextTarget || !s->DocumentOfRef) return kErrBadSpan;
    DocumentRecord* document = s->DocumentOfRef(&reference_.object);
    if (!document) return kErrBadSpan;
    ObjectHandle target = 0;
    // Raised before the action too, so that code reading this text while it runs does not get the
    // bytes held from before.
    ++g_textWrites;
    // No target exists if this fails. Past this point errors are carried in e instead of returned,
    // so that the target is released on every path.
    if (ErrorCode e = s->MakeTextTarget(&reference_.object, span.first, span.end, &target)) return e;
    TextWalkRecord record;
    LONG count = 0;
    BuildSpanWriteRecord(text, &record, &count);
    CommandProperties properties;
    ActionContext context;
    ErrorCode e = BeginAction(kCmdSetText, kSourceProgram, target, nullptr, document, 0, 0, nullptr, &properties,
                              &context);
    if (!e) e = RunAction(kPhaseDo, &properties, &context, &record, nullptr);
    s->ReleaseTextTarget(target);
    ++g_textWrites;  // whatever was read while it ran is stale too
    if (!e && inserted) *inserted = count;
    return e;
}

STDMETHODIMP CVSearchSheet::Init(BlockRef* container, WORD shape) {
    const ShapeTextRangeServices* s = ShapeTextRanges();
    // Cleared first, so that a failed Init does not leave the object pointing at an earlier shape.
    std::memset(&reference_, 0, sizeof(reference_));
    if (!container || !s || !s->InitShapeRef) return E_FAIL;
    return s->InitShapeRef(container, shape, &reference_.object) ? E_FAIL : S_OK;
}

STDMETHODIMP_(LONG) CVSearchSheet::SkipForSettings(const SearchSettings* settings) {
    // Texts on a master are to be skipped, with -1, unless the settings limit the search to a
    // single scope. Without settings nothing is skipped.
    return (reference_.object.kind == kKindMaster && settings && !settings->singleScope) ? -1 : 0;
}

STDMETHODIMP CVSearchSheet::GetReference(SheetTextReference* out) {
    if (!out) return E_INVALIDARG;
    *out = reference_;
    return S_OK;
}

STDMETHODIMP CVSearchSheet::GetCharSet(WORD position, BYTE* charSet) {
    if (!charSet) return E_INVALIDARG;
    *charSet = 0;
    const ShapeTextRangeServices* s = ShapeTextRanges();
    if (s && s->GetCharSetAt && !s->GetCharSetAt(&reference_.object, position, charSet)) return S_OK;
    return E_FAIL;
}

bool CVSearchSheet::HeldUnitAt(LONG position, WORD unit, LONG* start, LONG* end) {
    const ShapeTextRangeServices* s = ShapeTextRanges();
    // Units are kept only inside a held scope. On false the caller asks the service for the one
    // unit it needs.
    if (!g_heldScopes || !s || !s->ShapeTextUnits) return false;
    if (unitsGeneration_ != g_textWrites || unitsKind_ != unit) {
        // The counter starts at 1, so 0 matches no generation. If filling the table fails part
        // way, the half-made table is not used by the next call.
        unitsGeneration_ = 0;
        LONG length = 0;
        if (GetTextLength(&length) || length < 0) return false;
        // A unit takes at least one character.
        if (unitsRoom_ < static_cast<size_t>(length) || !units_) {
            // Each unit takes two entries, its start and then its end. The two extra keep the
            // array usable for an empty text.
            units_.reset(new LONG[2 * static_cast<size_t>(length) + 2]);
            unitsRoom_ = static_cast<size_t>(length);
        }
        const LONG n = s->ShapeTextUnits(&reference_.object, unit, units_.get(), length);
        if (n < 0 || n > length) return false;
        unitsCount_ = static_cast<size_t>(n);
        unitsLength_ = length;
        unitsKind_ = unit;
        unitsGeneration_ = g_textWrites;
    }
    // The first unit that ends behind the position: in a walk over the
    // text's words, the one after the unit last answered.
    const size_t count = unitsCount_;
    // Tries the unit after the last answer before searching. With units 0-4, 4-9 and 9-12, the
    // first one just answered and position 4, slot 1 fits at once: the unit before it ends at 4
    // and its own end, 9, lies behind. A hint left from another table fails the same test and
    // falls back to the search.
    size_t low = unitsNext_, high = count;
    if (low > count || (low > 0 && units_[2 * low - 1] > position) || (low < count && units_[2 * low + 1] <= position))
        low = 0;
    else
        high = low;
    // Relies on the ends being in ascending order. For position 10 in those units, mid 1 ends at 9
    // and moves low to 2; mid 2 ends at 12 and moves high to 2, which is the answer.
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (units_[2 * mid + 1] > position) high = mid;
        else low = mid + 1;
    }
    // Behind the last unit the answer is an empty span at the end of the text, which a walk can
    // take as its end.
    if (low == count) {
        *start = *end = unitsLength_;
    } else {
        *start = units_[2 * low];
        *end = units_[2 * low + 1];
    }
    // May come to count + 1; the range test above then starts a full search.
    unitsNext_ = low + 1;
    return true;
}

STDMETHODIMP CVSearchSheet::GetUnitBounds(LONG position, TextSpan* span, WORD unit) {
    if (!span) return E_INVALIDARG;
    const ShapeTextRangeServices* s = ShapeTextRanges();
    // This method returns S_OK even where a service is absent or fails, so callers must judge by
    // the span and set it beforehand.
    if (!s || !s->ShapeTextUnitStart) return S_OK;
    LONG at = position;
    for (;;) {
        LONG start = 0, end = 0;
        if (HeldUnitAt(at, unit, &start, &end)) {
            span->first = start;
            span->end = end;
        } else {
            if (s->ShapeTextUnitStart(&reference_.object, at, unit, FALSE, &start)) return S_OK;
            // The span is made empty before the end is asked for, so a failure there leaves an
            // empty span and not a new start with an old end.
            span->first = start;
            span->end = start;
            if (s->ShapeTextUnitStart(&reference_.object, start, unit, TRUE, &end)) return S_OK;
            span->end = end;
        }
        // A text field at the start is stepped over: its bytes outnumber its one character.
        if (end <= start || !s->IsTextFieldAt) return S_OK;
        const char* bytes = nullptr;
        DWORD size = 0;
        if (FetchSpanBytes(TextSpan{start, end}, &bytes, &size)) return S_OK;
        const WORD byteStart = heldStart_, byteEnd = heldEnd_;
        // As many bytes as positions means no field, and the service need not be asked. A field
        // showing eight bytes at its one position gives 8 against 1, and is then confirmed by
        // IsTextFieldAt.
        if (size == static_cast<DWORD>(end - start) || !s->IsTextFieldAt(&reference_.object, byteStart, byteEnd))
            return S_OK;
        // Ensures that at grows with each round, which is what ends the loop.
        if (end <= at) return S_OK;  // the span no longer moves
        at = end;
    }
}

STDMETHODIMP CVSearchSheet::GetLanguage(WORD, DWORD* language) {
    if (language) *language = 0;
    return E_FAIL;
}

STDMETHODIMP_(LONG) CVSearchSheet::IsSingleByte(TextSpan span) {
    const char* bytes = nullptr;
    DWORD size = 0;
    // Text that cannot be read counts as single-byte.
    if (FetchSpanBytes(span, &bytes, &size)) return 1;
    // The character set matters only for a byte that could be half-width katakana.
    bool katakanaByte = false;
    const bool leadBytes = !BytesAreCharacters();
    for (DWORD i = 0; i < size; ++i) {
        const BYTE b = static_cast<BYTE>(bytes[i]);
        // One lead byte settles it for the whole span. On code pages without them the test is left
        // out.
        if (leadBytes && IsDBCSLeadByte(b)) return 0;
        katakanaByte = katakanaByte || (b >= 161 && b <= 223);
    }
    if (!katakanaByte) return 1;
    BYTE charSet = 0;
    // The character set at the start of the span stands for all of it. If it cannot be had it
    // stays 0, and the text counts as single-byte.
    GetCharSet(static_cast<WORD>(span.first), &charSet);
    return charSet == 128 ? 0 : 1;
}

STDMETHODIMP CVSearchSheet::ShowFoundSpan(TextSpan span, DWORD* pageChanged) {
    if (pageChanged) *pageChanged = 0;
    const ShapeTextRangeServices* s = ShapeTextRanges();
    if (!s || !s->MapTextRange || !s->DocumentOfRef) return E_FAIL;
    DocumentRecord* document = s->DocumentOfRef(&reference_.object);
    if (!document) return E_FAIL;
    WORD byteStart = 0, byteEnd = 0;
    // Mapped before any page change, so a span that cannot be mapped fails without moving the
    // user's view.
    if (s->MapTextRange(&reference_.object, &span.first, &span.end, &byteStart, &byteEnd, nullptr)) return E_FAIL;
    const WORD sheetType = reference_.object.kind == kKindMaster ? kTypeMaster : kTypePage;
    const WORD page = reference_.object.index;
    const WindowRecordServices* windows = WindowRecords();
    DocWindowRecord* active =
        (windows && windows->GetActiveWindow) ? GetDocWindowRecord(windows->GetActiveWindow()) : nullptr;
    // The page is left alone when the active window already shows it for this document; a view of
    // it in another window does not count.
    if (!active || active->document != document || !ShowsSheet(active, page)) {
        // Go to the page or master first.
        DWORD target[10] = {};
        const WORD words[4] = {72, 1, sheetType, page};
        std::memcpy(target, words, sizeof(words));
        CommandProperties properties;
        ActionContext context;
        ErrorCode e =
            BeginAction(kCmdGoToPage, kSourceProgram, 0, nullptr, document, 0, 0, nullptr, &properties, &context);
        if (!e) {
            std::memcpy(context.targetRecord, target, sizeof(target));
            e = RunAction(kPhaseDo, &properties, &context, nullptr, nullptr);
        }
        if (e) return E_FAIL;
        // Set as soon as the page has changed, so the caller learns of it even if showing the span
        // then fails.
        if (pageChanged) *pageChanged = 1;
    }
    return ShowTextSpanInView(document, page, reference_.object.shapeId, sheetType, byteStart, byteEnd) ? E_FAIL
                                                                                                       : S_OK;
}

STDMETHODIMP CVSearchSheet::EndShow() {
    const ShapeTextRangeServices* s = ShapeTextRanges();
    DocumentRecord* document = (s && s->DocumentOfRef) ? s->DocumentOfRef(&reference_.object) : nullptr;
    if (document) EndTextSpanShow(document, reference_.object.index, reference_.object.shapeId);
    return S_OK;
}

// --- plain text and views -----------------------------------------------------

HeldTextScope::HeldTextScope() {
    // Only the outermost scope raises the number. Nested ones share what is already held, and
    // leaving the last one makes all of it stale.
    if (!g_heldScopes++) ++g_textWrites;
}
HeldTextScope::~HeldTextScope() {
    if (!--g_heldScopes) ++g_textWrites;
}

// Inside a scope the number identifies the state of the texts, and callers can stamp their own
// results with it. 0 means that nothing may be kept.
DWORD HeldTextGeneration() { return g_heldScopes ? g_textWrites : 0; }

// Returns 0 with the converted text, 1 for an empty span with an empty string, and -1 on failure.
int GetSpanAnsiText(IText* text, TextSpan span, char* buffer, DWORD size) {
    if (!text || !buffer || !size) return -1;
    buffer[0] = 0;
    // At most the bytes of one text record, as single-byte text.
    char stored[kWalkTextBytes + 1];
    int n = 0;
    const char* bytes = nullptr;
    DWORD held = 0;
    if (GetSpanBytes(text, span, &bytes, &held)) {
        // The text's own bytes: nothing to convert, and read where they are held.
        if (held == 0) return 1;
        // Longer text is refused, not cut short.
        if (held > kWalkTextBytes) return -1;
        n = static_cast<int>(held);
    } else {
        LONG count = 0;
        if (FAILED(text->SpanLength(span.first, span.end, &count)) || count < 0) return -1;
        if (count == 0) return 1;
        WideBuffer wide(count + 1);
        if (!wide.data || FAILED(text->GetText(span.first, span.end, wide.data))) return -1;
        // One byte less than the array holds, which leaves a place for the NUL. Text that needs
        // more makes the conversion return 0 and ends in -1.
        n = WideCharToMultiByte(CP_ACP, 0, wide.data, count, stored, kWalkTextBytes, nullptr, nullptr);
        if (n > 0) stored[n] = 0;
        bytes = stored;
    }
    if (n <= 0 || !g_plainText || !g_plainText->ConvertToPlainText) return -1;
    DWORD length = 0;
    // A length equal to size is refused too, because the terminator goes to buffer[length].
    if (g_plainText->ConvertToPlainText(bytes, static_cast<DWORD>(n), kPlainTextForSpelling, buffer, size, &length) || length >= size)
        return -1;
    buffer[length] = 0;
    return 0;
}

int FindDrawingViewOfPage(DocumentRecord* document, WORD page, HWND* window) {
    if (window) *window = 0;
    // A null document runs no round and gives -1. The first view that shows the page wins, and a
    // caller that only wants to know whether there is one can pass no window pointer.
    for (DocWindowRecord* w = document ? FirstWindowOfDocument(document) : nullptr; w; w = NextWindowOfDocument(w)) {
        if (ShowsSheet(w, page)) {
            if (window) *window = w->window;
            return 0;
        }
    }
    return -1;
}
