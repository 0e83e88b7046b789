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
#include "platform/gdi/printer.h"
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

// The bytes of the document root's part of the type (none when it has
// none), and the part made to hold the bytes given.
inline Bytes PrintPart(DocumentRecord* doc, WORD type) {
    BlockRef* p = nullptr;
    if (OpenBlockByType(doc->root, &p, type, 0) != 0) return {};
    Bytes b(p->address, p->address + p->size);
    Release(p);
    return b;
}
inline void StorePrintPart(DocumentRecord* doc, WORD type, const Bytes& b) {
    BlockRef* part = nullptr;
    ASSERT_EQ(OpenOrCreatePrintPart(doc->root, &part, type, 0), 0);
    ASSERT_EQ(ResizeBlock(part, static_cast<DWORD>(b.size())), 0);
    if (!b.empty()) std::memcpy(part->address, b.data(), b.size());
    Release(part);
}

// A DEVNAMES record with its three texts after it.
inline Bytes NamesBytes(const char* driver, const char* device, const char* port, WORD flag = 0) {
    Bytes b(sizeof(DEVNAMES));
    auto add = [&](const char* s) {
        const WORD at = static_cast<WORD>(b.size());
        b.insert(b.end(), s, s + std::strlen(s) + 1);
        return at;
    };
    DEVNAMES n{add(driver), add(device), add(port), flag};
    std::memcpy(b.data(), &n, sizeof n);
    return b;
}

// A document of its own store with the default printer settings cleared
// and the fakes registered; EndPrinterDocument takes it down again.
inline void StartPrinterDocument(const DocumentSheetServices* sheets, BlockRef* root, DocumentRecord** doc) {
    WriteProfileStringA("windows", "device", nullptr);
    RegisterDocumentOleServices(FakeDocumentList::Services());
    RegisterDocumentSheetServices(sheets);
    ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, doc), 0);
}
inline void EndPrinterDocument(BlockRef** store, DocumentRecord** doc) {
    if (*doc) (*doc)->Release();
    *doc = nullptr;
    FakeDocumentList::Clear();
    Release(*store);
    RegisterDocumentOleServices(nullptr);
    RegisterDocumentSheetServices(nullptr);
    WriteProfileStringA("windows", "device", nullptr);
}

class PrinterDocumentTest : public DocumentTest {
protected:
    void StartDocument(const DocumentSheetServices* sheets, int pages) {
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        StartPrinterDocument(sheets, BuildDocument(store, pages, 0), &doc);
    }
    void TearDown() override {
        EndPrinterDocument(&store, &doc);
        DocumentTest::TearDown();
    }
    Bytes Part(WORD type) { return PrintPart(doc, type); }
    void StorePart(WORD type, const Bytes& b) { StorePrintPart(doc, type, b); }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

}  // namespace doc_test
