// Document association and summary information. Every open document has an
// AssocDocument attached to its root block; it aggregates a SummaryInfo that
// reads and writes the standard summary information property set of the
// document's compound file, and gives the document information stream. The
// document keeps five of the texts in its info block (fields 55 to 59 of a
// type-32 child of its root), saved with it in every format.
#pragma once

#include <cstddef>

#include "core/component/block_objects.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/property_set.h"

struct DocumentRecord;

constexpr GUID FMTID_SummaryInformation = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
extern const OLECHAR kSummaryStreamName[];  // "\005SummaryInformation"

// Property ids of the summary information.
constexpr DWORD kSummaryTitle = 2;
constexpr DWORD kSummarySubject = 3;
constexpr DWORD kSummaryAuthor = 4;
constexpr DWORD kSummaryKeywords = 5;
constexpr DWORD kSummaryComments = 6;
constexpr DWORD kSummaryTemplate = 7;
constexpr DWORD kSummaryThumbnail = 17;

constexpr WORD kDocInfoBlockType = 32;
constexpr WORD kInfoTitleField = 55;
constexpr WORD kInfoSubjectField = 56;
constexpr WORD kInfoAuthorField = 57;
constexpr WORD kInfoKeywordsField = 58;
constexpr WORD kInfoCommentsField = 59;
constexpr WORD kDocumentPropertiesEvent = 32769;
constexpr WORD kDocumentPropertiesChanged = 2126;

constexpr IID IID_IVSummaryStorage = FrameworkGuid(0x000D1022);
constexpr IID IID_IVSummaryProperties = FrameworkGuid(0x000D1023);

#pragma pack(push, 1)
// Exchanged with the properties dialog and the document code.
struct DocumentPropertiesRecord {
    WORD size;           // 1257
    DWORD pathRequest;   // not 0: fill the name and folder texts
    BYTE preview;        // a preview picture is stored with the document
    BYTE untouched[7];
    char fileName[265];
    char templatePath[265];
    char folder[265];
    char title[64];
    char subject[64];
    char author[64];
    char keywords[64];
    char comments[192];
};
#pragma pack(pop)
static_assert(sizeof(DocumentPropertiesRecord) == 1257);
static_assert(offsetof(DocumentPropertiesRecord, fileName) == 14);
static_assert(offsetof(DocumentPropertiesRecord, title) == 809);
static_assert(offsetof(DocumentPropertiesRecord, comments) == 1065);

struct IVSummaryStorage : IUnknown {
    STDMETHOD(BindStorage)(IStorage* storage, BOOL create) PURE;  // 3
    STDMETHOD(HandsOffStorage)() PURE;                            // 4
    virtual CVCOMObject* OwnerObject() PURE;                      // 5
};

// Texts are wide; each byte of the kept ANSI text widened.
struct IVSummaryProperties : IUnknown {
    STDMETHOD(SaveSummary)() PURE;                       // 3
    STDMETHOD(GetAuthor)(LPCWSTR* out) PURE;             // 4
    STDMETHOD(SetAuthor)(LPCWSTR text) PURE;             // 5
    STDMETHOD(GetComments)(LPCWSTR* out) PURE;           // 6
    STDMETHOD(SetComments)(LPCWSTR text) PURE;           // 7
    STDMETHOD(GetKeywords)(LPCWSTR* out) PURE;           // 8
    STDMETHOD(SetKeywords)(LPCWSTR text) PURE;           // 9
    STDMETHOD(GetSubject)(LPCWSTR* out) PURE;            // 10
    STDMETHOD(SetSubject)(LPCWSTR text) PURE;            // 11
    STDMETHOD(GetTemplate)(LPCWSTR* out) PURE;           // 12
    STDMETHOD(SetTemplate)(LPCWSTR text) PURE;           // 13
    STDMETHOD(GetThumbnail)(HGLOBAL* out) PURE;          // 14: a metafile picture copy; E_FAIL when absent
    STDMETHOD(SetThumbnail)(HGLOBAL picture) PURE;       // 15: 0 removes it
    STDMETHOD(GetTitle)(LPCWSTR* out) PURE;              // 16
    STDMETHOD(SetTitle)(LPCWSTR text) PURE;              // 17
    virtual CVCOMObject* OwnerObject() PURE;             // 18
};

struct IVDocInfoAccess : IUnknown {
    STDMETHOD(GetDocInfoStream)(CDocInfoStream** out) PURE;  // 3
    virtual CVCOMObject* OwnerObject() PURE;                 // 4
};

// One text of the summary: owned ANSI text and its wide copy.
struct SummaryText {
    char* text = nullptr;    // null: the shared empty text
    WCHAR* wide = nullptr;
    bool loaded = false;
};

class SummaryInfo : public CVCOMObject, public CVInterface<IVSummaryStorage>, public CVInterface<IVSummaryProperties> {
    PLX_FRAMEWORK_CLASS(SummaryInfo)

public:
    ~SummaryInfo();
    // Main-table slots 16 to 18.
    virtual HRESULT LoadMember(int member);
    virtual HRESULT OpenSummaryStream(bool create, IStream** out);
    virtual HRESULT WriteTextProperty(DWORD id, const char* text);

