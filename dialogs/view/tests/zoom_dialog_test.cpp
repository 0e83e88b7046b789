// The Zoom dialog over a fake Set Zoom (1310): which radio and text a zoom
// shows, what the percent field accepts against the window's limit, and
// that only OK applies.
#include "dialogs/view/zoom_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"

namespace {

using namespace format_dialog_test;

ZoomParams g_filled{};
std::vector<ZoomParams> g_applied;
// Answers the operand phase with g_filled and keeps a copy of each record that arrives in the do
// phase. The size of g_applied therefore tells whether the dialog applied anything, and its
// entries tell what.
WORD FakeSetZoom(ActionContext* context, void* parameter) {
    auto* p = static_cast<ZoomParams*>(parameter);
    if (context->phase == kPhaseOperand) *p = g_filled;
    if (context->phase == kPhaseDo) g_applied.push_back(*p);
    return 0;
}

double g_maxZoom = 0;
double MaxZoom() { return g_maxZoom; }
// ContainerCanZoom stays null, so this table changes the percentage limit and nothing else.
const ViewDialogServices kWithWindow{MaxZoom, nullptr};

class Zoom : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdApplyZoom, FakeSetZoom);
        g_filled = {14, 1.0, 0, 0};
        g_applied.clear();
    }
    void TearDown() override {
        // The registered table is kept in a static pointer that outlives the test; clearing it
        // brings the next test back to the limit of 1500.
        RegisterViewDialogServices(nullptr);
        FormatDialogTest::TearDown();
    }
    // Runs the dialog once; what it showed, and whether OK closed it.
    struct Shown {
        int radio = 0;
        std::string field;
        bool closedOnOk = false;
    };
    // A null typed means OK on the dialog as first shown. The context is copied because
    // RunZoomDialog writes to its phase and result flags.
    Shown Run(const char* typed) {
        Shown shown;
        ActionContext c = context;
        Queue("Zoom", [&](HWND d) {
            for (int id = 10; id <= 18; ++id)
                if (IsDlgButtonChecked(d, id) == BST_CHECKED) shown.radio = id;
            shown.field = Text(d, 19);
            if (typed) {
                Type(d, 19, typed);
                // A refused entry raises the range message inside the click on OK, so the answer
                // to it has to be set before the click.
                SetAlertResponse(IDOK);
                Click(d, IDOK);
                SetAlertResponse(0);
            } else {
                Click(d, IDOK);
            }
            shown.closedOnOk = IsDialogEnded(d, nullptr);
            // A refused entry leaves the dialog open, and RunZoomDialog returns only once the
            // dialog has ended.
            if (!shown.closedOnOk) Click(d, IDCANCEL);
        });
        EXPECT_EQ(RunZoomDialog(&c, nullptr), 0);
        return shown;
    }
};

TEST_F(Zoom, TheRecordShowsItsRadioAndText) {
    const struct {
        double zoom;
        int radio;
        // 0.7500000001 is 1e-10 away from 0.75, within the tolerance of 1e-9, so it gets radio 13;
        // 0.8 is near no preset and gets 18.
        const char* field;
    } cases[] = {{0.7500000001, 13, "75"}, {0.8, 18, "80"}, {-2, 11, "Width"}, {-1, 10, "Page"}, {4.0, 17, "400"}};
    for (const auto& c : cases) {
        g_filled.zoom = c.zoom;
        const Shown shown = Run(nullptr);
        EXPECT_EQ(shown.radio, c.radio) << c.zoom;
        EXPECT_EQ(shown.field, c.field) << c.zoom;
    }
}

TEST_F(Zoom, ThePercentFieldAcceptsNumbersInRangeAndTheTwoWords) {
    g_filled.zoom = 0.8;  // the percent radio, so OK reads the field
    const struct {
        const char* typed;
        bool accepted;
        // Without a window the limit is 1500, so 1500 is the last number accepted. "0" parses but
        // lies below 1, while "12x" fails on the letter left over.
        double zoom;
    } cases[] = {{"page", true, -1}, {"WiDtH", true, -2}, {"1500", true, 15}, {" 250 ", true, 2.5},
                 {"0", false, 0},    {"-5", false, 0},    {"1600", false, 0}, {"12x", false, 0}};
    for (const auto& c : cases) {
        g_applied.clear();
        const Shown shown = Run(c.typed);
        EXPECT_EQ(shown.closedOnOk, c.accepted) << c.typed;
        ASSERT_EQ(g_applied.size(), c.accepted ? 1u : 0u) << c.typed;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(g_applied[0].zoom, c.zoom) << c.typed;
        }
    }
}

TEST_F(Zoom, TheLimitFollowsTheWindowUpTo30000) {
    EXPECT_EQ(ZoomPercentLimit(), 1500) << "no window";
    RegisterViewDialogServices(&kWithWindow);
    g_maxZoom = 8.5;
    EXPECT_EQ(ZoomPercentLimit(), 850);
    // 400 times 100 is 40000, which is cut to 30000.
    g_maxZoom = 400;
    EXPECT_EQ(ZoomPercentLimit(), 30000);
}

TEST_F(Zoom, RadiosAndBoxesEditTheRecordAndCancelAppliesNothing) {
    ActionContext c = context;
    Queue("Zoom", [](HWND d) {
        Type(d, 19, "33");  // typing checks the percent radio
        EXPECT_EQ(IsDlgButtonChecked(d, 18), static_cast<UINT>(BST_CHECKED));
        // The dialog now rewrites the field itself, which must not count as typing: the radio
        // stays at 16 and OK takes 2.0 without reading the field.
        Click(d, 16);  // 200 %
        EXPECT_EQ(Text(d, 19), "200");
        Click(d, 20);
        Click(d, 21);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunZoomDialog(&c, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 1u);
    EXPECT_DOUBLE_EQ(g_applied[0].zoom, 2.0);
    EXPECT_EQ(g_applied[0].textAutoZoom, 1);
    EXPECT_EQ(g_applied[0].zoomMode, 1);

    ActionContext cancelled = context;
    Queue("Zoom", [](HWND d) {
        Click(d, 12);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunZoomDialog(&cancelled, nullptr), 0);
    // Still the one record from the first run: radio 12 changed only the dialog's own copy.
    EXPECT_EQ(g_applied.size(), 1u);
    EXPECT_EQ(cancelled.resultFlags & kResultNothingDone, kResultNothingDone);

    // A repeat skips the dialog and hands its record to Set Zoom.
    ActionContext repeat = context;
    repeat.source = kSourceRepeat;
    ZoomParams record{14, 0.5, 0, 1};
    EXPECT_EQ(RunZoomDialog(&repeat, &record), 0);
    ASSERT_EQ(g_applied.size(), 2u);
    // 0.5 comes from the record passed in; g_filled holds 1.0, so a fetch of the current zoom
    // would show here.
    EXPECT_DOUBLE_EQ(g_applied[1].zoom, 0.5);
}

}  // namespace
