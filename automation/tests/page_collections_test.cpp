// The Masters and Pages collections through a fake host: counts and items
// by position, name and braced text, a new master without its dialog, and
// a new page only through a drawing window of the document that shows one.
#include "automation/documents/page_collections.h"

#include <list>

#include "automation/documents/document_object.h"
#include "automation/tests/page_master_fixture.h"
#include "document/documents/doc_windows.h"
#include "platform/kernel/typed_handles.h"
#include "shell/application_state.h"

namespace {
using page_test::PageMasterTest;

std::map<HWND, WORD> g_windowKinds;
WORD KindOf(HWND window) {
    auto it = g_windowKinds.find(window);
    return it == g_windowKinds.end() ? WORD{0} : it->second;
}

class PartListMembers : public PageMasterTest {
protected:
    void SetUp() override {
        PageMasterTest::SetUp();
        shell.GetWindowKind = &KindOf;
        RegisterDocumentShellServices(&shell);
        pages = Make(&GetPagesObject, 0, 0);
        masters = Make(&GetMastersObject, 0, 0);
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(masters, nullptr);
        sent.clear();
    }
    void TearDown() override {
        App().activeView = 0;
        // Unlinked by hand: a detach of the last window would close the document.
        for (DocWindowRecord& w : windows) {
            SetDocWindowHandle(&w, 0);
            if (w.sheet) ReleaseBlock(&w.sheet, nullptr, 0);
        }
        document->firstWindow = nullptr;
        doc_test::Release(pageList);
        ClearErrorTrace();
        g_windowKinds.clear();
        pages->Release();
        masters->Release();
        RegisterDocumentShellServices(nullptr);
        PageMasterTest::TearDown();
    }
    // A window of the document of the kind (7 a drawing view, 4 a stencil)
    // showing the sheet (taken over).
    void AddWindow(HWND window, WORD kind, BlockRef* sheet) {
        g_windowKinds[window] = kind;
        DocWindowRecord& w = windows.emplace_back();
        DocumentRecord* d = document;
        ASSERT_EQ(AttachWindowToDocument(&d, &w, &sheet, 0), 0);
        SetDocWindowHandle(&w, window);
    }
    static VARIANT R8(double value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = value;
        return v;
    }

    DocumentShellServices shell{};
    std::list<DocWindowRecord> windows;
    BlockRef* pageList = nullptr;  // the list the page window's page is in
    IDispatch* pages = nullptr;
    IDispatch* masters = nullptr;
};

TEST_F(PartListMembers, ItemsByPositionNameAndBracedText) {
    answer = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 713 && kind == kKindRun) PutRecordWord(record + 20, 40 + RecordWord(record + 6));
        if (code == 1001) PutRecordWord(record + 22, 77);
        return 0;
    };
    VARIANT item;
    for (VARIANT bad : {I2(0), I2(-1)}) {
        EXPECT_EQ(Get(pages, "Item", &item, {bad}), 2207);
        EXPECT_EQ(item.pdispVal, nullptr);
    }
    EXPECT_TRUE(sent.empty());

    // 2.7 is the third page: position 2, its id answered at offset 20.
    ASSERT_EQ(Get(pages, "Item", &item, {R8(2.7)}), 0);
    ASSERT_EQ(SentWith(713).size(), 1u);
    const std::vector<BYTE> r = SentWith(713)[0].record;
    ASSERT_EQ(r.size(), 26u);
    EXPECT_EQ(RecordWord(r.data() + 6), 2);
    EXPECT_EQ(RecordDword(r.data() + 14), ref);
    EXPECT_EQ(RecordWord(r.data() + 18), 3);
    EXPECT_EQ(RecordWord(r.data() + 20), 0xFFFF);
    VARIANT index;
    Get(item.pdispVal, "Name", &index);  // the page object stands for page 42
    EXPECT_EQ(RecordWord(SentWith(1020).back().record.data() + 18), 42);
    VariantClear(&index);
    item.pdispVal->Release();

    // A braced text names a page, never a master's unique id.
    sent.clear();
    VARIANT braced = Text("{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(Get(pages, "Item", &item, {braced}), 0);
    VariantClear(&braced);
    ASSERT_EQ(SentWith(1001).size(), 1u);
    const std::vector<BYTE> f = SentWith(1001)[0].record;
    ASSERT_EQ(f.size(), 28u);
    EXPECT_EQ(RecordDword(f.data() + 16), ref);
    EXPECT_EQ(RecordWord(f.data() + 20), 3);
    item.pdispVal->Release();

    // A text that is no GUID is a master's name.
    sent.clear();
    VARIANT name = Text("{Box");
    ASSERT_EQ(Get(masters, "Item", &item, {name}), 0);
    VariantClear(&name);
    EXPECT_EQ(RecordWord(SentWith(1001)[0].record.data() + 20), 2);
    item.pdispVal->Release();
}

