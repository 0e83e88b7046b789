// The Shape object through IDispatch: the records its members send (golden
// bytes from a fake host, checked by the commands' own record checks where
// they have one), the factory's reuse of a live object, and the sheet
// members' reads of a real cell store (user rows of a shape and of its
// master, cell counts, unique ids).
#include "automation/shapes/shape_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/road/request_context.h"
#include "automation/base/member_results.h"
#include "automation/tests/fake_object_host.h"
#include "automation/tests/kept_block_types.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "document/document_table.h"
#include "document/documents/document_block_types.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "geometry/shapes/vertex_list.h"
#include "model/commands/cell_row_commands.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_info.h"
#include "model/tests/shape_fixture.h"
#include "platform/com/hresult.h"
#include "platform/oleaut/safearray.h"
#include "sheet/section_map.h"
#include "textedit/text_edit_commands.h"

namespace {

// Both numbers travel unchanged into the select record, where the factory test reads them back at
// 6 and 12.
constexpr DWORD kDocument = 7;
constexpr WORD kPage = 1;

// Only the type is set here. The caller must fill the matching member before the value is used,
// because VariantClear goes by the type and would free whatever a BSTR or array member holds.
VARIANT Arg(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
VARIANT I2(SHORT s) {
    VARIANT v = Arg(VT_I2);
    v.iVal = s;
    return v;
}
VARIANT R8(double d) {
    VARIANT v = Arg(VT_R8);
    v.dblVal = d;
    return v;
}
// The string belongs to the VARIANT; Call frees it when it clears its arguments, so a value made
// here serves for one call.
VARIANT Text(const std::string& s) {
    VARIANT v = Arg(VT_BSTR);
    v.bstrVal = AnsiToBstr(s.c_str());
    return v;
}

// Invokes a member by name with its arguments in their declared order; the
// exception's code (the error + 1000, 0 for none).
WORD Call(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    // The characters are widened one by one, closing zero included, which is right for the plain
    // ASCII names of the members.
    std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
    LPOLESTR names[] = {wide.data()};
    DISPID id = -1;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
    // IDispatch takes its arguments last first: DrawLine with 1, 2, 3, 4 goes out as 4, 3, 2, 1.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must name its new value with DISPID_PROPERTYPUT. That name belongs to the
    // first entry of the reversed list, so the value has to be the last of args.
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    // The structure starts zeroed, so a call that raises nothing gives code 0, and the two
    // SysFreeString calls below get null pointers, which they accept.
    EXCEPINFO e{};
    VariantInit(result);
    d->Invoke(id, GUID_NULL, 0, flags, &params, result, &e, nullptr);
    // The reversed list holds plain copies of the same VARIANTs. Clearing both lists would free
    // each string or array twice, so just this one is cleared.
    for (VARIANT& v : args) VariantClear(&v);
    SysFreeString(e.bstrSource);
    SysFreeString(e.bstrDescription);
    return e.wCode;
}
// With out given, the result passes to the caller, who must clear it if it holds a string or an
// object; without it, the result is cleared here.
WORD Get(IDispatch* d, const char* name, std::vector<VARIANT> args = {}, VARIANT* out = nullptr) {
    VARIANT r;
    const WORD code = Call(d, name, DISPATCH_PROPERTYGET, std::move(args), &r);
    if (out) *out = r;
    else VariantClear(&r);
    return code;
}
WORD Put(IDispatch* d, const char* name, std::vector<VARIANT> args) {
    VARIANT r;
    const WORD code = Call(d, name, DISPATCH_PROPERTYPUT, std::move(args), &r);
    VariantClear(&r);
    return code;
}
// A null string, an empty one and a value of another type all come back as empty text. A test that
// cares about the difference has to look at vt and bstrVal itself.
std::string BstrText(const VARIANT& v) {
    std::string s;
    if (v.vt == VT_BSTR && v.bstrVal)
        for (const OLECHAR* c = v.bstrVal; *c; ++c) s += static_cast<char>(*c);
    return s;
}

ObjectReference ShapeReference(WORD shapeId) {
    ObjectReference r;
    r.document = kDocument;
    r.kind = kContainerPage;
    r.index = kPage;
    r.shapeId = shapeId;
    return r;
}

// The caller owns the reference and releases it. The factory returns the bare error, without the
// 1000 that Invoke adds to the exception's code.
IDispatch* MakeShape(WORD shapeId) {
    IDispatch* d = nullptr;
    EXPECT_EQ(CreateShapeObject(ShapeReference(shapeId), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
    return d;
}

// A Cell whose Result is the value of its column in the table.
double g_ends[4] = {};
// The shape under test makes and releases these cells itself, so the test never holds one. That is
// why the units asked for and the error to raise are static, shared by all cells, and must be
// reset by the test that uses them.
struct FakeCell final : IDispatch {
    explicit FakeCell(WORD column) : column(column) {}
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        if (--refs) return refs;
        delete this;
        return 0;
    }
    HRESULT GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Any name gets the id 7 and Invoke ignores the id, so the cell answers the same whichever
    // member it is asked for.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override { return ids[0] = 7, S_OK; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT*) override {
        // The first argument is noted before the failure check, so a failing read is recorded too;
        // -1 stands for a call without arguments.
        units.push_back(params->cArgs ? params->rgvarg[0].iVal : -1);
        if (failing) {
            // The code is raised as the real objects raise it, the error plus 1000: 1206 goes out
            // as 2206, and the test expects the same 2206 from SetCenter.
            info->wCode = static_cast<WORD>(failing + 1000);
            return DISP_E_EXCEPTION;
        }
        result->vt = VT_R8;
        result->dblVal = g_ends[column];
        return S_OK;
    }
    WORD column;
    ULONG refs = 1;
    static inline std::vector<int> units;
    static inline WORD failing = 0;  // the error every Result raises, 0 none
};
// The four ends are asked for in section 1, row 4. The column is used as an index into g_ends, so
// it must lie between 0 and 3. The new cell's count of 1 is the caller's reference.
WORD MakeFakeCell(const ObjectReference&, WORD section, WORD row, WORD column, REFIID, IUnknown*, void** out) {
    EXPECT_EQ(section, 1);
    EXPECT_EQ(row, 4);
    *out = static_cast<IDispatch*>(new FakeCell(column));
    return 0;
}

// The program's string pool, in which the commands hand texts to the members.
class ProgramPool {
public:
    void Start() {
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {21, 56, 4, kKindContainer, 0, nullptr, nullptr},  // the root
            {kStringPoolType, 0, 0, kKindContainer, 1, nullptr, nullptr},
            {kStringType, 0, 1, 9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 10), 0);
        // The root has to exist and be set as the application's store root before a test makes a
        // string, since AppStoreOwner is the owner under which the strings are made and opened.
        ASSERT_EQ(CreateBlock(nullptr, &root_, 21, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(root_);
    }
    // The order runs backwards from Start: the pool goes while its root is still there, the root
    // is withdrawn before it is released, and the store stops last. root_ is null if Start stopped
    // at an assertion.
    void Stop() {
        if (root_) DeleteStringPool(root_);
        SetApplicationStoreRoot(nullptr);
        if (root_) ReleaseBlock(&root_, nullptr, 0);
        StopObjectStore();
    }

private:
    BlockRef* root_ = nullptr;
};

// The record as the request road hands it to a command: its size written.
std::vector<BYTE> AsRoadHandsIt(std::vector<BYTE> bytes) {
    // The first word takes the whole length, so a record of 41 bytes starts with 41. The argument
    // is a copy, and the recorded bytes stay as the member sent them.
    PutRecordWord(bytes.data(), static_cast<WORD>(bytes.size()));
    return bytes;
}

// No request here reaches a real command. A test sets answer_ to play the host, then looks at
// records_ to see what the member sent and in which order.
class ShapeRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // The types kept here come back in the last step of TearDown, because the pool registers a
        // table of its own in between.
        types_.Keep();
        pool_.Start();
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        // The factories are shared by the whole program, and some tests put in their own MakeCell.
        // They are emptied before and after each test so that a fake does not reach the next one.
        ClearModelObjectFactories();
        InstallShapeObjectFactories();
        records_.clear();
        // The answer is set after the session has started, so requests sent by the start itself
        // are not recorded. It holds this fixture's pointer and must not be called once the
        // fixture is gone.
        fake_host::g_host.answer = [this](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
            // The record is copied before answer_ may write into it, so records_ shows what was
            // sent and not what was answered.
            records_.push_back({code, kind, std::vector<BYTE>(record, record + size)});
            return answer_ ? answer_(code, kind, record, size) : 0;
        };
    }
    void TearDown() override {
        ClearModelObjectFactories();
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
        fake_host::ResetHost();
        pool_.Stop();
        types_.Restore();
    }
    struct Sent {
        WORD code, kind;
        std::vector<BYTE> bytes;
    };
    // The records of a request code as sent, in order.
    std::vector<Sent> SentOf(WORD code) const {
        std::vector<Sent> out;
        for (const Sent& s : records_)
            if (s.code == code) out.push_back(s);
        return out;
    }
    KeptBlockTypes types_;
    ProgramPool pool_;
    std::vector<Sent> records_;
    std::function<WORD(WORD, WORD, BYTE*, WORD)> answer_;
};

TEST_F(ShapeRequests, TheFactoryGivesTheLiveObjectOfTheSameShapeAndSelectsItsShape) {
    IDispatch* a = MakeShape(5);
    IDispatch* b = MakeShape(5);
    IDispatch* other = MakeShape(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // Construction selected the shape alone in the object's own session.
    const std::vector<Sent> selects = SentOf(kReqSelectShape);
    // Three objects were asked for but two selects were sent: the second request for shape 5 found
    // the live object and sent nothing.
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_EQ(RecordDword(selects[0].bytes.data() + 6), kDocument);
    EXPECT_EQ(RecordWord(selects[0].bytes.data() + 10), kContainerPage);
    EXPECT_EQ(RecordWord(selects[0].bytes.data() + 12), kPage);
    EXPECT_EQ(RecordWord(selects[0].bytes.data() + 16), 5);
    // The words at 18 and 20 are the clear and the action, 1 and 2, the pair that selects a shape
    // after dropping what was selected before.
    EXPECT_EQ(RecordWord(selects[0].bytes.data() + 18), 1);
    EXPECT_EQ(RecordWord(selects[0].bytes.data() + 20), 2);
    VARIANT type;
    EXPECT_EQ(Get(a, "ObjectType", {}, &type), 0);
    EXPECT_EQ(type.iVal, 17);
    a->Release();
    b->Release();
    other->Release();
    // A shape that cannot be selected gives no object.
    answer_ = [](WORD code, WORD, BYTE*, WORD) -> WORD { return code == kReqSelectShape ? 3148 : 0; };
    IDispatch* none = nullptr;
    // The host's 3148 does not reach the caller; the factory turns it into 1212 and leaves the out
    // pointer null.
    EXPECT_EQ(CreateShapeObject(ShapeReference(9), IID_IDispatch, nullptr, reinterpret_cast<void**>(&none)), 1212);
    EXPECT_EQ(none, nullptr);
}

// The special-properties record as the command reads it: name "Box", Data1
// to Help as strings of the program's pool (Data2 empty, Help none).
struct SpecialRecord {
    // The record carries ids and not texts, so the program's pool must be running when one is
    // built.
    ShapeInfo info;
    SpecialRecord() {
        InitShapeInfo(&info);
        std::strcpy(info.name, "Box");
        const char* texts[] = {"one", "", "three", nullptr};
        for (int i = 0; i < 4; ++i) {
            // A null entry keeps what InitShapeInfo put there, which is how Help differs from
            // Data2: Data2 has a string of length 0, Help has no string.
            if (!texts[i]) continue;
            BlockRef* b = nullptr;
            NewStringBlock(&b, AppStoreOwner(), texts[i], static_cast<DWORD>(std::strlen(texts[i])));
            info.texts[i].id = GetBlockId(b);
            // The block is let go but the string has to stay in the pool, since the member opens
            // it later by the id in the record.
            ReleaseStringBlock(&b, false);
        }
    }
};
std::string PoolText(WORD id) {
    BlockRef* b = nullptr;
    const char* t = id == kNoInfoString ? nullptr : OpenStringBlock(&b, AppStoreOwner(), id);
    std::string s = t ? t : "<none>";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

TEST_F(ShapeRequests, SpecialFieldsReadAsTextsAndEmptyOnesAsZeroLengthStrings) {
    answer_ = [](WORD code, WORD, BYTE* record, WORD size) -> WORD {
        if (code == kReqSpecialProperties) {
            EXPECT_EQ(size, kShapeInfoSize);
            SpecialRecord r;
            std::memcpy(record, &r.info, sizeof r.info);
        }
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    struct Case {
        const char* member;
        const char* text;
    } cases[] = {{"Data1", "one"}, {"Data2", ""}, {"Data3", "three"}, {"Help", ""}};
    for (const Case& c : cases) {
        VARIANT v;
        EXPECT_EQ(Get(shape, c.member, {}, &v), 0) << c.member;
        ASSERT_EQ(v.vt, VT_BSTR);
        // An empty stored string and a missing one must both arrive as a string of length 0;
        // BstrText alone would hide a null pointer.
        ASSERT_NE(v.bstrVal, nullptr) << c.member;  // never a null string
        EXPECT_EQ(BstrText(v), c.text);
        VariantClear(&v);
    }
    shape->Release();
}

TEST_F(ShapeRequests, Data1PutSendsTheWholeRecordBackWithOnlyData1Changed) {
    std::vector<BYTE> written;
    answer_ = [&](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
        if (code != kReqSpecialProperties) return 0;
        // A put is a read followed by a run of the same request: the read fills the record, and
        // the run must bring it back with one entry changed.
        if (kind == kKindRead) {
            SpecialRecord r;
            std::memcpy(record, &r.info, sizeof r.info);
        } else {
            written.assign(record, record + size);
            EXPECT_EQ(kind, kKindRun);
            // The command's own check: the text of the changed entry.
            ShapeInfo info;
            std::memcpy(&info, record, sizeof info);
            // The text is looked up while the request is running, because the record holds just
            // its id and the string need not outlive the call.
            EXPECT_EQ(PoolText(info.texts[0].id), "new data");
        }
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    EXPECT_EQ(Put(shape, "Data1", {Text("new data")}), 0);
    ASSERT_EQ(written.size(), size_t{kShapeInfoSize});
    ShapeInfo info;
    std::memcpy(&info, written.data(), sizeof info);
    EXPECT_EQ(info.texts[0].flags & kShapeInfoChanged, kShapeInfoChanged);
    for (int i = 1; i < kShapeInfoTextCount; ++i) EXPECT_EQ(info.texts[i].flags & kShapeInfoChanged, 0) << i;
    EXPECT_EQ(info.nameFlags & kShapeInfoChanged, 0);
    EXPECT_STREQ(info.name, "Box");
    // The same bits are checked by their byte offsets too, so a shift in the layout of ShapeInfo
    // shows here even if both sides use the shifted structure.
    EXPECT_EQ(written[135] & 0x02, 0);  // the name's changed bit
    EXPECT_EQ(written[169] & 0x02, 0x02);  // Data1's changed bit
    shape->Release();
}

TEST_F(ShapeRequests, NamesOf31BytesAreSetAndOf32Refused) {
    std::vector<std::string> names;
    answer_ = [&](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        // The name starts at 136, right after its flag byte at 135. Its reading as a closed string
        // relies on the zero that the member must write after 31 characters.
        if (code == kReqSpecialProperties && kind == kKindRun) names.push_back(reinterpret_cast<char*>(record) + 136);
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    EXPECT_EQ(Put(shape, "Name", {Text(std::string(31, 'n'))}), 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], std::string(31, 'n'));
    EXPECT_EQ(Put(shape, "Name", {Text(std::string(32, 'n'))}), 1000 + kErrAutoTextTooLong);
    EXPECT_EQ(names.size(), 1u);  // nothing sent
    // Shape text: 1023 bytes fit the request, 1024 are refused.
    EXPECT_EQ(Put(shape, "Text", {Text(std::string(1024, 't'))}), 1000 + kErrAutoTextTooLong);
    EXPECT_TRUE(SentOf(kReqSetText).empty());
    EXPECT_EQ(Put(shape, "Text", {Text(std::string(1023, 't'))}), 0);
    const std::vector<Sent> text = SentOf(kReqSetText);
    ASSERT_EQ(text.size(), 1u);
    const std::vector<BYTE> handed = AsRoadHandsIt(text[0].bytes);
    // The command's own check needs the length in the first word, which is why it gets the copy
    // from AsRoadHandsIt and not the bytes as recorded.
    EXPECT_EQ(CheckTextWalkRecord(handed.data(), handed.size()), 0);
    EXPECT_EQ(RecordWord(text[0].bytes.data() + 16), 1023);
    EXPECT_EQ(RecordDword(text[0].bytes.data() + 4), 1u);
    shape->Release();
}

TEST_F(ShapeRequests, LayersCountFromOneAndAnIndexOutsideIsRefused) {
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqLayer) {
            BlockRef* b = nullptr;
            // Twelve characters with two semicolons side by side. LayerCount answers 2, so the
            // adjoining separators add no empty layer, and 3 is already outside.
            NewStringBlock(&b, AppStoreOwner(), "Walls;;Doors", 12);
            PutRecordWord(record + 2, GetBlockId(b));
            ReleaseStringBlock(&b, false);
        }
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    VARIANT count;
    EXPECT_EQ(Get(shape, "LayerCount", {}, &count), 0);
    EXPECT_EQ(count.iVal, 2);
    EXPECT_EQ(Get(shape, "Layer", {I2(0)}), 1000 + kErrAutoBadParameter);
    EXPECT_EQ(Get(shape, "Layer", {I2(-1)}), 1000 + kErrAutoBadParameter);
    EXPECT_EQ(Get(shape, "Layer", {I2(3)}), 1000 + kErrAutoBadParameter);
    shape->Release();
}

TEST_F(ShapeRequests, StylesAreAppliedByNameWithOrWithoutTheirFormatting) {
    IDispatch* shape = MakeShape(5);
    EXPECT_EQ(Put(shape, "LineStyle", {Text(std::string(31, 's'))}), 0);
    EXPECT_EQ(Put(shape, "TextStyleKeepFmt", {Text("Normal")}), 0);
    EXPECT_EQ(Put(shape, "Style", {Text(std::string(32, 's'))}), 1000 + kErrAutoTextTooLong);
    const std::vector<Sent> sent = SentOf(kReqSetStyle);
    ASSERT_EQ(sent.size(), 2u);
    // The refused name of 32 characters sent nothing, so two records remain. Each has 41 bytes:
    // the style bits at 2, the name in the 32 bytes from 8, and the formatting byte at 40.
    for (const Sent& s : sent) {
        EXPECT_EQ(s.kind, kKindRun);
        EXPECT_EQ(s.bytes.size(), 41u);
        EXPECT_EQ(s.bytes[6], 0);
        EXPECT_EQ(s.bytes[7], 2);
    }
    EXPECT_EQ(RecordDword(sent[0].bytes.data() + 2), 0x1000000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].bytes.data() + 8)), std::string(31, 's'));
    EXPECT_EQ(sent[0].bytes[40], 1);  // the style's formatting replaces the shape's own
    EXPECT_EQ(RecordDword(sent[1].bytes.data() + 2), 0x4000000u);
    EXPECT_EQ(sent[1].bytes[40], 0);  // kept
    shape->Release();
}

TEST_F(ShapeRequests, DrawLineOnAShapeThatIsNoGroupDrawsNothing) {
    // The answer below holds this variable by reference, so changing it later turns the same shape
    // into a group without a new answer.
    WORD type = kShapeTypeShape;
    answer_ = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqShapeInfo) PutRecordWord(record + kShapeInfoType, type);
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    VARIANT made;
    EXPECT_EQ(Call(shape, "DrawLine", DISPATCH_METHOD, {R8(1), R8(2), R8(3), R8(4)}, &made), 1000 + kErrAutoBadTarget);
    // The refusal must come before the aim at 750 as well, or the session would be left pointing
    // into a shape that is no group.
    EXPECT_TRUE(SentOf(303).empty());
    EXPECT_TRUE(SentOf(750).empty());
    // A group is aimed at, drawn into, and selected again afterwards.
    type = kShapeTypeGroup;
    // The records of the creation and of the refused call are dropped, so that the first entry
    // left is the aim.
    records_.clear();
    EXPECT_EQ(Call(shape, "DrawLine", DISPATCH_METHOD, {R8(1), R8(2), R8(3), R8(4)}, &made), 0);
    VariantClear(&made);
    // Reads of the shape's type may fall anywhere between the steps, so they are left out before
    // the order is checked.
    std::vector<WORD> order;
    for (const Sent& s : records_)
        if (s.code != kReqShapeInfo) order.push_back(s.code);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), 750);  // aimed
    EXPECT_NE(std::find(order.begin(), order.end(), 303), order.end());
    EXPECT_EQ(order.back(), kReqSelectShape);  // selected again
    const Sent aim = SentOf(750).front();
    // The word at 26 of the aim is the id of the group that is drawn into.
    EXPECT_EQ(RecordWord(aim.bytes.data() + 26), 5);
    // A point array reaches the group's polyline record whole.
    SAFEARRAY* points = SafeArrayCreateVector(VT_R8, 0, 5);
    ASSERT_NE(points, nullptr);
    for (LONG i = 0; i < 5; ++i) {
        double v = i + 1;
        // SafeArrayPutElement copies the value, so v may go at the end of each round.
        SafeArrayPutElement(points, &i, &v);
    }
    // The VARIANT takes over the array, and Call destroys it when it clears the arguments; it must
    // not be destroyed here a second time.
    VARIANT array = Arg(VT_ARRAY | VT_R8);
    array.parray = points;
    EXPECT_EQ(Call(shape, "DrawPolyline", DISPATCH_METHOD, {array, I2(0)}, &made), 0);
    VariantClear(&made);
    const std::vector<Sent> lines = SentOf(241);
    ASSERT_EQ(lines.size(), 1u);
    // Five values of 8 bytes follow a head of 18, which makes 58 bytes. The last one lies at 18 +
    // 4 * 8 = 50 and must still be 5, so an odd number of values is not cut short.
    ASSERT_EQ(lines[0].bytes.size(), 8u * 5 + 18);
    EXPECT_EQ(RecordWord(lines[0].bytes.data() + 16), 2);
    double last = 0;
    std::memcpy(&last, lines[0].bytes.data() + 18 + 4 * 8, sizeof last);
    EXPECT_EQ(last, 5);
    shape->Release();
}

