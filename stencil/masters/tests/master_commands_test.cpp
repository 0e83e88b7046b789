/*
 * Runs the master commands through their phases (operand, do, undo, redo, release) and checks
 * masters, stamps, positions, icons and the undo log after them. The base fixture supplies the
 * list, the window and helpers that make, select and read masters. Undo and redo get a null
 * operand, so they have to work from what the do phase kept. A second fixture records the events
 * fired when masters go, and a plain test fixes the bytes of the undo entry.
 */
#include "stencil/masters/master_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/commands/page_editing.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_properties.h"
#include "stencil/tests/master_commands_fixture.h"

using namespace stencil_test;

namespace {

// Compares the record's raw bytes, so a changed field size, order or packing fails here even if
// the code still agrees with itself.
TEST_F(MasterCommandsTest, ThePropertiesRecordHasItsStoredLayout) {
    MasterPropertiesRecord r;
    std::memset(&r, 0, sizeof r);
    r.size = kMasterPropertiesSize;
    r.nameState = 0x201;
    std::strcpy(r.name, "Box");
    r.iconUpdateState = 1;
    r.iconUpdate = 1;
    r.matchByNameState = 0x100;
    // Four different bytes show the byte order: they must appear as 4, 3, 2, 1.
    r.matchByName = 0x01020304;
    r.iconSizeState = 1;
    r.iconSize = 3;
    r.alignState = 1;
    r.align = 2;
    r.promptState = 1;
    std::strcpy(r.prompt, "P");
    r.masterId = 0xFFFF;
    const BYTE* b = reinterpret_cast<const BYTE*>(&r);
    // Pairs of offset and expected bytes. 0x3C, 0x01 is the size 316, which fits a last field of
    // two bytes at 314. The 32-bit icon update starts at 38, directly after its state at 36, so
    // the record has no padding.
    const std::vector<std::pair<int, std::vector<BYTE>>> golden = {
        {0, {0x3C, 0x01, 0x01, 0x02, 'B', 'o', 'x', 0}}, {36, {1, 0, 1, 0, 0, 0, 0, 1, 4, 3, 2, 1}},
        {48, {1, 0, 3, 0, 1, 0, 2, 0, 1, 0, 'P', 0}},    {314, {0xFF, 0xFF}},
    };
    for (const auto& [at, bytes] : golden) EXPECT_EQ(std::vector<BYTE>(b + at, b + at + bytes.size()), bytes) << at;
}

TEST_F(MasterCommandsTest, TwoMastersShowNameAndPromptMixedAndDifferingFields) {
    // Name and prompt are equal on both masters and must still show as mixed; the icon sizes 1 and
    // 3 really differ, and the value shown stays that of the first master.
    const WORD a = Master("Box", "Same", 1), b = Master("Box", "Same", 3);
    Select({a, b});
    MasterPropertiesRecord r;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseOperand, &r), 0);
    EXPECT_EQ(r.size, kMasterPropertiesSize);
    EXPECT_EQ(r.nameState, kFieldAmbiguous);
    EXPECT_EQ(r.promptState, kFieldAmbiguous);
    EXPECT_EQ(r.iconSizeState, kFieldAmbiguous);
    EXPECT_EQ(r.alignState, kFieldConstant);
    EXPECT_EQ(r.iconSize, 1);
    EXPECT_STREQ(r.name, "Box");
    EXPECT_EQ(r.masterId, 0xFFFF);
    // The same record is used again, so the mixed states of the first run must be cleared away.
    Select({b});
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseOperand, &r), 0);
    EXPECT_EQ(r.nameState, kFieldConstant);
    EXPECT_STREQ(r.prompt, "Same");
}

