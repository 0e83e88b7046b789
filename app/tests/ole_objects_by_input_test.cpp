// OLE objects in the started program, driven by input: Insert > Object...
// lists the insertable classes and makes the test sketch server's object on
// a new shape, drawn on the screen (Undo takes it away, Redo brings it
// back); a double-click and the Edit menu's object item run its verbs; a
// link to a sketch file inserted from the same dialog is brought up to date
// by Edit > Links...'s Update Now after its file changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "model/shapes/shape_cell_setters.h"
#include "ole/container/client_site.h"
#include "ole/container/insert_objects.h"
#include "ole/container/link_container.h"
#include "platform/ole/ole_objects.h"
#include "platform/ole/ole_ui_dialogs.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "sheet/section_map.h"
#include "shell/documents/open_by_name.h"
#include "sheet/sheet_record.h"
#include "tests/ole/test_sketch.h"
#include "tests/support/test_env.h"

namespace {

using namespace user_input;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

void AltKey(char key) {
    KeyDown(VK_MENU);
    Press(static_cast<UINT>(key));
    KeyUp(VK_MENU);
}

class OleObjectsByInput : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        RegisterTestSketchServer(PLEXA_TEST_SKETCH_SERVER);
    }
    // The object shapes of the shown page.
    std::vector<WORD> ObjectShapes() {
        std::vector<WORD> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 200; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetForeign) out.push_back(id);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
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
    ClientSite* Site(WORD shape) { return FindShapeOleSite(view->shownSheetRef, shape, nullptr); }
    LONG VerbsDone(WORD shape) {
        ClientSite* site = Site(shape);
        LONG n = -1;
        ITestSketch* sketch = nullptr;
        if (site && site->object &&
            SUCCEEDED(site->object->QueryInterface(IID_ITestSketch, reinterpret_cast<void**>(&sketch)))) {
            n = sketch->VerbsDone();
            sketch->Release();
        }
        if (site) site->Release();
        return n;
    }
    // Insert > Object..., the dialog's lines read and answered by `answer`.
    std::vector<std::string> InsertObject(std::function<void(HWND)> answer) {
        std::vector<std::string> lines;
        WhenOpen(script, "Insert Object", [&lines, answer](HWND d) {
            const LRESULT n = SendDlgItemMessageA(d, ole_ui::kTypeList, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char line[128] = {};
                SendDlgItemMessageA(d, ole_ui::kTypeList, LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(line));
                lines.emplace_back(line);
            }
            answer(d);
        });
        Menu('I', 'O');
        Idle();
        return lines;
    }
    // A click on the list's line that reads `text`, then OK by the keyboard.
    static void ChooseLine(HWND d, const std::string& text) {
        const HWND list = GetDlgItem(d, ole_ui::kTypeList);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char line[128] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
            if (text != line) continue;
            RECT r{};
            SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            ClickAt(ScreenOf(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        }
        Press(VK_RETURN);
    }
};

TEST_F(OleObjectsByInput, InsertObjectMakesTheServersObjectOnTheScreenAndItsVerbsRun) {
    Idle();
    const size_t before = ObjectShapes().size();
    const std::vector<std::string> cancelled = InsertObject([](HWND) { Press(VK_ESCAPE); });
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), "Test Sketch"), cancelled.end())
        << "the insertable classes are listed";
    EXPECT_EQ(ObjectShapes().size(), before) << "Cancel inserts nothing";

    InsertObject([](HWND d) { ChooseLine(d, "Test Sketch"); });
    const std::vector<WORD> objects = ObjectShapes();
    ASSERT_EQ(objects.size(), before + 1) << "OK inserts the object on a new shape";
    const WORD shape = objects.back();
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(shape))), kRed) << "the object is drawn in its shape";
    EXPECT_WHOLE_REPAINT("the inserted object");
    const LONG shown = VerbsDone(shape);
    EXPECT_GE(shown, 1) << "a new object is shown to the user";

    // The Edit menu's object item opens its verbs: "&Edit" is verb 0.
    MenuKeys(script, 'E', {'O', 'E'});
    Idle();
    EXPECT_EQ(VerbsDone(shape), shown + 1) << "Edit > Sketch Object > Edit ran the verb";

    // A double-click on the shape runs the object's primary verb.
    const POINT at = Screen(Pin(shape));
    ClickAt(at);
    ClickAt(at);
    Idle();
    EXPECT_EQ(VerbsDone(shape), shown + 2) << "the double-click opened the object";

    // Undo takes the shape away, Redo brings it back with its object.
    Ctrl('Z');
    Idle();
    EXPECT_EQ(ObjectShapes().size(), before);
    Ctrl('Y');
    Idle();
    ASSERT_EQ(ObjectShapes().size(), before + 1);
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(ObjectShapes().back()))), kRed) << "drawn again after the redo";
    EXPECT_WHOLE_REPAINT("the object after the redo");
}