    STDMETHODIMP BindStorage(IStorage* storage, BOOL create) override;
    STDMETHODIMP HandsOffStorage() override;
    STDMETHODIMP SaveSummary() override;
    STDMETHODIMP GetAuthor(LPCWSTR* out) override { return GetText(kAuthor, out); }
    STDMETHODIMP SetAuthor(LPCWSTR text) override { return SetText(kAuthor, text); }
    STDMETHODIMP GetComments(LPCWSTR* out) override { return GetText(kComments, out); }
    STDMETHODIMP SetComments(LPCWSTR text) override { return SetText(kComments, text); }
    STDMETHODIMP GetKeywords(LPCWSTR* out) override { return GetText(kKeywords, out); }
    STDMETHODIMP SetKeywords(LPCWSTR text) override { return SetText(kKeywords, text); }
    STDMETHODIMP GetSubject(LPCWSTR* out) override { return GetText(kSubject, out); }
    STDMETHODIMP SetSubject(LPCWSTR text) override { return SetText(kSubject, text); }
    STDMETHODIMP GetTemplate(LPCWSTR* out) override { return GetText(kTemplate, out); }
    STDMETHODIMP SetTemplate(LPCWSTR text) override { return SetText(kTemplate, text); }
    STDMETHODIMP GetThumbnail(HGLOBAL* out) override;
    STDMETHODIMP SetThumbnail(HGLOBAL picture) override;
    STDMETHODIMP GetTitle(LPCWSTR* out) override { return GetText(kTitle, out); }
    STDMETHODIMP SetTitle(LPCWSTR text) override { return SetText(kTitle, text); }

    CPropertySet* PropertySet() { return set_; }

private:
    enum Member { kAuthor, kComments, kKeywords, kSubject, kTemplate, kTitle, kMemberCount };
    HRESULT GetText(int member, LPCWSTR* out);
    HRESULT SetText(int member, LPCWSTR text);

    CPropertySet* set_ = nullptr;
    IStorage* storage_ = nullptr;
    SummaryText texts_[kMemberCount];
};

class AssocDocument : public CVCOMObject, public CVInterface<IVDMAssociation>, public CVInterface<IVDocInfoAccess> {
    PLX_FRAMEWORK_CLASS(AssocDocument)

public:
    ~AssocDocument();
    // Holds the store's internal object, reads the document's storage and
    // binds the summary to it, then sets the info block's texts into it.
    STDMETHODIMP AttachUnknown(IVDMInternalObject* internal) override;
    STDMETHODIMP DetachUnknown() override;
    STDMETHODIMP HandsOff() override;
    STDMETHODIMP GetDocInfoStream(CDocInfoStream** out) override;

    IUnknown* summaryInner_ = nullptr;

private:
    IStorage* OpenDocumentStorage();

    IVDMInternalObject* internal_ = nullptr;
    CDocInfoStream* docInfo_ = nullptr;
};

// What the summary needs of the documents, the sheets and the shell, filled
// in at their start-up. With nothing registered a document has no storage
// and no info block can be read or written (2101), nothing is announced and
// no preview can be made.
struct DocumentSummaryServices {
    // The compound-file storage of the store (which 2: the inner storage if
    // any), referenced; null when none.
    IStorage* (*GetFileStorage)(BlockRef* store, WORD which);
    ErrorCode (*ReadListString)(BlockRef* element, WORD field, char* buffer, int size);
    ErrorCode (*WriteListString)(BlockRef* element, WORD field, const char* text, WORD flags);
    void (*FireSheetEvents)(DocumentRecord* document, WORD event);
    void (*RefreshDocumentShapes)(DocumentRecord* document);
    void (*NotifyChange)(DocumentRecord* document, WORD code);
    // 0 when the document is embedded and its container's file name was copied.
    ErrorCode (*GetContainerDocName)(DocumentRecord* document, char* buffer, int size);
    void (*GetDocumentFileName)(DocumentRecord* document, char* buffer, int size);
    BYTE (*GetPreviewFlag)(DocumentRecord* document);
    void (*SetPreviewFlag)(DocumentRecord* document, BYTE flag);
    bool (*StartedAsEmbedding)();
    // The preview page rendered into a new metafile picture handle.
    ErrorCode (*MakePreviewPicture)(DocumentRecord* document, HGLOBAL* picture);
};
void RegisterDocumentSummaryServices(const DocumentSummaryServices* services);

// The document's summary properties (referenced), or null.
IVSummaryProperties* GetDocumentSummary(DocumentRecord* document);

ErrorCode ReadDocumentInfoBlock(DocumentRecord* document, DocumentPropertiesRecord* record);
ErrorCode WriteDocumentInfoBlock(DocumentRecord* document, const DocumentPropertiesRecord* record);
ErrorCode ClearDocumentInfoBlock(DocumentRecord* document);
HRESULT PushPropertiesToSummary(IVSummaryProperties* properties, const DocumentPropertiesRecord* record);
ErrorCode SetDocumentProperties(DocumentRecord* document, const DocumentPropertiesRecord* record);
ErrorCode FillPropertiesPaths(DocumentRecord* document, DocumentPropertiesRecord* record);
// The record's name and folder texts of a full path. A folder longer than
// the record's field is shown by its end, from a separator on, after "...".
void SetPropertiesPath(DocumentPropertiesRecord* record, const char* path);
// 0xFFFF when the summary object cannot be had.
ErrorCode GetDocumentProperties(DocumentRecord* document, DocumentPropertiesRecord* record);
// The title (variant 1) or the comments (variant 0), cut to the buffer.
ErrorCode GetDocumentPropertyText(DocumentRecord* document, int variant, char* buffer, int size);
ErrorCode SaveSummaryToStorage(DocumentRecord* document, IStorage* storage);
// The same for the document root block (the summary of its attached object);
// the summary stays bound to the storage.
ErrorCode SaveRootSummaryToStorage(BlockRef* root, IStorage* storage);
ErrorCode WriteDocumentThumbnail(DocumentRecord* document);
HGLOBAL GetDocumentThumbnail(DocumentRecord* document);
// Destroys the summary stream and "PlexaInformation"; 0xFFFF without storage.
ErrorCode RemoveDocInfoStreams(DocumentRecord* document);
