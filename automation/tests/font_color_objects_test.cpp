// The Font, Fonts, Color and Colors objects of a small document: fonts read
// from its font table by position, name (case ignored) and id; colours
// through the palette request (golden bytes from a fake host), one channel
// changed alone, and no colour made outside the request's record.
#include "automation/documents/font_color_objects.h"

#include <cstring>

#include "automation/tests/document_object_fixture.h"
#include "document/documents/document_block_types.h"
#include "document/printers/font_table.h"
#include "platform/user/system/log_font.h"

namespace {

using namespace doc_objects;

// With 30 entries against the record's 24, indexes 24 to 29 exist in the document's table but not
// in the record; a length of 24 or less would leave that case untested.
constexpr WORD kPaletteLength = 30;  // longer than the request's record

// The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
// terminated even when strncpy cuts it.
LOGFONTA Face(const char* name) {
    LOGFONTA f{};
    std::strncpy(f.lfFaceName, name, LF_FACESIZE - 1);
    return f;
}

// Fixture for both tests. Objects obtained through Fonts, Colors and Got are put in held_, so the
// test bodies don't release them.
class FontsAndColors : public DocumentObjects {
protected:
    void SetUp() override {
        DocumentObjects::SetUp();
        InstallFontColorObjectFactories();
        // The table block has to exist before FindOrAddFont can fill it.
        ASSERT_EQ(CreateBlock(doc_->root, &doc_->fontTable, kFontTableType, kNoId, kNoIndex), 0);
        for (const char* name : {"Arial", "Courier New"}) {
            LOGFONTA f = Face(name);
            WORD id = 0xFFFF;
            int mode = 1;
            ASSERT_EQ(FindOrAddFont(doc_->fontTable, &f, &id, false, &mode), 0);
            // Kept in the order added: ids[0] is Arial, ids[1] is Courier New.
            ids.push_back(id);
        }
        ASSERT_EQ(CreateBlock(doc_->root, &doc_->colourTable, kColourTableType, kNoId, kNoIndex), 0);
        // A 4-byte head and 4 bytes per entry: 4 + 4 * 30 = 124 bytes. Only the head is filled in
        // here, its second word being the length that Count must report; the channel values the
        // tests expect come from the answer below.
        ASSERT_EQ(ResizeBlock(doc_->colourTable, 4 + 4 * kPaletteLength), 0);
        const WORD head[2] = {0x0300, kPaletteLength};
        std::memcpy(doc_->colourTable->address, head, sizeof head);
        // The palette request reads entry i as i, i + 1, i + 2 and 0.
        answer_ = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
            // Other requests, and the palette write, succeed with their record untouched.
            if (code != kReqColorPalette || kind != kKindRead) return 0;
            for (int i = 0; i < kPaletteRecordEntries; ++i) {
                // Entries start at byte 12, so 24 of them end at 12 + 4 * 24 = 108, the record
                // size checked later.
                BYTE* e = record + 12 + 4 * i;
                e[0] = static_cast<BYTE>(i), e[1] = static_cast<BYTE>(i + 1), e[2] = static_cast<BYTE>(i + 2), e[3] = 0;
            }
            return 0;
        };
    }
    IDispatch* Fonts() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetFontsObject(DocumentReference(ref_), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        if (d) held_.push_back(d);
        return d;
    }
    IDispatch* Colors() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetColorsObject(DocumentReference(ref_), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        if (d) held_.push_back(d);
        return d;
    }
    // Gives the object a property returns, or null when there is none. The reported error carries
    // an offset of 1000, taken off here so that callers can compare with the kErrAuto codes; 0
    // stays 0.
    IDispatch* Got(IDispatch* on, const char* member, VARIANT arg, WORD* error) {
        VARIANT r;
        Call(on, member, DISPATCH_PROPERTYGET, {arg}, &r, error);
        if (*error) *error = static_cast<WORD>(*error - 1000);
        if (r.vt != VT_DISPATCH || !r.pdispVal) return nullptr;
        held_.push_back(r.pdispVal);
        return r.pdispVal;
    }
    LONG Number(IDispatch* on, const char* member) {
        VARIANT r;
        WORD e = 0;
        Call(on, member, DISPATCH_PROPERTYGET, {}, &r, &e);
        EXPECT_EQ(e, 0) << member;
        // A result that is not VT_I4 is read as a 16-bit integer.
        return r.vt == VT_I4 ? r.lVal : r.iVal;
    }
    std::vector<WORD> ids;
};