TEST_F(ShapeRequests, SetCenterOfALineMovesBothEndsByTheSameDelta) {
    ModelFactories().MakeCell = &MakeFakeCell;
    FakeCell::units.clear();
    const double ends[4] = {1, 1, 3, 5};  // midpoint (2, 3)
    std::memcpy(g_ends, ends, sizeof ends);
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqShapeInfo) PutRecordWord(record + kShapeInfoType, kShapeTypeShape);
        if (code == kReqBehavior) PutRecordDword(record + 8, 1);  // one-dimensional
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    VARIANT r;
    EXPECT_EQ(Call(shape, "SetCenter", DISPATCH_METHOD, {R8(10), R8(20)}, &r), 0);
    const std::vector<Sent> moves = SentOf(304);
    ASSERT_EQ(moves.size(), 1u);
    const std::vector<BYTE> m = AsRoadHandsIt(moves[0].bytes);
    EXPECT_TRUE(IsOneDMoveSizeRecordSound(m.data(), m.size()));
    EXPECT_EQ(RecordWord(m.data() + 2), 5);
    EXPECT_EQ(m[4], 6);  // both ends
    // The centre goes from (2, 3) to (10, 20), a delta of (8, 17). The begin (1, 1) becomes (9,
    // 18) and the end (3, 5) becomes (11, 22), so the line's length and direction stay as they
    // were.
    const double want[4] = {9, 18, 11, 22};
    // The four values lie 28 bytes apart, from 14 to 98; they are copied out because these offsets
    // are not aligned for a double.
    const size_t at[4] = {14, 42, 70, 98};
    for (int i = 0; i < 4; ++i) {
        double v;
        std::memcpy(&v, m.data() + at[i], sizeof v);
        EXPECT_DOUBLE_EQ(v, want[i]) << i;
    }
    // Each of the four ends was read once, and each time with 32 as the argument.
    EXPECT_EQ(FakeCell::units, (std::vector<int>{32, 32, 32, 32}));
    // A Cell that cannot give its result stops the move with its error.
    FakeCell::failing = 1206;
    EXPECT_EQ(Call(shape, "SetCenter", DISPATCH_METHOD, {R8(10), R8(20)}, &r), 1000 + 1206);
    // The error is static and would otherwise hold for the later calls and the tests that follow.
    FakeCell::failing = 0;
    EXPECT_EQ(SentOf(304).size(), 1u);
    // A box moves its pin; SetBegin of a box is refused.
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqShapeInfo) PutRecordWord(record + kShapeInfoType, kShapeTypeShape);
        return 0;
    };
    EXPECT_EQ(Call(shape, "SetCenter", DISPATCH_METHOD, {R8(10), R8(20)}, &r), 0);
    const std::vector<Sent> pins = SentOf(305);
    ASSERT_EQ(pins.size(), 1u);
    const std::vector<BYTE> pin0 = AsRoadHandsIt(pins[0].bytes);
    EXPECT_TRUE(IsBoxMoveSizeRecordSound(pin0.data(), pin0.size()));
    double pin[2];
    std::memcpy(pin, pins[0].bytes.data() + 22, 8);
    // The pin's x lies at 22 and its y at 50, again 28 bytes apart. The pin is set to the point
    // itself, with no delta.
    std::memcpy(pin + 1, pins[0].bytes.data() + 50, 8);
    EXPECT_DOUBLE_EQ(pin[0], 10);
    EXPECT_DOUBLE_EQ(pin[1], 20);
    EXPECT_EQ(Call(shape, "SetBegin", DISPATCH_METHOD, {R8(1), R8(2)}, &r), 1000 + kErrAutoBadTarget);
    // A box has no begin to move; the refusal comes before the request for an end is sent.
    EXPECT_TRUE(SentOf(307).empty());
    // A guide moves through the guide command's record.
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqShapeInfo) PutRecordWord(record + kShapeInfoType, kShapeTypeGuide);
        return 0;
    };
    EXPECT_EQ(Call(shape, "SetCenter", DISPATCH_METHOD, {R8(10), R8(20)}, &r), 0);
    const std::vector<Sent> guides = SentOf(306);
    ASSERT_EQ(guides.size(), 1u);
    const std::vector<BYTE> guide = AsRoadHandsIt(guides[0].bytes);
    EXPECT_TRUE(IsMoveGuideParamsSound(guide.data(), guide.size()));
    EXPECT_EQ(RecordWord(guide.data() + 2), 5);
    shape->Release();
}

