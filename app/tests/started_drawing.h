// The program started headless with the sample drawing on its command line,
// as a user starts it with `plexa32 drawing.pxd`: its document, the drawing
// view the open made and its window; the messages waiting are pumped on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_text.h"
#include "platform/kernel/modules.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "sheet/sheet_cursor.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"
#include "tests/support/test_env.h"

namespace started_drawing {

inline void Pump() {
    MSG m{};
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The running test's own file name (a parameterised test's "/" made "_").
inline std::string TestFileStem() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// The masters a document holds.
inline int MasterCount(DocumentRecord* d) {
    int n = 0;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(d->masterList, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        n += child->type == kMasterType;
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    return n;
}

// The shapes of a view's shown page with the kind code (5 a box, 4 a line),
// at most `most`.
inline std::vector<WORD> ShapesOfKindIn(DrawingViewRecord* view, WORD kind, size_t most = 200) {
    std::vector<WORD> out;
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    for (WORD id = 1; id < 200 && out.size() < most; ++id) {
        WORD code = 0;
        if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape &&
            GetShapeKindCode(&c, id, c.sheetType, &code) == 0 && code == kind)
            out.push_back(id);
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return out;
}

// A cell of a shape's transform row on a view's shown page (PinX 0, PinY 1,
// Width 2, Height 3, LocPinX 4, LocPinY 5, Angle 6); NaN when it has none.
inline double TransformCellIn(DrawingViewRecord* view, WORD shape, int cell) {
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    bool found = false;
    const double v =
        SeekSheet(&c, shape) == 0 ? ReadCellNumber(&c, kSectionSingleRows, 1, static_cast<BYTE>(cell), &found) : 0;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return found ? v : std::nan("");
}

// A shape's own text as stored on a view's shown page ("" for none).
inline std::string ShapeTextIn(DrawingViewRecord* view, WORD shape) {
    SheetText text{};
    std::string out;
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    if (SeekSheet(&c, shape) == 0 && GetSheetText(&c, &text, false, false) == 0 && text.text) {
        out.resize(TextByteCount(text.text));
        if (ReadElements(text.text, out.data(), 0, static_cast<WORD>(out.size())) != 0) out.clear();
    }
    ReleaseSheetText(&text);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return out.substr(0, out.find('\0'));
}

class StartedDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const fs::path path = fs::path(TestRootDir()) / (TestFileStem() + ".pxd");
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        const std::string line = switches + "\"" + path.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
        doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr) << "the drawing opened without a window";
        window = doc->firstWindow->window;
        view = GetDrawingView(window);
        ASSERT_NE(view, nullptr) << "the open made no drawing view";
    }
    void TearDown() override {
        if (doc && IsOpenDocument(doc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
        }
        ExitInstance();
        // A document still listed now (one opened without a window and never
        // let go) would be found by the next start in memory the program's
        // end frees: the next test would start on it.
        EXPECT_EQ(rsvd_appcb.FirstDocument, nullptr) << "a document outlived the program";
        rsvd_appcb.FirstDocument = nullptr;
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }

    // What the command line gives before the drawing's path ("/Automation ").
    std::string switches;

    // The shown page's shapes with the kind code (5 a box, 4 a line), at most `most`.
    std::vector<WORD> ShapesOfKind(WORD kind, size_t most = 200) { return ShapesOfKindIn(view, kind, most); }

    // A page point on the screen, and a left-button drag between two of them
    // by the scripted mouse: a press, four moves and the release.
    POINT Screen(PagePoint p) {
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(window, &w);
        return w;
    }
    void Drag(PagePoint from, PagePoint to) {
        const POINT a = Screen(from), b = Screen(to);
        InjectMouseMove(a.x, a.y);
        Pump();
        InjectMouseButton(MouseButton::Left, true, a.x, a.y);
        Pump();
        for (int i = 1; i <= 4; ++i) {
            InjectMouseMove(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
            Pump();
        }
        InjectMouseButton(MouseButton::Left, false, b.x, b.y);
        Pump();
    }

    DocumentRecord* doc = nullptr;
    HWND window = 0;
    DrawingViewRecord* view = nullptr;
};

}  // namespace started_drawing
