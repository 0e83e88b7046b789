// A document of one store with a page list, its document list and sheet
// services faked, for the tests of its printer parts; the parts' bytes read
// and written as they stand.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "document/printers/print_setup.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/profile.h"

namespace doc_test {

// What the page and notice services were asked, in order.
inline std::vector<std::string> g_log;
// Page sheet cells by page id.
inline std::map<WORD, PageSizeCells> g_pages;

inline void FakeNotify(WORD code, BlockRef*, WORD, WORD id, DWORD) {
    g_log.push_back("notice " + std::to_string(code) + " " + std::to_string(id));
}
inline ErrorCode FakeReadPage(BlockRef* page, PageSizeCells* out) {
    *out = g_pages[page->id];
    return 0;
}
inline ErrorCode FakeWritePage(BlockRef* page, double w, double h, BYTE unit, void* undo) {
    g_pages[page->id].pageWidth = w;
    g_pages[page->id].pageHeight = h;
    g_log.push_back("write " + std::to_string(page->id) + " " + std::to_string(w) + " x " + std::to_string(h) +
                    " unit " + std::to_string(unit) + (undo ? " undo" : ""));
    return 0;
}
inline DocumentSheetServices MakeSheets() {
    DocumentSheetServices s{};
    s.NotifyChange = FakeNotify;
    s.ReadPageSize = FakeReadPage;
    s.WritePageSize = FakeWritePage;
    return s;
}
inline const DocumentSheetServices kSheets = MakeSheets();

class PrinterDocumentTest : public DocumentTest {
protected:
    void StartDocument(const DocumentSheetServices* sheets, int pages) {
        WriteProfileStringA("windows", "device", nullptr);
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentSheetServices(sheets);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, pages, 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
    }
    void TearDown() override {
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        WriteProfileStringA("windows", "device", nullptr);
        DocumentTest::TearDown();
    }
    // The bytes of the root's part of the type; none when it has none.
    Bytes Part(WORD type) {
        BlockRef* p = nullptr;
        if (OpenBlockByType(doc->root, &p, type, 0) != 0) return {};
        Bytes b(p->address, p->address + p->size);
        Release(p);
        return b;
    }
    void StorePart(WORD type, const Bytes& b) {
        BlockRef* part = nullptr;
        ASSERT_EQ(OpenOrCreatePrintPart(doc->root, &part, type, 0), 0);
        ASSERT_EQ(ResizeBlock(part, static_cast<DWORD>(b.size())), 0);
        if (!b.empty()) std::memcpy(part->address, b.data(), b.size());
        Release(part);
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

}  // namespace doc_test
