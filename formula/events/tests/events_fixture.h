// Shared set-up of the event and action tests: the recalculation fixture
// with every function family, the action queue, fakes of the later
// subsystems (documents, pages, add-ons, foreign objects, propagation) and
// helpers that store formula text and read what was queued.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "formula/eval/cell_entries.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/strings.h"
#include "formula/compile/compiler.h"
#include "formula/events/action_functions.h"
#include "formula/events/event_cells.h"
#include "formula/events/formula_engine_module.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/formula_actions.h"

namespace events_test {

constexpr WORD kEventsRowType = 132;
// Appears as the bytes 01 01 00 00 in queued records and as /doc=257 in add-on switches.
constexpr DWORD kDocumentHandle = 0x101;

struct AddonRun {
    std::string name, switches, arguments;
    // Tells a null argument pointer from an empty string, since both leave arguments empty.
    bool hasArguments;
};

// What the fakes record and the one setting they read. It is a member of the fixture, so each test
// starts with empty lists and foreignKind 0.
struct Later {
    std::vector<std::vector<CellEntry>> replays;
    std::vector<AddonRun> addonRuns;
    WORD foreignKind = 0;
    std::vector<WORD> openedObjects;
};
// The service tables hold plain functions, which reach the running test through this pointer. It
// is set only between SetUp and TearDown, and most fakes use it without a check, so they must not
// be called outside that time.
inline Later* g_later = nullptr;

inline WORD ReadFlag(SheetCursor*, WORD, WORD* value) {
    *value = g_later->foreignKind;
    return 0;
}
inline WORD OpenObject(BlockRef*, WORD sheet) {
    g_later->openedObjects.push_back(sheet);
    return 0;
}
inline DWORD DocumentHandle(BlockRef*) { return kDocumentHandle; }
inline WORD Replay(BlockRef*, BlockRef* list, UndoLog*) {
    // Copies the entries out so that the test can read them after the call. An empty list is not
    // read but still adds an empty record, so the size of replays counts the calls.
    std::vector<CellEntry> entries(GetElementCount(list) - 0);
    if (!entries.empty()) ReadElements(list, entries.data(), 0, static_cast<WORD>(entries.size()));
    g_later->replays.push_back(entries);
    return 0;
}
inline const EventCellServices kEventServices = {ReadFlag, OpenObject, nullptr, DocumentHandle, nullptr, Replay};

inline WORD FindPage(BlockRef*, const char* name, WORD* page) {
    // The comparison ignores case. An unknown name gives 1 and leaves the page number untouched.
    if (lstrcmpiA(name, "Page-2") != 0) return 1;
    *page = 2;
    return 0;
}
inline const ActionFunctionServices kPageServices = {FindPage};

inline bool Installed(const char* name) { return lstrcmpiA(name, "Org Chart") == 0; }
inline WORD Switches(const ObjectRef* object, char* buffer, int size) {
    // Document 0x101, page 0xFFFF and shape 5 give "/doc=257 /page=65535 /shape=5".
    wsprintfA(buffer, "/doc=%d /page=%d /shape=%d", int(object->document), int(object->index), int(object->shapeId));
    return 0;
}
inline WORD RunAddon(const char* name, const char* switches, const char* arguments) {
    // A null pointer must not be turned into a std::string, so it is stored as empty text with the
    // flag false.
    g_later->addonRuns.push_back({name, switches, arguments ? arguments : "", arguments != nullptr});
    return 0;
}
inline const FormulaActionServices kAddonServices = {nullptr, nullptr, Switches, Installed, RunAddon};

// Builds on the recalculation fixture, whose store and cursor the helpers use. Tests that need
// other services register them on top and withdraw them themselves.
class EventsTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(InstallFormulaEngineLinks(), 0);  // as the engine's start-up installs them
        ASSERT_EQ(RegisterBlockTypes(CellEntryListTypeDescriptor(), 1), 0);
        RegisterBuiltinFunctions();
        RegisterActionFunctions();
        ASSERT_EQ(CreateActionQueue(), 0);
        // Set before the fakes are registered, so that none of them can be called while the
        // pointer is null.
        g_later = &later;
        RegisterEventCellServices(&kEventServices);
        RegisterActionFunctionServices(&kPageServices);
        RegisterFormulaActionServices(&kAddonServices);
    }
    void TearDown() override {
        // The fakes are withdrawn before g_later is cleared, and the base fixture goes last
        // because the engine's links were installed on top of it. The mode flag is reset here too,
        // in case a failed test stopped before doing so.
        RegisterFormulaActionServices(nullptr);
        RegisterActionFunctionServices(nullptr);
        RegisterEventCellServices(nullptr);
        SetApplicationModeFlag(0);
        DestroyActionQueue();
        FreeQueuedTexts();
        g_later = nullptr;
        RemoveFormulaEngineLinks();
        RecalcTest::TearDown();
    }
    // A sheet with the events row and one Scratch row.
    void MakeEventSheet(WORD id, WORD type = kSheetShape) {
        MakeSheet(store, id, type);
        AddRow(store, id, kEventSection, kEventsRow, kEventsRowType);
        AddRow(store, id, recalc_test::kScratch, 0, recalc_test::kScratchRow);
    }
    void SetText(WORD sheet, BYTE section, WORD row, BYTE cell, const char* text) {
        // The text is compiled for the given sheet, so its references are resolved there. The call
        // needs a and b, but nothing here reads them. The shared cursor is left on that sheet.
        BYTE f[310];
        WORD a = 0, b = 0;
        ASSERT_EQ(CompileFormula(text, f, sizeof f, store, sheet, &a, &b), 0) << text;
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        ASSERT_EQ(SetCellFormula(&c, section, row, cell, f, nullptr), 0) << text;
    }
    ErrorCode DoubleClick(WORD sheet, EvaluationSource source = kEvalSourceUserEvent) {
        // The scope lasts until the return, so the whole trigger runs with the given source.
        EvaluationSourceScope scope(source);
        return TriggerSheetCell(store, sheet, kEventSection, kEventsRow, kCellEventDblClick, false, nullptr);
    }
    double Number(WORD sheet, BYTE section, WORD row, BYTE cell) { return Value(sheet, section, row, cell, true); }
    // The queued parameter records in queue order.
    std::vector<std::vector<BYTE>> Queued() {
        std::vector<std::vector<BYTE>> out;
        // Walks until a null entry and copies each record, so the result outlives the queue.
        // Nothing is removed, so records of earlier steps turn up again in the next call.
        for (size_t i = 0; const QueueEntry* e = LiveQueueEntry(i); ++i) out.push_back(e->params);
        return out;
    }
    Later later;
};

inline std::vector<BYTE> Bytes(std::initializer_list<int> list, size_t size = 0) {
    std::vector<BYTE> b;
    for (int x : list) b.push_back(static_cast<BYTE>(x));
    // Pads with zeros up to size but never cuts: Bytes({}, 80) gives 80 zero bytes.
    if (b.size() < size) b.resize(size, 0);
    return b;
}
inline std::vector<BYTE> WithText(std::vector<BYTE> b, size_t at, const char* text) {
    // Works on a copy, so the caller's record stays as it was. It neither grows the record nor
    // writes a final zero: b must already have the room, and the zeros after the text are its own.
    for (size_t i = 0; text[i]; ++i) b[at + i] = static_cast<BYTE>(text[i]);
    return b;
}

}  // namespace events_test
