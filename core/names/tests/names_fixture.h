// Shared set-up of the name tests: the store with the name blocks' types, a
// fake document whose root is a container, the message argument kept, and a
// fake undo log that replays name-list entries.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_index.h"
#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/tests/store_fixture.h"

struct DocumentRecord {
    BlockRef* root;
};

namespace names_test {

inline DocumentRecord g_document{nullptr};
inline ErrorCode g_argumentCode = 0;
inline std::string g_argument;
inline std::vector<BlockRef*> g_undoBases;  // encoded reference n names g_undoBases[n]

inline BlockRef* FakeRoot(DocumentRecord* d) { return d ? d->root : nullptr; }
inline DocumentRecord* FakeDocumentOf(BlockRef* object) {
    return (object && g_document.root && object->root == g_document.root->root) ? &g_document : nullptr;
}
inline void FakeArgument(ErrorCode code, const char* text) {
    g_argumentCode = code;
    g_argument = text;
}
inline const NameDocumentServices kDocServices = {FakeRoot, FakeDocumentOf, FakeArgument};

// The undo log: a container of kind-334 entries.
inline DWORD FakeMark(BlockRef* log) { return CountBlockElements(log); }
inline WORD FakeAppend(BlockRef* log, WORD kind, BlockRef* store, BlockRef** entry) {
    WORD error = CreateBlock(log, entry, kind, kNoId, kNoIndex);
    if (error) return error;
    DWORD code = static_cast<DWORD>(g_undoBases.size());
    g_undoBases.push_back(store);
    std::memcpy((*entry)->address, &code, 4);
    return 0;
}
inline WORD OpenLastEntry(BlockRef* log, BlockRef** entry) { return OpenBlockStep(log, entry, 0, kStepLast); }
inline WORD FakeDrop(BlockRef* log, WORD count) {
    for (WORD i = 0; i < count; ++i) {
        BlockRef* e = nullptr;
        if (OpenLastEntry(log, &e)) return 1;
        DeleteBlock(e);
        ReleaseBlock(&e, nullptr, 0);
    }
    return 0;
}
inline WORD FakeUndoToMark(BlockRef* log, DWORD mark, BlockRef*, WORD) {
    while (CountBlockElements(log) > mark) {
        BlockRef* e = nullptr;
        if (OpenLastEntry(log, &e)) return 1;
        DWORD code = 0;
        std::memcpy(&code, e->address, 4);
        WORD error = UndoNameListChange(e, g_undoBases.at(code));
        DeleteBlock(e);
        ReleaseBlock(&e, nullptr, 0);
        if (error) return error;
    }
    return 0;
}
inline const NameUndoServices kUndoServices = {FakeMark, FakeUndoToMark, FakeAppend, FakeDrop};

constexpr WORD kDocRootType = 20;
constexpr WORD kStyleStore = 26;
constexpr WORD kUndoLogType = 280;

inline void RegisterNameTypes() {
    static const TypeDescriptor kTypes[] = {
        {26, 8, 4, 3, 0, nullptr, nullptr},     {39, 0, 0, 4, 2, nullptr, nullptr},
        {50, 4, 0, 7, 0, nullptr, nullptr},     {51, 2, 1, 8, 0, nullptr, nullptr},
        {52, 0, 4, 9, 1, nullptr, nullptr},     {201, 2, 4, 9, 1, nullptr, nullptr},
        {202, 22, 84, 8, 0, nullptr, nullptr},  {334, 24, 1, 8, 0, nullptr, nullptr},
        {100, 4, 0, 7, 1, nullptr, nullptr},    {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    ASSERT_EQ(RegisterBlockTypes(kTypes, 100), 0);
}

class NamesTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterNameTypes();
        InitAppControlBlock();
        ASSERT_EQ(LoadNameTables(), 0);
        ASSERT_EQ(CreateBlock(root, &docRoot, kDocRootType, kNoId, kNoIndex), 0);
        g_document.root = docRoot;
        g_argumentCode = 0;
        g_argument.clear();
        g_undoBases.clear();
        RegisterNameDocumentServices(&kDocServices);
        RegisterNameUndoServices(&kUndoServices);
    }
    void TearDown() override {
        RegisterNameUndoServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        g_document.root = nullptr;
        if (docRoot) ReleaseBlock(&docRoot, nullptr, 0);
        FreeNameTables();
        StoreTest::TearDown();
    }
    DocumentRecord* doc() { return &g_document; }
    NameId Define(const char* text) {
        NameId id = kNoName;
        EXPECT_EQ(DefineUserName(doc(), text, &id, nullptr), 0) << text;
        return id;
    }
    std::string Text(NameId id) {
        char buffer[64];
        GetNameText(doc(), id, 0, buffer, sizeof buffer);
        return buffer;
    }
    BlockRef* docRoot = nullptr;
};

}  // namespace names_test
