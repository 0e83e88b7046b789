/*
 * Keeps the formula contexts as a chain of records linked through their below field, with
 * g_valueContextTop as the shared entry point. A push reads what it inherits from the old top,
 * fills and binds the new record, and only then moves the top. A pop releases the cursors, then
 * the owned memory, and steps back down. The static bottom record has nothing below it, so pops
 * leave it in place until the stack is stopped.
 */
#include "formula/values/value_context.h"

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/kernel/memory.h"
#include "text/units.h"

// The push sets each field by name (value_context_detail::Fill): a new field
// must be added there.
static_assert(sizeof(ValueContext) == 144);
// The header writes the default unit as a bare 65; this ties it to the unit code, so renumbering
// the units stops the build.
static_assert(kDefaultContextUnit == kUnitInches);

ValueContext* g_valueContextTop = nullptr;

namespace {

ValueContext g_bottom;
const ValueCursorServices* g_cursorServices = nullptr;

}  // namespace

void RegisterValueCursorServices(const ValueCursorServices* services) { g_cursorServices = services; }
PLEXA_SERVICE_TABLE(ValueCursorServices, g_cursorServices);

void InitValueContext(ValueContext* record) { value_context_detail::Fill(record); }

// Frees only what the record owns. The cursors and the document store belong to others, and
// releasing the cursors is the separate step of UnbindValueContextSheets.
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

namespace value_context_detail {

// The order matters: Fill takes below from the global top and clears cursors and store, so it must
// run before the bind and before the top moves. With a top on sheet 3, a passed sheet of 65535
// becomes 3, while 0 stays 0; on an empty stack 65535 stays.
void PushBound(ValueContext* record, ValueCursors* cursors, BlockRef* store, WORD sheet, UndoLog* undoLog) {
    if (ValueContext* top = g_valueContextTop) {
        if (!store) store = top->store;
        if (sheet > 65534) sheet = top->sheet;
    }
    Fill(record);
    BindValueContextSheets(record, cursors, store);
    record->sheet = sheet;
    record->lastSheet = sheet;
    record->undoLog = undoLog;
    // Every push becomes the top, so that its pop removes this record and
    // not the caller's.
    g_valueContextTop = record;
}

// Expects a non-empty stack, which PopValueContext has checked before it calls here.
ValueContext* PopReleasing() {
    ValueContext* top = g_valueContextTop;
    if (top->cursors) UnbindValueContextSheets(top);
    if (top->stringBlock || top->masterStore || top->copyMemory || top->currentToken.tag != kTagEmpty)
        FreeValueContext(top);
    if (top->below) g_valueContextTop = top->below;
    return g_valueContextTop;
}

}  // namespace value_context_detail

void MakeCellRef(CellRef* out, const NameCellRef& cell) {
    const ValueContext* top = g_valueContextTop;
    out->sheet = top ? top->sheet : kNoSheet;
    out->row = cell.row;
    out->section = cell.section;
    out->cell = cell.cell;
}

// The returned id lets a caller put the old sheet back. 65535 can mean an empty stack or a top
// without a sheet.
WORD SetCurrentSheetId(WORD sheet) {
    ValueContext* top = g_valueContextTop;
    if (!top) return kNoSheet;
    WORD previous = top->sheet;
    top->sheet = sheet;
    return previous;
}

void SetLastSheetId(WORD sheet) {
    if (ValueContext* top = g_valueContextTop) top->lastSheet = sheet;
}

void StartValueContextStack() {
    // Fill links to whatever the top is, so the top is cleared first; otherwise the bottom record
    // would get a record below it and could be popped.
    g_valueContextTop = nullptr;
    InitValueContext(&g_bottom);
    g_valueContextTop = &g_bottom;
}

void StopValueContextStack() {
    UnbindValueContextSheets(&g_bottom);
    FreeValueContext(&g_bottom);
    g_valueContextTop = nullptr;
}
