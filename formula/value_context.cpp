/*
 * Keeps a stack of value contexts linked through below, with g_top as the current record and
 * g_bottom as the one that stays. Callers supply the records they push, so a record must live
 * until its pop, and pushes and pops must pair up in nested order. The stack is held in plain
 * globals with no locking here. Binding and releasing cursors goes through a registered table of
 * services and is skipped while there is none.
 */
#include "formula/value_context.h"

#include "core/object_store.h"
#include "core/string_block.h"
#include "platform/kernel/memory.h"
#include "text/units.h"

// InitValueContext sets each field by name: a new field must be added there.
static_assert(sizeof(ValueContext) == 144);

namespace {

ValueContext g_bottom;
ValueContext* g_top = nullptr;
const ValueCursorServices* g_cursorServices = nullptr;

}  // namespace

// The pointer itself is kept, so the table must outlive every context that uses cursors.
void RegisterValueCursorServices(const ValueCursorServices* services) { g_cursorServices = services; }

ValueContext* TopValueContext() { return g_top; }

namespace {

// Field by field: every push makes one, and a whole-record clear costs more
// than the stores.
inline void FillValueContext(ValueContext* record) {
    // Links to the top as it is now, so a push may change g_top only after the fill.
    record->below = g_top;
    record->cursors = nullptr;
    record->store = nullptr;
    record->masterStore = nullptr;
    record->undoLog = nullptr;
    record->sheet = kNoSheet;
    record->numberFormat = kDefaultNumberFormat;
    record->textFlags = kDefaultTextFlags;
    record->unit = kUnitInches;
    record->inheritanceSource = 0;
    record->lastSheet = kNoSheet;
    record->text = nullptr;
    record->copyMemory = 0;
    record->copy = nullptr;
    record->readPosition = nullptr;
    record->errorPosition = nullptr;
    record->tokenStart = nullptr;
    record->outputPosition = 0;
    record->outputLimit = 0;
    record->firstError = 0;
    InitValue(&record->currentToken);
    record->argumentCount = 0;
    record->stringBlock = nullptr;
}

// Whether the record holds anything its pop must free or reset; a record
// that only an evaluation used holds nothing.
inline bool HoldsResources(const ValueContext* record) {
    // A new field that owns something must be tested here as well as freed in FreeValueContext, or
    // the pop passes over it.
    return record->stringBlock || record->masterStore || record->copyMemory || record->currentToken.tag != kTagEmpty;
}

}  // namespace

void InitValueContext(ValueContext* record) { FillValueContext(record); }

// The cursors, store and undoLog fields are left alone, since the record only borrows what they
// point to.
void FreeValueContext(ValueContext* record) {
    if (!record) return;
    if (record->stringBlock) DeleteStringBlock(&record->stringBlock);
    if (record->masterStore) ReleaseBlock(&record->masterStore, nullptr, 0);
    FreeValue(&record->currentToken);
    if (record->copyMemory) {
        GlobalUnlock(record->copyMemory);
        GlobalFree(record->copyMemory);
        record->copyMemory = 0;
        record->copy = nullptr;
    }
}

void BindValueContextSheets(ValueContext* record, ValueCursors* cursors, BlockRef* store) {
    record->cursors = cursors;
    record->store = store;
    if (cursors && g_cursorServices && g_cursorServices->Bind) g_cursorServices->Bind(cursors, store);
}

void UnbindValueContextSheets(ValueContext* record) {
    if (record->cursors && g_cursorServices && g_cursorServices->Release) g_cursorServices->Release(record->cursors);
}

void PushValueContext(ValueContext* record, ValueCursors* cursors, BlockRef* store, WORD sheet, UndoLog* undoLog) {
    // A null store or a sheet of 65535 means "as in the context below". Cursors and the undo log
    // are not inherited: null stays null.
    if (g_top) {
        if (!store) store = g_top->store;
        if (sheet > 65534) sheet = g_top->sheet;
    }
    FillValueContext(record);
    if (cursors) {
        BindValueContextSheets(record, cursors, store);
    } else {
        record->store = store;
    }
    record->sheet = sheet;
    record->lastSheet = sheet;
    record->undoLog = undoLog;
    // Every push becomes the top, with or without cursors, so that its pop
    // removes this record and not the caller's.
    g_top = record;
}

ValueContext* PopValueContext() {
    ValueContext* top = g_top;
    if (!top) return nullptr;
    if (top->cursors) UnbindValueContextSheets(top);
    if (HoldsResources(top)) FreeValueContext(top);
    // The bottom record has nothing below it, so it remains the top and is returned again.
    if (top->below) g_top = top->below;
    return g_top;
}

// Hands back the old sheet so that the caller can restore it; lastSheet does not follow.
WORD SetCurrentSheetId(WORD sheet) {
    if (!g_top) return kNoSheet;
    WORD previous = g_top->sheet;
    g_top->sheet = sheet;
    return previous;
}

void SetLastSheetId(WORD sheet) {
    if (g_top) g_top->lastSheet = sheet;
}

void StartValueContextStack() {
    // Cleared first because the fill links to g_top: the bottom record must get a null below, even
    // on a restart.
    g_top = nullptr;
    InitValueContext(&g_bottom);
    g_top = &g_bottom;
}

// Releases the bottom record only, so pushed records must be popped before this.
void StopValueContextStack() {
    UnbindValueContextSheets(&g_bottom);
    FreeValueContext(&g_bottom);
    g_top = nullptr;
}