TEST_F(ShapeRequests, AShapeOfAClosedDocumentIsRetiredAndNotHandedOutAgain) {
    answer_ = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 750 && kind == kKindRead) PutRecordDword(record + 16, kDocument);
        return 0;
    };
    IDispatch* shape = MakeShape(5);
    ObjectLinkInterface* link = nullptr;
    // The link interface leads from the IDispatch pointer to the C++ object. The pointer it gives
    // is used after the link is released, which works because shape still holds a reference.
    ASSERT_EQ(shape->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link)), S_OK);
    auto* object = static_cast<ShapeObject*>(link->GetObject());
    link->Release();
    object->DocumentClosing(kDocument);
    const ObjectReference reset = object->Reference();
    // The fields are copied out first, since EXPECT_EQ would otherwise bind references to fields
    // of the record.
    const DWORD document = reset.document;
    const WORD shapeId = reset.shapeId;
    EXPECT_EQ(document, 0u);
    EXPECT_EQ(shapeId, 0xFFFF);
    // The caller's pointer outlives the document and can still be called; the member then raises
    // an error instead of reaching for the closed document.
    EXPECT_EQ(Get(shape, "Document"), 1000 + kErrAutoException);
    // The retired object is released only at the end. While it lives its address cannot be used
    // again, so a different pointer proves that a new object was made.
    IDispatch* again = MakeShape(5);
    EXPECT_NE(again, shape);
    again->Release();
    shape->Release();
}