TEST_F(FontsAndColors, FontsAreFoundByPositionNameAndId) {
    IDispatch* fonts = Fonts();
    const LONG count = Number(fonts, "Count");
    ASSERT_GE(count, 2);
    WORD e = 0;
    IDispatch* arial = Got(fonts, "Item", Str("arial"), &e);
    ASSERT_EQ(e, 0);
    ASSERT_NE(arial, nullptr);
    VARIANT name;
    Call(arial, "Name", DISPATCH_PROPERTYGET, {}, &name);
    EXPECT_EQ(TextOf(name), "Arial");
    VariantClear(&name);
    EXPECT_EQ(Number(arial, "ID"), ids[0]);
    // The font's own Index, passed back to Item, must lead to the very same object, not just an
    // equal one.
    IDispatch* byPosition = Got(fonts, "Item", I2(static_cast<SHORT>(Number(arial, "Index"))), &e);
    EXPECT_EQ(byPosition, arial);
    IDispatch* byId = Got(fonts, "ItemFromID", I4(ids[1]), &e);
    ASSERT_NE(byId, nullptr);
    Call(byId, "Name", DISPATCH_PROPERTYGET, {}, &name);
    EXPECT_EQ(TextOf(name), "Courier New");
    VariantClear(&name);

    EXPECT_EQ(Got(fonts, "Item", I2(0), &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    EXPECT_EQ(Got(fonts, "Item", Str("Nowhere"), &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    // Neither value fits a 16-bit id (70000 would wrap to 4464): the answer is no object and no
    // error. 999 below does fit but belongs to no font, and that is an error.
    for (LONG outside : {-1L, 70000L}) {
        EXPECT_EQ(Got(fonts, "ItemFromID", I4(outside), &e), nullptr);
        EXPECT_EQ(e, 0) << outside;
    }
    EXPECT_EQ(Got(fonts, "ItemFromID", I4(999), &e), nullptr);
    EXPECT_EQ(e, kErrAutoCannotCreate);
}

TEST_F(FontsAndColors, ColorsChangeOneChannelAndStayInsideTheRecord) {
    IDispatch* colors = Colors();
    EXPECT_EQ(Number(colors, "Count"), kPaletteLength);
    WORD e = 0;
    // Colours count from 0, while position 0 is refused for fonts.
    IDispatch* first = Got(colors, "Item", I2(0), &e);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Number(first, "Index"), 0);
    EXPECT_EQ(Got(colors, "Item", I2(kPaletteLength), &e), nullptr);
    EXPECT_EQ(e, kErrAutoCannotCreate);
    // The palette is longer than the record: an index of 24 or more is none.
    EXPECT_EQ(Got(colors, "Item", I2(kPaletteRecordEntries), &e), nullptr);
    EXPECT_EQ(e, kErrAutoCannotCreate);

    IDispatch* c = Got(colors, "Item", I2(1), &e);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Number(c, "PaletteEntry"), 0x030201);  // red in the lowest byte
    EXPECT_EQ(Number(c, "Green"), 2);
    // Drops the requests made by the reads above, so that the count below covers the Red change
    // alone.
    sent_.clear();
    VARIANT red = I2(300);
    VARIANT r;
    WORD code = 0;
    Call(c, "Red", DISPATCH_PROPERTYPUT, {red}, &r, &code);
    ASSERT_EQ(code, 0);
    const auto writes = SentOf(kReqColorPalette);
    ASSERT_EQ(writes.size(), 2u);  // read, then written whole
    EXPECT_EQ(writes[1]->kind, kKindRun);
    ASSERT_EQ(writes[1]->record.size(), 108u);
    const BYTE* entries = writes[1]->record.data() + 12;
    // Entry 1 starts at 4 * 1; 300 is 0x12C, whose low byte 0x2C is 44. Green and blue must return
    // as read.
    EXPECT_EQ(entries[4], 44);  // the low byte of 300
    EXPECT_EQ(entries[5], 2);
    EXPECT_EQ(entries[6], 3);
    // The write carries the whole record, so the other entries must go back with the red they were
    // read with.
    for (int i = 0; i < kPaletteRecordEntries; ++i)
        if (i != 1) EXPECT_EQ(entries[4 * i], i) << i;
}

}  // namespace
