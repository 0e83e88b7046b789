// Plain text imported into the started program's page: a new text shape
// per text, carriage returns gone, sized to its text with its pin at the
// point; texts longer than a shape's text holds (65,534 bytes with the
// zero) are refused and leave no shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addonhost/pictures/picture_placement.h"
#include "addonhost/transfer/plain_text.h"
#include "addonhost/transfer/text_import.h"
#include "core/store/array_block.h"
#include "app/tests/started_drawing.h"
#include "drawwin/view/view_messages.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "core/store/string_block.h"
#include "textedit/text_edit_window.h"
#include "textedit/view_text_edit_hooks.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"

namespace {

class TextImport : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        context.document = doc;
        context.commandWindow = window;
        ASSERT_EQ(SendObjectMessage(window, kMsgGetTargetRecord, context.targetRecord), 0);
        ASSERT_EQ(GetPageTarget(&context, &target), 0);
        ASSERT_NE(target.object, nullptr);
        InitSheetCursor(&c, target.object, 0);
    }
    void TearDown() override {
        ReleaseSheetCursor(&c);
        StartedDrawing::TearDown();
    }
    static HGLOBAL Global(const std::string& text) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        return h;
    }
    // n lines of ten bytes each ("line 0007\n"...).
    static std::string Lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            char line[16];
            std::snprintf(line, sizeof line, "line %04d\n", i);
            s += line;
        }
        return s;
    }
    std::string StoredText(WORD shape) {
        SheetText t;
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        if (GetSheetText(&c, &t, true, false) != 0 || !t.text) {
            ClearErrorTrace();
            return "(none)";
        }
        std::string s(TextByteCount(t.text), '\0');
        if (ReadElements(t.text, s.data(), 0, static_cast<WORD>(s.size())) != 0) s = "(unread)";
        ReleaseSheetText(&t);
        return s.substr(0, s.find('\0'));
    }
    size_t TextShapes() {
        size_t n = 0;
        for (WORD id = 1; id < 400; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) ++n;
        ClearErrorTrace();
        return n;
    }
    ActionContext context{};
    TransferTarget target;
    SheetCursor c{};
};

TEST_F(TextImport, PlainTextBecomesATextShapeAtThePoint) {
    struct Case {
        std::string text;
        ErrorCode error;
        std::string stored;  // of a made shape
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", 0, "one\ntwo\n"},
        {"plain", 0, "plain"},
        {Lines(400), 0, Lines(400)},
        // A shape holds it, but its layout would pass 64 KB of runs: the
        // failure leaves no shape.
        {std::string(65533, 'w'), kErrArrayLimit, ""},
        {std::string(65534, 'w'), kErrClipboardTextTooLarge, ""},  // more than a shape's text holds
        {std::string(65535, 'w'), kErrClipboardTextTooLarge, ""},  // 65,536 bytes with its zero
    };
    for (const Case& k : cases) {
        const size_t before = TextShapes();
        WORD shape = 0;
        HGLOBAL h = Global(k.text);
        EXPECT_EQ(ImportText(kFormatAnsiText, target, 2, 3, &shape, h, nullptr, nullptr), k.error) << k.text.size();
        GlobalFree(h);
        if (k.error) {
            EXPECT_EQ(shape, kNoSheetId);
            EXPECT_EQ(TextShapes(), before);
            ClearErrorTrace();
            continue;
        }
        ASSERT_NE(shape, kNoSheetId);
        EXPECT_EQ(TextShapes(), before + 1);
        EXPECT_EQ(StoredText(shape), k.stored);
        ShapeXForm f{};
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(GetShapeXForm(&c, &f), 0);
        EXPECT_NEAR(f.pinX, 2, 1e-9);
        EXPECT_NEAR(f.pinY, 3, 1e-9);
        EXPECT_GT(f.width, 0);
        EXPECT_GT(f.height, 0);
    }
}

TEST_F(TextImport, AnEmptyTextMakesAShapeWithoutText) {
    WORD shape = 0;
    HGLOBAL h = Global("");
    EXPECT_EQ(ImportText(kFormatAnsiText, target, 1, 1, &shape, h, nullptr, nullptr), 0);
    GlobalFree(h);
    ASSERT_NE(shape, kNoSheetId);
    EXPECT_EQ(StoredText(shape), "(none)");
}

TEST_F(TextImport, OnlyTextFormatsAreTakenAndALongTextDoesNotGoInAtTheCaretPiecemeal) {
    HGLOBAL h = Global("x");
    WORD shape = 0;
    EXPECT_EQ(ImportText(kFormatShapes, target, 1, 1, &shape, h, nullptr, nullptr), kErrFormatNotImportable);
    TransferTarget caret = target;
    caret.formatSet = kTargetText;
    GlobalFree(h);
    h = Global(std::string(kCaretTextLimit + 1, 'x'));
    EXPECT_EQ(ImportText(kFormatAnsiText, caret, 1, 1, &shape, h, nullptr, nullptr), kErrClipboardTextTooLarge);
    EXPECT_EQ(shape, kNoSheetId);
    GlobalFree(h);
    ClearErrorTrace();
}

// Into a text being edited the text goes at the caret (the whole text is
// selected when the edit opens, so it is replaced) and no shape is made;
// the redo of such a paste inserts the text kept under the paste's record.
TEST_F(TextImport, IntoAnEditedTextTheTextGoesAtTheCaret) {
    WORD shape = 0;
    HGLOBAL h = Global("old");
    ASSERT_EQ(ImportText(kFormatAnsiText, target, 1, 1, &shape, h, nullptr, nullptr), 0);
    GlobalFree(h);
    ASSERT_EQ(EditShapeTextById(view, shape), 0);
    ASSERT_NE(view->textEditWindow, 0u);
    TransferTarget caret = target;
    caret.formatSet = kTargetText;
    caret.selection = view->selectionRef;
    const size_t before = TextShapes();
    WORD none = 0;
    h = Global("new\r\ntext");
    EXPECT_EQ(ImportText(kFormatAnsiText, caret, 1, 1, &none, h, nullptr, nullptr), 0);
    GlobalFree(h);
    EXPECT_EQ(none, kNoSheetId);
    EXPECT_EQ(TextShapes(), before);
    EXPECT_EQ(StoredText(shape), "new\ntext");
    BlockRef* record = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &record, 21, kNoId, kNoIndex), 0);
    BlockRef* kept = nullptr;
    ASSERT_NE(NewStringBlock(&kept, record, "again", 5), nullptr);
    ReleaseBlock(&kept, nullptr, 0);
    EXPECT_EQ(InsertTextIntoShape(record, view->selectionRef, nullptr), 0);
    EXPECT_NE(StoredText(shape).find("again"), std::string::npos) << StoredText(shape);
    DeleteStringPool(record);
    DeleteBlock(record);
    ReleaseBlock(&record, nullptr, 0);
    EndViewTextEdit(view, 1, 0);
}

}  // namespace
