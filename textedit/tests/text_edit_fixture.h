// Set-up of the text edit tests: the selection command fixture (a page of
// shapes, a selection that is the action's operand, the action's undo unit)
// with the text commands registered, and shapes with text, their run rows
// and the ranges an edit selects.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/store/block_types.h"
#include "drawwin/view/drawing_module.h"
#include "model/services/text_range_services.h"
#include "model/shapes/shape_text.h"
#include "model/tests/selection_command_fixture.h"
#include "textedit/text_edit_commands.h"
#include "textlayout/shape_text_services.h"

namespace textedit_test {

class TextEditTest : public model_test::SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        // The edit's range items are the drawing window's block type.
        DWORD n = 0;
        const TypeDescriptor* types = DrawingBlockTypes(&n);
        for (DWORD i = 0; i < n; ++i)
            if (types[i].typeCode == kTextRangeItemType) {
                const TypeDescriptor one[] = {types[i], {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr}};
                RegisterBlockTypes(one, 2);
            }
        ASSERT_EQ(RegisterTextEditCommands(), 0);
        InstallShapeTextServices();
    }
    void TearDown() override {
        RegisterTextRangeServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // The shape's own text without its NUL.
    std::string Text(WORD s) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::string out;
        SheetText text;
        if (SeekSheet(&t, s) == 0 && GetSheetText(&t, &text, true, false) == 0) {
            std::vector<BYTE> b(TextByteCount(text.text));
            if (!b.empty()) ReadElements(text.text, b.data(), 0, static_cast<WORD>(b.size()));
            ReleaseSheetText(&text);
            out.assign(b.begin(), b.end());
            if (!out.empty() && out.back() == 0) out.pop_back();
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    // An edit's range item under the shape's item.
    void SelectEditRange(WORD shape, WORD start, WORD end, BYTE moveFlags = 0) {
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(sel, shape, &item), 0);
        TextRangeItemRecord r{};
        r.kind = kTextRangeKind;
        r.shape = shape;
        r.start.source = start;
        r.end.source = end;
        r.moveFlags = moveFlags;
        ASSERT_EQ(AddSelectionItem(item, kTextRangeItemType, &r, sizeof r, nullptr), 0);
        ReleaseSelectionItem(&item);
    }
    WORD Run(CommandHandler handler, WORD command, WORD phase, void* parameter) {
        context.commandId = command;
        context.phase = phase;
        return handler(&context, parameter);
    }
    // Runs 1400 with the text as its operand.
    WORD Type(const std::string& text, DWORD wholeText = 0) {
        TextWalkRecord r;
        SetWalkText(&r, reinterpret_cast<const BYTE*>(text.data()), static_cast<WORD>(text.size()));
        r.wholeText = wholeText;
        return Run(&SetTextCommand, kCmdSetText, kPhaseDo, &r);
    }
    // Bold on the selected text.
    WORD Bolden() {
        auto bold = Block(kCharacterFormat, {{5, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});
        return Run(&FormatCommand, kCmdCharacterFormat, kPhaseDo, bold.data());
    }
    void Undo() { ASSERT_EQ(Run(&SetTextCommand, kCmdSetText, kPhaseUndo, nullptr), 0); }
    void Reselect() {
        ClearSelectionLevel(sel);
        ClearUndoLog(unit);
    }
};

}  // namespace textedit_test