TEST_F(PartListMembers, ThePositionAndNameLookupsErrorsComeThrough) {
    answer = [](WORD code, WORD, BYTE*, WORD) -> WORD { return code == 713 ? 3146 : code == 1001 ? 1308 : 0; };
    VARIANT item;
    EXPECT_EQ(Get(masters, "Item", &item, {I2(4)}), 4146);  // beyond the last master
    VARIANT name = Text("Nobody");
    EXPECT_EQ(Get(masters, "Item", &item, {name}), 2308);
    VariantClear(&name);
    VARIANT persists;
    ASSERT_EQ(Get(pages, "PersistsEvents", &persists), 0);
    EXPECT_EQ(persists.boolVal, VARIANT_FALSE);
    IDispatch* page = Make(&GetPageObject, 3, 2);
    ASSERT_EQ(Get(page, "PersistsEvents", &persists), 0);
    EXPECT_EQ(persists.boolVal, VARIANT_TRUE);
    page->Release();
}

TEST_F(PartListMembers, CountReadsTheListAndFailsOnceTheDocumentClosed) {
    answer = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 6, 3);
        return 0;
    };
    VARIANT count;
    ASSERT_EQ(Get(masters, "Count", &count), 0);
    EXPECT_EQ(count.iVal, 3);
    const std::vector<BYTE> r = SentWith(713)[0].record;
    EXPECT_EQ(SentWith(713)[0].kind, kKindRead);
    EXPECT_EQ(RecordWord(r.data() + 18), 2);
    EXPECT_EQ(RecordWord(r.data() + 20), 0xFFFF);

    static_cast<DispatchInterface*>(pages)->object->DocumentClosing(ref);
    sent.clear();
    EXPECT_EQ(Get(pages, "Count", &count), 2201);
    VARIANT item;
    EXPECT_EQ(Get(pages, "Item", &item, {I2(1)}), 2201);
    EXPECT_EQ(Get(pages, "Add", &item), 2201);
    EXPECT_TRUE(SentWith(713).empty());
}

TEST_F(PartListMembers, MastersAddGivesEveryValueSoTheDialogStaysAway) {
    answer = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code != 481) return 0;
        if (kind == kKindRead) PutRecordWord(record + 36, 0x0001);  // a default the command filled
        if (kind == kKindRun) PutRecordWord(record + 314, 12);
        return 0;
    };
    VARIANT added;
    ASSERT_EQ(Get(masters, "Add", &added), 0);
    const std::vector<page_test::Sent> made = SentWith(481);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].kind, kKindRead);
    EXPECT_EQ(made[1].kind, kKindRun);
    ASSERT_EQ(made[1].record.size(), 316u);
    for (size_t at : {2, 42, 48, 52, 56}) EXPECT_EQ(RecordWord(made[1].record.data() + at), 0x0200) << at;
    EXPECT_EQ(RecordWord(made[1].record.data() + 36), 0x0201);
    ASSERT_NE(added.pdispVal, nullptr);
    IDispatch* same = Make(&GetMasterObject, 2, 12);
    EXPECT_EQ(same, added.pdispVal);
    same->Release();
    added.pdispVal->Release();
}

