// PLAYSOUND where no sound library can be loaded (this program has none).
#include "formula/events/action_functions.h"
#include "formula/events/tests/events_fixture.h"
#include "shell/shell_services.h"

namespace {

using namespace events_test;

// Counts the calls of CountBeep, which stands in for the shell's beep.
int g_beeps = 0;
void CountBeep() { ++g_beeps; }

TEST_F(EventsTest, PlaySoundWithoutTheSoundLibraryGivesFalseAndTheBeepAskedFor) {
    ShellUiServices ui{};
    ui.Beep = &CountBeep;
    RegisterShellUiServices(&ui);
    MakeEventSheet(5);
    SetText(5, kEventSection, kEventsRow, kCellEventDblClick,
            "PLAYSOUND(\"ding.wav\",0,1,0)+PLAYSOUND(\"ding.wav\",0,0,0)+PLAYSOUND(\"ding.wav\",0,1,1)");
    ASSERT_EQ(DoubleClick(5), 0);
    EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 0);
    // Two of the three calls pass 1 as the third argument, so two beeps are due; the fourth
    // argument makes no difference.
    EXPECT_EQ(g_beeps, 2);
    // ui is a local, so its registration is withdrawn before it goes out of scope.
    RegisterShellUiServices(nullptr);
}

}  // namespace
