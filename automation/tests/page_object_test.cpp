// The Page object's records through a fake host: renaming keeps 31
// characters, the background page by name or removed, guides, the delete
// pair of requests, and a deleted page's members refused without a request.
#include "automation/documents/page_object.h"

#include "automation/tests/page_master_fixture.h"
#include "dialogs/print/page_list_dialogs.h"
#include "render/print_request.h"
#include "platform/kernel/typed_handles.h"

namespace {
using page_test::PageMasterTest;

// Drives one page object through IDispatch as a client would and checks the bytes of the requests
// it sends. The fixture makes page 5, the fake host records what arrives in sent, and a test may
// set answer to play the host's part. Tests then pick requests out by code with SentWith and read
// fields at fixed offsets. sent is shared and only grows, so a test that goes through several
// cases clears it between them.
class PageObject : public PageMasterTest {
protected:
    void SetUp() override {
        PageMasterTest::SetUp();
        // Making the object sends requests of its own, such as the 750 that aims its session, so
        // sent is cleared afterwards and a test sees only what it caused.
        page = Make(&GetPageObject, 3, 5);
        ASSERT_NE(page, nullptr);
        sent.clear();
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, so page may still be null here.
        // It is released before the base fixture takes down what it stands on.
        if (page) page->Release();
        PageMasterTest::TearDown();
    }
    IDispatch* page = nullptr;
};

TEST_F(PageObject, TheSameObjectForTheSamePageAndItsSessionAimedThere) {
    IDispatch* again = Make(&GetPageObject, 3, 5);
    EXPECT_EQ(again, page);
    // Each call hands out a reference, even for an object that already exists, so this release
    // leaves the fixture's own in place.
    again->Release();
    IDispatch* other = Make(&GetPageObject, 3, 6);
    EXPECT_NE(other, page);
    const std::vector<page_test::Sent> aims = SentWith(750);
    ASSERT_EQ(aims.size(), 1u);  // the new object only
    EXPECT_EQ(aims[0].kind, kKindRun);
    EXPECT_EQ(RecordDword(aims[0].record.data() + 16), ref);
    EXPECT_EQ(RecordWord(aims[0].record.data() + 20), 3);
    EXPECT_EQ(RecordWord(aims[0].record.data() + 22), 6);
    // The word at 26 is the shape of the target; 0xFFFF aims at the page as a whole.
    EXPECT_EQ(RecordWord(aims[0].record.data() + 26), 0xFFFF);
    other->Release();
}

TEST_F(PageObject, ANameOf40CharactersKeeps31) {
    VARIANT name = Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    EXPECT_EQ(Put(page, "Name", name), 0);
    VariantClear(&name);
    // A property write is a read of the whole record followed by a run with the changed field,
    // which keeps the other properties as they were.
    const std::vector<page_test::Sent> props = SentWith(464);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].kind, kKindRead);
    EXPECT_EQ(props[1].kind, kKindRun);
    ASSERT_EQ(props[1].record.size(), 154u);
    EXPECT_EQ(RecordDword(props[1].record.data() + 6), 1u);  // rename
    // The 26 letters and the digits 0 to 4 make 31 characters. With the closing null they fill
    // bytes 10 to 41, right up to the background word at 42.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(props[1].record.data() + 10)),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

TEST_F(PageObject, BackPageByNameOrRemovedWithAnEmptyName) {
    // "" writes no background page, without a name lookup.
    VARIANT empty = Text("");
    EXPECT_EQ(Put(page, "BackPage", empty), 0);
    VariantClear(&empty);
    EXPECT_TRUE(SentWith(1001).empty());
    std::vector<page_test::Sent> props = SentWith(464);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[1].kind, kKindRun);
    EXPECT_EQ(RecordWord(props[1].record.data() + 42), 0xFFFF);

    // A name the host does not know: 1308, nothing written.
    sent.clear();
    // Plays the host's name lookup: the dword at 6 is a handle to the caller's text, and the id
    // found goes back at 22. Only "Back" is known, as page 9.
    answer = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code != 1001) return 0;
        const char* name = static_cast<const char*>(TypedHandle32ToAddress(RecordDword(record + 6), AddressKind::CallerText));
        if (!name || std::string(name) != "Back") return 1308;
        PutRecordWord(record + 22, 9);
        return 0;
    };
    VARIANT unknown = Text("Nowhere");
    // The host's 1308 reaches the client 1000 higher, as 2308. The lookup comes before the
    // properties are touched, so not even the read of 464 is sent.
    EXPECT_EQ(Put(page, "BackPage", unknown), 2308);
    VariantClear(&unknown);
    EXPECT_TRUE(SentWith(464).empty());
    // A name longer than any page's is looked up nowhere.
    sent.clear();
    // These 34 characters exceed the 31 a page name can hold, so the error is the same as for an
    // unknown name but no 1001 goes out.
    VARIANT longName = Text("Back and then some more characters");
    EXPECT_EQ(Put(page, "BackPage", longName), 2308);
    VariantClear(&longName);
    EXPECT_TRUE(sent.empty());

    VARIANT back = Text("Back");
    EXPECT_EQ(Put(page, "BackPage", back), 0);
    VariantClear(&back);
    const std::vector<page_test::Sent> find = SentWith(1001);
    ASSERT_EQ(find.back().record.size(), 28u);
    EXPECT_EQ(RecordDword(find.back().record.data() + 16), ref);
    EXPECT_EQ(RecordWord(find.back().record.data() + 20), 3);
    props = SentWith(464);
    ASSERT_FALSE(props.empty());
    // The id 9 that the lookup answered is what gets written, not the name.
    EXPECT_EQ(RecordWord(props.back().record.data() + 42), 9);
}

