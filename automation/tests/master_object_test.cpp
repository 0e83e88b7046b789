// The Master object on a real master list: editing copies opened once and
// closed back into their master, a failed write-back that keeps the copy,
// the unique id and Masters.Item by it.
#include "automation/documents/master_object.h"

#include "automation/tests/page_master_fixture.h"
#include "formula/eval/cell_entries.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_record.h"
#include "sheet/tests/sheet_blocks.h"
#include "stencil/masters/master_commit.h"

namespace {
using page_test::PageMasterTest;

class MasterObject : public PageMasterTest {
protected:
    void SetUp() override {
        PageMasterTest::SetUp();
        RegisterBlockTypes(CellEntryListTypeDescriptor(), 1);
        id = AddMaster();
        BlockRef* m = nullptr;
        ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
        BlockRef* s = nullptr;
        ASSERT_EQ(sheet_builder::MakeSheet(m, 3, kSheetShape, &s), 0);
        ReleaseBlock(&s, nullptr, 0);
        ReleaseBlock(&m, nullptr, 0);
        master = Make(&GetMasterObject, 2, id);
        ASSERT_NE(master, nullptr);
    }
    void TearDown() override {
        SetMasterWriteFault(nullptr);
        if (master) master->Release();
        PageMasterTest::TearDown();
    }
    bool Exists(WORD masterId) {
        BlockRef* m = nullptr;
        const bool found = OpenBlockById(list, &m, masterId, 0) == 0 && m;
        if (m) ReleaseBlock(&m, nullptr, 0);
        ClearErrorTrace();
        return found;
    }
    SHORT Stat(IDispatch* object) {
        VARIANT v;
        EXPECT_EQ(Get(object, "Stat", &v), 0);
        return v.iVal;
    }
    WORD id = 0;
    IDispatch* master = nullptr;
};

TEST_F(MasterObject, AMasterIsOpenedOnceAndItsCopyClosedBackIntoIt) {
    VARIANT opened;
    ASSERT_EQ(Get(master, "Open", &opened), 0);
    ASSERT_EQ(opened.vt, VT_DISPATCH);
    IDispatch* copy = opened.pdispVal;
    ASSERT_NE(copy, nullptr);
    const WORD copyId = static_cast<AutomationMaster*>(static_cast<AutomationObject*>(
                            static_cast<DispatchInterface*>(copy)->object))->RefPtr()->index;
    EXPECT_EQ(Record(copyId).sourceId, id);

    // While the copy's object lives, neither the master nor the copy opens again.
    VARIANT again;
    EXPECT_EQ(Get(master, "Open", &again), 2201);
    EXPECT_EQ(again.pdispVal, nullptr);
    EXPECT_EQ(Get(copy, "Open", &again), 2201);

    // Closing an ordinary master is refused and changes nothing.
    VARIANT none;
    EXPECT_EQ(Get(master, "Close", &none), 2201);
    EXPECT_TRUE(Exists(copyId));
    EXPECT_EQ(Stat(master), 0);

    // The copy closes: it is gone and its object deleted; the master opens again.
    EXPECT_EQ(Get(copy, "Close", &none), 0);
    EXPECT_FALSE(Exists(copyId));
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(Stat(copy), 0x2);
    EXPECT_EQ(Get(copy, "Close", &none), 2201);
    copy->Release();
    ASSERT_EQ(Get(master, "Open", &opened), 0);
    EXPECT_EQ(Get(opened.pdispVal, "Close", &none), 0);
    opened.pdispVal->Release();
}

TEST_F(MasterObject, AFailedWriteBackKeepsTheCopyAndRaisesItsError) {
    VARIANT opened, none;
    ASSERT_EQ(Get(master, "Open", &opened), 0);
    IDispatch* copy = opened.pdispVal;
    const size_t requests = fake_host::g_host.requests.size();
    SetMasterWriteFault([](WORD) -> ErrorCode { return 2; });
    EXPECT_EQ(Get(copy, "Close", &none), 1002);
    EXPECT_EQ(Stat(copy), 0);
    EXPECT_EQ(fake_host::g_host.requests.size(), requests);  // the target was not cleared
    // Once the write-back works, the same object closes the copy.
    SetMasterWriteFault(nullptr);
    EXPECT_EQ(Get(copy, "Close", &none), 0);
    EXPECT_EQ(Stat(copy), 0x2);
    copy->Release();
}

TEST_F(MasterObject, TheUniqueIdIsStableAndFindsTheMasterElseTheNameIsLookedUp) {
    VARIANT a, b;
    ASSERT_EQ(Get(master, "UniqueID", &a), 0);
    ASSERT_EQ(Get(master, "UniqueID", &b), 0);
    char text[64] = {};
    WideToAnsiBuf(a.bstrVal, text, sizeof text);
    const std::string uid = text;
    ASSERT_EQ(uid.size(), 38u);
    EXPECT_EQ(uid.substr(14), "-0000-8E40-00608CF305B2}");
    EXPECT_EQ(SysStringLen(a.bstrVal), SysStringLen(b.bstrVal));
    EXPECT_EQ(std::memcmp(a.bstrVal, b.bstrVal, 38 * sizeof(OLECHAR)), 0);
    VariantClear(&b);

    IDispatch* masters = Make(&GetMastersObject, 0, 0);
    ASSERT_NE(masters, nullptr);
    VARIANT item;
    sent.clear();
    ASSERT_EQ(Get(masters, "Item", &item, {a}), 0);
    EXPECT_EQ(item.pdispVal, master);  // the live object, by id without a name lookup
    EXPECT_TRUE(SentWith(1001).empty());
    item.pdispVal->Release();

    // A GUID no master has is a name; no master has that name either.
    answer = [](WORD code, WORD, BYTE*, WORD) -> WORD { return code == 1001 ? 1308 : 0; };
    VARIANT unknown = Text("{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(Get(masters, "Item", &item, {unknown}), 2308);
    EXPECT_EQ(SentWith(1001).size(), 1u);
    VariantClear(&unknown);
    VariantClear(&a);
    masters->Release();
}

}  // namespace

namespace {

TEST_F(MasterObject, PropertiesAreWrittenWithTheMasterSelectedAloneAndTheTargetPutBack) {
    sent.clear();
    VARIANT name = Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    EXPECT_EQ(Put(master, "Name", name), 0);
    VariantClear(&name);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].code, 712);
    ASSERT_EQ(sent[0].record.size(), 18u);
    EXPECT_EQ(RecordDword(sent[0].record.data() + 6), ref);
    EXPECT_EQ(RecordWord(sent[0].record.data() + 10), 2);
    EXPECT_EQ(RecordWord(sent[0].record.data() + 12), id);
    EXPECT_EQ(RecordWord(sent[0].record.data() + 14), 1);  // cleared first
    EXPECT_EQ(RecordWord(sent[0].record.data() + 16), 2);  // this master alone
    EXPECT_EQ(sent[1].code, 480);
    EXPECT_EQ(sent[1].kind, kKindRun);
    EXPECT_EQ(RecordWord(sent[1].record.data() + 2), 0x0200);  // the name given
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[1].record.data() + 4)),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(sent[2].code, 750);
    EXPECT_EQ(RecordWord(sent[2].record.data() + 22), id);

    sent.clear();
    EXPECT_EQ(Put(master, "IconUpdate", I2(7)), 0);
    ASSERT_EQ(SentWith(480).size(), 1u);
    EXPECT_EQ(RecordDword(SentWith(480)[0].record.data() + 38), 1u);

    // A failed selection writes nothing.
    sent.clear();
    answer = [](WORD code, WORD, BYTE*, WORD) -> WORD { return code == 712 ? 3146 : 0; };
    EXPECT_EQ(Put(master, "IconSize", I2(2)), 4146);
    EXPECT_TRUE(SentWith(480).empty());
}