TEST_F(OleObjectsByInput, ConvertShowsTheObjectAsAnIconAndBack) {
    Idle();
    InsertObject([](HWND d) { ChooseLine(d, "Test Sketch"); });
    const std::vector<WORD> objects = ObjectShapes();
    ASSERT_FALSE(objects.empty());
    const WORD shape = objects.back();
    Idle();
    const POINT at = Screen(Pin(shape));
    ASSERT_EQ(ScreenPixel(at), kRed);
    // Edit > Sketch Object > Convert...: Display As Icon, OK.
    auto convert = [this](bool icon) {
        std::string type;
        bool checked = !icon;
        MenuKeys(script, 'E', {'O', 'C'}, [&, icon] {
            WhenOpen(script, "Convert", [&, icon](HWND d) {
                char text[128] = {};
                GetDlgItemTextA(d, ole_ui::kCurrentType, text, sizeof text);
                type = text;
                checked = IsDlgButtonChecked(d, ole_ui::kConvertIcon) == BST_CHECKED;
                if (checked != icon) ClickControl(d, ole_ui::kConvertIcon);
                Press(VK_RETURN);
            });
        });
        Idle();
        EXPECT_EQ(type, "Test Sketch") << "the dialog names the object's type";
        EXPECT_EQ(checked, !icon) << "the dialog shows the aspect the object has";
    };
    convert(true);
    ClientSite* site = Site(shape);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetDrawAspect(), DVASPECT_ICON);
    site->Release();
    Idle();
    EXPECT_NE(ScreenPixel(at), kRed) << "the icon is drawn in place of the content";
    EXPECT_WHOLE_REPAINT("the object as an icon");
    convert(false);
    site = Site(shape);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetDrawAspect(), DVASPECT_CONTENT);
    site->Release();
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(shape))), kRed) << "the content again";
    EXPECT_WHOLE_REPAINT("the object's content again");
}

TEST_F(OleObjectsByInput, EditLinksUpdatesALinkInsertedFromAFileAndOpeningUpdatesItAgain) {
    const std::string drawing = TestRootDir() + "/" + started_drawing::TestFileStem() + ".pxd";  // as started
    const std::string path = TestRootDir() + "/" + started_drawing::TestFileStem() + ".tsk";
    ASSERT_TRUE(WriteSketchFile(path, SketchContents{0x00FF00, 2540, 2540}));
    Idle();
    InsertObject([path](HWND d) {
        // The file's controls show once the choice is made: reached by their keys.
        ClickControl(d, ole_ui::kFileRadio);
        AltKey('I');
        Type(path.c_str());
        AltKey('L');
        Press(VK_RETURN);
    });
    const std::vector<WORD> objects = ObjectShapes();
    ASSERT_FALSE(objects.empty());
    const WORD shape = objects.back();
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(shape))), kGreen) << "the file's sketch is shown";
    EXPECT_TRUE(DocumentHasLinks(doc));

    // The file changes; Edit > Links... lists the link and Update Now shows the change.
    ASSERT_TRUE(WriteSketchFile(path, SketchContents{0x0000FF, 2540, 2540}));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    std::vector<std::string> lines;
    WhenOpen(script, "Links", [&lines](HWND d) {
        const LRESULT n = SendDlgItemMessageA(d, ole_ui::kLinkList, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char line[512] = {};
            SendDlgItemMessageA(d, ole_ui::kLinkList, LB_GETTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(line));
            lines.emplace_back(line);
        }
        ClickControl(d, ole_ui::kUpdateNow);
        Press(VK_ESCAPE);
    });
    Menu('E', 'N');
    Idle();
    ASSERT_EQ(lines.size(), 1u) << "the drawing's one link is listed";
    EXPECT_EQ(lines[0].substr(0, path.size()), path);
    EXPECT_NE(lines[0].find("Automatic"), std::string::npos);
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(shape))), kRed) << "Update Now brought the file's change";
    EXPECT_WHOLE_REPAINT("the updated link");

    // Saved and closed; the file changes again; the drawing opens with its
    // link brought up to date under the Update Links dialog.
    Ctrl('S');
    Idle();
    Menu('F', 'C');
    Idle();
    ASSERT_EQ(FirstDocument(), nullptr);
    ASSERT_TRUE(WriteSketchFile(path, SketchContents{0xFF0000, 2540, 2540}));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    ASSERT_EQ(OpenFileByName(drawing.c_str(), false), 0);
    doc = FirstDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->firstWindow, nullptr);
    window = doc->firstWindow->window;
    view = GetDrawingView(window);
    Idle();
    EXPECT_EQ(ScreenPixel(Screen(Pin(shape))), RGB(0, 0, 255)) << "the link was updated as the drawing opened";
    EXPECT_WHOLE_REPAINT("the drawing opened with its link updated");
}

}  // namespace
