// Shared set-up of the shape model tests: the recalculation fixture (a sheet
// store, the engine, hand-built token streams) with the shape model
// registered, the name tables, and two documents on document root blocks
// (the store is the first one's page, under its page list; the second's
// user names are under a root of their own), each with a change list, and
// fakes of the later subsystems: the list of open documents, windows that
// record what they are sent, the OLE side, Automation's events and the
// event cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "platform/kernel/handles.h"
#include "document/documents/document_record.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "model/structure/change_notices.h"
#include "model/services/model_services.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_tree_walk.h"
#include "shell/actions/action_queue.h"
#include "shell/shell_services.h"

// The program's document record with what the fakes keep of each document:
// its change list, the result of its delivery test, its windows and whether
// its events are held back.
struct ModelDocument : DocumentRecord {
    ~ModelDocument() override = default;
    BlockRef* changes = nullptr;  // the change list
    int deliverTest = 0;
    int windows = 0;
    bool eventsOff = false;
};

namespace model_test {

using recalc_test::F;

// What a fake window was sent: the records of the change list.
struct Delivery {
    DocumentRecord* document;
    int window;
    std::vector<ChangeRecord> records;
};

struct FakeLater {
    ModelDocument docs[2];
    BlockRef* store = nullptr;
    std::vector<Delivery> deliveries;
    std::function<void(const Delivery&)> onDelivery;  // a window reacting to a list
    int oleViews = 0;
    std::vector<std::vector<WORD>> oleObjects;
    std::vector<std::vector<WORD>> sheetEvents;
    bool automation = false;
    std::vector<ChangeEventBlock> events;
    bool screenUpdatingOff = false;
    BYTE layerState = 0x33;
    int takenOffLayers = 0;
};
inline FakeLater* g_later = nullptr;

inline DocumentRecord* NextDocument(DocumentRecord* previous) {
    if (!previous) return &g_later->docs[0];
    return previous == &g_later->docs[0] ? &g_later->docs[1] : nullptr;
}
inline ModelDocument* Fake(DocumentRecord* d) { return static_cast<ModelDocument*>(d); }
inline BlockRef* ChangeList(DocumentRecord* d) { return Fake(d)->changes; }
inline int DeliverTest(DocumentRecord* d) { return Fake(d)->deliverTest; }
// The one store of the first document, lent out as it is.
inline WORD OpenObject(DocumentRecord* d, WORD type, WORD id, BlockRef** out) {
    BlockRef* s = g_later->store;
    if (d != &g_later->docs[0] || type != s->type || id != s->id) return 1;
    *out = s;
    return 0;
}
inline void ReleaseObject(BlockRef*) {}
inline DWORD Handle(DocumentRecord* d) { return d == &g_later->docs[0] ? 0x101 : 0x102; }
inline bool EventsOff(DocumentRecord* d) { return Fake(d)->eventsOff; }
// Windows are numbered 1 to n, handed out as pointers into a table.
inline void* NextWindow(DocumentRecord* d, void* previous) {
    static char windows[2][8];
    int doc = d == &g_later->docs[0] ? 0 : 1;
    int next = previous ? static_cast<int>(static_cast<char*>(previous) - windows[doc]) + 1 : 0;
    return next < Fake(d)->windows ? windows[doc] + next : nullptr;
}
inline WORD SendMessage(void* window, UINT message, BlockRef* copy) {
    if (message != kChangeMessage) return 1;
    Delivery d{nullptr, 0, {}};
    for (int doc = 0; doc < 2; ++doc)
        for (void* w = NextWindow(&g_later->docs[doc], nullptr); w; w = NextWindow(&g_later->docs[doc], w))
            if (w == window) {
                d.document = &g_later->docs[doc];
                for (void* v = nullptr; (v = NextWindow(d.document, v)) != window;) ++d.window;
            }
    DWORD n = GetElementCount(copy);
    d.records.resize(n);
    if (n) ReadElements(copy, d.records.data(), 0, static_cast<WORD>(n));
    g_later->deliveries.push_back(d);
    if (g_later->onDelivery) g_later->onDelivery(d);
    return d.window == 1 ? 77 : 0;  // the second window of a document fails
}
inline WORD OleViews(DocumentRecord*) {
    ++g_later->oleViews;
    return 0;
}
inline WORD OleObjects(DocumentRecord*, BlockRef*, const WORD* sheets, WORD count) {
    g_later->oleObjects.emplace_back(sheets, sheets + count);
    return 0;
}
inline bool AutomationOn() { return g_later->automation; }
inline WORD DeliverEvent(DWORD, QueueEntry* entry) {
    ChangeEventBlock b;
    EXPECT_EQ(entry->params.size(), sizeof b);
    std::memcpy(&b, entry->params.data(), sizeof b);
    g_later->events.push_back(b);
    return 0;
}
inline WORD SheetEvents(BlockRef*, const WORD* sheets, WORD count, WORD event) {
    EXPECT_EQ(event, 1);
    g_later->sheetEvents.emplace_back(sheets, sheets + count);
    return 0;
}
inline BYTE LayerState(SheetCursor*) { return g_later->layerState; }
inline WORD TakeOffLayers(SheetCursor*, UndoLog*) {
    ++g_later->takenOffLayers;
    return 0;
}
// The documents' own table walks the program's document list and windows, which a bare recalculation store is not in: it stays a fake.
inline const SheetModelServices kFakeLater = {NextDocument, ChangeList,   DeliverTest, OpenObject,  ReleaseObject,
                                              Handle,       EventsOff,    NextWindow,  SendMessage, OleViews,
                                              OleObjects,   AutomationOn, DeliverEvent, SheetEvents, LayerState,
                                              TakeOffLayers};

inline BlockRef* DocumentRootOf(DocumentRecord* d) { return d ? d->root : nullptr; }
inline DocumentRecord* DocumentOf(BlockRef* object) {
    return object && g_later->store && object->root == g_later->store->root ? &g_later->docs[0] : nullptr;
}
inline void MessageArgument(ErrorCode, const char*) {}
inline const NameDocumentServices kFakeNames = {DocumentRootOf, DocumentOf, MessageArgument};

inline bool ScreenUpdatingOff() { return g_later->screenUpdatingOff; }
inline const RecalcServices kFakeRecalc = {nullptr, nullptr, ScreenUpdatingOff, nullptr, nullptr};

// Every block under a store: type, id, index and bytes, depth first.
inline std::vector<BYTE> StoreImage(BlockRef* block) {
    std::vector<BYTE> out;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(block, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        for (WORD w : {child->type, child->id, child->index}) out.insert(out.end(), {BYTE(w), BYTE(w >> 8)});
        BYTE kind = GetTypeDescriptor(child->type)->storageKind;
        if (kind == kKindPackedList) {
            // The rows the list packs, not its spare room.
            const BYTE* bytes;
            DWORD size;
            WORD type;
            for (DWORD i = 0; PackedChildBytes(child, i, &bytes, &size, &type); ++i) {
                out.insert(out.end(), {BYTE(type), BYTE(type >> 8)});
                out.insert(out.end(), bytes, bytes + size);
            }
        } else {
            // A container's own record, not its directory of children.
            bool container = kind == kKindContainer || kind == kKindOrderedContainer;
            DWORD n = container ? std::min<DWORD>(child->size, GetTypeDescriptor(child->type)->fixedSize) : child->size;
            out.insert(out.end(), child->address, child->address + n);
        }
        if (kind == kKindContainer || kind == kKindOrderedContainer) {
            std::vector<BYTE> inner = StoreImage(child);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return out;
}

// The documents' root and page list block types alone: the test store
// stands for a page, whose type code the engine's fixtures register in their
// own way.
inline ErrorCode RegisterDocumentRootTypes() {
    for (const TypeDescriptor* t = DocumentBlockTypeList(); t->typeCode != kEndOfTypeList; ++t)
        if (t->typeCode == kDocumentRootType || t->typeCode == kPageListType)
            if (ErrorCode e = RegisterBlockTypes(t, 1)) return e;
    return 0;
}

class ModelTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        ASSERT_EQ(RegisterSheetModel(), 0);
        g_later = &later;
        ASSERT_EQ(RegisterDocumentRootTypes(), 0);
        // The store is the first page of the first document, as a document
        // holds its pages: a store root, the document root (which names its
        // record), the page list, the page.
        ModelDocument& first = later.docs[0];
        ReleaseSheetCursor(&c);
        ASSERT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        ASSERT_EQ(CreateBlock(nullptr, &storeRoot, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(storeRoot, &first.root, kDocumentRootType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(first.root, &first.pageList, kPageListType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(first.pageList, &store, recalc_test::kStoreType, kNoId, 0), 0);
        above = {storeRoot, first.root, first.pageList};  // the record's references, released after the page's
        world.styleStore = store;
        InitSheetCursor(&c, store, 0);
        firstHandle = AddressToHandle32(&first);
        std::memcpy(first.root->address + kRootRecordHandle, &firstHandle, sizeof firstHandle);
        later.store = store;
        // The second document's root is a document root block of its own.
        ASSERT_EQ(CreateBlock(nullptr, &later.docs[1].root, kDocumentRootType, kNoId, kNoIndex), 0);
        for (ModelDocument& d : later.docs) ASSERT_EQ(CreateChangeList(d.root, &d.changes), 0);
        RegisterSheetModelServices(&kFakeLater);
        RegisterNameDocumentServices(&kFakeNames);
        RegisterRecalcServices(&kFakeRecalc);
        ASSERT_EQ(CreateActionQueue(), 0);
        SetChangesPending(false);
    }
    void TearDown() override {
        DestroyActionQueue();
        RegisterRecalcServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        RegisterSheetModelServices(nullptr);
        for (ModelDocument& d : later.docs) ReleaseBlock(&d.changes, nullptr, 0);
        ModelDocument& first = later.docs[0];
        ReleaseHandle32(firstHandle);
        first.pageList = first.root = storeRoot = nullptr;  // released by the recalculation fixture after the page
        DeleteBlock(later.docs[1].root);
        ReleaseBlock(&later.docs[1].root, nullptr, 0);
        g_later = nullptr;
        FreeNameTables();
        RecalcTest::TearDown();
    }
    std::vector<ChangeRecord> Pending(int doc = 0) {
        BlockRef* list = later.docs[doc].changes;
        std::vector<ChangeRecord> r(GetElementCount(list));
        if (!r.empty()) ReadElements(list, r.data(), 0, static_cast<WORD>(r.size()));
        return r;
    }
    // Appends a member row naming the member to the group's Members section.
    void AddMember(WORD group, WORD member) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, group), 0);
        WORD n = SeekSection(&t, kSectionMembers) == 0 ? CountRows(&t) : 0;
        ASSERT_EQ(recalc_test::CreateRowIn(&t, kSectionMembers, n, kMemberRowType), 0);
        ASSERT_EQ(SeekSheetCell(&t, group, kSectionMembers, n, kNoCell), 0);
        std::memcpy(t.rowRef->address, &member, sizeof member);
        ReleaseSheetCursor(&t);
    }
    const ChangeListHeader& Header(int doc = 0) {
        return *reinterpret_cast<const ChangeListHeader*>(later.docs[doc].changes->address);
    }

    FakeLater later;
    BlockRef* storeRoot = nullptr;  // the store the first document's root is in
    DWORD firstHandle = 0;
};

}  // namespace model_test