// ---- The sheet members on a real cell store ----

DWORD g_context = 0;

// The master and the page belong to one document: their row names are its
// names (the test's master store is not under the document's root).
DocumentRecord* DocumentOfBoth(BlockRef* object) {
    // The master store is recognised by comparing roots, and a null object goes on to the ordinary
    // lookup.
    if (object && object->root == recalc_test::g_world->masterList->root) return model_test::g_later->docs[0];
    return DocumentNameServices()->DocumentOfObject(object);
}
NameDocumentServices BothNames() {
    // The standard table is copied and one entry replaced, so the other services work as before.
    NameDocumentServices s = *DocumentNameServices();
    s.DocumentOfObject = DocumentOfBoth;
    return s;
}
// Whatever session is asked about, the status is 0 and the context is g_context. The variable is
// read at the time of the call, so SetUp can give each test a new context.
const AutomationHostServices kHost = {[](WORD, WORD* status) -> WORD { return *status = 0, 0; },
                                      [](WORD) -> DWORD { return g_context; }};

// Two sources answer here: reads of sheets go to the real store that the context targets, while
// requests still go to the fake host and change nothing in that store unless a test does so.
class ShapeSheet : public model_test::ShapeTest {
protected:
    void SetUp() override {
        types_.Keep();
        ShapeTest::SetUp();
        // The blocks of unique ids, as the documents register them.
        static const TypeDescriptor kGuid[] = {{kObjectGuidType, 16, 1, kKindArray, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kGuid, 1), 0);
        // The table's address is registered and used after SetUp has returned, so it must be
        // static.
        static const NameDocumentServices kBothNames = BothNames();
        RegisterNameDocumentServices(&kBothNames);
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        ClearModelObjectFactories();
        InstallShapeObjectFactories();
        // Every object's session targets the page store.
        g_context = MakeRequestContext(90);
        // Without a target the context would name no store, and the sheet members could not find
        // the shape's rows.
        FindRequestContext(g_context)->target.object = HandleOfObject(store);
        RegisterAutomationHostServices(&kHost);
    }
    void TearDown() override {
        RegisterAutomationHostServices(nullptr);
        // The target is taken out before the context is released, and the store itself is left to
        // ShapeTest::TearDown.
        FindRequestContext(g_context)->target.object = 0;
        ReleaseRequestContext(g_context);
        ClearModelObjectFactories();
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
        ShapeTest::TearDown();
        types_.Restore();
    }
    KeptBlockTypes types_;
    void AddUserRow(BlockRef* in, WORD sheet, const char* name) {
        SheetCursor c;
        InitSheetCursor(&c, in, 0);
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        // The row goes after those already there: a second call gives the row at position 1.
        ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, 0xFFFF, name, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    // The member must succeed either way, so false means that the thing is not there and not that
    // the call failed.
    bool Exists(IDispatch* d, const char* member, std::vector<VARIANT> args) {
        VARIANT v;
        EXPECT_EQ(Get(d, member, std::move(args), &v), 0) << member;
        return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    }
};

TEST_F(ShapeSheet, RowsExistByPositionLocallyOrThroughTheMaster) {
    const WORD own = NewSheet(store);
    AddUserRow(store, own, "Second");  // stored ids need not start at 0
    AddUserRow(store, own, "Third");
    // A Char row that only the master has.
    const WORD masterShape = NewSheet(master);
    AddRowTo(master, masterShape, kSectionChar, 0);
    const WORD instance = Instance(masterShape);
    MakeRoot(instance, {{masterShape, instance}});
    // This guards the meaning of the test: if the instance had the row itself, the lookups below
    // would succeed without the master.
    ASSERT_FALSE(HasOwnRow(store, instance, kSectionChar, 0));
    IDispatch* shape = MakeShape(own);
    IDispatch* copy = MakeShape(instance);
    // User rows are numbered by their position in the section's name list.
    EXPECT_TRUE(Exists(shape, "RowExists", {I2(242), I2(0), I2(0)}));
    EXPECT_TRUE(Exists(shape, "RowExists", {I2(242), I2(1), I2(1)}));
    EXPECT_FALSE(Exists(shape, "RowExists", {I2(242), I2(2), I2(0)}));
    EXPECT_TRUE(Exists(shape, "SectionExists", {I2(242), I2(1)}));
    // The last argument decides where to look: with 0 the master's row counts too, with 1 just the
    // sheet's own rows do.
    EXPECT_TRUE(Exists(copy, "RowExists", {I2(kSectionChar), I2(0), I2(0)}));
    EXPECT_FALSE(Exists(copy, "RowExists", {I2(kSectionChar), I2(0), I2(1)}));
    EXPECT_TRUE(Exists(copy, "SectionExists", {I2(kSectionChar), I2(0)}));
    EXPECT_FALSE(Exists(copy, "SectionExists", {I2(kSectionChar), I2(1)}));
    // A row has as many cells as its type: the count itself is past the end.
    const SHORT userCells = static_cast<SHORT>(GetRowCellCount(180));
    ASSERT_GT(userCells, 0);
    // Cells count from 0, so the last one is the count less one, and the count itself is the first
    // that does not exist.
    EXPECT_TRUE(Exists(shape, "CellsSRCExists", {I2(242), I2(0), I2(userCells - 1), I2(1)}));
    EXPECT_FALSE(Exists(shape, "CellsSRCExists", {I2(242), I2(0), I2(userCells), I2(1)}));
    SheetCursor c;
    InitSheetCursor(&c, master, 0);
    // The row's type is read from the master, because the instance has no such row to ask.
    ASSERT_EQ(SeekSheetCell(&c, masterShape, kSectionChar, 0, kNoCell), 0);
    const SHORT charCells = static_cast<SHORT>(GetRowCellCount(c.rowType));
    ReleaseSheetCursor(&c);
    ASSERT_GT(charCells, 0);
    EXPECT_TRUE(Exists(copy, "CellsSRCExists", {I2(kSectionChar), I2(0), I2(charCells - 1), I2(0)}));
    EXPECT_FALSE(Exists(copy, "CellsSRCExists", {I2(kSectionChar), I2(0), I2(charCells), I2(0)}));
    // Rows count where the section is found.
    VARIANT rows;
    // RowCount has no argument for local rows: the master's single Char row is counted for the
    // instance, and a section found nowhere gives 0 without an error.
    EXPECT_EQ(Get(copy, "RowCount", {I2(kSectionChar)}, &rows), 0);
    EXPECT_EQ(rows.iVal, 1);
    EXPECT_EQ(Get(copy, "RowCount", {I2(kSectionScratch)}, &rows), 0);
    EXPECT_EQ(rows.iVal, 0);
    shape->Release();
    copy->Release();
}

struct AskedCell {
    WORD sheet, section, row, column;
};
std::vector<AskedCell> g_cells;
WORD RecordCell(const ObjectReference& reference, WORD section, WORD row, WORD column, REFIID, IUnknown*,
                void** out) {
    // The cell asked for is noted and a null object returned with no error, since the test checks
    // which cell a name leads to and not the cell itself.
    g_cells.push_back({reference.shapeId, section, row, column});
    *out = nullptr;
    return 0;
}

TEST_F(ShapeSheet, CellsByNameOfThisSheetOnly) {
    ModelFactories().MakeCell = &RecordCell;
    g_cells.clear();
    // This sheet really exists in the store, so its name is refused for belonging to another shape
    // and not for being unknown.
    const WORD other = NewSheet(store);
    const WORD own = NewSheet(store);
    IDispatch* shape = MakeShape(own);
    EXPECT_EQ(Get(shape, "Cells", {Text("Width")}), 0);
    EXPECT_EQ(Get(shape, "Cells", {Text("Sheet." + std::to_string(own) + "!Height")}), 0);
    EXPECT_EQ(Get(shape, "Cells", {Text("Sheet." + std::to_string(other) + "!Width")}), 1000 + kErrAutoBadParameter);
    EXPECT_EQ(Get(shape, "Cells", {Text(std::string(32, 'W'))}), 1000 + kErrAutoTextTooLong);
    // Two of the four names were refused, and those must not have reached the factory.
    ASSERT_EQ(g_cells.size(), 2u);
    EXPECT_EQ(g_cells[0].sheet, own);
    EXPECT_EQ(g_cells[0].section, kSectionSingleRows);
    EXPECT_EQ(g_cells[0].row, kTransformRow);
    EXPECT_EQ(g_cells[0].column, kCellWidth);
    EXPECT_EQ(g_cells[1].column, kCellHeight);
    VARIANT name;
    // NameID gives the same form, the word Sheet, a dot and the id, that was accepted above as the
    // prefix of a cell's name.
    EXPECT_EQ(Get(shape, "NameID", {}, &name), 0);
    EXPECT_EQ(BstrText(name), "Sheet." + std::to_string(own));
    VariantClear(&name);
    shape->Release();
}

TEST_F(ShapeSheet, RowRequestsCarryStoredRowsAndAnswerPositions) {
    const WORD own = NewSheet(store);
    AddUserRow(store, own, "First");
    AddUserRow(store, own, "Second");
    // Stored ids and positions are different numbers: the callers use position 1, and the records
    // must carry this id.
    const long second = NameRowOfPosition(store, own, kSectionUser, 1);
    ASSERT_GE(second, 0);
    std::vector<std::vector<BYTE>> sent;
    fake_host::g_host.answer = [&](WORD code, WORD, BYTE* record, WORD size) -> WORD {
        // The copy is taken before the answer is written. The answer puts the same id into the
        // same place at 3, so a later copy would pass the check on the row even if the member had
        // sent something else.
        if (code == 322 || code == 354 || code == 323) sent.emplace_back(record, record + size);
        // The command reports the new row's stored id in the record, at 3 for 322 and at 43 for
        // 354, and the member must turn it back into the position, 1.
        if (code == 322) PutRecordWord(record + 3, static_cast<WORD>(second));  // the new row's stored id
        if (code == 354) PutRecordWord(record + 43, static_cast<WORD>(second));
        return 0;
    };
    IDispatch* shape = MakeShape(own);
    VARIANT row;
    EXPECT_EQ(Call(shape, "AddRow", DISPATCH_METHOD, {I2(242), I2(-2), I2(180)}, &row), 0);
    EXPECT_EQ(row.iVal, 1);  // the position of the row the command made
    EXPECT_EQ(Call(shape, "AddNamedRow", DISPATCH_METHOD, {I2(242), Text("Width2"), I2(180)}, &row), 0);
    EXPECT_EQ(row.iVal, 1);
    EXPECT_EQ(Call(shape, "AddNamedRow", DISPATCH_METHOD, {I2(242), Text(std::string(32, 'r')), I2(180)}, &row),
              1000 + kErrAutoTextTooLong);
    EXPECT_EQ(Call(shape, "DeleteRow", DISPATCH_METHOD, {I2(242), I2(1)}, &row), 0);
    // The name of 32 characters sent nothing, so the three records are AddRow, AddNamedRow and
    // DeleteRow, in that order.
    ASSERT_EQ(sent.size(), 3u);
    // 9 bytes: section, stored row (-2, the last, as its stored id), count, tag.
    const std::vector<BYTE> rows = AsRoadHandsIt(sent[0]);
    ASSERT_EQ(rows.size(), sizeof(RowRequest));
    EXPECT_EQ(rows[2], 242);
    EXPECT_EQ(RecordWord(rows.data() + 3), static_cast<WORD>(second));
    EXPECT_EQ(RecordWord(rows.data() + 5), 1);
    EXPECT_EQ(RecordWord(rows.data() + 7), 180);
    // 45 bytes: the name at 9, closed within its 32 bytes.
    const std::vector<BYTE> named = AsRoadHandsIt(sent[1]);
    // The row's id that the answer wrote at 43 takes the last two of these 45 bytes.
    ASSERT_EQ(named.size(), sizeof(NamedRowRequest));
    EXPECT_EQ(named[2], 242);
    EXPECT_EQ(RecordWord(named.data() + 7), 180);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.data() + 9)), "Width2");
    // A deletion is of one row, the one at the position given.
    const std::vector<BYTE> deleted = AsRoadHandsIt(sent[2]);
    EXPECT_EQ(deleted[2], 242);
    EXPECT_EQ(RecordWord(deleted.data() + 3), static_cast<WORD>(second));
    EXPECT_EQ(RecordWord(deleted.data() + 5), 1);
    shape->Release();
}

