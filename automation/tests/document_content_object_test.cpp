// The document-content base through a bare object of its own: the records
// its content members send (golden bytes from a fake host), the point-array
// and path checks, the property-field reads and writes, and retirement when
// the object's document closes.
#include "automation/base/document_content_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "automation/tests/fake_object_host.h"
#include "geometry/editing/point_list_commands.h"
#include "platform/com/hresult.h"

namespace {

// Fills the one slot of the member table. The tests call the base's C++ methods directly, so its
// result plays no part in them.
HRESULT Nothing(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; }
const MemberEntry kMembers[] = {{"Nothing", 1, INVOKE_FUNC, nullptr, 0, VT_VOID, &Nothing}};
constexpr IID kIid = {0x000D07FF, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const InterfaceTable kTable = {&kIid, "IContent", kMembers, 1, 1, 0};

// Adds nothing to the base but the constructor arguments, so what the tests see is the base's own
// behaviour.
class ContentObject final : public DocumentContentObject {
public:
    ContentObject() : DocumentContentObject(nullptr, &kTable, &kIid, 17) {}
};

// Copies the bytes because the doubles lie at offsets such as 2 and 30, which are not aligned for
// a direct read.
double DoubleAt(const std::vector<BYTE>& r, size_t at) {
    double v;
    std::memcpy(&v, r.data() + at, sizeof v);
    return v;
}
WORD WordAt(const std::vector<BYTE>& r, size_t at) { return RecordWord(r.data() + at); }

std::vector<ObjectReference> g_shapes;  // what the Shape factory was asked for
// Reports success with a null object. A draw call therefore ends without a pending error, and the
// reference it asked for is left in g_shapes. It also serves as the Document factory in a later
// test.
WORD RecordShape(const ObjectReference& reference, REFIID, IUnknown*, void** out) {
    g_shapes.push_back(reference);
    *out = nullptr;
    return 0;
}

// The object under test talks to a fake host whose answers are set here. Requests land in sent_
// and factory calls in g_shapes, so a test can check both what was sent and what was asked for
// afterwards.
class ContentBase : public ::testing::Test {
protected:
    // The host is reset and the services registered before the object is made. The reference taken
    // here is the fixture's own and is dropped in TearDown.
    void SetUp() override {
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ClearModelObjectFactories();
        ModelFactories().MakeShape = &RecordShape;
        g_shapes.clear();
        object_ = new ContentObject;
        object_->AddRef();
        // Records by request code; the target is (document 7, page 3, group 12).
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            // Target reads are answered here and return early, so they never appear in sent_ and
            // the tests can count the commands alone.
            if (code == 750 && kind == kKindRead) {
                TargetRecord t;
                t.target.document = targetDocument_;
                t.target.kind = 3;
                t.target.index = 3;
                t.target.shapeId = 12;
                std::memcpy(record, &t, sizeof t);
                return 0;
            }
            // The copy is taken before answer_ runs, so sent_ holds the record as the object sent
            // it. The shape id 31 that the rectangle test writes back, for example, is not in its
            // copy.
            sent_.push_back({code, std::vector<BYTE>(record, record + size)});
            // Without an answer_ the request succeeds and its record goes back unchanged.
            if (answer_) return answer_(code, kind, record, size);
            return 0;
        };
    }
    void TearDown() override {
        // Released while the services and the host are still in place, in case letting go needs
        // them.
        object_->Release();
        ClearModelObjectFactories();
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
    }
    struct Sent {
        WORD code;
        std::vector<BYTE> record;
    };
    ContentObject* object_ = nullptr;
    // The document named in the answer to target reads; a test sets it to 0 to act as a session
    // that has lost its target.
    DWORD targetDocument_ = 7;
    std::vector<Sent> sent_;
    std::function<WORD(WORD, WORD, BYTE*, WORD)> answer_;
};

TEST_F(ContentBase, RectangleCornersGoSmallXLargeYLargeXSmallY) {
    answer_ = [](WORD, WORD, BYTE* record, WORD) -> WORD {
        // Byte 114 is the last word of the 116-byte record.
        PutRecordWord(record + 114, 31);  // the new shape
        return 0;
    };
    // The corners come in mixed order: x is 5 and 2, y is 1 and 4. The record must hold 2, 4, 5,
    // 1, whichever corner was given first.
    object_->DrawRectangle(5, 1, 2, 4);
    ASSERT_EQ(sent_.size(), 1u);
    const std::vector<BYTE>& r = sent_[0].record;
    EXPECT_EQ(sent_[0].code, 237);
    ASSERT_EQ(r.size(), 116u);
    EXPECT_EQ(DoubleAt(r, 2), 2);
    EXPECT_EQ(DoubleAt(r, 30), 4);
    EXPECT_EQ(DoubleAt(r, 58), 5);
    EXPECT_EQ(DoubleAt(r, 86), 1);
    // The shape is asked for in the target's group.
    ASSERT_EQ(g_shapes.size(), 1u);
    // The new shape's id goes into shapeId, and the group that the target named, 12, moves to
    // subIndex.
    const ObjectReference expected = [] {
        ObjectReference r = PartReference(7, 3, 3);
        r.subIndex = 12;
        r.shapeId = 31;
        return r;
    }();
    EXPECT_TRUE(SameReference(g_shapes[0], expected));
    EXPECT_EQ(object_->GetPendingError(), 0);
}

TEST_F(ContentBase, LineAndOvalRecords) {
    // A line has a direction, so its four values keep the order given, unlike the rectangle's
    // corners. They are 28 bytes apart here too, but start at byte 4.
    object_->DrawLine(1, 2, 3, 4);
    object_->DrawOval(0, 0, 1, 1);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].code, 303);
    ASSERT_EQ(sent_[0].record.size(), 150u);
    EXPECT_EQ(DoubleAt(sent_[0].record, 4), 1);
    EXPECT_EQ(DoubleAt(sent_[0].record, 32), 2);
    EXPECT_EQ(DoubleAt(sent_[0].record, 60), 3);
    EXPECT_EQ(DoubleAt(sent_[0].record, 88), 4);
    EXPECT_EQ(WordAt(sent_[0].record, 116), 139);
    EXPECT_EQ(sent_[1].code, 238);
}

