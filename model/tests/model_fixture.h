// Shared set-up of the shape model tests: the recalculation fixture (a sheet
// store, the engine, hand-built token streams) with the shape model
// registered, the name tables, and two documents: program document records
// on document root blocks (the store is the first one's page, under its page
// list), with the documents' own table of what the model asks of them (change
// lists, parts, handles, windows) and program windows attached to them that
// record the change lists they are sent. The documents are the application
// object's document objects, listed as start-up lists them; fakes stand for
// OLE's views and objects, Automation's events and its screen-updating switch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "platform/kernel/handles.h"
#include "document/documents/document_record.h"
#include "document/documents/summary_services.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "model/structure/change_notices.h"
#include "model/services/model_services.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_tree_walk.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/handler_chain.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/shell_services.h"
#include "uiobjects/ui_sources.h"

// Of the program windows (their header and the renderer's both name kErrNoContext).
ErrorCode RegisterProgramWindowClasses();
void UnregisterProgramWindowClasses();
HWND CreateDrawingPaneWindowH(HWND parent, HandlerNode* node, void* object);

// A document record of the program's own class, outside any list (the
// geometry tests' document of their page).
struct ModelDocument : DocumentRecord {
    ~ModelDocument() override = default;
};

namespace model_test {

using recalc_test::F;

// What a document's window was sent: the records of the change list, with
// the window's place in its document's ring.
struct Delivery {
    DocumentRecord* document;
    int window;
    std::vector<ChangeRecord> records;
};

struct FakeLater {
    DocumentRecord* docs[2] = {};  // the program's records of the list's two document objects
    DocumentOleServices documentList{};
    // What the fakes of OLE and Automation keep of each document: the result
    // of its delivery test (the served document's) and whether its events
    // are held back.
    int deliverTest[2] = {};
    bool eventsOff[2] = {};
    SheetModelServices services{};
    std::vector<std::unique_ptr<DocWindowRecord>> windows;  // of both documents, as they were opened
    BlockRef* store = nullptr;
    std::vector<Delivery> deliveries;
    std::function<void(const Delivery&)> onDelivery;  // a window reacting to a list
    int oleViews = 0;
    std::vector<std::vector<WORD>> oleObjects;
    bool automation = false;
    std::vector<ChangeEventBlock> events;
    bool screenUpdatingOff = false;
};
inline FakeLater* g_later = nullptr;

inline int IndexOf(DocumentRecord* d) { return d == g_later->docs[1] ? 1 : 0; }
inline int DeliverTest(DocumentRecord* d) { return g_later->deliverTest[IndexOf(d)]; }
inline bool EventsOff(DocumentRecord* d) { return g_later->eventsOff[IndexOf(d)]; }

// A document window's own handler of the change list: it records what it
// is sent, lets the test react, and the second window of a document fails.
inline WORD WindowTakesChanges(HandlerNode*, MessageRecord* record, void* parameter) {
    DocWindowRecord* window = GetDocWindowRecord(record->target);
    if (!window) return 1;
    Delivery d{window->document, 0, {}};
    for (DocWindowRecord* w = FirstWindowOfDocument(d.document); w && w != window; w = NextWindowOfDocument(w)) ++d.window;
    BlockRef* copy = static_cast<BlockRef*>(parameter);
    DWORD n = GetElementCount(copy);
    d.records.resize(n);
    if (n) ReadElements(copy, d.records.data(), 0, static_cast<WORD>(n));
    g_later->deliveries.push_back(d);
    if (g_later->onDelivery) g_later->onDelivery(d);
    return d.window == 1 ? 77 : 0;
}
inline const MessageMapEntry kDocumentWindowMap[] = {
    MapNode(kChangeMessage, kChangeMessage, &WindowTakesChanges),
    MapNode(0, kMsgDestroyChain - 1, &PassToNextHandler),  // the pane's own handling
    MapEnd(),
};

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
// The documents' own table, as their links fill it, with fakes where it
// waits on OLE and Automation (the served document's delivery test, the
// documents' event marks, the OLE views and objects, Automation's events).
inline SheetModelServices MakeModelServices(const SheetModelServices& documents) {
    SheetModelServices s = documents;
    s.DeliverToWindowsTest = DeliverTest;
    s.AreDocumentEventsOff = EventsOff;
    s.UpdateOleViews = OleViews;
    s.UpdateOleObjects = OleObjects;
    s.AreAutomationEventsRegistered = AutomationOn;
    s.DeliverAutomationEvent = DeliverEvent;
    return s;
}

// Screen updating is Automation's switch, which waits on it.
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
// own way. A code an earlier fixture of the test program gave a descriptor
// of its own is taken back (the registration replaces it), no fault here.
inline ErrorCode RegisterDocumentRootTypes() {
    ErrorCode e = 0;
    for (const TypeDescriptor* t = DocumentBlockTypeList(); t->typeCode != kEndOfTypeList; ++t)
        if (t->typeCode == kDocumentRootType || t->typeCode == kPageListType) {
            const ErrorCode r = RegisterBlockTypes(t, 1);
            if (r && r != kErrTypeRegisteredTwice && !e) e = r;
        }
    ClearErrorTrace();
    return e;
}

class ModelTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        ASSERT_EQ(RegisterSheetModel(), 0);
        g_later = &later;
        ASSERT_EQ(RegisterDocumentRootTypes(), 0);
        // The list of open documents is the application object's, filled as
        // start-up fills it; the two records are its document objects.
        InitApplicationObject();
        InstallDocumentObjects();
        FillDocumentObjectList(&later.documentList);
        RegisterDocumentOleServices(&later.documentList);
        // The fixture holds each record as well, so that it outlives the
        // close its last window's detaching makes.
        for (DocumentRecord*& d : later.docs) {
            ASSERT_EQ(later.documentList.CreateDocumentRecord(1, &d), 0);
            d->AddRef();
        }
        // The store is the first page of the first document, as a document
        // holds its pages: a store root, the document root (which names its
        // record), the page list, the page.
        DocumentRecord& first = *later.docs[0];
        ReleaseSheetCursor(&c);
        ASSERT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        BlockRef *firstRoot = nullptr, *pages = nullptr, *secondRoot = nullptr;
        ASSERT_EQ(CreateBlock(nullptr, &storeRoot, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(storeRoot, &firstRoot, kDocumentRootType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(firstRoot, &pages, kPageListType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(pages, &store, recalc_test::kStoreType, kNoId, 0), 0);
        above = {storeRoot, firstRoot, pages};  // released after the page
        world.styleStore = store;
        InitSheetCursor(&c, store, 0);
        later.store = store;
        // Each record holds its root and page list and is named in its root,
        // as the documents attach a store (without the reference device, a
        // printer's, which these tests do not measure on); the second
        // document's root is a block of its own.
        ASSERT_EQ(CreateBlock(nullptr, &secondRoot, kDocumentRootType, kNoId, kNoIndex), 0);
        first.root = firstRoot;
        first.pageList = pages;
        later.docs[1]->root = secondRoot;
        for (int d = 0; d < 2; ++d) {
            handles[d] = AddressToHandle32(later.docs[d]);
            std::memcpy(later.docs[d]->root->address + kRootRecordHandle, &handles[d], sizeof handles[d]);
        }
        // The model's table on the documents' own (as their links fill it:
        // the open documents are the list's); the links' other tables are
        // installed by the tests that use them.
        InstallDocumentLinks();
        later.services = MakeModelServices(*SheetModel());
        RemoveDocumentLinks();
        RegisterSheetModelServices(&later.services);
        ASSERT_EQ(RegisterProgramWindowClasses(), 0);
        RegisterNameDocumentServices(DocumentNameServices());  // the user names reach the documents as the program's do
        RegisterRecalcServices(&kFakeRecalc);
        ASSERT_EQ(CreateActionQueue(), 0);
        SetChangesPending(false);
    }
    void TearDown() override {
        DestroyActionQueue();
        for (auto& w : later.windows) {
            const HWND window = w->window;
            DetachWindowFromDocument(w.get());
            DestroyWindow(window);
        }
        later.windows.clear();
        if (host) {
            DestroyWindow(host);
            UnregisterClassA("ModelWindowHost", 0);
            host = 0;
        }
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
        UnregisterProgramWindowClasses();
        RegisterRecalcServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        RegisterSheetModelServices(nullptr);
        // The first root and its page list go after the page; the second
        // root is the fixture's own. The documents are closed as their last
        // windows' close closes them (their change lists go with them), and
        // leave the list.
        for (DWORD h : handles) ReleaseHandle32(h);
        if (later.docs[0]) later.docs[0]->root = later.docs[0]->pageList = nullptr;
        if (later.docs[1] && later.docs[1]->root) {
            DeleteBlock(later.docs[1]->root);
            ReleaseBlock(&later.docs[1]->root, nullptr, 0);
        }
        for (DocumentRecord*& d : later.docs) {
            if (!d) continue;
            d->LastWindowClosed();
            d->DropListReference();
            d->Release();
            d = nullptr;
        }
        EXPECT_EQ(ApplicationObject()->GetFirstDocument(1), nullptr);  // the list holds none
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentObjectServices(nullptr);
        RegisterUIRootServices(nullptr);
        ReleaseApplicationObject();
        g_later = nullptr;
        FreeNameTables();
        RecalcTest::TearDown();
    }
    // The document's change list, made on first use as the documents make it.
    BlockRef* Changes(int doc = 0) { return ChangeListOfDocument(later.docs[doc]); }
    // Opens n windows of the document (program panes in a host window, with
    // the document window's handler of change lists first in their chains),
    // each attached to the document as the documents attach a window: the
    // newest first in its ring.
    void OpenWindows(int doc, int n) {
        if (!host) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DefWindowProcA;
            wc.lpszClassName = "ModelWindowHost";
            RegisterClassA(&wc);
            host = CreateWindowExA(0, "ModelWindowHost", "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
            ASSERT_NE(host, 0u);
        }
        for (int i = 0; i < n; ++i) {
            const HWND window =
                CreateDrawingPaneWindowH(host, CreateHandlerNode(sizeof(HandlerNode), kDocumentWindowMap), nullptr);
            ASSERT_NE(window, 0u);
            auto record = std::make_unique<DocWindowRecord>();
            DocumentRecord* document = later.docs[doc];
            ASSERT_EQ(AttachWindowToDocument(&document, record.get(), nullptr, 0), 0);
            SetDocWindowHandle(record.get(), window);
            later.windows.push_back(std::move(record));
        }
    }
    std::vector<ChangeRecord> Pending(int doc = 0) {
        BlockRef* list = Changes(doc);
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
        return *reinterpret_cast<const ChangeListHeader*>(Changes(doc)->address);
    }

    FakeLater later;
    BlockRef* storeRoot = nullptr;  // the store the first document's root is in
    HWND host = 0;                  // the parent of the documents' windows
    DWORD handles[2] = {};          // the records' handles, kept in their roots
};

}  // namespace model_test
