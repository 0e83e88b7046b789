// The Chars object through IDispatch on a shape's real text: the range and
// its clamps, the text of the range, and the records its edits send (golden
// bytes from a fake host, checked by the text commands' own record checks),
// each after the select request that makes the range the session's text
// selection. The fake host stands in for the commands: it splices the
// store's text as Cut, Paste and Set Text would.
#include "automation/shapes/chars_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "automation/tests/page_shapes_fixture.h"
#include "formula/functions/text_functions.h"
#include "model/services/text_range_services.h"
#include "render/render_cache.h"
#include "textlayout/font_cache.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_drawing.h"
#include "model/commands/selection_commands.h"
#include "text/units.h"
#include "textedit/text_edit_commands.h"

namespace {

using namespace page_objects;

class CharsTest : public PageShapes {
protected:
    void SetUp() override {
        PageShapes::SetUp();
        InstallShapeTextServices();  // the texts of fields
        InstallCharsObjectFactories();
        shape_ = NewSheet(page_);
        SetText("0123456789");
        answer_ = [this](WORD code, const BYTE* record) { return Command(code, record); };
    }

    void TearDown() override {
        RegisterTextMeasureServices(nullptr);
        RegisterRenderCacheShapeServices(nullptr);
        RegisterTextShapeServices(nullptr);
        RegisterShapeTextServices(nullptr);
        RegisterTextFieldServices(nullptr);
        RegisterTextRangeServices(nullptr);
        PageShapes::TearDown();
    }
    std::string Text() {
        SheetCursor c;
        InitSheetCursor(&c, page_, 0);
        EXPECT_EQ(SeekSheet(&c, shape_), 0);
        SheetText t;
        std::string s;
        if (GetSheetText(&c, &t, true, false) == 0 && t.text) {
            s.resize(TextByteCount(t.text));
            if (!s.empty()) ReadElements(t.text, s.data(), 0, static_cast<WORD>(s.size()));
            s.resize(std::strlen(s.c_str()));
        }
        ReleaseSheetText(&t);
        ReleaseSheetCursor(&c);
        return s;
    }
    void SetText(const std::string& text) {
        SheetCursor c;
        InitSheetCursor(&c, page_, 0);
        ASSERT_EQ(SeekSheet(&c, shape_), 0);
        std::string bytes = text;
        bytes.push_back('\0');
        ASSERT_EQ(ReplaceTextRange(&c, 0, kTextEnd, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<WORD>(bytes.size()), nullptr),
                  0);
        ReleaseSheetCursor(&c);
    }
    // What the text commands do on the range the last select request chose.
    WORD Command(WORD code, const BYTE* record) {
        if (code == kReqSelectText) {
            std::memcpy(&selected_[0], record + 28, 4);
            std::memcpy(&selected_[1], record + 32, 4);
            return 0;
        }
        std::string t = Text();
        const size_t first = std::min<size_t>(selected_[0], t.size()), last = std::min<size_t>(selected_[1], t.size());
        if (code == kReqCut) {
            clipboard_ = t.substr(first, last - first);
            SetText(t.erase(first, last - first));
        } else if (code == kReqPaste) {
            SetText(t.replace(first, last - first, clipboard_));
        } else if (code == kReqSetText) {
            SetText(t.replace(first, last - first, reinterpret_cast<const char*>(record + 18)));
        }
        return 0;
    }
    ObjectReference Reference() { return PageShapes::Reference(shape_); }
    IDispatch* MakeChars() {
        IDispatch* d = nullptr;
        EXPECT_EQ(CreateCharsObject(Reference(), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    WORD shape_ = 0;
    DWORD selected_[2] = {};
    std::string clipboard_;
};

TEST_F(CharsTest, ARangeCoversTheWholeTextAndItsEdgesArePulledIntoIt) {
    IDispatch* c = MakeChars();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetLong(c, "Begin"), 0);
    EXPECT_EQ(GetLong(c, "End"), 10);
    EXPECT_EQ(GetLong(c, "CharCount"), 10);
    EXPECT_EQ(GetLong(c, "ObjectType"), 5);
    EXPECT_EQ(Put(c, "Begin", {I4(-5)}), 0);
    EXPECT_EQ(GetLong(c, "Begin"), 0);
    EXPECT_EQ(Put(c, "End", {I4(99)}), 0);
    EXPECT_EQ(GetLong(c, "End"), 10);
    EXPECT_EQ(Put(c, "End", {I4(5)}), 0);
    EXPECT_EQ(Put(c, "Begin", {I4(7)}), 0);
    EXPECT_EQ(GetLong(c, "Begin"), 7);
    EXPECT_EQ(GetLong(c, "End"), 7);

    // Shape.Characters twice: one object, the range moved on either handle.
    IDispatch* shape = nullptr;
    ASSERT_EQ(CreateShapeObject(Reference(), IID_IDispatch, nullptr, reinterpret_cast<void**>(&shape)), 0);
    VARIANT r;
    ASSERT_EQ(Call(shape, "Characters", DISPATCH_PROPERTYGET, {}, &r), 0);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    IDispatch* again = r.pdispVal;
    EXPECT_EQ(GetLong(again, "Begin"), 7);
    EXPECT_EQ(Put(again, "Begin", {I4(2)}), 0);
    EXPECT_EQ(GetLong(c, "Begin"), 2);
    again->Release();
    shape->Release();
    c->Release();
}

TEST_F(CharsTest, TheTextOfARangeAndOfAnEmptyRange) {
    IDispatch* c = MakeChars();
    EXPECT_EQ(GetText(c), "0123456789");
    Put(c, "End", {I4(5)});
    Put(c, "Begin", {I4(2)});
    EXPECT_EQ(GetText(c), "234");
    Put(c, "End", {I4(2)});
    WORD e = 99;
    EXPECT_EQ(GetText(c, &e), "");  // a zero-length string, no error
    EXPECT_EQ(e, 0);
    c->Release();
}

// The walk of a text is kept between calls only until a sheet is written:
// an edit of the same length after a read, or one that moves the range's
// edges, reads as the text now stands.
TEST_F(CharsTest, AnEditAfterAReadIsReadAsTheTextNowStands) {
    IDispatch* c = MakeChars();
    Put(c, "End", {I4(6)});
    Put(c, "Begin", {I4(2)});
    EXPECT_EQ(GetText(c), "2345");
    SetText("abcdefghij");
    EXPECT_EQ(GetText(c), "cdef");
    SetText("xyz");
    EXPECT_EQ(GetText(c), "z");  // the range pulled into the shorter text
    EXPECT_EQ(GetLong(c, "End"), 3);
    c->Release();
}

TEST_F(CharsTest, CutSelectsTheRangeFirstAndLeavesItEmptyThenPasteCoversThePastedText) {
    IDispatch* c = MakeChars();
    Put(c, "End", {I4(5)});
    Put(c, "Begin", {I4(2)});
    ASSERT_EQ(Method(c, "Cut"), 0);
    ASSERT_GE(sent_.size(), 2u);
    const Sent& select = sent_[sent_.size() - 2];
    EXPECT_EQ(select.code, kReqSelectText);
    EXPECT_EQ(select.kind, kKindRun);
    ASSERT_EQ(select.record.size(), 36u);
    const DWORD document = Reference().document;
    EXPECT_EQ(Dword(select.record, 12), document);
    EXPECT_EQ(Word(select.record, 16), kContainerPage);
    EXPECT_EQ(Word(select.record, 18), kPageId);
    EXPECT_EQ(Word(select.record, 22), shape_);
    EXPECT_EQ(Dword(select.record, 28), 2u);
    EXPECT_EQ(Dword(select.record, 32), 5u);
    EXPECT_EQ(sent_.back().code, kReqCut);
    EXPECT_EQ(Text(), "0156789");
    EXPECT_EQ(GetLong(c, "Begin"), 2);
    EXPECT_EQ(GetLong(c, "End"), 2);

    clipboard_ = "abcd";
    ASSERT_EQ(Method(c, "Paste"), 0);
    EXPECT_EQ(Text(), "01abcd56789");
    EXPECT_EQ(GetLong(c, "Begin"), 2);
    EXPECT_EQ(GetLong(c, "End"), 6);

    // A failing select ends the member: nothing else is sent, the range stays.
    answer_ = [](WORD code, const BYTE*) -> WORD { return code == kReqSelectText ? 2003 : 0; };
    sent_.clear();
    EXPECT_EQ(Method(c, "Cut"), 2003);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(GetLong(c, "End"), 6);
    c->Release();
}

TEST_F(CharsTest, TextPutTakesTextsCharsAndShapesAndRefusesWhatDoesNotFit) {
    IDispatch* c = MakeChars();
    Put(c, "End", {I4(4)});
    Put(c, "Begin", {I4(1)});
    // Its own text: the range replaced by itself.
    ASSERT_EQ(Put(c, "Text", {Object(c)}), 0);
    const auto sets = SentOf(kReqSetText);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<BYTE> asSent = *sets[0];
    asSent[0] = static_cast<BYTE>(asSent.size()), asSent[1] = static_cast<BYTE>(asSent.size() >> 8);  // the road's size
    EXPECT_EQ(CheckTextWalkRecord(asSent.data(), asSent.size()), 0u);
    EXPECT_EQ(Word(*sets[0], 2), 0x0200);
    EXPECT_EQ(Dword(*sets[0], 4), 1u);
    EXPECT_EQ(Word(*sets[0], 16), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sets[0]->data() + 18)), "123");
    EXPECT_EQ(Text(), "0123456789");
    EXPECT_EQ(GetLong(c, "Begin"), 1);
    EXPECT_EQ(GetLong(c, "End"), 4);