TEST_F(ContentBase, PolylineOfFiveDoublesSendsTwoPointsAndAllValues) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 1, 5);
    // The lower bound is 1 and the length odd, so the method must honour the array's own bounds
    // and cope with a value that has no partner.
    ASSERT_NE(a, nullptr);
    for (LONG i = 1; i <= 5; ++i) {
        const double v = i * 1.5;
        ASSERT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
    }
    object_->DrawPolyline(a, 0x0F);
    ASSERT_EQ(sent_.size(), 1u);
    const std::vector<BYTE>& r = sent_[0].record;
    EXPECT_EQ(sent_[0].code, 241);
    // An 18-byte head and five doubles of 8 bytes make 58.
    ASSERT_EQ(r.size(), 58u);
    EXPECT_EQ(WordAt(r, 0), 58);
    EXPECT_EQ(WordAt(r, 10), 0x08);  // flags masked to bit 3
    EXPECT_EQ(WordAt(r, 14), 0xFFFF);
    // Five values hold two whole pairs, so the count is 2, yet the fifth value still travels in
    // the record, as the loop below checks.
    EXPECT_EQ(WordAt(r, 16), 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DoubleAt(r, 18 + 8 * i), (i + 1) * 1.5);
    // The command's own reader takes the record (its size word written by the road).
    std::vector<BYTE> sent = r;
    PutRecordWord(sent.data(), static_cast<WORD>(sent.size()));
    PointListRequest points;
    ASSERT_EQ(ReadPointListRequest(sent.data(), sent.size(), &points), 0);
    EXPECT_EQ(points.count, 2);
    // Every lock taken to read the values must be given back, since SafeArrayDestroy refuses an
    // array that is still locked.
    EXPECT_EQ(a->cLocks, 0u);
    SafeArrayDestroy(a);
}

