// The text engine's tables bound to real sheets: a shape's own text and run
// rows read for the layout, its text with fields made into their texts, its
// entry in a render cache where its layouts stay between drawings, and the
// text measured as TEXTWIDTH and TEXTHEIGHT measure it.
#include "textlayout/shape_text_services.h"

#include <cstring>
#include <string>

#include "core/store/string_block.h"
#include "geometry/tests/transform_row_fixture.h"
#include "platform/kernel/handles.h"
#include "render/drawing_model_services.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "model/shapes/shape_text.h"
#include "sheet/tests/sheet_fixture.h"
#include "textlayout/tests/layout_fixture.h"
#include "textlayout/text_drawing.h"

using namespace layout_test;

namespace {

TextDocument g_document;
ErrorCode Document(BlockRef*, TextDocument* out) {
    *out = g_document;
    return 0;
}
// The program's reader and cache lookup; the document as the fixture makes it.
const TextShapeServices kShapes = {ReadSheetShapeText, Document, nullptr, FindShapeTextCacheEntry};

constexpr WORD kShape = 3, kBare = 4;

class ShapeTextServicesTest : public sheet_test::SheetTest, public TextEnv {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // The render caches' types first: their shape entry is the text's.
        DWORD n = 0;
        const TypeDescriptor* types = RenderCacheBlockTypes(&n);
        const ErrorCode registered = RegisterBlockTypes(types, static_cast<WORD>(n));
        ASSERT_TRUE(registered == 0 || registered == kErrTypeRegisteredTwice) << registered;
        SetUpText();
        g_document = TextDocument{fontTable, cache, dc, 1};
        RegisterTextShapeServices(&kShapes);
        ASSERT_EQ(CreateBlock(nullptr, &app, sheet_test::kStoreType, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(app);
        // A shape with a text block 2 x 1 inches, one Char and one Para row,
        // and a shape without text.
        for (WORD id : {kShape, kBare}) {
            BlockRef* s = MakeSheet(id, kSheetShape);
            AddRow(AddSection(s, 1), 155);
            if (id == kShape) {
                AddRow(AddSection(s, 3), 148);
                AddRow(AddSection(s, 4), 149);
            }
        }
        ReleaseHeld();
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, kShape, 3, 0, kNoCell), 0);
        CharRunRow r{};
        r.font = 3;
        r.size.value = 0.25;
        std::memcpy(c.rowRef->address, &r, sizeof r);
        ReleaseSheetCursor(&c);
        SetText(kShape, "Box 1");
        info.sheetId = kShape;
        info.storeId = AddressToHandle32(store);
        info.transform = MakeTransformRow(2, 2, 1, 0.5, 0);
        info.textTransform = MakeTransformRow(1, 0.5, 1, 0.5, 0);
        for (TransformRow* t : {&info.transform, &info.textTransform}) {
            t->Width.value = 2;
            t->Height.value = 1;
        }
        ASSERT_EQ(InitRenderContext(&ctx), 0);
        ctx.dc = CreateCompatibleDC(0);
        ctx.pageScale = ctx.drawingScale = 1;
        ASSERT_EQ(SetRenderViewport(&ctx, 0, 0, 0, 960, 960, 0, 4, 10, 10), 0);
    }
    void TearDown() override {
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        DeleteDC(ctx.dc);
        FreeRenderContext(&ctx);
        ReleaseHandle32(info.storeId);
        RegisterTextShapeServices(nullptr);
        SetApplicationStoreRoot(nullptr);
        DeleteBlock(app);
        ReleaseBlock(&app, nullptr, 0);
        TearDownText();
        SheetTest::TearDown();
    }
    void SetText(WORD shape, const std::string& text) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(ReplaceTextRange(&c, 0, kTextEnd, reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<WORD>(text.size()), nullptr),
                  0);
        ReleaseSheetCursor(&c);
    }
    // The layout kept in the shape's cache entry (null when there is none).
    BlockRef* KeptLayout() {
        BlockRef* entry = FindShapeTextCacheEntry(&ctx, kShape);
        BlockRef* layout = nullptr;
        if (entry && OpenBlockByType(entry, &layout, kTextLayoutType, 0) != 0) layout = nullptr;
        if (layout) held.push_back(layout);
        return layout;
    }
    BlockRef* app = nullptr;
    RenderContext ctx{};
    ShapeDrawRecord info{};
};