TEST_F(PageObject, GuidesOfTheThreeTypesOnly) {
    VARIANT result;
    // Type 4 is refused before any request; the types end at 3.
    EXPECT_EQ(Get(page, "AddGuide", &result, {I2(4), I2(1), I2(1)}), 2211);
    EXPECT_TRUE(sent.empty());
    VARIANT x, y;
    VariantInit(&x);
    VariantInit(&y);
    x.vt = y.vt = VT_R8;
    x.dblVal = 2;
    y.dblVal = 3;
    // The result is ignored because the guide request goes out before its answer is wrapped in a
    // Shape object, and only the wrapping fails here.
    Get(page, "AddGuide", &result, {I2(1), x, y});  // no Shape factory here: 1212
    const std::vector<page_test::Sent> guides = SentWith(236);
    ASSERT_EQ(guides.size(), 1u);
    ASSERT_EQ(guides[0].record.size(), 80u);
    double gx, gy;
    // The doubles lie at offsets 4 and 12, which are not multiples of 8, so they are copied out
    // rather than read through a pointer.
    std::memcpy(&gx, guides[0].record.data() + 4, 8);
    std::memcpy(&gy, guides[0].record.data() + 12, 8);
    EXPECT_EQ(RecordWord(guides[0].record.data() + 2), 1);
    EXPECT_EQ(gx, 2);
    EXPECT_EQ(gy, 3);
    EXPECT_EQ(RecordWord(guides[0].record.data() + 20), 0xFFFE);
}

TEST_F(PageObject, DeleteClearsTheTargetFirstAndADeletedPageActsNowhere) {
    VARIANT result;
    EXPECT_EQ(Get(page, "Delete", &result, {I2(-1)}), 0);
    ASSERT_EQ(sent.size(), 2u);
    // The order matters: 760 drops the session's target while the page still exists, then 461
    // removes the page by its id.
    EXPECT_EQ(sent[0].code, 760);
    EXPECT_EQ(sent[0].record.size(), 8u);
    EXPECT_EQ(sent[1].code, 461);
    ASSERT_EQ(sent[1].record.size(), 12u);
    EXPECT_EQ(RecordDword(sent[1].record.data() + 2), 1u);
    EXPECT_EQ(RecordWord(sent[1].record.data() + 6), 5);
    // The argument -1 is a 16-bit value and is sign-extended to fill the dword; a plain widening
    // would give 0x0000FFFF.
    EXPECT_EQ(RecordDword(sent[1].record.data() + 8), 0xFFFFFFFFu);
    // As Delete Pages reads it: this page by id, without its dialog.
    DeletePagesRecord asRead;
    std::memcpy(&asRead, sent[1].record.data(), sizeof asRead);
    EXPECT_NE(asRead.byId, 0);
    EXPECT_EQ(asRead.pageId, 5);
    VARIANT stat;
    // Stat still answers after the deletion, and its 0 shows that it cannot be used to tell a
    // deleted page; the 2201 of the other members does that.
    EXPECT_EQ(Get(page, "Stat", &stat), 0);
    EXPECT_EQ(stat.iVal, 0);  // not marked deleted

    sent.clear();
    VARIANT name = Text("Other");
    EXPECT_EQ(Put(page, "Name", name), 2201);
    VariantClear(&name);
    EXPECT_EQ(Put(page, "Background", I2(1)), 2201);
    for (const char* member : {"Paste", "CenterDrawing", "Print", "BackPage"})
        EXPECT_EQ(Get(page, member, &result), 2201) << member;
    // Called apart from the loop because it takes a format argument.
    EXPECT_EQ(Get(page, "PasteSpecial", &result, {I2(2)}), 2201);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PageObject, PrintSendsThisPageOnceWithTheDocumentsSetup) {
    VARIANT result;
    EXPECT_EQ(Get(page, "Print", &result), 0);
    const std::vector<page_test::Sent> print = SentWith(403);
    ASSERT_EQ(print.size(), 1u);
    ASSERT_EQ(print[0].record.size(), 383u);
    EXPECT_EQ(RecordWord(print[0].record.data() + 2), 0);   // the target's page
    EXPECT_EQ(RecordWord(print[0].record.data() + 10), 1);  // one copy
    // The print command's own check takes it, its size written as the road writes it.
    std::vector<BYTE> record = print[0].record;
    // The fake host leaves the size word at 0 unwritten, and ReadPrintRequest is given the record
    // as it would arrive, so the test fills it in.
    PutRecordWord(record.data(), 383);
    PrintRequest read;
    EXPECT_EQ(ReadPrintRequest(record.data(), static_cast<DWORD>(record.size()), &read), 0);
}

}  // namespace

namespace {

TEST_F(PageObject, AfterItsDocumentClosedThePageNamesNothingAndSendsNothing) {
    // Closing is announced straight to the object behind the interface. Unlike after Delete, Stat
    // then reports it, as 0x8.
    static_cast<DispatchInterface*>(page)->object->DocumentClosing(ref);
    VARIANT stat;
    ASSERT_EQ(Get(page, "Stat", &stat), 0);
    EXPECT_EQ(stat.iVal, 0x8);
    sent.clear();
    VARIANT result;
    for (const char* member : {"Name", "Index", "Paste", "CenterDrawing"})
        EXPECT_EQ(Get(page, member, &result), 2201) << member;
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    EXPECT_EQ(Get(page, "DrawRectangle", &result, {x, x, x, x}), 2201);
    // A refused drawing call must leave a null object in the result, or a client would go on to
    // use a shape that was never made.
    EXPECT_EQ(result.pdispVal, nullptr);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