TEST_F(MasterCommandsTest, OnlyTouchedFieldsApplyAndUndoRestores) {
    const WORD a = Master("Box", "Old");
    Select({a});
    MasterPropertiesRecord r;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseOperand, &r), 0);
    std::strcpy(r.name, "Crate");
    std::strcpy(r.prompt, "New");
    r.align = 3;
    // A copy, taken before the first do phase, against which the later stamps are compared.
    const MasterRecord before = Record(a);

    // Nothing touched: no change and no stamp.
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseDo, &r), 0);
    EXPECT_EQ(Names()[a], "Box");
    EXPECT_EQ(Stamp(a), DWORD(before.stampTime));
    EXPECT_EQ(Record(a).nameAlign, 2);

    // The record has held alignment 3 since the start, but its state gets no touched bit here, so
    // the master must keep 2.
    r.nameState |= kFieldTouched;
    r.promptState |= kFieldTouched;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseDo, &r), 0);
    EXPECT_EQ(Names()[a], "Crate");
    EXPECT_EQ(Prompt(a), "New");
    EXPECT_EQ(Record(a).nameAlign, 2);  // not touched
    const DWORD stamped = Stamp(a);
    EXPECT_NE(stamped, DWORD(before.stampTime));

    // No record is passed: the old name and prompt must come from what the do phase saved.
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Names()[a], "Box");
    EXPECT_EQ(Prompt(a), "Old");
    EXPECT_EQ(Stamp(a), stamped);  // undo does not stamp
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseRedo, nullptr), 0);
    EXPECT_EQ(Names()[a], "Crate");
}

TEST_F(MasterCommandsTest, NormalToWideKeepsTheLeftPixels) {
    const WORD a = Master("Box");
    BlockRef* m = Open(a);
    std::vector<BYTE> image(kIconHeaderBytes + 32 * 32);
    const IconHeader h{kIconEditing, 32, 32, 0, 1024, {}};
    std::memcpy(image.data(), &h, sizeof h);
    // Each row of 32 runs twice through the values 0 to 15.
    for (int i = 0; i < 1024; ++i) image[kIconHeaderBytes + i] = BYTE(i % 16);
    BlockRef* icon = nullptr;
    ASSERT_EQ(OpenMasterIcon(m, &icon), 0);
    // Handed over unpacked but stored packed, so the resize has to unpack it before it can copy
    // pixels.
    ASSERT_EQ(ConvertIconImage(icon, kIconPacked, image.data(), DWORD(image.size())), 0);
    Release(icon);

    MasterPropertiesRecord r;
    Select({a});
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseOperand, &r), 0);
    r.iconSize = kIconWide;
    r.iconSizeState |= kFieldTouched;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseDo, &r), 0);
    EXPECT_EQ(Record(a).iconSize, kIconWide);
    // Unpacks the current icon into a block of its own, so that images compare byte by byte,
    // header included, whatever form the icon is stored in.
    auto editing = [&] {
        BlockRef *i = nullptr, *e = nullptr;
        EXPECT_EQ(OpenMasterIcon(m, &i), 0);
        EXPECT_EQ(CreateBlock(nullptr, &e, kIconCopyType, kNoId, kNoIndex), 0);
        EXPECT_EQ(ConvertIconImage(e, kIconEditing, i), 0);
        std::vector<BYTE> out(e->address, e->address + e->size);
        Release(e);
        Release(i);
        return out;
    };
    std::vector<BYTE> wide = editing();
    IconHeader wh;
    std::memcpy(&wh, wide.data(), sizeof wh);
    ASSERT_EQ(wh.width, 64);
    ASSERT_EQ(wh.height, 32);
    // A pixel moves in the buffer because rows are now 64 long: x 5, y 1 was at 1 * 32 + 5 = 37
    // with value 5 and must now be at 1 * 64 + 5 = 69. The right half is white.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(wide[kIconHeaderBytes + y * 64 + x], x < 32 ? BYTE((y * 32 + x) % 16) : kIconWhite)
                << x << "," << y;

    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Record(a).iconSize, kIconNormal);
    // The whole image is compared, so the undo must bring back the 32 x 32 header as well as the
    // pixels.
    EXPECT_EQ(editing(), image);

    // A width that is no multiple of 8 is rounded up.
    ASSERT_EQ(ResizeMasterIcon(m, 20, 32), 0);
    std::vector<BYTE> narrow = editing();
    std::memcpy(&wh, narrow.data(), sizeof wh);
    EXPECT_EQ(wh.width, 24);
    Release(m);
}

