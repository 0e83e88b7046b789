// Text objects: what find, replace and the spelling check see of every text
// of their scope. A common interface reads, cuts, pastes and replaces spans
// of characters, whether the text is held in memory (CVTextString: a
// replacement text, a word for the speller) or is the text of one shape
// (CVSearchSheet), read through the text-range services and written through
// the replace-text command, so that each change is one undoable action.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "find/shape_text_ranges.h"

constexpr CLSID CLSID_CVTextString = FrameworkGuid(0x00D00300);
constexpr CLSID CLSID_CVSearchSheet = FrameworkGuid(0x00D00301);
constexpr IID IID_ITextString = FrameworkGuid(0x00D00310);
constexpr IID IID_ISearchSheetInit = FrameworkGuid(0x00D00311);
constexpr IID IID_ISheetText = FrameworkGuid(0x00D00315);
constexpr IID IID_ISheetShow = FrameworkGuid(0x00D00317);
constexpr IID IID_IText = FrameworkGuid(0x00D00381);
constexpr IID IID_ITextMisc = FrameworkGuid(0x00D00382);

constexpr ErrorCode kErrBadSpan = 0xFFFF;
constexpr WORD kUnitFindWord = 12;
constexpr WORD kUnitSpellWord = 13;

// Characters first to end (behind the last); indices count wide characters.
struct TextSpan {
    LONG first;
    LONG end;
};

