// Tools > Array Shapes in the started program, driven by input: a box is
// clicked, the item chosen by its mnemonic, the add-on's dialog filled by
// keys and clicks; the copies, the guides and the formulas that tie them
// are what the page then holds. The add-on library is the built one, in the
// program folder's add-on folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "addonhost/addon_automation.h"
#include "addonhost/addon_manager.h"
#include "addons/addonsupport/proxy_refs.h"
#include "app/tests/scripted_drawing.h"
#include "app/tests/sheet_places.h"
#include "app/tests/user_input.h"
#include "automation/proxy/proxy_object.h"
#include "platform/com/class_objects.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/message_box.h"
#include "uiobjects/ui_sources.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

constexpr int kColumns = 1003, kRows = 1004, kHorizontal = 1005, kReference = 1009, kOk = 1000, kCancel = 1001;
constexpr int kBoxText = 0xFFFF;

class ArrayShapesByInput : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        // The add-on folder of the built program, scanned as after a change
        // of the setting, and the menus made again with the commands its
        // add-ons serve.
        HostPathToWin((fs::path(PLEXA_PROGRAM_DIR) / "add-ons").c_str(), &folder_);
        saved_ = rsvd_appcb.AddonsPath ? rsvd_appcb.AddonsPath : "";
        ASSERT_EQ(SetAppString(APPCB_OFFSET(AddonsPath), folder_.c_str()), 0);
        ScanAddonFolders(rsvd_appcb.AddonsPath, 0, true);
        ClearCommandAvailability();
        ApplyMenuChanges();
        Idle();
        ASSERT_TRUE(IsCommandAvailable(1354)) << "no Array Shapes in " << folder_;
        // As before every add-on's run: the Application reachable by the proxies' class.
        if (const AddonAutomationServices* a = AddonAutomation()) a->PrepareAutomationServer();
    }
    void TearDown() override {
        SetAppString(APPCB_OFFSET(AddonsPath), saved_.c_str());
        ScriptedDrawing::TearDown();
        ClearCommandAvailability();
    }

    // Selects the first box by a click on its pin.
    WORD ClickFirstBox() {
        const std::vector<WORD> boxes = ShapesOfKind(5);
        if (boxes.empty()) return 0;
        const TransformRow t = sheet_places::TransformOf(view, boxes[0]);
        ClickAt(Screen(PagePoint{t.PinX.value, t.PinY.value}));
        Idle();
        return boxes[0];
    }
    // The edit's text replaced by what is typed: a click in it, Home,
    // Shift+End, the text.
    static void TypeInto(HWND dialog, int id, const char* text) {
        ClickControl(dialog, id);
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(text);
    }
    // The program's Application, as the add-on reaches it.
    ProxyRef<IApplicationProxy> Application() {
        ProxyRef<ProxyEntryInterface> entry;
        ProxyRef<IApplicationProxy> app;
        if (FAILED(CoCreateInstance(CLSID_ProxyObject, nullptr, CLSCTX_INPROC_SERVER, IID_ProxyEntryInterface,
                                    reinterpret_cast<void**>(entry.Out()))))
            return app;
        TypedProxyInterface* typed = nullptr;
        if (SUCCEEDED(entry->GetApplicationProxy(1, &typed))) *app.Out() = static_cast<IApplicationProxy*>(typed);
        return app;
    }
    struct PageShape {
        std::string name;
        SHORT type;
        std::string pinX, pinY;
    };
    std::vector<PageShape> PageShapes() {
        std::vector<PageShape> out;
        ProxyRef<IApplicationProxy> app = Application();
        ProxyRef<IPageProxy> page;
        ProxyRef<IShapesProxy> shapes;
        SHORT count = 0;
        if (!app || FAILED(app->ActivePage(page.Out())) || FAILED(page->Shapes(shapes.Out())) ||
            FAILED(shapes->Count(&count)))
            return out;
        for (SHORT i = 1; i <= count; ++i) {
            ProxyRef<IShapeProxy> s;
            if (FAILED(shapes->Item(ShortVariant(i), s.Out()))) continue;
            PageShape p{};
            OwnedBstr name;
            s->Name(name.Out());
            p.name = name.Ansi();
            s->Type(&p.type);
            p.pinX = CellFormula(ShapeCell(s.Get(), "PinX").Get());
            p.pinY = CellFormula(ShapeCell(s.Get(), "PinY").Get());
            out.push_back(p);
        }
        return out;
    }

    std::string folder_;
    std::string saved_;  // the setting as it was, written back at the end
};