TEST_F(ContentBase, PointArraysNeedOneDimensionOfDoubles) {
    const SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* twoD = SafeArrayCreate(VT_R8, 2, square);
    SAFEARRAY* longs = SafeArrayCreateVector(VT_I4, 0, 4);
    // One point array too long for a record: 65538 is past 65535, the largest size a WORD can
    // state.
    SAFEARRAY* huge = SafeArrayCreateVector(VT_R8, 0, 8190);  // 8 * 8190 + 18 = 65538
    for (SAFEARRAY* a : {twoD, longs, huge, static_cast<SAFEARRAY*>(nullptr)}) {
        // A new object for each case, so the pending error read belongs to that case alone.
        ContentObject* o = new ContentObject;
        o->AddRef();
        o->DrawSpline(a, 0.5, 0);
        EXPECT_EQ(o->GetPendingError(), kErrAutoBadParameter);
        o->Release();
        // The last case is null, which SafeArrayDestroy accepts.
        SafeArrayDestroy(a);
    }
    // All four arrays are turned down before any request goes out.
    EXPECT_TRUE(sent_.empty());
}

TEST_F(ContentBase, ImportAndExportNeedAFullyQualifiedName) {
    // A drive letter with a colon is enough, even without a backslash after it, and so is a server
    // name after two backslashes. A bare name or a relative folder is refused.
    struct Case {
        const OLECHAR* name;
        WORD error;
    } cases[] = {
        {u"plan.png", kErrAutoNotFullPath},  {u"sub\\plan.png", kErrAutoNotFullPath},
        {u"c:plan.png", 0},                 {u"\\\\server\\plan.png", 0},
        {u"Z:\\tmp\\plan.png", 0},
    };
    for (const Case& c : cases) {
        sent_.clear();
        ContentObject* o = new ContentObject;
        o->AddRef();
        o->ExportFile(c.name);
        EXPECT_EQ(o->GetPendingError(), c.error);
        // A refused name must send nothing; an accepted one sends a single request.
        ASSERT_EQ(sent_.size(), c.error ? 0u : 1u);
        if (!c.error) {
            const std::vector<BYTE>& r = sent_[0].record;
            EXPECT_EQ(sent_[0].code, 408);
            ASSERT_EQ(r.size(), 619u);
            EXPECT_EQ(RecordDword(r.data() + 267), 1u);
            EXPECT_EQ(RecordDword(r.data() + 271), 1u);
        }
        o->Release();
    }
    // A name that does not fit the record is refused rather than cut.
    std::u16string longName = u"C:\\" + std::u16string(300, u'a');
    // The name is 303 characters long and fully qualified, so its length is the one thing left to
    // refuse.
    object_->ImportFile(longName.c_str());
    EXPECT_EQ(object_->GetPendingError(), kErrAutoBadParameter);
}