struct IText : IUnknown {
    STDMETHOD(GetLength)(LONG* length) PURE;
    STDMETHOD(Cut)(LONG first, LONG end, IText** removed) PURE;
    STDMETHOD(Copy)(LONG first, LONG end, IText** copied) PURE;
    STDMETHOD(Paste)(LONG first, LONG end, IText* source, LONG* inserted) PURE;
    STDMETHOD(Move)(LONG first, LONG end, IText* source, LONG* inserted) PURE;
    // buffer: room for end - first + 1 characters of the span as asked.
    STDMETHOD(GetText)(LONG first, LONG end, WCHAR* buffer) PURE;
    STDMETHOD(Reserved7)(LONG, LONG, LONG, LONG, void*) PURE;
    STDMETHOD(Reserved8)(void*) PURE;
    STDMETHOD(SpanLength)(LONG first, LONG end, LONG* count) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ITextMisc : IUnknown {
    STDMETHOD(GetLength)(LONG* length) PURE;
    STDMETHOD(Reserved2)(LONG, LONG, LONG, LONG, LONG, void*) PURE;
    STDMETHOD(Reserved3)(LONG, LONG, LONG, LONG, void*) PURE;
    STDMETHOD(Reserved4)(LONG, LONG, LONG, LONG, LONG, LONG, void*) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ITextString : IUnknown {
    STDMETHOD(SetText)(LPCWSTR text) PURE;
    STDMETHOD(SetFromText)(IText* text) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ISearchSheetInit : IUnknown {
    STDMETHOD(Init)(BlockRef* container, WORD shape) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct SearchSettings;

#pragma pack(push, 1)
// Six cleared bytes, then the shape's object reference.
struct SheetTextReference {
    BYTE header[6];
    ObjectRef object;
};
#pragma pack(pop)
static_assert(sizeof(ObjectRef) == 16 && sizeof(SheetTextReference) == 22);

struct ISheetText : IUnknown {
    // -1 to pass the text over: a master's shape while all pages are searched.
    STDMETHOD_(LONG, SkipForSettings)(const SearchSettings* settings) PURE;
    STDMETHOD(GetReference)(SheetTextReference* out) PURE;
    STDMETHOD(GetCharSet)(WORD position, BYTE* charSet) PURE;
    STDMETHOD(GetUnitBounds)(LONG position, TextSpan* span, WORD unit) PURE;
    STDMETHOD(GetLanguage)(WORD position, DWORD* language) PURE;
    STDMETHOD_(LONG, IsSingleByte)(TextSpan span) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

struct ISheetShow : IUnknown {
    STDMETHOD(Prepare)() PURE;
    STDMETHOD(ShowFoundSpan)(TextSpan span, DWORD* pageChanged) PURE;
    STDMETHOD(EndShow)() PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

// The abstract text: spans clamped and validated here, the editing
// operations in the kinds of text.
class AVTextBase : public CVCOMObject, public CVInterface<IText>, public CVInterface<ITextMisc> {
    PLX_ABSTRACT_CLASS(AVTextBase)

public:
    virtual ErrorCode ClampSpan(TextSpan* span);
    virtual ErrorCode GetTextLength(LONG* length) = 0;
    virtual ErrorCode DeleteSpan(TextSpan span, WCHAR* buffer, DWORD reserved) = 0;
    // Exactly end - first characters; no terminator.
    virtual ErrorCode CopySpan(TextSpan span, WCHAR* buffer, DWORD reserved) = 0;
    virtual ErrorCode ReplaceSpan(TextSpan span, LPCWSTR text, LONG* inserted, DWORD reserved) = 0;
    virtual ErrorCode SpanCount(TextSpan span, LONG* count) = 0;

    // 0 <= first <= end <= length, else 0xFFFF.
    ErrorCode ValidateSpan(TextSpan span);

    // The span's bytes as the text holds them, where every byte of the
    // active code page is one character that converts back to itself: a
    // reader of single-byte text takes them without the characters being
    // made. Valid until the object's next read or write; false when the
    // object holds no such bytes for the span (read its characters).
    virtual bool SpanBytes(TextSpan span, const char** bytes, DWORD* size);

    // IText and ITextMisc.
    STDMETHODIMP GetLength(LONG* length) override;
    STDMETHODIMP Cut(LONG first, LONG end, IText** removed) override;
    STDMETHODIMP Copy(LONG first, LONG end, IText** copied) override;
    STDMETHODIMP Paste(LONG first, LONG end, IText* source, LONG* inserted) override;
    STDMETHODIMP Move(LONG first, LONG end, IText* source, LONG* inserted) override;
    STDMETHODIMP GetText(LONG first, LONG end, WCHAR* buffer) override;
    STDMETHODIMP Reserved7(LONG, LONG, LONG, LONG, void*) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8(void*) override { return E_NOTIMPL; }
    STDMETHODIMP SpanLength(LONG first, LONG end, LONG* count) override;
    STDMETHODIMP Reserved2(LONG, LONG, LONG, LONG, LONG, void*) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved3(LONG, LONG, LONG, LONG, void*) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved4(LONG, LONG, LONG, LONG, LONG, LONG, void*) override { return E_NOTIMPL; }

    IText* TextInterface() { return static_cast<CVInterface<IText>*>(this); }

protected:
    AVTextBase() = default;
    ~AVTextBase() = default;

private:
    HRESULT TakeSpan(LONG first, LONG end, IText** out, bool cut);
};

// A text held in memory.
class CVTextString : public AVTextBase, public CVInterface<ITextString> {
    PLX_FRAMEWORK_CLASS(CVTextString)

public:
    CVTextString() = default;
    ~CVTextString();

    ErrorCode GetTextLength(LONG* length) override;
    ErrorCode DeleteSpan(TextSpan span, WCHAR* buffer, DWORD reserved) override;
    ErrorCode CopySpan(TextSpan span, WCHAR* buffer, DWORD reserved) override;
    ErrorCode ReplaceSpan(TextSpan span, LPCWSTR text, LONG* inserted, DWORD reserved) override;
    ErrorCode SpanCount(TextSpan span, LONG* count) override;

    bool SpanBytes(TextSpan span, const char** bytes, DWORD* size) override;

    STDMETHODIMP SetText(LPCWSTR text) override;
    STDMETHODIMP SetFromText(IText* text) override;
    // The text from bytes of the active code page. Where each byte is one
    // character they are kept as they are and the characters made only when
    // asked for; else they are converted at once.
    HRESULT SetBytes(const char* bytes, DWORD size);

private:
    // Puts before + middle + after in place of the held text.
    ErrorCode Rebuild(LONG keepBefore, LPCWSTR middle, LONG middleLength, LONG resumeAt);
    // The characters of the bytes SetBytes kept, when not made yet.
    ErrorCode MakeChars();
    bool HasText() const { return text_ || charsPending_; }
    WCHAR* text_ = nullptr;
    LONG length_ = 0;
    LONG capacity_ = 0;  // characters the text's room holds, its NUL counted
    std::string bytes_;         // the text's bytes while bytesHeld_
    bool bytesHeld_ = false;    // bytes_ is the text (no write since SetBytes)
    bool charsPending_ = false;  // text_ does not hold bytes_'s characters yet
};

// A text whose editing comes down to reading and writing spans.
class AVSheetText : public AVTextBase {
    PLX_ABSTRACT_CLASS(AVSheetText)

public:
    virtual ErrorCode ReadSpan(TextSpan span, WCHAR* buffer) = 0;
    virtual ErrorCode WriteSpan(TextSpan span, LPCWSTR text, LONG* inserted) = 0;

    ErrorCode DeleteSpan(TextSpan span, WCHAR* buffer, DWORD reserved) override;
    ErrorCode CopySpan(TextSpan span, WCHAR* buffer, DWORD reserved) override;
    ErrorCode ReplaceSpan(TextSpan span, LPCWSTR text, LONG* inserted, DWORD reserved) override;

protected:
    AVSheetText() = default;
    ~AVSheetText() = default;
};

// The text of one shape. It holds no lock on the shape: every operation
// resolves the reference again, so a shape deleted meanwhile fails.
class CVSearchSheet : public AVSheetText,
                      public CVInterface<ISearchSheetInit>,
                      public CVInterface<ISheetText>,
                      public CVInterface<ISheetShow> {
    PLX_FRAMEWORK_CLASS(CVSearchSheet)

public:
    CVSearchSheet() = default;
    ~CVSearchSheet() = default;

    ErrorCode GetTextLength(LONG* length) override;
    ErrorCode SpanCount(TextSpan span, LONG* count) override;
    ErrorCode ReadSpan(TextSpan span, WCHAR* buffer) override;
    ErrorCode WriteSpan(TextSpan span, LPCWSTR text, LONG* inserted) override;
    bool SpanBytes(TextSpan span, const char** bytes, DWORD* size) override;

    STDMETHODIMP Init(BlockRef* container, WORD shape) override;
    STDMETHODIMP_(LONG) SkipForSettings(const SearchSettings* settings) override;
    STDMETHODIMP GetReference(SheetTextReference* out) override;
    STDMETHODIMP GetCharSet(WORD position, BYTE* charSet) override;
    STDMETHODIMP GetUnitBounds(LONG position, TextSpan* span, WORD unit) override;
    STDMETHODIMP GetLanguage(WORD position, DWORD* language) override;
    STDMETHODIMP_(LONG) IsSingleByte(TextSpan span) override;
    STDMETHODIMP Prepare() override { return S_OK; }
    STDMETHODIMP ShowFoundSpan(TextSpan span, DWORD* pageChanged) override;
    STDMETHODIMP EndShow() override;

    const SheetTextReference& Reference() const { return reference_; }

private:
    // The span's text as single-byte text (a field is one character, its
    // four bytes): size bytes held by the object until the next fetch or
    // any write of a shape's text.
    ErrorCode FetchSpanBytes(TextSpan span, const char** text, DWORD* size);
    // The span's characters, as FetchSpanBytes holds them.
    ErrorCode FetchSpanChars(TextSpan span, const WCHAR** chars, LONG* count);
    // The unit that holds the position, else the next one (the end of the
    // text when none follows), from the text's units read once while the
    // text is held; false when they cannot be had that way.
    bool HeldUnitAt(LONG position, WORD unit, LONG* start, LONG* end);
    SheetTextReference reference_ = {};
    // The whole text's bytes, read once for all the spans asked while no
    // text is written (the writes' generation they were read in), and the
    // span last asked with its bytes' place and characters.
    DWORD heldGeneration_ = 0;
    std::string held_;
    TextSpan heldSpan_ = {-1, -1};
    WORD heldStart_ = 0, heldEnd_ = 0;
    bool heldChars_ = false;
    std::u16string heldWide_;
    DWORD lengthGeneration_ = 0;
    LONG heldLength_ = 0;
    // The text's units of one kind (first and end pairs), read in that generation.
    DWORD unitsGeneration_ = 0;
    WORD unitsKind_ = 0;
    LONG unitsLength_ = 0;
    size_t unitsNext_ = 0;  // the unit after the one last answered
    size_t unitsCount_ = 0;
    std::unique_ptr<LONG[]> units_;  // room for a unit a character, left unset past the count
    size_t unitsRoom_ = 0;
};

// The parameter record of the replace-text command for a new text: at most
// 1023 bytes and the NUL; a carriage return becomes a line feed and an
// escape is left out. *count is the number of characters converted.
struct TextWalkRecord;
void BuildSpanWriteRecord(LPCWSTR text, TextWalkRecord* record, LONG* count);

// A new CVTextString holding a copy of the text, as IText.
HRESULT MakeTextString(LPCWSTR text, IText** out);

// The text object behind the interface when it is one of these kinds, else null.
AVTextBase* TextBaseOf(IText* text);
// The span's bytes straight from a text object of these kinds when it holds
// them as single-byte text (AVTextBase::SpanBytes); false otherwise.
bool GetSpanBytes(IText* text, TextSpan span, const char** bytes, DWORD* size);

// While one is open, the shapes' texts that the search objects read are
// held from one call to the next: a find or a check reads each text once.
// Only the objects' own writes change texts meanwhile (they let go of what
// is held); outside a scope every call reads afresh.
class HeldTextScope {
public:
    HeldTextScope();
    ~HeldTextScope();
    HeldTextScope(const HeldTextScope&) = delete;
    HeldTextScope& operator=(const HeldTextScope&) = delete;
};

// While a scope is open, a number that changes with every write of a
// shape's text through these objects: what the text-range services read
// under one number they may hold until it changes. 0 outside a scope,
// where nothing may be held.
DWORD HeldTextGeneration();

// The span as plain text for the speller (stored control characters dropped
// or replaced), at most size - 1 bytes and a NUL. 0; 1 for an empty span;
// -1 when the text does not fit or cannot be read or converted.
int GetSpanAnsiText(IText* text, TextSpan span, char* buffer, DWORD size);

// The conversion of stored shape text into plain text (the option bits
// select what becomes of the stored control characters), filled by the
// data exchange layer at start-up: 0 and the converted length, or an error.
// With nothing registered no span can be had as plain text.
struct PlainTextServices {
    ErrorCode (*ConvertToPlainText)(const char* stored, DWORD length, DWORD options, char* out, DWORD size,
                                    DWORD* outLength);
};
void RegisterPlainTextServices(const PlainTextServices* services);
constexpr DWORD kPlainTextForSpelling = 116;

// The first drawing view of the document's windows that shows the page or
// master (block type 21 or 30) with that id; 0, or -1 when there is none.
int FindDrawingViewOfPage(DocumentRecord* document, WORD page, HWND* window);