// Three columns and one row with the reference option: two guides across,
// one down, the copies spread between the guides and the box held at the
// first by GUARD.
TEST_F(ArrayShapesByInput, ThreeColumnsReferToTheirGuides) {
    const std::vector<PageShape> before = PageShapes();
    ASSERT_FALSE(before.empty()) << "the add-on's road gives no Application";
    const WORD box = ClickFirstBox();
    ASSERT_NE(box, 0);
    const size_t boxesBefore = ShapesOfKind(5).size();
    bool shown = false;
    WhenOpen(script, "Array Shapes", [&](HWND d) {
        shown = true;
        TypeInto(d, kColumns, "3");
        TypeInto(d, kRows, "1");
        ClickControl(d, kReference);
        ClickControl(d, kOk);
    });
    Menu('T', 'A');
    Idle();
    ASSERT_TRUE(shown) << "Tools > Array Shapes opened no dialog";

    EXPECT_EQ(ShapesOfKind(5).size(), boxesBefore + 2) << "two copies of the box";
    const std::vector<PageShape> after = PageShapes();
    ASSERT_EQ(after.size(), before.size() + 5) << "two copies and three guides";
    // The new shapes, in the order they were made (the page lists them in
    // stacking order, where guides go to the back).
    std::set<std::string> old;
    for (const PageShape& p : before) old.insert(p.name);
    std::vector<PageShape> made;
    for (const PageShape& p : after)
        if (!old.count(p.name)) made.push_back(p);
    auto number = [](const PageShape& p) { return std::atoi(p.name.substr(p.name.rfind('.') + 1).c_str()); };
    std::sort(made.begin(), made.end(), [&](const PageShape& a, const PageShape& b) { return number(a) < number(b); });
    std::vector<PageShape> guides, copies;
    for (const PageShape& p : made) (p.type == 5 ? guides : copies).push_back(p);
    ASSERT_EQ(guides.size(), 3u);
    ASSERT_EQ(copies.size(), 2u);
    // The guides in the order they were added: first x, first y, last x.
    const std::string firstX = guides[0].name + "!GuidePosX", lastX = guides[2].name + "!GuidePosX";
    const std::string firstY = guides[1].name + "!GuidePosY";
    EXPECT_EQ(copies[0].pinX, firstX + "+(1/2)*(" + lastX + "-" + firstX + ")");
    EXPECT_EQ(copies[1].pinX, lastX);
    EXPECT_EQ(copies[0].pinY, firstY);
    PageShape primary{};
    for (const PageShape& p : after)
        if (p.name == before[0].name || p.pinX.rfind("GUARD(", 0) == 0) primary = p;
    EXPECT_EQ(primary.pinX, "GUARD(" + firstX + ")");
    EXPECT_EQ(primary.pinY, "GUARD(" + firstY + ")");
}

// The dialog's checks in their order, each message shown as the dialog's
// offending item takes the focus: rows 0, one by one, a spacing the cell
// cannot evaluate; Cancel then makes nothing.
std::vector<std::string> g_messages;

TEST_F(ArrayShapesByInput, TheDialogRefusesItsInputsInOrder) {
    ASSERT_NE(ClickFirstBox(), 0);
    const size_t shapesBefore = ShapesOfKind(5).size();
    g_messages.clear();
    SetHeadlessMessageBoxAnswerForTest([](const char* text, UINT) {
        g_messages.push_back(text);
        return IDOK;
    });
    std::vector<int> focused;
    bool done = false;
    auto then = [&](std::function<void(HWND)> next) {
        WhenOpen(script, "Array Shapes", [&, next](HWND d) {
            focused.push_back(GetDlgCtrlID(GetFocus()));
            next(d);
        });
    };
    WhenOpen(script, "Array Shapes", [&](HWND d) {
        TypeInto(d, kRows, "0");
        ClickControl(d, kOk);
        then([&](HWND d) {
            TypeInto(d, kRows, "1");
            TypeInto(d, kColumns, "1");
            ClickControl(d, kOk);
            then([&](HWND d) {
                TypeInto(d, kColumns, "2");
                TypeInto(d, kHorizontal, "two furlongs");
                ClickControl(d, kOk);
                then([&](HWND d) {
                    done = true;
                    ClickControl(d, kCancel);
                });
            });
        });
    });
    Menu('T', 'A');
    Idle();
    SetHeadlessMessageBoxAnswerForTest(nullptr);
    ASSERT_TRUE(done) << "the dialog did not take its inputs";
    ASSERT_EQ(g_messages.size(), 3u);
    EXPECT_EQ(g_messages[0], "Invalid input. Please enter number greater than zero.");
    EXPECT_EQ(g_messages[1], "Invalid input. Either the number of rows or number of columns must be greater than one.");
    EXPECT_EQ(g_messages[2].rfind("Invalid input. Please enter a dimensional value", 0), 0u) << g_messages[2];
    EXPECT_EQ(focused, (std::vector<int>{kRows, kColumns, kHorizontal}));
    EXPECT_EQ(ShapesOfKind(5).size(), shapesBefore);
}

}  // namespace