TEST_F(ShapeSheet, AreaAndLengthOfAPlainShapeFromItsGeometry) {
    const WORD box = NewSheet(store);
    // A box from (0, 0) to (2, 1): its area is 2 * 1 = 2 and its outline 2 * (2 + 1) = 6.
    AddRectangleGeometry(box, 0, 0, 2, 1);
    WORD type = kShapeTypeShape;
    fake_host::g_host.answer = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == kReqShapeInfo) PutRecordWord(record + kShapeInfoType, type);
        return 0;
    };
    IDispatch* shape = MakeShape(box);
    VARIANT v;
    EXPECT_EQ(Get(shape, "GeometryCount", {}, &v), 0);
    EXPECT_EQ(v.iVal, 1);
    EXPECT_EQ(Get(shape, "AreaIU", {}, &v), 0);
    // The sign is left out of the comparison, so the direction in which the outline runs does not
    // matter.
    EXPECT_NEAR(std::fabs(v.dblVal), 2, 1e-9);
    EXPECT_EQ(Get(shape, "LengthIU", {}, &v), 0);
    EXPECT_NEAR(v.dblVal, 6, 1e-9);
    // The export object of the box's geometry.
    EXPECT_EQ(Get(shape, "GeomExIf", {I2(1), R8(0.01)}, &v), 0);
    ASSERT_EQ(v.vt, VT_UNKNOWN);
    ASSERT_NE(v.punkVal, nullptr);
    IVertexList* list = nullptr;
    ASSERT_EQ(v.punkVal->QueryInterface(IID_IVertexList, reinterpret_cast<void**>(&list)), S_OK);
    // QueryInterface added a reference of its own; the one in the result is released by
    // VariantClear.
    list->Release();
    VariantClear(&v);
    type = kShapeTypeGroup;
    // A group's area is refused with an error, while a guide below gives a length of 0 without
    // one.
    EXPECT_EQ(Get(shape, "AreaIU", {}, &v), 1000 + kErrAutoBadSource);
    type = kShapeTypeGuide;
    EXPECT_EQ(Get(shape, "LengthIU", {}, &v), 0);
    EXPECT_EQ(v.dblVal, 0);
    shape->Release();
}

