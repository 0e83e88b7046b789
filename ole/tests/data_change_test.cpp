// The delayed data-change notice on a controllable clock: the delay from
// the setting or the override, the held button, flushing on save.
#include "ole/data_change.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "ole/tests/recording_sink.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/headless_clock.h"
#include "shell/actions/action_queue.h"

namespace {

// Globals, because the service callback is a lambda without captures and can reach nothing in the
// fixture.
DWORD g_override = 0;
bool g_overridden = false;
// The delay is written out even when the answer is false, so it is the return value that tells
// whether the override holds.
const DataChangeServices kOverride = {[](DWORD* ms) {
    *ms = g_override;
    return g_overridden;
}};


class DataChangeTest : public testing::Test {
protected:
    void SetUp() override {
        InstallHeadlessClock(100000);
        ASSERT_EQ(CreateActionQueue(), 0);
        ASSERT_EQ(RegisterTransferFormats(), 0);
        RegisterDataChangeServices(&kOverride);
        g_overridden = false;
        savedDelay = rsvd_appcb.OLEUpdateDelay;
        rsvd_appcb.OLEUpdateDelay = kDefaultUpdateDelay;
        DataObjectState s;
        data = CreateContentDataObject(s);
        // The tests schedule and inspect through the state the object holds, not through the local
        // it was made from.
        state = ContentDataObjectState(data);
        FORMATETC picture{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        DWORD cookie = 0;
        // The connection is needed before a notice can be pending: a state without sinks schedules
        // nothing.
        ASSERT_EQ(data->DAdvise(&picture, ADVF_NODATA, &sink, &cookie), S_OK);
    }
    void TearDown() override {
        data->Release();
        // Released here too, so that a test which stops while the button is held does not pass it
        // on to the next.
        NoteDesktopKey(VK_LBUTTON, false);
        rsvd_appcb.OLEUpdateDelay = savedDelay;
        RegisterDataChangeServices(nullptr);
        FreeTransferFormats();
        DestroyActionQueue();
        RemoveHeadlessClock();
    }
    // Moving the clock and running the due actions are two steps; an action is due when its time
    // lies within the jump.
    void Wait(DWORD ms) {
        AdvanceHeadlessClock(ms);
        RunTimedActions();
    }
    IDataObject* data = nullptr;
    DataObjectState* state = nullptr;
    RecordingSink sink;
    DWORD savedDelay = 0;
};

TEST_F(DataChangeTest, SentOnceTheContentRestsForTheDelay) {
    ScheduleDataChange(state, false);
    Wait(6000);
    ScheduleDataChange(state, false);  // a further change starts the delay again
    // Now 12000 after the first change but 6000 after the second. The notice goes out at 10000
    // after the second, so the first timing must have been dropped.
    Wait(6000);
    EXPECT_EQ(sink.told, 0);
    Wait(4000);
    EXPECT_EQ(sink.told, 1);
    EXPECT_EQ(state->pendingNotification, 0u);
    Wait(20000);
    EXPECT_EQ(sink.told, 1);
}

TEST_F(DataChangeTest, AHeldButtonKeepsItWaiting) {
    ScheduleDataChange(state, false);
    NoteDesktopKey(VK_LBUTTON, true);
    Wait(10000);
    // A second full delay passes, so the notice is still kept back when it falls due again, yet it
    // is not lost: it goes out after the release.
    Wait(10000);
    EXPECT_EQ(sink.told, 0);
    NoteDesktopKey(VK_LBUTTON, false);
    Wait(10000);
    EXPECT_EQ(sink.told, 1);
}

TEST_F(DataChangeTest, OffWithoutOverrideYetASaveOfADirtyDocumentSends) {
    rsvd_appcb.OLEUpdateDelay = 0;
    ScheduleDataChange(state, false);
    Wait(60000);
    EXPECT_EQ(sink.told, 0);
    // Nothing is pending and the document is not dirty, so this flush has nothing to send.
    FlushDataChange(state, false);
    EXPECT_EQ(sink.told, 0);
    FlushDataChange(state, true);
    EXPECT_EQ(sink.told, 1);
}

TEST_F(DataChangeTest, TheOverrideDecidesTheDelayAndZeroIsImmediately) {
    g_overridden = true;
    g_override = 500;
    rsvd_appcb.OLEUpdateDelay = 0;  // the override holds over the setting
    ScheduleDataChange(state, false);
    Wait(499);
    EXPECT_EQ(sink.told, 0);
    Wait(1);
    EXPECT_EQ(sink.told, 1);
    g_override = 0;
    // With a delay of 0 the notice is sent inside the call, with no Wait.
    ScheduleDataChange(state, false);
    EXPECT_EQ(sink.told, 2);
    // A pending notice is sent by a flush, and only once.
    g_override = 2000;
    ScheduleDataChange(state, false);
    FlushDataChange(state, false);
    EXPECT_EQ(sink.told, 3);
    // Well past the 2000 of the flushed notice, which must not fire again.
    Wait(5000);
    EXPECT_EQ(sink.told, 3);
    // True as the second argument sends at once, though the override still says 2000.
    ScheduleDataChange(state, true);
    EXPECT_EQ(sink.told, 4);
}

TEST_F(DataChangeTest, NoSinksNothingScheduledAndAGoneObjectIsNotTold) {
    DataObjectState bare;
    ScheduleDataChange(&bare, false);
    EXPECT_EQ(bare.pendingNotification, 0u);
    ScheduleDataChange(state, false);
    EXPECT_NE(state->pendingNotification, 0u);
    EXPECT_TRUE(IsActionQueued(state->pendingNotification));
    // Copied out first, because the state goes with the object on Release.
    const DWORD id = state->pendingNotification;
    data->Release();  // the object goes with its notice
    EXPECT_FALSE(IsActionQueued(id));
    EXPECT_EQ(sink.refs, 1u);
    // Gives TearDown an object to release; state is not fetched again and must not be used from
    // here on.
    data = CreateContentDataObject(DataObjectState{});
    Wait(20000);
    EXPECT_EQ(sink.told, 0);
}

}  // namespace