// Logs each call as master id and pass; failOn names the master at which pass 0 reports an error.
struct Walk {
    std::vector<std::pair<WORD, int>> calls;
    WORD failOn = 0xFFFF;
};
ErrorCode RecordCall(void* context, BlockRef* master, MasterSelectionItem*, int pass) {
    auto* w = static_cast<Walk*>(context);
    w->calls.push_back({master->id, pass});
    // Pass 1 does not fail here; 7 is simply a code that the walk must hand back unchanged.
    return pass == 0 && master->id == w->failOn ? 7 : 0;
}

TEST_F(MasterCommandsTest, AWalkThatFailsTakesBackEveryMasterInItsDirection) {
    const WORD a = Master("A"), b = Master("B"), c = Master("C");
    std::vector<MasterSelectionItem> items = {{30, a, 0, 0xFFFF}, {30, b, 0, 0xFFFF}, {30, c, 0, 0xFFFF}};
    using Calls = std::vector<std::pair<WORD, int>>;
    // With false the walk goes from the last item to the first.
    Walk all;
    EXPECT_EQ(ForEachMaster(list, &items, false, RecordCall, &all), 0);
    EXPECT_EQ(all.calls, (Calls{{c, 0}, {b, 0}, {a, 0}}));
    Walk failing;
    failing.failOn = b;
    EXPECT_EQ(ForEachMaster(list, &items, true, RecordCall, &failing), 7);
    // a succeeds and b fails, then pass 1 covers all three in the same direction. It reaches c
    // too, although pass 0 never did, so a callback must cope with taking back a master it has not
    // handled.
    EXPECT_EQ(failing.calls, (Calls{{a, 0}, {b, 0}, {a, 1}, {b, 1}, {c, 1}}));
    ClearErrorTrace();
}

TEST_F(MasterCommandsTest, GridPositionBoundsOfSelectionOrAll) {
    // Filled with ones so that the zeros after the call are known to be written by it; a null
    // selection succeeds with an empty rectangle.
    RECT r{1, 1, 1, 1};
    EXPECT_EQ(GridPositionBounds(list, nullptr, &r), 0);
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    const WORD a = Master("A", "", 1, 40, 300), b = Master("B", "", 1, 10, 20);
    // Positions are passed as WORDs but read as signed: 65531 must come back as -5 in the bounds.
    Master("C", "", 1, 500, WORD(-5));
    MasterSelection s;
    AddMasterToSelection(&s, a, 0);
    ASSERT_EQ(GridPositionBounds(list, &s, &r), 0);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{40, 300, 40, 300}));
    // The bounds span the positions of both masters: left 10 and top 20 come from b, right 40 and
    // bottom 300 from a.
    AddMasterToSelection(&s, b, 0);
    ASSERT_EQ(GridPositionBounds(list, &s, &r), 0);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 20, 40, 300}));
    // An empty selection, unlike a null one, stands for all masters: left 10 comes from B, top -5
    // and right 500 from C, bottom 300 from A.
    s.items.clear();
    ASSERT_EQ(GridPositionBounds(list, &s, &r), 0);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, -5, 500, 300}));
}