TEST_F(ShapeSheet, UniqueIdIsReadMadeDeletedAndABadFlagRefused) {
    IDispatch* shape = MakeShape(NewSheet(store));
    // Without a place for the code the call is expected to succeed. A refused call leaves the
    // result empty, so the text is then empty too.
    auto id = [&](SHORT flag, WORD* code = nullptr) {
        VARIANT v;
        const WORD c = Get(shape, "UniqueID", {I2(flag)}, &v);
        if (code) *code = c;
        else EXPECT_EQ(c, 0) << flag;
        std::string s = BstrText(v);
        VariantClear(&v);
        return s;
    };
    // Flag 0 just reads: it finds nothing at first and must not make an id.
    EXPECT_EQ(id(0), "");
    const std::string made = id(1);
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    ASSERT_EQ(made.size(), 38u);
    EXPECT_EQ(made.front(), '{');
    EXPECT_EQ(made.back(), '}');
    EXPECT_EQ(id(0), made);
    // Flag 1 makes an id where there is none and gives back the existing one otherwise, so a
    // second call must not replace it.
    EXPECT_EQ(id(1), made);
    EXPECT_EQ(id(2), "");
    // Flag 2 answered with empty text; this read shows that the id is really gone from the store.
    EXPECT_EQ(id(0), "");
    WORD code = 0;
    id(3, &code);
    EXPECT_EQ(code, 1000 + kErrAutoBadParameter);
    shape->Release();
}

}  // namespace