TEST_F(ContentBase, PropertyFieldReadsOneFieldAndRefusesBadArguments) {
    // The host answers with the whole property record, at least 1257 bytes, and puts the title at
    // byte 809; the method has to pick out that one field.
    answer_ = [](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
        EXPECT_EQ(code, 409);
        EXPECT_EQ(kind, kKindRead);
        EXPECT_GE(size, 1257);
        std::memcpy(record + 809, "Plan", 5);
        return 0;
    };
    char title[64];
    // Filled with x so that the text and its closing zero must come from the call.
    std::memset(title, 'x', sizeof title);
    object_->GetPropertyField(kFieldDocumentTitle, title, sizeof title);
    EXPECT_STREQ(title, "Plan");
    EXPECT_EQ(object_->GetPendingError(), 0);

    // An index past the end, an index below zero, and a title buffer one byte short of its 64. The
    // size must match the field, not merely hold the text.
    struct Case {
        int index;
        DWORD size;
    } bad[] = {{15, 64}, {-1, 64}, {kFieldDocumentTitle, 63}};
    for (const Case& c : bad) {
        ContentObject* o = new ContentObject;
        o->AddRef();
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        o->GetPropertyField(c.index, buffer, c.size);
        EXPECT_EQ(o->GetPendingError(), kErrAutoRoad);
        // A refused read still clears the caller's buffer over the size given, so no old bytes can
        // pass for a value.
        for (DWORD i = 0; i < c.size; ++i) EXPECT_EQ(buffer[i], 0);
        o->Release();
        o = new ContentObject;
        o->AddRef();
        o->SetPropertyField(c.index, buffer, c.size);
        EXPECT_EQ(o->GetPendingError(), kErrAutoRoad);
        o->Release();
    }
    ContentObject* o = new ContentObject;
    o->AddRef();
    // A null buffer is refused with the same error, though index and size are right.
    o->GetPropertyField(kFieldDocumentTitle, nullptr, 64);
    EXPECT_EQ(o->GetPendingError(), kErrAutoRoad);
    o->Release();
}

TEST_F(ContentBase, PropertyFieldWriteKeepsTheOtherFields) {
    // A plain record is read first; a record with "given" words is not.
    std::vector<WORD> kinds;
    answer_ = [&](WORD, WORD kind, BYTE* record, WORD) -> WORD {
        kinds.push_back(kind);
        // Byte 873 is 809 plus the title's 64, the field right after it. The text exists only in
        // the answer to the read, so finding it in the second request proves that the write
        // started from the record read.
        if (kind == kKindRead) std::memcpy(record + 873, "Kept", 5);
        return 0;
    };
    char title[64] = "New title";
    object_->SetPropertyField(kFieldDocumentTitle, title, sizeof title);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(kinds, (std::vector<WORD>{kKindRead, kKindRun}));
    EXPECT_STREQ(reinterpret_cast<const char*>(sent_[1].record.data() + 809), "New title");
    EXPECT_STREQ(reinterpret_cast<const char*>(sent_[1].record.data() + 873), "Kept");

    sent_.clear();
    kinds.clear();
    char name[32] = "Box";
    // The master name goes out in one write with no read before it: the word at byte 2 marks what
    // is given, so the other fields need not be filled in.
    object_->SetPropertyField(kFieldMasterName, name, sizeof name);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(kinds, (std::vector<WORD>{kKindRun}));
    EXPECT_EQ(sent_[0].code, 480);
    EXPECT_EQ(WordAt(sent_[0].record, 2), 0x200);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent_[0].record.data() + 4), "Box");
    EXPECT_EQ(object_->GetPendingError(), 0);
}

TEST_F(ContentBase, DocumentAndWindowsComeFromTheFactories) {
    ModelFactories().MakeDocument = &RecordShape;  // records what it is asked for
    object_->GetDocument(0);
    ASSERT_EQ(g_shapes.size(), 1u);
    EXPECT_TRUE(SameReference(g_shapes[0], DocumentReference(7)));
    EXPECT_EQ(object_->GetPendingError(), 0);

    // A command that answers no window, and a window without a Window factory.
    for (DWORD window : {DWORD{0}, DWORD{77}}) {
        answer_ = [window](WORD, WORD, BYTE* record, WORD) -> WORD {
            PutRecordDword(record + 2, window);
            return 0;
        };
        ContentObject* o = new ContentObject;
        o->AddRef();
        EXPECT_EQ(o->OpenWindowByRequest(103), nullptr);
        EXPECT_EQ(o->GetPendingError(), window ? kErrAutoCannotCreate : kErrAutoException);
        o->Release();
    }
}