TEST_F(PartListMembers, PagesAddNeedsADrawingWindowOnAPageOfTheDocument) {
    VARIANT added;
    EXPECT_EQ(Get(pages, "Add", &added), 2201);  // no window at all

    BlockRef* stencil = nullptr;
    ASSERT_EQ(DuplicateBlockRef(list, &stencil), 0);
    AddWindow(0x7101, 4, stencil);  // a stencil window only
    App().activeView = 0x7101;
    EXPECT_EQ(Get(pages, "Add", &added), 2201);
    EXPECT_TRUE(SentWith(463).empty());

    // A drawing window on a master is active; another shows page 3.
    answer = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 463 && kind == kKindRun) PutRecordWord(record + 66, 14);
        return 0;
    };
    BlockRef* master = nullptr;
    ASSERT_EQ(OpenBlockById(list, &master, AddMaster(), 0), 0);
    AddWindow(0x7102, 7, master);
    pageList = doc_test::NewChild(root, kPageListType);
    AddWindow(0x7103, 7, doc_test::NewChild(pageList, kPageType, 3));
    App().activeView = 0x7102;
    sent.clear();
    ASSERT_EQ(Get(pages, "Add", &added), 0);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].code, 750);  // the page window's page becomes the target
    EXPECT_EQ(RecordWord(sent[0].record.data() + 20), 3);
    EXPECT_EQ(RecordWord(sent[0].record.data() + 22), 3);
    const std::vector<page_test::Sent> made = SentWith(463);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].kind, kKindRead);
    EXPECT_EQ(made[1].kind, kKindRun);
    EXPECT_EQ(made[1].record.size(), 258u);
    for (const page_test::Sent& aim : SentWith(750))  // the session stays there, never back on the list
        EXPECT_NE(RecordWord(aim.record.data() + 22), 0xFFFF);
    IDispatch* same = Make(&GetPageObject, 3, 14);
    EXPECT_EQ(same, added.pdispVal);
    same->Release();
    added.pdispVal->Release();

    // The record's answer names the page, never what the window happens to
    // show: a command that answers no id makes no object, and the error says so.
    BlockRef* newPage = doc_test::NewChild(pageList, kPageType, 15);
    answer = [&](WORD code, WORD kind, BYTE*, WORD) -> WORD {
        if (code == 463 && kind == kKindRun) std::swap(windows.back().sheet, newPage);
        return 0;
    };
    EXPECT_EQ(Get(pages, "Add", &added), 2202);
    EXPECT_EQ(added.pdispVal, nullptr);
    doc_test::Release(newPage);
}

TEST_F(PartListMembers, FromTheDocumentToAPageAndBackThroughTheFactories) {
    InstallDocumentObjectFactories();
    answer = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 713 && kind == kKindRun) PutRecordWord(record + 20, 4);  // the first page is page 4
        return 0;
    };
    IDispatch* doc = nullptr;
    ASSERT_EQ(GetDocumentObject(DocumentReference(ref), IID_IDispatch, nullptr, reinterpret_cast<void**>(&doc)), 0);
    VARIANT collection, item, back;
    ASSERT_EQ(Get(doc, "Pages", &collection), 0);
    EXPECT_EQ(collection.pdispVal, pages);  // the live collection
    ASSERT_EQ(Get(collection.pdispVal, "Item", &item, {I2(1)}), 0);
    IDispatch* page = Make(&GetPageObject, 3, 4);
    EXPECT_EQ(item.pdispVal, page);
    // The page's Document reads its target: the fake host's last aim names no
    // document here, so it is asked of the live Document through the factory.
    answer = [this](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 750 && kind == kKindRead) PutRecordDword(record + 16, ref);
        return 0;
    };
    ASSERT_EQ(Get(page, "Document", &back), 0);
    EXPECT_EQ(back.pdispVal, doc);
    back.pdispVal->Release();
    page->Release();
    item.pdispVal->Release();
    collection.pdispVal->Release();
    doc->Release();
}

}  // namespace