TEST_F(ShapeTextServicesTest, ReadsTheOwnTextAndRunRowsOfTheSheet) {
    TextSource source;
    ASSERT_EQ(ReadSheetShapeText(store, kShape, &source), 0);
    EXPECT_EQ(std::string(source.text.begin(), source.text.end()), std::string("Box 1", 6));
    ASSERT_EQ(source.chars.size(), 1u);
    EXPECT_EQ(source.chars[0].font, 3);
    EXPECT_EQ(source.paras.size(), 1u);
    EXPECT_TRUE(source.tabs.empty());

    // Drawing asks only whether there is a text; the cursor stays on its sheet.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    EXPECT_EQ(HasShapeText(&c), 1);
    EXPECT_EQ(c.sheet, kShape);
    ASSERT_EQ(SeekSheet(&c, kBare), 0);
    EXPECT_EQ(HasShapeText(&c), 0);
    ReleaseSheetCursor(&c);

    TextSource none;
    EXPECT_EQ(ReadSheetShapeText(store, kBare, &none), 1);
    EXPECT_TRUE(none.text.empty());
    EXPECT_EQ(ReadSheetShapeText(store, 99, &none), 1);  // no such shape
    SetText(kBare, "");
    EXPECT_EQ(ReadSheetShapeText(store, kBare, &none), 1);  // an empty own text is no text
}

TEST_F(ShapeTextServicesTest, ThePlainTextHasItsFieldsMadeIntoTheirTexts) {
    // "A", a field that gives no text (an unknown category), "B".
    SetText(kShape, std::string("A") + '\x1e' + char(32 + 60) + char(32) + char(32) + "B");
    BlockRef* text = nullptr;
    ASSERT_EQ(GetShapeTextString(store, kShape, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(GetBlockPayload(text)), "AB");
    DeleteStringBlock(&text);
    EXPECT_EQ(GetShapeTextString(store, kBare, &text), 1);
    EXPECT_EQ(text, nullptr);
}

TEST_F(ShapeTextServicesTest, TheLayoutStaysInTheRenderCacheBetweenDrawings) {
    EXPECT_EQ(FindShapeTextCacheEntry(&ctx, kShape), nullptr);  // no cache open: a temporary entry
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    BlockRef* entry = FindShapeTextCacheEntry(&ctx, kShape);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, kShape);
    EXPECT_EQ(KeptLayout(), nullptr);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    BlockRef* first = KeptLayout();
    ASSERT_NE(first, nullptr);
    // A mark in the kept bounds, which a layout made anew would not have.
    const double mark = -123.25;
    std::memcpy(first->address + offsetof(TextLayoutBlock, left), &mark, sizeof mark);
    ReleaseHeld();
    // Drawn again at the same device: the same layout, not one made anew.
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    BlockRef* again = KeptLayout();
    ASSERT_NE(again, nullptr);
    double kept;
    std::memcpy(&kept, again->address + offsetof(TextLayoutBlock, left), sizeof kept);
    EXPECT_EQ(kept, mark);
    ReleaseHeld();
}

// The sheet's flag that its text holds fields follows the text at each
// layout, whether it was set or clear before; the reader reports it as read.
TEST_F(ShapeTextServicesTest, TheSheetNotesWhetherItsTextHasFields) {
    auto flag = [&]() {
        TextSource source;
        EXPECT_EQ(ReadSheetShapeText(store, kShape, &source), 0);
        return static_cast<int>(source.fieldsFlag);
    };
    const std::string field = std::string("A") + '\x1e' + char(32 + 60) + char(32) + char(32) + "B";
    struct Step {
        const char* text;
        int flag;
    } steps[] = {{"plain", 0}, {"field", 1}, {"field", 1}, {"plain", 0}, {"plain", 0}};
    for (const Step& k : steps) {
        SetText(kShape, std::string(k.text) == "field" ? field : std::string("Box 1"));
        double out[4];
        ASSERT_EQ(GetTextBlockExtent(&ctx, info, out), 0);  // laid out anew: no render cache is open
        EXPECT_EQ(flag(), k.flag) << k.text;
    }
    TextSource none;
    EXPECT_EQ(ReadSheetShapeText(store, kBare, &none), 1);
    EXPECT_EQ(none.fieldsFlag, 255);
}

TEST_F(ShapeTextServicesTest, TheTextIsMeasuredOnTheDocumentsReferenceDevice) {
    double w = 0, h = 0;
    ASSERT_EQ(LayoutShapeText(store, kShape, 1e300, &w, &h), 0);
    EXPECT_NEAR(w, Px(5 * kCharWidth), 1e-9);  // five characters of the fake metrics
    EXPECT_NEAR(h, 0.25, 1e-9);                 // one line of the Char row's size
    ASSERT_EQ(LayoutShapeText(store, kBare, 1e300, &w, &h), 0);
    EXPECT_EQ(w, 0);
}

}  // namespace
