// The ground of the tests of the objects on a page's real shapes: the
// shape model's fixture with a page of the first document under an id, as
// the requests name pages, the Automation session whose objects' requests a
// fake host records and answers, the Shape factory installed, and calls
// through IDispatch as a client makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/base/member_results.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "automation/tests/dispatch_calls.h"
#include "automation/tests/fake_object_host.h"
#include "automation/tests/kept_block_types.h"
#include "core/store/array_block.h"
#include "core/text/text_helpers.h"
#include "document/document_services.h"
#include "model/tests/shape_fixture.h"
#include "platform/oleaut/bstr.h"

namespace page_objects {

using dispatch_calls::I2;
using dispatch_calls::I4;

// Builds arguments, invokes members by name and unpacks the results, on top of a fixture that puts
// page 5 into a document and records each request its objects send. Arguments made by Str and
// Object own what they hold, and Call frees them after the invoke, so a test passes them inline
// and never clears them. Requests travel from the object to the fake host, into sent_, and then to
// answer_ if a test set one. Tests read the recorded bytes back through SentOf with Word, Dword
// and Double.
inline VARIANT Str(const std::string& s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AnsiToBstr(s.c_str());
    return v;
}
// Takes a reference of its own, which the VariantClear in Call gives back; the caller's stays
// untouched.
inline VARIANT Object(IDispatch* d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
    d->AddRef();
    return v;
}

// Invokes a member by name; the error it raised (0 none).
inline WORD Call(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    WORD wCode = 0;
    dispatch_calls::InvokeByName(d, name, flags, args, result, &wCode);
    for (VARIANT& v : args) VariantClear(&v);
    // Raised codes are 1000 above the program's numbers, so 2201 comes back as 1201. Tests compare
    // with the lower number.
    return wCode ? static_cast<WORD>(wCode - 1000) : 0;
}
// Without an error pointer the call is expected to succeed; with one the test judges the error
// itself. A true boolean reads as -1, and -99999 stands for a result of any other type.
inline LONG GetLong(IDispatch* d, const char* name, std::vector<VARIANT> args = {}, WORD* error = nullptr) {
    VARIANT r;
    const WORD e = Call(d, name, DISPATCH_PROPERTYGET, std::move(args), &r);
    if (error) *error = e;
    else EXPECT_EQ(e, 0) << name;
    const LONG v = r.vt == VT_I4 ? r.lVal : r.vt == VT_I2 ? r.iVal : r.vt == VT_BOOL ? r.boolVal : -99999;
    VariantClear(&r);
    return v;
}
// "<null>" sets a missing string apart from an empty one. Characters are narrowed to one byte, so
// this suits plain ASCII text only.
inline std::string GetText(IDispatch* d, WORD* error = nullptr, const char* member = "Text") {
    VARIANT r;
    const WORD e = Call(d, member, DISPATCH_PROPERTYGET, {}, &r);
    if (error) *error = e;
    std::string s;
    if (r.vt == VT_BSTR && r.bstrVal)
        for (const OLECHAR* c = r.bstrVal; *c; ++c) s += static_cast<char>(*c);
    // Has to be worked out before VariantClear, which resets the type to empty.
    const bool isString = r.vt == VT_BSTR && r.bstrVal;
    VariantClear(&r);
    return isString ? s : "<null>";
}
inline WORD Put(IDispatch* d, const char* name, std::vector<VARIANT> args) {
    VARIANT r;
    const WORD e = Call(d, name, DISPATCH_PROPERTYPUT, std::move(args), &r);
    VariantClear(&r);
    return e;
}
inline WORD Method(IDispatch* d, const char* name, std::vector<VARIANT> args = {}) {
    VARIANT r;
    const WORD e = Call(d, name, DISPATCH_METHOD, std::move(args), &r);
    VariantClear(&r);
    return e;
}

// Record fields need not be aligned, hence the copy. Nothing checks the range: the record must
// hold at least four bytes from at.
inline DWORD Dword(const std::vector<BYTE>& r, size_t at) {
    DWORD v;
    std::memcpy(&v, r.data() + at, 4);
    return v;
}
inline WORD Word(const std::vector<BYTE>& r, size_t at) {
    WORD v;
    std::memcpy(&v, r.data() + at, 2);
    return v;
}
inline double Double(const std::vector<BYTE>& r, size_t at) {
    double v;
    std::memcpy(&v, r.data() + at, 8);
    return v;
}

class PageShapes : public model_test::ShapeTest {
protected:
    void SetUp() override {
        // The block types are kept before the base fixture starts and restored after it has ended,
        // so the two calls enclose everything else.
        types_.Keep();
        ShapeTest::SetUp();
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        // Starts from no factories at all, so that Shape is the only kind of object these tests
        // can be handed.
        ClearModelObjectFactories();
        InstallShapeObjectFactories();
        ASSERT_EQ(CreateBlock(later.docs[0]->pageList, &page_, recalc_test::kStoreType, kPageId, kNoIndex), 0);
        NewSheet(page_, kSheetPage);
        // Set last, so sent_ holds nothing from the setup. The record is copied because the buffer
        // belongs to the sender. The lambda holds this and must not be called once the fixture is
        // gone.
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            sent_.push_back({code, kind, std::vector<BYTE>(record, record + size)});
            return answer_ ? answer_(code, record) : 0;
        };
    }
    void TearDown() override {
        ClearModelObjectFactories();
        // The session goes before its services are taken away, and the page block only after both.
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
        DeleteBlock(page_);
        ReleaseBlock(&page_, nullptr, 0);
        ShapeTest::TearDown();
        types_.Restore();
    }
    ObjectReference Reference(WORD shape) {
        ObjectReference r;
        r.document = DocumentRefOf(later.docs[0]);
        r.kind = kContainerPage;
        r.index = kPageId;
        r.shapeId = shape;
        return r;
    }
    // The pointers lead into sent_, and a further request may move its elements; call this again
    // after each new request.
    std::vector<const std::vector<BYTE>*> SentOf(WORD code) const {
        std::vector<const std::vector<BYTE>*> out;
        for (const auto& s : sent_)
            if (s.code == code) out.push_back(&s.record);
        return out;
    }
    using Sent = dispatch_calls::SentRequest;
    static constexpr WORD kPageId = 5;
    KeptBlockTypes types_;
    BlockRef* page_ = nullptr;
    std::vector<Sent> sent_;
    // What the host does with a request beyond recording it: its error.
    std::function<WORD(WORD code, const BYTE* record)> answer_;
};

}  // namespace page_objects
