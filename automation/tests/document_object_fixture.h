// A small document made in the store (one page list with its first page),
// an Automation session whose objects' requests a fake host answers, and
// the Document factories installed: the ground of the tests of the objects
// inside a document. Calls go through IDispatch as a client makes them.
#pragma once

#include "automation/documents/document_object.h"

#include <gtest/gtest.h>
#include <functional>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/documents/documents_collection.h"
#include "automation/base/member_results.h"
#include "automation/road/request_context.h"
#include "automation/tests/dispatch_calls.h"
#include "automation/tests/fake_object_host.h"
#include "core/text/text_helpers.h"
#include "document/document_table.h"
#include "document/documents/document_root.h"
#include "document/documents/pages.h"
#include "document/printers/print_setup.h"
#include "document/store/file_store.h"
#include "document/tests/document_fixture.h"
#include "platform/com/hresult.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "platform/oleaut/bstr.h"
#include "platform/kernel/strings.h"
#include "shell/documents/open_file_request.h"
#include "shell/tests/shell_fakes.h"
#include "text/unit_table.h"

namespace doc_objects {

using dispatch_calls::I2;
using dispatch_calls::I4;
using dispatch_calls::R8;

// The BSTR is allocated here and belongs to whoever gets the VARIANT; passed as an argument of
// Call or ErrorOf it is freed there.
inline VARIANT Str(const char* text) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = AnsiToBstrCopy(text);
    return x;
}
// A value of another type or a null BSTR gives "", so a wrong result fails the comparison and does
// not crash it. v stays the caller's to clear.
inline std::string TextOf(const VARIANT& v) {
    char text[300] = {};
    if (v.vt == VT_BSTR && v.bstrVal) WideToAnsiBuf(v.bstrVal, text, sizeof text);
    return text;
}

// The reference to the new sheet is given back at once; the block itself stays under its page.
inline ErrorCode MakePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, doc_test::kPageSheet, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
// lstrcpynA cuts to size - 1 characters and terminates the text; the comma expression then returns
// 0 for success.
inline ErrorCode PageName(BlockRef*, char* buffer, DWORD size) { return lstrcpynA(buffer, "Page-1", static_cast<int>(size)), 0; }
inline ErrorCode KeepName(BlockRef*, const char*) { return 0; }
// SetUp does not reset it, so a test that counts sets it to 0 first.
inline int g_pageReads = 0;  // the page setup applied to the pages
inline ErrorCode ReadPage(BlockRef*, PageSizeCells* out) {
    ++g_pageReads;
    *out = PageSizeCells{};
    return 0;
}
inline ErrorCode WritePage(BlockRef*, double, double, BYTE, void*) { return 0; }

// The braces zero the services left unset, so they are null pointers.
inline DocumentSheetServices MakeSheets() {
    DocumentSheetServices s{};
    s.CreatePageSheet = &MakePageSheet;
    s.GetSheetName = &PageName;
    s.StoreSheetName = &KeepName;
    s.ReadPageSize = &ReadPage;
    s.WritePageSize = &WritePage;
    return s;
}
inline const DocumentSheetServices kSheets = MakeSheets();

using Sent = dispatch_calls::SentRequest;

class DocumentObjects : public doc_test::DocumentTest {
protected:
    // The services come before the page list and the document built on them, and the fake host
    // before the session that talks to it.
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(LoadUnitTable());
        fakes::InstallShellFakes();
        InstallDocumentServices();
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentOleServices(doc_test::FakeDocumentList::Services());
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store_), 0);
        BlockRef* root = doc_test::NewChild(store_, kDocumentRootType);
        ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc_), 0);
        ref_ = DocumentRefOf(doc_);
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        ClearModelObjectFactories();
        InstallDocumentObjectFactories();
        // The record is copied before it is answered, so sent_ shows what was asked, without the
        // reply. An answer_ replaces the default whole: a test that still needs page id 4 must
        // answer 713 itself.
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            sent_.push_back({code, kind, std::vector<BYTE>(record, record + size)});
            if (answer_) return answer_(code, kind, record, size);
            if (code == 713) PutRecordWord(record + 20, 4);  // the first page's id
            return 0;
        };
    }
    // Objects go before their session, the document before its root and store, and the services
    // last.
    void TearDown() override {
        for (IDispatch* d : held_) d->Release();
        DestroyAutomationSession();
        ClearModelObjectFactories();
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
        if (doc_) {
            BlockRef* root = doc_->root;
            // Detached first, so the record goes without its root and the root is released once,
            // below.
            doc_->root = nullptr;
            doc_->Release();
            doc_test::Release(root);
        }
        doc_test::Release(store_);
        doc_test::FakeDocumentList::Clear();
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        fakes::RemoveShellFakes();
        DocumentTest::TearDown();
    }
    // Each successful call adds a reference to held_, also when it returns the same object again,
    // and TearDown releases one for each.
    IDispatch* Document() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetDocumentObject(DocumentReference(ref_), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        if (d) held_.push_back(d);
        return d;
    }
    // Clears the arguments after the call, so a VARIANT passed in must not be cleared or used
    // again by the test. The result is left to the caller.
    HRESULT Call(IDispatch* on, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                 WORD* wCode = nullptr) {
        const HRESULT hr = dispatch_calls::InvokeByName(on, name, flags, args, result, wCode);
        for (VARIANT& v : args) VariantClear(&v);
        return hr;
    }
    // The error a call raised (0 none), its result cleared.
    WORD ErrorOf(IDispatch* on, const char* name, WORD flags = DISPATCH_METHOD, std::vector<VARIANT> args = {}) {
        VARIANT r;
        WORD code = 0;
        Call(on, name, flags, std::move(args), &r, &code);
        VariantClear(&r);
        // The code arrives with 1000 added: 1520 stands for error 520. The HRESULT is dropped, so
        // 0 says no more than that no code was reported.
        return code ? static_cast<WORD>(code - 1000) : 0;
    }
    // The pointers lead into sent_ and are valid until the next request is recorded or sent_ is
    // cleared.
    std::vector<const Sent*> SentOf(WORD code) const {
        std::vector<const Sent*> found;
        for (const Sent& s : sent_)
            if (s.code == code) found.push_back(&s);
        return found;
    }

    BlockRef* store_ = nullptr;
    DocumentRecord* doc_ = nullptr;
    DWORD ref_ = 0;
    std::vector<Sent> sent_;
    std::function<WORD(WORD, WORD, BYTE*, WORD)> answer_;
    std::vector<IDispatch*> held_;
};

}  // namespace doc_objects
