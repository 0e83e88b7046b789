// The Style and Styles objects through IDispatch: the Define Style records
// their members send (golden bytes from a fake host that answers as the
// command and the lookups would), bases found by name, and the style's
// position among the document's styles.
#include "automation/documents/style_objects.h"

#include <cstring>
#include <string>

#include "automation/tests/page_shapes_fixture.h"
#include "model/commands/style_commands.h"
#include "platform/kernel/typed_handles.h"

namespace {

using namespace page_objects;

constexpr WORD kFillStyle = 7;  // "Fill1"
constexpr WORD kOurStyle = 3;

// The fixture's fake host describes one small document: five styles, of which "Ours" (3) takes its
// fill from "Fill1" (7). Tests change styles through IDispatch, then check the record that was
// sent.
class StylesTest : public PageShapes {
protected:
    void SetUp() override {
        PageShapes::SetUp();
        InstallStyleObjectFactories();
        document = DocumentRefOf(later.docs[0]);
        answer_ = [this](WORD code, const BYTE* in) -> WORD {
            // Answers are written into the request's own record, so the const has to come off.
            BYTE* r = const_cast<BYTE*>(in);
            // The kind is not passed to this callback. It is taken from the end of the host's log,
            // which must already hold the request being answered.
            const bool read = fake_host::g_host.kinds.back() == kKindRead;
            if (code == kReqDefineStyle && read) {
                StyleRecord s{};
                s.style = kOurStyle;
                // Four bytes without a terminator are enough because s starts zeroed.
                std::memcpy(s.name, "Ours", 4);
                s.fillBasedOn.style = kFillStyle;
                // The two bases differ on purpose: 0 is a real style, which reads back as
                // "Normal", while 0xFFFF means no base and reads as an empty string.
                s.lineBasedOn.style = 0;
                s.textBasedOn.style = 0xFFFF;
                s.includesLine.value = 1;
                std::memcpy(r, &s, sizeof s);
            } else if (code == kReqDefineStyle && RecordWord(r + 2) == kStyleOpCreate) {
                // Create answers with the new style's number, 4, and Add has to return the object
                // for that style.
                PutRecordWord(r + 13, 4);
            } else if (code == 1002) {
                const char* name = static_cast<const char*>(
                    TypedHandle32ToAddress(RecordDword(r + 6), AddressKind::CallerText));
                // Each lookup is logged so that a test can prove none took place.
                looked.push_back(name ? name : "");
                if (std::string(name ? name : "") != "Fill1") return 1308;
                PutRecordWord(r + 26, kFillStyle);
            } else if (code == kReqShapeInfo) {
                // The reference starts at 6 here, so its shape word, which holds the style number,
                // is at 6 + 16. Any style other than 7 is called "Normal".
                std::strcpy(reinterpret_cast<char*>(r + kShapeInfoName),
                            RecordWord(r + 6 + 16) == kFillStyle ? "Fill1" : "Normal");
            } else if (code == kReqShapePosition) {
                // A read gives the count, 5. Otherwise the word at 6 is a zero-based position p
                // answered with style p + 1, so position 1 gives style 2, and positions from 5 up
                // give 0xFFFF for none.
                if (read) PutRecordWord(r + 6, 5);
                else PutRecordWord(r + 24, RecordWord(r + 6) < 5 ? static_cast<WORD>(RecordWord(r + 6) + 1) : 0xFFFF);
            }
            return 0;
        };
    }
    // The caller owns the returned reference and must release it. A failed creation is reported
    // and leaves the pointer null.
    IDispatch* StyleOf(WORD index) {
        ObjectReference r = StylesReference(document);
        r.shapeId = index;
        IDispatch* d = nullptr;
        EXPECT_EQ(CreateStyleObject(r, IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    IDispatch* Collection() {
        IDispatch* d = nullptr;
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(CreateStylesObject(DocumentReference(document), IID_IDispatch, nullptr,
                                     reinterpret_cast<void**>(&d)),
                  0);
        return d;
    }
    // The last Define Style change sent.
    StyleRecord LastChange() {
        // If no change was sent, the test fails here and the caller gets a zeroed record instead
        // of reading past an empty list.
        StyleRecord s{};
        const auto sent = SentOf(kReqDefineStyle);
        EXPECT_FALSE(sent.empty());
        if (!sent.empty()) {
            EXPECT_EQ(sent.back()->size(), sizeof s);
            std::memcpy(&s, sent.back()->data(), sizeof s);
        }
        return s;
    }
    DWORD document = 0;
    std::vector<std::string> looked;
};

TEST_F(StylesTest, BasedOnAndFillBasedOnAreOneBase) {
    IDispatch* s = StyleOf(kOurStyle);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetText(s, nullptr, "Name"), "Ours");
    EXPECT_EQ(GetText(s, nullptr, "BasedOn"), "Fill1");
    EXPECT_EQ(GetText(s, nullptr, "FillBasedOn"), "Fill1");
    EXPECT_EQ(GetText(s, nullptr, "LineBasedOn"), "Normal");
    EXPECT_EQ(GetText(s, nullptr, "TextBasedOn"), "");  // no text base

    ASSERT_EQ(Put(s, "BasedOn", {Str("Fill1")}), 0);
    StyleRecord r = LastChange();
    // The unary plus makes a temporary, so EXPECT_EQ compares a copy and does not bind a reference
    // to the record's field.
    EXPECT_EQ(+r.mode, kStyleOpChange);
    EXPECT_EQ(+r.style, kOurStyle);
    EXPECT_EQ(+r.fillBasedOn.flags, kStyleFieldApply);
    EXPECT_EQ(+r.fillBasedOn.style, kFillStyle);
    // The OR is zero only when all three flags are zero, so setting the base marks the fill alone
    // for change.
    EXPECT_EQ(+r.lineBasedOn.flags | r.textBasedOn.flags | r.nameFlags, 0);

    // An empty name bases on style 0 without a lookup.
    looked.clear();
    ASSERT_EQ(Put(s, "TextBasedOn", {Str("")}), 0);
    r = LastChange();
    EXPECT_EQ(+r.textBasedOn.flags, kStyleFieldApply);
    // Writing and reading an empty base are not symmetric: "" is sent as style 0, which this host
    // would read back as "Normal", not as "".
    EXPECT_EQ(+r.textBasedOn.style, 0);
    EXPECT_TRUE(looked.empty());
    // The failed lookup's own error is what the Put returns.
    EXPECT_EQ(Put(s, "LineBasedOn", {Str("Nowhere")}), 1308);
    s->Release();
}

TEST_F(StylesTest, NamesIncludesDeleteAndTheStylesPosition) {
    IDispatch* s = StyleOf(kOurStyle);
    // Requests sent while the object was made are dropped, so the check below sees only what the
    // empty name caused.
    sent_.clear();
    EXPECT_EQ(Put(s, "Name", {Str("")}), kErrAutoBadParameter);
    EXPECT_TRUE(SentOf(kReqDefineStyle).empty());
    ASSERT_EQ(Put(s, "Name", {Str("Renamed")}), 0);
    StyleRecord r = LastChange();
    EXPECT_EQ(+r.nameFlags, kStyleFieldApply);
    EXPECT_STREQ(r.name, "Renamed");

    // The record holds 1 for true while Automation uses -1, so the value is converted both ways: 1
    // reads as -1 here, and the -1 put below is sent as 1.
    EXPECT_EQ(GetLong(s, "IncludesLine"), -1);
    EXPECT_EQ(GetLong(s, "IncludesFill"), 0);
    ASSERT_EQ(Put(s, "IncludesText", {I2(-1)}), 0);
    r = LastChange();
    EXPECT_EQ(+r.includesText.flags, kStyleFieldApply);
    EXPECT_EQ(+r.includesText.value, 1u);
    EXPECT_EQ(+r.includesLine.flags, 0);

    // Styles 1 to 5 at positions 0 to 4: style 3 is the third.
    EXPECT_EQ(GetLong(s, "Index"), 3);

    VARIANT v;
    ASSERT_EQ(Call(s, "Delete", DISPATCH_METHOD, {}, &v), 0);
    // Delete returns a null object, not an empty VARIANT.
    EXPECT_EQ(v.vt, VT_DISPATCH);
    EXPECT_EQ(v.pdispVal, nullptr);
    r = LastChange();
    EXPECT_EQ(+r.mode, kStyleOpDelete);
    EXPECT_EQ(+r.style, kOurStyle);
    s->Release();
}

TEST_F(StylesTest, TheCollectionCountsFindsAndAdds) {
    IDispatch* styles = Collection();
    EXPECT_EQ(GetLong(styles, "Count"), 5);
    EXPECT_EQ(GetLong(styles, "ObjectType"), 20);
    VARIANT v;
    // Items count from 1, so 0 is refused, and with a different error from the failed name lookup
    // below.
    EXPECT_EQ(Call(styles, "Item", DISPATCH_PROPERTYGET, {I2(0)}, &v), kErrAutoBadContainerIndex);
    EXPECT_EQ(Call(styles, "Item", DISPATCH_PROPERTYGET, {Str("Nowhere")}, &v), 1308);
    ASSERT_EQ(Call(styles, "Item", DISPATCH_PROPERTYGET, {Str("Fill1")}, &v), 0);
    IDispatch* fill = StyleOf(kFillStyle);
    // Equal pointers show that both routes reach one live object. v must still hold its reference
    // while StyleOf runs, or the object could be gone before the comparison.
    EXPECT_EQ(v.pdispVal, fill);
    VariantClear(&v);
    ASSERT_EQ(Call(styles, "Item", DISPATCH_PROPERTYGET, {I2(2)}, &v), 0);
    IDispatch* second = StyleOf(2);
    EXPECT_EQ(v.pdispVal, second);
    VariantClear(&v);

    // The empty base gives style 0 for text, line and fill alike. The include arguments are
    // reduced to 0 or 1, so both 1 and -1 are sent as 1.
    ASSERT_EQ(Call(styles, "Add", DISPATCH_METHOD, {Str("New"), Str(""), I2(1), I2(0), I2(-1)}, &v), 0);
    StyleRecord r = LastChange();
    EXPECT_EQ(+r.mode, kStyleOpCreate);
    EXPECT_EQ(+r.fromDialog, 1u);
    EXPECT_STREQ(r.name, "New");
    EXPECT_EQ(+r.textBasedOn.style, 0);
    EXPECT_EQ(+r.lineBasedOn.style, 0);
    EXPECT_EQ(+r.fillBasedOn.style, 0);
    EXPECT_EQ(+r.includesText.value, 1u);
    EXPECT_EQ(+r.includesLine.value, 0u);
    EXPECT_EQ(+r.includesFill.value, 1u);
    IDispatch* added = StyleOf(4);
    EXPECT_EQ(v.pdispVal, added);
    VariantClear(&v);
    // VariantClear dropped only the reference held by v; each pointer from StyleOf and Collection
    // has its own to release.
    added->Release();
    second->Release();
    fill->Release();
    styles->Release();
}

}  // namespace