TEST_F(MasterCommandsTest, DuplicatePlacesCopiesAThirdOfACellOnAndStampsTheSource) {
    const WORD a = Master("Box", "", 1, 100, 100);
    // Taken before the command, since the command gives the source a new stamp.
    const MasterRecord before = Record(a);
    Select({a});
    ASSERT_EQ(Run(DuplicateMastersCommand, kPhaseDo, nullptr), 0);
    EXPECT_TRUE(w->selection.items.empty());  // the copies are selected as their notices arrive
    EXPECT_EQ(CountMasters(list), 2);
    BlockRef* copy = nullptr;
    ASSERT_EQ(OpenMasterAt(list, 1, &copy), 0);
    const MasterRecord* c = MasterRecordOf(copy);
    const WORD mode = GetStencilViewMode(list);
    // The offset is a third of a cell in whole units, and the cell size depends on the view mode,
    // so it is worked out here instead of written as a number.
    EXPECT_EQ(c->gridX, 100 + CellWidthUnits(mode) / 3);
    EXPECT_EQ(c->gridY, 100 + CellHeightUnits(mode) / 3);
    // The copy carries the stamp the source had before, and the source gets a new one, so the two
    // do not share a stamp.
    EXPECT_EQ(DWORD(c->stampTime) + 0, DWORD(before.stampTime));
    EXPECT_NE(Stamp(a), DWORD(before.stampTime));
    EXPECT_EQ(Names()[copy->id], "Box");
    Release(copy);

    ASSERT_EQ(Run(DuplicateMastersCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(CountMasters(list), 1);
    // Redo must make the copy again, since the undo removed it from the list.
    ASSERT_EQ(Run(DuplicateMastersCommand, kPhaseRedo, nullptr), 0);
    EXPECT_EQ(CountMasters(list), 2);
}

TEST_F(MasterCommandsTest, MoveAndItsUndo) {
    const WORD a = Master("A", "", 1, 100, 100), b = Master("B", "", 1, 50, 60);
    Select({a, b});
    MoveMastersRecord move{10, 11, -9};
    ASSERT_EQ(Run(MoveMastersCommand, kPhaseDo, &move), 0);
    // Both masters move by the same amount: 100 + 11 = 111 across for a, 60 - 9 = 51 down for b.
    EXPECT_EQ(Record(a).gridX, 111);
    EXPECT_EQ(Record(b).gridY, 51);
    ASSERT_EQ(Run(MoveMastersCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(Record(a).gridX, 100);
    EXPECT_EQ(Record(b).gridY, 60);
}

TEST_F(MasterCommandsTest, NewMasterTakesTheRecordAndUndoRemovesIt) {
    MasterPropertiesRecord r;
    ASSERT_EQ(Run(NewMasterCommand, kPhaseOperand, &r), 0);
    EXPECT_EQ(r.align, rsvd_appcb.NewMasterAlign);
    std::strcpy(r.name, "Fresh");
    std::strcpy(r.prompt, "Drag me");
    r.align = 1;
    // Sets the touched bit beside the base state, just for the three fields that are checked on
    // the master afterwards.
    for (WORD* state : {&r.nameState, &r.alignState, &r.promptState}) *state |= kFieldTouched;
    ASSERT_EQ(Run(NewMasterCommand, kPhaseDo, &r), 0);
    // The do phase writes the id of the new master back into the record, which is how the test
    // finds it.
    ASSERT_NE(r.masterId, 0xFFFF);
    EXPECT_EQ(Names()[r.masterId], "Fresh");
    EXPECT_EQ(Prompt(r.masterId), "Drag me");
    EXPECT_EQ(Record(r.masterId).nameAlign, 1);
    ASSERT_EQ(Run(NewMasterCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(CountMasters(list), 0);
    // The id is still in the record, but no master may answer to it after the undo.
    EXPECT_EQ(Names().count(r.masterId), 0u);
}

TEST_F(MasterCommandsTest, EnablingFollowsTheSelection) {
    PhaseStateRecord s{};
    const WORD a = Master("A"), b = Master("B");
    struct Case {
        std::vector<WORD> selected;
        bool exactlyOne;
        WORD want;
    };
    // One selected master is enough to enable a command; where exactly one is required, two
    // disable it.
    for (const Case& c : {Case{{}, false, 0}, Case{{a}, false, kStateEnabled}, Case{{a, b}, true, 0},
                          Case{{a}, true, kStateEnabled}}) {
        w->selection.items.clear();
        for (WORD id : c.selected) AddMasterToSelection(&w->selection, id, 0);
        ActionContext context{};
        context.commandWindow = window;
        MasterCommandState(&context, &s, c.exactlyOne);
        EXPECT_EQ(s.state, c.want) << c.selected.size() << c.exactlyOne;
    }
    // The last case left the state enabled, so the 0 expected here must be written by the call:
    // without a command window the command is off.
    ActionContext none{};
    MasterCommandState(&none, &s, false);
    EXPECT_EQ(s.state, 0);
}

}  // namespace

namespace {

// Each road by which a master goes tells Automation first, while the
// master is still listed: Delete, the undo of New Master and of Duplicate.
struct MasterEvent {
    WORD master, code;
    bool listed;
    // Lets EXPECT_EQ compare whole lists of events, their order included.
    bool operator==(const MasterEvent&) const = default;
};
// The callback captures nothing, so the events it records and the list it looks in are globals.
std::vector<MasterEvent> g_masterEvents;
BlockRef* g_eventList = nullptr;

class MasterEventsTest : public MasterCommandsTest {
protected:
    void SetUp() override {
        MasterCommandsTest::SetUp();
        g_masterEvents.clear();
        // Set after the base set-up, which provides the list.
        g_eventList = list;
        events.FirePageEvent = [](BlockRef* sheet, WORD code) {
            BlockRef* m = nullptr;
            // Opening the master by its id at the moment of the event tells whether it is still in
            // the list.
            const bool listed = OpenBlockById(g_eventList, &m, sheet->id, 0) == 0;
            if (m) ReleaseBlock(&m, nullptr, 0);
            // A failed lookup is a valid answer here and must not leave a trace behind.
            ClearErrorTrace();
            g_masterEvents.push_back({sheet->id, code, listed});
        };
        RegisterPageEditingServices(&events);
    }
    void TearDown() override {
        // Taken out before the base tear-down, so that nothing done there reaches the callback.
        RegisterPageEditingServices(nullptr);
        MasterCommandsTest::TearDown();
    }
    PageEditingServices events{};
};

TEST_F(MasterEventsTest, EveryRoadThatDeletesAMasterFiresItsBeforeDeleteEventWhileItIsListed) {
    const WORD a = Master("A"), b = Master("B"), c = Master("C");
    Select({a, c});
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseDo, nullptr), 0);
    // One event for each deleted master, in the order of the selection.
    EXPECT_EQ(g_masterEvents, (std::vector<MasterEvent>{{a, kEventMasterBeforeDelete, true},
                                                        {c, kEventMasterBeforeDelete, true}}));
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseUndo, nullptr), 0);
    // Ends the run of this command, so that the next one starts without what it kept.
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseRelease, nullptr), 0);

    g_masterEvents.clear();
    MasterPropertiesRecord r;
    ASSERT_EQ(Run(NewMasterCommand, kPhaseOperand, &r), 0);
    ASSERT_EQ(Run(NewMasterCommand, kPhaseDo, &r), 0);
    // Making a master fires nothing; the event belongs to the undo that removes it again.
    EXPECT_TRUE(g_masterEvents.empty());
    ASSERT_EQ(Run(NewMasterCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(g_masterEvents, (std::vector<MasterEvent>{{r.masterId, kEventMasterBeforeDelete, true}}));
    ASSERT_EQ(Run(NewMasterCommand, kPhaseRelease, nullptr), 0);

    g_masterEvents.clear();
    Select({b});
    ASSERT_EQ(Run(DuplicateMastersCommand, kPhaseDo, nullptr), 0);
    // The three masters are back after the earlier undos, and the copy is the fourth, at place 3
    // counted from 0.
    ASSERT_EQ(CountMasters(list), 4);
    BlockRef* copy = nullptr;
    ASSERT_EQ(OpenMasterAt(list, 3, &copy), 0);
    // The id is noted while the copy exists, because the undo deletes it.
    const WORD copied = copy->id;
    Release(copy);
    ASSERT_EQ(Run(DuplicateMastersCommand, kPhaseUndo, nullptr), 0);
    EXPECT_EQ(g_masterEvents, (std::vector<MasterEvent>{{copied, kEventMasterBeforeDelete, true}}));
}

TEST_F(MasterCommandsTest, DeleteAndItsUndoBringTheMastersBack) {
    const WORD a = Master("A", "", 1, 100, 100), b = Master("B"), c = Master("C");
    Select({a, c});
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseDo, nullptr), 0);
    EXPECT_EQ(CountMasters(list), 1);
    EXPECT_EQ(Names().count(a), 0u);
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseUndo, nullptr), 0);
    ASSERT_EQ(CountMasters(list), 3);
    std::vector<WORD> order;
    BlockRef* m = nullptr;
    // Opens places 0, 1, 2 and stops at the first place that holds no master.
    for (int i = 0; OpenMasterAt(list, i, &m) == 0; ++i) {
        order.push_back(m->id);
        Release(m);
    }
    // The restored masters return to their former places on both sides of b instead of going to
    // the end.
    EXPECT_EQ(order, (std::vector<WORD>{a, b, c}));
    EXPECT_EQ(Names()[a], "A");
    EXPECT_EQ(Record(a).gridX, 100);
    ASSERT_EQ(Run(DeleteMastersCommand, kPhaseRedo, nullptr), 0);
    EXPECT_EQ(CountMasters(list), 1);
}

}  // namespace

