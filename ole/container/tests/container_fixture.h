// A drawing for the container's tests: a document record over a root with
// one page and one master, each holding shape sheets by id, and the data
// block types of embedded objects registered as the program registers them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "document/tests/document_fixture.h"
#include "ole/container/object_bytes.h"
#include "sheet/sheet_record.h"

namespace container_test {

using doc_test::NewChild;
using doc_test::Release;

constexpr WORD kShape = 57;
constexpr WORD kInstance = 58;   // an instance of the master's shape
constexpr WORD kMasterShape = 5;
constexpr WORD kMasterIndex = 0;

class ContainerTest : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(RegisterObjectBytesBlockTypes(), 0);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        document = new DocumentRecord;
        document->root = root;
        document->pageList = NewChild(root, kPageListType);
        document->masterList = NewChild(root, kMasterListType, 8);
        BlockRef* page = NewChild(document->pageList, kPageType, 0, 0);
        Shape(page, kShape, 0xFFFF, 0xFFFF);
        Shape(page, kInstance, kMasterIndex, kMasterShape);
        Release(page);
        BlockRef* master = NewChild(document->masterList, kMasterType, kMasterIndex, 0);
        Shape(master, kMasterShape, 0xFFFF, 0xFFFF);
        Release(master);
    }
    void TearDown() override {
        Release(document->pageList);
        Release(document->masterList);
        doc_test::ReleaseDocumentAndStore(document, store);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    static void Shape(BlockRef* sheet, WORD id, WORD masterIndex, WORD masterShape) {
        BlockRef* s = NewChild(sheet, doc_test::kShapeSheet, id);
        ASSERT_NE(s, nullptr);
        SheetRecord r;
        InitSheetRecord(&r);
        r.parent = 3;
        r.masterId = masterIndex;
        r.masterSheet = masterShape;
        std::memcpy(s->address, &r, sizeof r);
        Release(s);
    }
    // The shape's sheet block, open under its page or master (both released
    // by Close).
    BlockRef* OpenShape(WORD part, WORD shape) {
        EXPECT_EQ(OpenDocumentObject(document, part, 0, &openSheet_), 0);
        BlockRef* s = nullptr;
        EXPECT_EQ(OpenBlockById(openSheet_, &s, shape, 0), 0);
        return s;
    }
    void Close(BlockRef*& shape) {
        Release(shape);
        Release(openSheet_);
    }
    // A one-piece data block (type 12) of the given bytes under the shape.
    void PutOnePiece(WORD part, WORD shape, const std::vector<BYTE>& bytes) {
        BlockRef* s = OpenShape(part, shape);
        BlockRef* b = NewChild(s, kOnePieceDataType);
        ASSERT_EQ(ResizeBlock(b, static_cast<DWORD>(bytes.size())), 0);
        if (!bytes.empty()) std::memcpy(b->address, bytes.data(), bytes.size());
        Release(b);
        Close(s);
    }
    // Children of the shape of the given type.
    int CountChildren(WORD part, WORD shape, WORD type) {
        BlockRef* s = OpenShape(part, shape);
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(s, type, &plain, &ordered, &total);
        Close(s);
        return static_cast<int>(total);
    }

    BlockRef* store = nullptr;
    DocumentRecord* document = nullptr;

private:
    BlockRef* openSheet_ = nullptr;
};

// A client site's ids and its byte array, with an owner that counts.
struct BytesOwner : IUnknown {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_ILockBytes || riid == IID_IUnknown) {
            *ppv = &bytes;
            ++refs;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    BytesOwner(DocumentRecord* document, WORD sheetType, WORD shape) {
        ids.document = document;
        ids.sheetType = sheetType;
        ids.sheetId = 0;
        ids.shapeId = shape;
        std::memcpy(ids.itemName, u"PLEXA-21-0-57", 28);
    }
    ~BytesOwner() { CloseObjectBytes(&bytes); }

    ULONG refs = 1;
    ObjectSiteIds ids;
    ObjectBytes bytes{this, &ids};
};



inline int CountChildBlocksOf(BlockRef* parent) {
    DWORD plain = 0, ordered = 0, total = 0;
    CountChildBlocks(parent, kDataPageType, &plain, &ordered, &total);
    return static_cast<int>(total);
}
}  // namespace container_test
