/*
 * Runs the delete action on a page with three selected shapes and checks what remains, what can be
 * undone and which events go out. The fixture builds one action context holding the selection's
 * handle and an undo unit, and each run changes just the phase, so do, undo and redo work on the
 * same recorded changes. Event callbacks write to file-level variables that the tests read
 * afterwards. A last test needs no document and drives the text builder for the deleted ids to its
 * size limit.
 */
#include "drawwin/commands/delete_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/group_members.h"
#include "model/tests/shape_fixture.h"
#include "model/commands/selection_commands.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

WORD KindCode(SheetCursor*) { return 5; }

// The callbacks are plain function pointers without captures, so what they record lives in
// globals. These outlast a test, which is why SetUp resets both.
std::vector<std::pair<WORD, std::string>> g_fired;
bool g_listening = false;
// The first callback answers whether a client listens for an event, the second records each event
// fired with a null text stored as empty.
const ShapeDeleteEventServices kEvents = {
    [](DocumentRecord*, WORD event) { return g_listening && event == kEventShapesDeleted; },
    [](BlockRef*, WORD event, const char* text) { g_fired.emplace_back(event, text ? text : ""); },
};

// Three named shapes on the page, all selected, and Delete Object's action on them.
class DeleteObjectTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        services.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&services);
        RegisterShapeDeleteEventServices(&kEvents);
        g_fired.clear();
        g_listening = false;
        for (WORD& s : shapes) {
            s = NewSheet(store);
            ASSERT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        }
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        for (WORD s : shapes) ASSERT_EQ(SelectShapeById(sel, s, nullptr), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        context.undoUnit = unit;
        // The action receives the selection as a 32-bit handle, not as a pointer, so TearDown has
        // to release the handle before the selection itself goes.
        context.operand = AddressToHandle32(sel);
        context.commandId = kCmdDeleteObjectCommand;
    }
    void TearDown() override {
        ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        EXPECT_EQ(DeleteSelection(&sel), 0);
        // The services table is a member of the fixture, so its registration must end before the
        // fixture is destroyed or a dangling pointer would stay behind.
        RegisterShapeDeleteEventServices(nullptr);
        RegisterShapeEditingServices(nullptr);
        ShapeTest::TearDown();
    }
    WORD Run(WORD phase) {
        context.phase = phase;
        return DeleteObjectCommand(&context, nullptr);
    }
    // A failed seek is a normal answer here, so the error trace is cleared to keep it out of later
    // checks.
    bool Exists(WORD sheet) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        const bool found = SeekSheet(&c, sheet) == 0;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return found;
    }
    void LockDelete(WORD sheet) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        ASSERT_EQ(SetLockCells(&c, kLockDelete, kLockDelete, nullptr), 0);
        ReleaseSheetCursor(&c);
    }

    ShapeEditingServices services{};
    WORD shapes[3] = {};
    BlockRef* sel = nullptr;
    UndoUnit* unit = nullptr;
    ActionContext context{};
};

TEST_F(DeleteObjectTest, DeletesTheSelectedShapesAndUndoBringsThemBack) {
    PhaseStateRecord state{};
    // Run passes no state record, so this covers an enable query with a null parameter. The direct
    // call below supplies the record to read the state from.
    ASSERT_EQ(Run(kPhaseEnable), 0);
    context.phase = kPhaseEnable;
    ASSERT_EQ(DeleteObjectCommand(&context, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, kStateEnabled);

    ASSERT_EQ(Run(kPhaseDo), 0);
    for (WORD s : shapes) EXPECT_FALSE(Exists(s)) << s;
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    ASSERT_EQ(Run(kPhaseUndo), 0);
    for (WORD s : shapes) EXPECT_TRUE(Exists(s)) << s;
    ASSERT_EQ(Run(kPhaseRedo), 0);
    for (WORD s : shapes) EXPECT_FALSE(Exists(s)) << s;
}

TEST_F(DeleteObjectTest, ProtectedShapesStayWithAWarningForTheUserAndAnErrorForAutomation) {
    LockDelete(shapes[1]);
    ASSERT_EQ(Run(kPhaseDo), 0);
    EXPECT_FALSE(Exists(shapes[0]));
    EXPECT_TRUE(Exists(shapes[1]));
    EXPECT_FALSE(Exists(shapes[2]));
    // Restores shapes 0 and 2, so the automation run below starts with all three present and just
    // shape 1 locked.
    ASSERT_EQ(Run(kPhaseUndo), 0);

    // Automation's request fails whole, with nothing deleted.
    context.source = kSourceAutomation;
    EXPECT_EQ(Run(kPhaseDo), kErrShapesProtected);
    ClearErrorTrace();
    for (WORD s : shapes) EXPECT_TRUE(Exists(s)) << s;
    context.source = 0;

    // Every shape protected: nothing changes, and the action says so.
    LockDelete(shapes[0]);
    LockDelete(shapes[2]);
    // Cleared so that a flag found below must come from this run. Shape 1 is still locked from the
    // start of the test, so now all three are.
    context.resultFlags = 0;
    ASSERT_EQ(Run(kPhaseDo), 0);
    for (WORD s : shapes) EXPECT_TRUE(Exists(s)) << s;
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
}

TEST_F(DeleteObjectTest, ListeningClientsHearWhichShapesGo) {
    ASSERT_EQ(Run(kPhaseDo), 0);
    ASSERT_EQ(g_fired.size(), 1u) << "without listeners only the event before the deletion";
    EXPECT_EQ(g_fired[0].first, kEventSelectionDeleting);
    ASSERT_EQ(Run(kPhaseUndo), 0);

    g_listening = true;
    g_fired.clear();
    ASSERT_EQ(Run(kPhaseDo), 0);
    ASSERT_EQ(g_fired.size(), 2u);
    EXPECT_EQ(g_fired[1].first, kEventShapesDeleted);
    const std::string& text = g_fired[1].second;
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // Three ids joined by semicolons give the two separators counted next.
    EXPECT_EQ(text.rfind("/shapes=", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 2) << text;
}

TEST(DeletedShapesText, GrowsByBlocksAndTurnsIntoManyPastTheLast) {
    DeletedShapesText text;
    EXPECT_EQ(text.Text(), "/shapes=");
    const std::string guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
    size_t added = 0;
    // Each id has 38 characters, 39 with a separator. After the 8-character prefix, 209 ids take
    // 8158 characters and 210 would take 8197, past 8192. The bound of 300 ends the loop if the
    // text never turns into many.
    while (text.Text() != "/shapes=many" && added < 300) {
        text.Add(guid);
        ++added;
        EXPECT_LE(text.Text().size(), text.Capacity());
        EXPECT_EQ(text.Capacity() % 1024, 0u);
    }
    EXPECT_EQ(text.Text(), "/shapes=many") << "300 ids do not fit in 8192 characters";
    EXPECT_GT(added, 200u);
    EXPECT_EQ(text.Capacity(), 8192u);
    // Once the text says many it stays so, even for a short name that would fit.
    text.Add("Sheet.1");
    EXPECT_EQ(text.Text(), "/shapes=many");

    DeletedShapesText huge;
    huge.Add(std::string(2000, 'x'));  // a name that cannot fit
    EXPECT_EQ(huge.Text(), "/shapes=many");
}

}  // namespace
}  // namespace model_test