TEST_F(ContentBase, RetiresWhenItsDocumentCloses) {
    // The target lies in document 7, so the closing of document 8 must neither retire the object
    // nor send anything.
    object_->DocumentClosing(8);  // another document
    EXPECT_EQ(object_->GetStateFlags() & kObjectDocumentClosed, 0);
    EXPECT_TRUE(sent_.empty());
    object_->DocumentClosing(7);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].code, 760);
    EXPECT_NE(object_->GetStateFlags() & kObjectDocumentClosed, 0);
    // Once retired, the object hands out neither its document nor a target store, and GetDocument
    // leaves an error for the caller.
    EXPECT_EQ(object_->GetDocument(0), nullptr);
    EXPECT_EQ(object_->GetPendingError(), kErrAutoException);
    EXPECT_EQ(object_->GetTargetStore(0), nullptr);
}

TEST_F(ContentBase, RetiresByTheTargetItSetWhenTheSessionForgotIt) {
    // The object is given a target of its own in document 9, which differs from the 7 the host
    // names, so a match on 9 can come only from what SetTarget stored.
    TargetRecord t;
    t.target.document = 9;
    t.target.kind = 3;
    t.target.index = 1;
    ASSERT_EQ(object_->SetTarget(t), 0);
    targetDocument_ = 0;  // the road cleared the session's target first
    object_->DocumentClosing(9);
    EXPECT_NE(object_->GetStateFlags() & kObjectDocumentClosed, 0);
}

TEST_F(ContentBase, DropNeedsAnObjectWithData) {
    // Two ways to have no data: no source at all, and a source that exists but cannot supply a
    // data object. Both give the same error.
    object_->DropObject(nullptr, 1, 1);
    EXPECT_EQ(object_->GetPendingError(), kErrAutoBadSource);
    ContentObject* o = new ContentObject;
    o->AddRef();
    o->DropObject(object_, 1, 1);  // its data object cannot be made
    EXPECT_EQ(o->GetPendingError(), kErrAutoBadSource);
    o->Release();
}

TEST_F(ContentBase, InsertTakesExactlyOneOfClassAndFile) {
    struct Case {
        const OLECHAR* classId;
        const OLECHAR* file;
        SHORT flags;
        WORD error;
        // The mode expected at byte 548. The source adds its own bit to the caller's flags: a
        // class adds 0x02, so 0x10 becomes 0x12, and a file adds 0x04, so 0x18 becomes 0x1C.
        DWORD mode;
    } cases[] = {
        {nullptr, nullptr, 0, kErrAutoBadParameter, 0},
        {u"{00021A20-0000-0000-C000-000000000046}", u"C:\\a.txt", 0, kErrAutoBadParameter, 0},
        {u"not a class", nullptr, 0, kErrAutoBadParameter, 0},
        {u"{00021A20-0000-0000-C000-000000000046}", nullptr, 0x1010, kErrAutoBadParameter, 0},
        {u"{00021A20-0000-0000-C000-000000000046}", nullptr, 0x10, 0, 0x12},
        {nullptr, u"C:\\a.txt", 0x18, 0, 0x1C},
    };
    for (const Case& c : cases) {
        sent_.clear();
        ContentObject* o = new ContentObject;
        o->AddRef();
        o->InsertContent(c.classId, c.file, c.flags);
        EXPECT_EQ(o->GetPendingError(), c.error);
        // Both sources, neither source, a malformed class or an unaccepted flag must be caught
        // before the request is sent.
        ASSERT_EQ(sent_.size(), c.error ? 0u : 1u);
        if (!c.error) {
            EXPECT_EQ(sent_[0].code, 423);
            ASSERT_EQ(sent_[0].record.size(), 562u);
            EXPECT_EQ(RecordDword(sent_[0].record.data() + 548), c.mode);
        }
        o->Release();
    }
}

}  // namespace
