// The drawing the container's fuzz targets store an object's data in: the
// store started with the document's and the object data's block types, a
// document record over a root with one page holding one shape.
#pragma once

#include <cstring>
#include <initializer_list>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "ole/container/object_bytes.h"
#include "sheet/sheet_record.h"

namespace container_fuzz {

constexpr WORD kShapeSheet = 72;
constexpr WORD kShape = 1;

struct FuzzDrawing {
    DocumentRecord* document = nullptr;
    BlockRef* shape = nullptr;
    BlockRef* page = nullptr;
};

inline FuzzDrawing& Drawing() {
    static FuzzDrawing d = [] {
        FuzzDrawing f;
        CreateErrorTrace();
        StartObjectStore();
        RegisterDocumentBlockTypes();
        static const TypeDescriptor kSheet[] = {{kShapeSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr}};
        RegisterBlockTypes(kSheet, 1);
        RegisterObjectBytesBlockTypes();
        BlockRef* root = nullptr;
        CreateBlock(nullptr, &root, kDocumentRootType, kNoId, kNoIndex);
        f.document = new DocumentRecord;
        f.document->root = root;
        CreateBlock(root, &f.document->pageList, kPageListType, kNoId, kNoIndex);
        CreateBlock(f.document->pageList, &f.page, kPageType, 0, 0);
        CreateBlock(f.page, &f.shape, kShapeSheet, kShape, kNoIndex);
        SheetRecord r;
        InitSheetRecord(&r);
        std::memcpy(f.shape->address, &r, sizeof r);
        return f;
    }();
    return d;
}

// Deletes whatever object data the shape holds.
inline void ClearShapeData() {
    for (WORD type : {kOnePieceDataType, kPagedDataType}) {
        BlockRef* b = nullptr;
        while (OpenBlockByType(Drawing().shape, &b, type, 0) == 0) {
            DeleteBlock(b);
            ReleaseBlock(&b, nullptr, 0);
        }
    }
    ClearErrorTrace();
}

// A one-piece block (type 12) under the shape holding the bytes.
inline BlockRef* PutOnePiece(const uint8_t* data, size_t size) {
    BlockRef* b = nullptr;
    if (CreateBlock(Drawing().shape, &b, kOnePieceDataType, kNoId, kNoIndex) != 0) return nullptr;
    if (ResizeBlock(b, static_cast<DWORD>(size)) != 0) {
        ReleaseBlock(&b, nullptr, 0);
        return nullptr;
    }
    if (size) std::memcpy(b->address, data, size);
    return b;
}

// A site's ids and byte array whose references need no counting.
struct FuzzSite : IUnknown {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_ILockBytes || riid == IID_IUnknown ? static_cast<void*>(&bytes) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    FuzzSite() {
        ids.document = Drawing().document;
        ids.sheetType = kPartPage;
        ids.sheetId = 0;
        ids.shapeId = kShape;
    }
    ~FuzzSite() { CloseObjectBytes(&bytes); }
    ObjectSiteIds ids;
    ObjectBytes bytes{this, &ids};
};

}  // namespace container_fuzz
