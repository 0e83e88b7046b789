// A drawing's store inside a container's storage or a file of its own: the
// bodies of IPersistStorage and IPersistFile over a document, the layout of
// an embedded drawing by class, the convert table and version-1 storages,
// and the fitting of an embedded drawing's page to its shapes.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/storage_interfaces.h"

struct DocumentRecord;
struct DocumentRecordObject;

constexpr OLECHAR kEmbeddedDocumentStream[] = u"PlexaDocument";
constexpr DWORD kEmbeddedImageCap = 512u << 20;

// Save modes of the last storage save.
constexpr WORD kStorageSaveSame = 1, kStorageSaveConvert = 2, kStorageSaveOther = 3;

// What a served document keeps of its storage life.
struct StorageState {
    bool servedThroughStorage = false;
    WORD newEmbedding = 0;  // 1 a new embedding, 2 filled from a template
    WORD saveMode = 0;      // of the last save, 0 when none is pending
    bool fitted = false;
    bool savedOnce = false;  // the container has taken the drawing's data
};

// The layout of a class: its clipboard format name, user type and the
// file version it is saved in.
struct EmbeddedLayout {
    const char* format;
    const char16_t* userType;
    DWORD version;
};
EmbeddedLayout LayoutOfClass(REFCLSID clsid);
// The document's recorded class, {00021A11-...} when it has none.
CLSID DocumentClassId(DocumentRecordObject* document);

// The drawing's image read whole from the storage's "PlexaDocument"
// stream into new movable global memory, within the stream and the cap
// (an empty or longer stream is STG_E_DOCFILECORRUPT).
HRESULT ReadEmbeddedImage(IStorage* storage, HGLOBAL* out);

HRESULT InitNewInStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage);
HRESULT LoadFromStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage);
HRESULT SaveDocumentStorage(DocumentRecordObject* document, StorageState* state, IStorage* storage, bool sameAsLoad,
                            bool convert);
HRESULT CompleteStorageSave(DocumentRecordObject* document, StorageState* state, IStorage* newStorage);
// S_OK when the document is dirty, else S_FALSE.
HRESULT IsDocumentDirtyForOle(DocumentRecordObject* document);

HRESULT LoadDocumentFromFile(DocumentRecordObject* document, StorageState* state, LPCOLESTR name, DWORD mode);
HRESULT SaveDocumentToFile(DocumentRecordObject* document, LPCOLESTR name, BOOL remember);
// The full path and S_OK; an untitled document its default name and S_FALSE.
HRESULT GetDocumentCurFile(DocumentRecordObject* document, LPOLESTR* out);

// The page's (or master's) size made that of its shapes' drawn extents,
// the shapes moved to the origin; an empty page becomes 1 by 1 inch. Only
// pages (21) and masters (30).
ErrorCode FitPageToDrawing(BlockRef* page);
// The page an embedding shows (its first page), opened; null when none.
BlockRef* OpenEmbeddedPage(DocumentRecord* document);
