// Edit > Paste Special... in the started program, driven by input: with a
// copied box on the clipboard the dialog lists what the clipboard's data
// offers of what a page takes, in the order of the page's accepted formats,
// each with what pasting it makes; OK pastes the chosen format, Cancel
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "platform/comdlg/paste_choice_dialog.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/messages.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"

namespace {

using namespace user_input;

class PasteSpecialByInput : public started_drawing::ScriptedDrawing {
protected:
    struct Shown {
        std::vector<std::string> lines;
        std::string result, source;
        bool opened = false;
    };
    // Edit > Paste Special..., the dialog read and answered with the key.
    Shown OpenAndAnswer(UINT key) {
        Shown shown;
        WhenOpen(script, "Paste Special", [&shown, key](HWND d) {
            shown.opened = true;
            const LRESULT n = SendDlgItemMessageA(d, kPasteSpecialList, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char line[128] = {};
                SendDlgItemMessageA(d, kPasteSpecialList, LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(line));
                shown.lines.emplace_back(line);
            }
            char text[128] = {};
            GetDlgItemTextA(d, kPasteSpecialResult, text, sizeof text);
            shown.result = text;
            GetDlgItemTextA(d, kPasteSpecialSource, text, sizeof text);
            shown.source = text;
            Press(key);
        });
        Menu('E', 'S');
        Idle();
        return shown;
    }
    PagePoint Pin(WORD shape) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        bool found = false;
        PagePoint p{};
        if (SeekSheet(&c, shape) == 0) {
            p.x = ReadCellNumber(&c, kSectionSingleRows, 1, 0, &found);
            p.y = ReadCellNumber(&c, kSectionSingleRows, 1, 1, &found);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return p;
    }
};

TEST_F(PasteSpecialByInput, ListsWhatTheCopiedBoxOffersAndPastesTheChosenFormat) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_FALSE(boxes.empty());
    Idle();
    ClickAt(Screen(Pin(boxes[0])));
    Idle();
    Ctrl('C');
    Idle();

    const Shown cancelled = OpenAndAnswer(VK_ESCAPE);
    ASSERT_TRUE(cancelled.opened) << "Edit > Paste Special... opens the dialog";
    // The page takes shapes, embedding, a link, pictures and text; the box's
    // data offers these (no bitmaps: nothing renders them). The drawing's
    // parts are named, so the copy also links (the second drawing line).
    const std::vector<std::string> expected = {"Plexa Drawing Data", "PLEXA 4 Drawing", "PLEXA 4 Drawing",
                                               "Windows Metafile Data", "ANSI Text", "OEM Text"};
    EXPECT_EQ(cancelled.lines, expected);
    EXPECT_EQ(cancelled.result, "Plexa Drawing Data") << "what pasting the first line makes";
    EXPECT_EQ(cancelled.source, "PLEXA 4 Drawing");
    EXPECT_EQ(ShapesOfKind(5).size(), boxes.size()) << "Cancel pastes nothing";
    EXPECT_WHOLE_REPAINT("Paste Special cancelled");

    const Shown chosen = OpenAndAnswer(VK_RETURN);
    ASSERT_TRUE(chosen.opened);
    EXPECT_EQ(ShapesOfKind(5).size(), boxes.size() + 1) << "OK pastes the copied box as drawing data";
    EXPECT_WHOLE_REPAINT("the box pasted from Paste Special");
}

}  // namespace