TEST_F(MasterObject, IconSizeZeroReadsAsOneAndTheGettersNeedTheMaster) {
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
    MasterRecordOf(m)->iconSize = 0;
    MasterRecordOf(m)->nameAlign = 3;
    ReleaseBlock(&m, nullptr, 0);
    VARIANT v;
    ASSERT_EQ(Get(master, "IconSize", &v), 0);
    EXPECT_EQ(v.iVal, 1);
    ASSERT_EQ(Get(master, "AlignName", &v), 0);
    EXPECT_EQ(v.iVal, 3);

    // Without its master block (the target gone) the getters fail with their defaults.
    page_test::ClearTarget(fake_host::g_host.nextSession - 1);
    EXPECT_EQ(Get(master, "AlignName", &v), 2201);
    EXPECT_EQ(v.iVal, 2);
    EXPECT_EQ(Get(master, "IconSize", &v), 2201);
    EXPECT_EQ(v.iVal, 1);
}

TEST_F(MasterObject, TransferDataSelectsTheMasterAndLeavesTheTargetOnIt) {
    sent.clear();
    IDataObject* data = nullptr;
    // The host makes no data object here: the interface is refused, the target still put back.
    EXPECT_EQ(master->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), E_NOINTERFACE);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].code, 712);
    EXPECT_EQ(sent[1].code, 293);
    EXPECT_EQ(sent[2].code, 750);
    EXPECT_EQ(RecordWord(sent[2].record.data() + 20), 2);
    EXPECT_EQ(RecordWord(sent[2].record.data() + 22), id);
}

}  // namespace
