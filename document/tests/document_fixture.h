// Shared set-up of the file-store and document tests: the store started with
// the document module's block types and a few sheet types, the file layer
// installed, a fresh folder per test, and a builder of small documents.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/store/file_store.h"
#include "tests/support/test_env.h"

namespace doc_test {

using Bytes = std::vector<BYTE>;

constexpr WORD kPageSheet = 70;
constexpr WORD kGroupSheet = 71;
constexpr WORD kShapeSheet = 72;
constexpr WORD kRowBytes = 130;
constexpr WORD kNameText = 55;

inline void RegisterTypes() {
    ASSERT_EQ(RegisterDocumentBlockTypes(), 0);
    static const TypeDescriptor kSheets[] = {
        {kPageSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
        {kGroupSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
        {kShapeSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
        {kRowBytes, 22, 1, kKindArray9, 1, nullptr, nullptr},
        {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    ASSERT_EQ(RegisterBlockTypes(kSheets, 10), 0);
}

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// Releases references in the order given (children before parents).
template <class... R>
void ReleaseAll(R*&... refs) {
    (Release(refs), ...);
}

// Drops a test's document record, then its root and the store under it.
inline void ReleaseDocumentAndStore(DocumentRecord* document, BlockRef*& store) {
    BlockRef* root = document->root;
    document->root = nullptr;
    document->Release();
    ReleaseAll(root, store);
}

inline DWORD ReadAt(const BlockRef* r, DWORD offset) {
    DWORD v;
    std::memcpy(&v, r->address + offset, 4);
    return v;
}

inline BlockRef* NewChild(BlockRef* parent, WORD type, WORD id = kNoId, WORD index = kNoIndex) {
    BlockRef* r = nullptr;
    EXPECT_EQ(CreateBlock(parent, &r, type, id, index), 0);
    return r;
}

// Fills a block with bytes that depend on seed.
inline void Fill(BlockRef* r, DWORD size, BYTE seed) {
    ASSERT_EQ(ResizeBlock(r, size), 0);
    for (DWORD i = 0; i < size; ++i) r->address[i] = static_cast<BYTE>(seed + i * 13 + (i >> 4));
}

// A document list of plain records in the order they were made, for tests
// that attach stores to documents; Clear() forgets them (the records go with
// their last reference).
struct FakeDocumentList {
    static std::vector<DocumentRecord*>& Documents() {
        static std::vector<DocumentRecord*> documents;
        return documents;
    }
    static DocumentRecord* Next(DocumentRecord* d) {
        auto& all = Documents();
        if (!d) return all.empty() ? nullptr : all.front();
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i] == d) return all[i + 1];
        return nullptr;
    }
    static ErrorCode Create(DWORD, DocumentRecord** out) {
        *out = new DocumentRecord;
        Documents().push_back(*out);
        return 0;
    }
    static const DocumentOleServices* Services() {
        static const DocumentOleServices services = {nullptr, nullptr, nullptr, nullptr, nullptr, Next, Create};
        return &services;
    }
    static void Clear() { Documents().clear(); }
};

// The store started as the document tests start it, and a fresh folder
// named for the running test.
inline void StartTestStore(std::string* dir) {
    InitAppControlBlock();
    CreateErrorTrace();
    ClearErrorTrace();
    ASSERT_EQ(StartObjectStore(), 0);
    RegisterTypes();
    InstallFileLayer();
    *dir = TestRootDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(*dir);
    std::filesystem::create_directories(*dir);
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { StartTestStore(&dir); }
    void TearDown() override { SetDriveTypeProbe(nullptr); }

    std::string Path(const char* name) const { return dir + "/" + name; }

    // Names of the files in the test's folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A document root under the store with a page list of `pages` pages (each
    // with a page sheet holding `shapes` shape sheets of two rows) and three
    // leaf texts of the root.
    static BlockRef* BuildDocument(BlockRef* store, int pages, int shapes = 2) {
        BlockRef* doc = NewChild(store, kDocumentRootType);
        if (!doc) return nullptr;
        for (DWORD i = 0; i < kDocumentRootFixedBytes; ++i) doc->address[i] = static_cast<BYTE>(i);
        std::memset(doc->address + kRootRecordHandle, 0xAB, 4);  // lives only in memory
        for (int t = 0; t < 3; ++t) {
            BlockRef* text = NewChild(doc, static_cast<WORD>(kNameText + t));
            Fill(text, 40 + 30 * t, static_cast<BYTE>(t));
            Release(text);
        }
        BlockRef* list = NewChild(doc, kPageListType);
        for (int p = 0; p < pages; ++p) {
            BlockRef* page = NewChild(list, kPageType, kNoId, static_cast<WORD>(p));
            BlockRef* sheet = NewChild(page, kPageSheet, 0);
            for (int s = 0; s < shapes; ++s) {
                BlockRef* shape = NewChild(sheet, kShapeSheet, kNoId, static_cast<WORD>(s));
                for (int row = 0; row < 2; ++row) {
                    BlockRef* r = NewChild(shape, kRowBytes, kNoId, static_cast<WORD>(row));
                    Fill(r, 40, static_cast<BYTE>(p * 31 + s * 7 + row));
                    Release(r);
                }
                Release(shape);
            }
            Release(sheet);
            Release(page);
        }
        Release(list);
        return doc;
    }

    std::string dir;
};

// Compares two subtrees by type, size and bytes (containers: fixed parts and
// their children by slot), with the document root's record handle left out.
inline void ExpectSameTree(BlockRef* a, BlockRef* b) {
    ASSERT_EQ(a->type, b->type);
    const TypeDescriptor* d = GetTypeDescriptor(a->type);
    bool container = d->storageKind == kKindContainer || d->storageKind == kKindOrderedContainer;
    if (!container) {
        ASSERT_EQ(a->size, b->size);
        EXPECT_EQ(std::memcmp(a->address, b->address, a->size), 0) << "type " << a->type;
        return;
    }
    EXPECT_EQ(std::memcmp(a->address, b->address, a->type == kDocumentRootType ? kRootRecordHandle : d->fixedSize), 0);
    for (WORD i = 0; i < 64; ++i) {
        BlockRef *ca = nullptr, *cb = nullptr;
        WORD ea = OpenBlockById(a, &ca, i, 0), eb = OpenBlockById(b, &cb, i, 0);
        EXPECT_EQ(ea == 0, eb == 0) << "slot " << i << " of type " << a->type;
        if (ea == 0 && eb == 0) ExpectSameTree(ca, cb);
        if (ca) Release(ca);
        if (cb) Release(cb);
    }
    ClearErrorTrace();
}

inline BlockRef* DocumentRootOf(BlockRef* store) {
    BlockRef* doc = nullptr;
    EXPECT_EQ(OpenBlockStep(store, &doc, 0, kStepFirst), 0);
    return doc;
}

}  // namespace doc_test