    ASSERT_EQ(Put(c, "Text", {Str("xy")}), 0);
    EXPECT_EQ(Text(), "0xy456789");
    EXPECT_EQ(GetLong(c, "End"), 3);

    EXPECT_EQ(Put(c, "Text", {I4(5)}), kErrAutoBadParameter);
    EXPECT_EQ(Put(c, "Text", {Str(std::string(1022, 'a'))}), 0);
    sent_.clear();
    EXPECT_EQ(Put(c, "Text", {Str(std::string(1023, 'a'))}), kErrAutoTextTooLong);
    EXPECT_TRUE(SentOf(kReqSetText).empty());
    c->Release();
}

TEST_F(CharsTest, CharPropsAndParaPropsSendOneCellOfTheFormatRecords) {
    IDispatch* c = MakeChars();
    ASSERT_EQ(Put(c, "CharProps", {I2(2), I2(5)}), 0);  // bold and underline
    auto chars = SentOf(kReqCharFormat);
    ASSERT_EQ(chars.size(), 1u);
    ASSERT_EQ(chars[0]->size(), kCharacterBlockSize);
    const double style[] = {1, 0, 4, 0};
    for (int i = 0; i < 4; ++i) {
        const size_t at = 61 + 11 * static_cast<size_t>(i);
        EXPECT_EQ(Word(*chars[0], at), 0x0200) << at;
        EXPECT_EQ((*chars[0])[at + 2], kUnitNone);
        EXPECT_EQ(Double(*chars[0], at + 3), style[i]) << at;
    }
    EXPECT_EQ(Word(*chars[0], 6), 0);  // the font cell not set
    EXPECT_EQ(sent_[sent_.size() - 2].code, kReqSelectText);

    sent_.clear();
    EXPECT_EQ(Put(c, "CharProps", {I2(6), I2(1)}), kErrAutoBadCell);
    EXPECT_EQ(Put(c, "ParaProps", {I2(7), I2(1)}), kErrAutoBadCell);
    EXPECT_TRUE(sent_.empty());

    ASSERT_EQ(Put(c, "ParaProps", {I2(3), I2(-120)}), 0);
    ASSERT_EQ(Put(c, "ParaProps", {I2(3), I2(12)}), 0);
    auto paras = SentOf(kReqParaFormat);
    ASSERT_EQ(paras.size(), 2u);
    ASSERT_EQ(paras[0]->size(), kParagraphBlockSize);
    EXPECT_EQ((*paras[0])[41], kUnitPercent);
    EXPECT_DOUBLE_EQ(Double(*paras[0], 42), ConvertToBaseUnits(-120, kUnitPercent));
    EXPECT_EQ((*paras[1])[41], kUnitPoints);
    EXPECT_DOUBLE_EQ(Double(*paras[1], 42), ConvertToBaseUnits(12, kUnitPoints));
    c->Release();
}

TEST_F(CharsTest, FieldsAreReadOnlyOfARangeThatIsExactlyOneField) {
    // A geometry field (category 3: the shape's width, format 1) after "ab".
    SetText(std::string("ab\x1e") + char(35) + char(32) + char(33) + "c");
    IDispatch* c = MakeChars();
    const LONG count = GetLong(c, "End");
    ASSERT_GT(count, 3);
    EXPECT_EQ(GetLong(c, "IsField"), 0);
    Put(c, "End", {I4(count - 1)});
    Put(c, "Begin", {I4(2)});
    EXPECT_EQ(GetLong(c, "IsField"), -1);
    EXPECT_EQ(GetLong(c, "FieldCategory"), 3);
    EXPECT_EQ(GetLong(c, "FieldCode"), 0);
    EXPECT_EQ(GetLong(c, "FieldFormat"), 1);
    // Half the field: the range is widened to the whole field on reading,
    // but it is not one field as given.
    Put(c, "End", {I4(count)});
    WORD e = 0;
    EXPECT_EQ(GetLong(c, "FieldCode", {}, &e), 0);
    EXPECT_EQ(e, kErrAutoBadTarget);

    sent_.clear();
    ASSERT_EQ(Method(c, "AddField", {I2(1), I2(2), I2(3)}), 0);
    const auto fields = SentOf(kReqInsertField);
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fields[0]->size(), 272u);
    std::vector<BYTE> asSent = *fields[0];
    asSent[0] = 272 & 0xFF, asSent[1] = 272 >> 8;  // the road writes the record's size
    EXPECT_EQ(CheckFieldRecord(asSent.data(), asSent.size()), 0u);
    EXPECT_EQ(Word(*fields[0], 2), 0x0200);
    EXPECT_EQ(Word(*fields[0], 4), 1);
    EXPECT_EQ(Word(*fields[0], 6), 2);
    EXPECT_EQ(Word(*fields[0], 8), 3);
    EXPECT_EQ(Word(*fields[0], 10), shape_);
    c->Release();
}

}  // namespace