namespace stencil_test {
namespace {

// The undo entry of the master properties: golden bytes, and the entries
// that are no whole entry refused.
TEST(MasterPropertiesUndoEntry, BytesAndDamagedEntries) {
    MasterPropertiesUndo u;
    u.masterId = 7;
    u.nameSaved = true;
    u.oldName = "Box";
    u.oldIconUpdate = 1;
    u.oldAlign = 3;
    const std::vector<BYTE> b = EncodeMasterPropertiesUndo(u);
    // Master id 7 is at 4, the name's offset 22 at 6, icon update 1 at 8, match by name unchanged
    // at 12, icon size unchanged at 16, alignment 3 at 18 and no prompt at 20. The name and its
    // zero follow, 26 bytes in all.
    const std::vector<BYTE> golden = {0xFF, 0xFF, 0, 0, 7, 0, 22, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0,
                                      0,    0,    3, 0, 0xFF, 0xFF, 'B', 'o', 'x', 0};
    EXPECT_EQ(b, golden);
    MasterPropertiesUndo back;
    ASSERT_TRUE(DecodeMasterPropertiesUndo(b.data(), b.size(), &back));
    EXPECT_EQ(back.masterId, 7);
    EXPECT_TRUE(back.nameSaved);
    EXPECT_EQ(back.oldName, "Box");
    EXPECT_FALSE(back.promptSaved);
    EXPECT_EQ(back.oldIconUpdate, 1u);
    EXPECT_EQ(back.oldMatchByName, 0xFFFFu);
    EXPECT_EQ(back.oldAlign, 3);

    // size is the length told to the decoder; the byte at "at" is overwritten with value. The
    // first two cases write back the 0xFF already at 0, so just their length is wrong.
    struct Case {
        const char* what;
        size_t size;
        size_t at;
        BYTE value;
    };
    const Case damaged[] = {
        {"shorter than its header", 21, 0, 0xFF},
        {"text without its zero", 25, 0, 0xFF},
        {"name offset inside the header", b.size(), 6, 4},
        {"name offset past the end", b.size(), 6, 40},
    };
    for (const Case& k : damaged) {
        std::vector<BYTE> d = b;
        d[k.at] = k.value;
        EXPECT_FALSE(DecodeMasterPropertiesUndo(d.data(), k.size, &back)) << k.what;
    }
    // A long prompt is cut to 255 characters.
    u.promptSaved = true;
    // The field has room for 255 characters and a zero; after cutting, the entry must still
    // decode.
    u.oldPrompt.assign(300, 'p');
    const std::vector<BYTE> cut = EncodeMasterPropertiesUndo(u);
    ASSERT_TRUE(DecodeMasterPropertiesUndo(cut.data(), cut.size(), &back));
    EXPECT_EQ(back.oldPrompt.size(), 255u);
}

// Each applied master leaves its entry in the run's undo log, and the undo
// takes the entries back out.
TEST_F(MasterCommandsTest, PropertiesGoIntoTheUndoLogAndComeBackOut) {
    const WORD a = Master("Box", "Old"), b = Master("Crate", "Old");
    Select({a, b});
    MasterPropertiesRecord r;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseOperand, &r), 0);
    r.align = 4;
    r.alignState |= kFieldTouched;
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseDo, &r), 0);
    // One entry for each master. A change of alignment does not touch the icon, so no icon entries
    // lie between them.
    ASSERT_EQ(unit->entries.size(), 2u);
    EXPECT_EQ(unit->entries[0].kind, kUndoMasterProperties);
    EXPECT_EQ(Record(a).nameAlign, 4);
    EXPECT_EQ(Record(b).nameAlign, 4);
    ASSERT_EQ(Run(MasterPropertiesCommand, kPhaseUndo, nullptr), 0);
    // The undo not only restores the values but also cuts its entries off the log.
    EXPECT_TRUE(unit->entries.empty());
    EXPECT_EQ(Record(a).nameAlign, 2);
    EXPECT_EQ(Record(b).nameAlign, 2);
}

}  // namespace
}  // namespace stencil_test
