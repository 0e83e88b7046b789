// Calling the model's objects as a client does: members by name through
// IDispatch, the exception's code, and the requests that a fake host saw
// with their records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/shapes/cell_object.h"
#include "automation/base/model_objects.h"
#include "automation/tests/dispatch_calls.h"
#include "automation/tests/fake_object_host.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "document/documents/document_block_types.h"
#include "document/tests/document_fixture.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"
#include "sheet/sheet_block_types.h"

namespace model_calls {

using Sent = dispatch_calls::SentRequest;

// The member's exception code less 1000 (the program's error), 0 for none.
struct Call {
    VARIANT result;
    WORD error = 0;
    HRESULT hr = S_OK;
    Call() { VariantInit(&result); }
    ~Call() { VariantClear(&result); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    std::string Text() const {
        char text[1100] = {};
        if (result.vt == VT_BSTR && result.bstrVal) WideToAnsiBuf(result.bstrVal, text, sizeof text);
        return text;
    }
};

using dispatch_calls::IdOf;

// args in declared order (the put's value last).
inline void Invoke(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args, Call* call) {
    VariantClear(&call->result);
    WORD wCode = 0;
    call->hr = dispatch_calls::InvokeByName(d, name, flags, args, &call->result, &wCode);
    call->error = wCode ? static_cast<WORD>(wCode - 1000) : 0;
}

using dispatch_calls::Empty;
using dispatch_calls::I2;
using dispatch_calls::I4;
using dispatch_calls::R8;
// A BSTR argument; the holder frees them.
struct Texts {
    std::vector<BSTR> made;
    ~Texts() {
        for (BSTR b : made) SysFreeString(b);
    }
    VARIANT operator()(const char* text) {
        VARIANT x;
        VariantInit(&x);
        x.vt = VT_BSTR;
        x.bstrVal = AnsiToBstrCopy(text);
        made.push_back(x.bstrVal);
        return x;
    }
};
inline VARIANT Object(IDispatch* d) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = d;
    return x;
}

// The Shape factory's requests, recorded; it makes no object.
inline std::vector<ObjectReference> g_shapesMade;
inline WORD RecordShape(const ObjectReference& reference, REFIID, IUnknown*, void** out) {
    g_shapesMade.push_back(reference);
    *out = nullptr;
    return 0;
}

// The objects of this folder on a fake host, in a store with the
// application's string pool: every request recorded with its record, the
// answer the test's, commands enabled unless the test says otherwise, and
// request 1040 naming the test's request context, when it has one.
inline bool g_commandsEnabled = true;
inline DWORD g_sessionContext = 0;
inline WORD ObjectsCallback(WORD code, WORD session, void* record) {
    if (!record) return fake_host::Callback(code, session, record);
    if (code == 0x5003) return g_commandsEnabled ? fake_host::Callback(code, session, record) : 0;
    const WORD e = fake_host::Callback(code, session, record);
    auto* head = static_cast<BYTE*>(record);
    if (code == 0x5008 && RecordWord(head) == 1040) {
        BYTE* buffer = head + kRequestHeadSize;
        if (head[3] == kBufferPointer) std::memcpy(&buffer, head + kRequestHeadSize, sizeof buffer);
        PutRecordDword(buffer + kRecordSession, g_sessionContext);
    }
    return e;
}
inline WORD OpenObjectsSession(AutomationObject* object, WORD* session, ObjectHostCallback* callback) {
    const WORD e = fake_host::OpenSession(object, session, callback);
    *callback = &ObjectsCallback;
    return e;
}
inline const AutomationSessionServices kObjectsSessions = {&OpenObjectsSession};

class ObjectsOnFakeHost : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(RegisterSheetBlockTypes(), 0);
        ASSERT_EQ(CreateBlock(nullptr, &appRoot_, kDocumentRootType, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(appRoot_);
        fake_host::ResetHost();
        g_commandsEnabled = true;
        g_sessionContext = 0;
        RegisterAutomationSessionServices(&kObjectsSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        ClearModelObjectFactories();
        InstallCellObjectFactories();
        ModelFactories().MakeShape = &RecordShape;
        g_shapesMade.clear();
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            sent_.push_back({code, kind, std::vector<BYTE>(record, record + size)});
            return answer_ ? answer_(code, kind, record, size) : 0;
        };
    }
    void TearDown() override {
        for (IDispatch* d : made_) d->Release();
        DestroyAutomationSession();
        ClearModelObjectFactories();
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
        DeleteStringPool(appRoot_);
        SetApplicationStoreRoot(nullptr);
        doc_test::Release(appRoot_);
        DocumentTest::TearDown();
    }
    // An object made by a factory call, released at the end; what its
    // construction sent is forgotten.
    IDispatch* Keep(WORD error, IDispatch* d) {
        EXPECT_EQ(error, 0);
        if (d) made_.push_back(d);
        sent_.clear();
        return d;
    }
    std::vector<Sent> SentOf(WORD code) const {
        std::vector<Sent> out;
        for (const Sent& s : sent_)
            if (s.code == code) out.push_back(s);
        return out;
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> out;
        for (const Sent& s : sent_) out.push_back(s.code);
        return out;
    }

    BlockRef* appRoot_ = nullptr;
    std::vector<IDispatch*> made_;
    std::vector<Sent> sent_;
    std::function<WORD(WORD, WORD, BYTE*, WORD)> answer_;
    Texts text_;
};

inline double DoubleAt(const std::vector<BYTE>& r, size_t at) {
    double v;
    std::memcpy(&v, r.data() + at, sizeof v);
    return v;
}
inline WORD WordAt(const std::vector<BYTE>& r, size_t at) { return RecordWord(r.data() + at); }
inline DWORD DwordAt(const std::vector<BYTE>& r, size_t at) { return RecordDword(r.data() + at); }

}  // namespace model_calls
