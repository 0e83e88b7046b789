// The value context stack: the record of one compile, evaluation or
// formula-to-text conversion, which every function below it reads from the
// top of the stack. Pushes and pops come in pairs within one operation; the
// bottom record is the engine's static record and is never removed.
#pragma once

#include "core/names/name_lists.h"
#include "core/store/block_ref.h"
#include "formula/values/value_record.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct ValueCursors;  // three sheet cursors and a word, owned by the pusher
struct UndoLog;

struct ValueContext {
    ValueContext* below;        // none for the bottom record
    ValueCursors* cursors;      // bound to the store (first) and the document's sheet store (second)
    BlockRef* store;            // the document store where names, sheets and cells resolve
    BlockRef* masterStore;      // held open by an inheritance walk; released with the record
    UndoLog* undoLog;           // of the operation in progress, or none
    WORD sheet;                 // the sheet in work; 65535 none
    WORD numberFormat;          // 14
    WORD textFlags;             // 2
    BYTE unit;                  // 65
    DWORD inheritanceSource;    // where the formula being evaluated comes from
    WORD lastSheet;             // the sheet of the last cell an evaluation read
    // Compiler state.
    const char* text;           // the formula text as typed
    HGLOBAL copyMemory;         // the upper-cased copy's memory
    char* copy;
    const char* readPosition;
    const char* errorPosition;
    const char* tokenStart;
    DWORD outputPosition;
    DWORD outputLimit;
    WORD firstError;
    ValueRecord currentToken;
    BYTE argumentCount;
    BlockRef* stringBlock;      // the compiler's last string constant; deleted with the record
};

constexpr WORD kNoSheet = 65535;
constexpr WORD kDefaultNumberFormat = 14;
constexpr WORD kDefaultTextFlags = 2;
constexpr BYTE kDefaultContextUnit = 65;  // inches
constexpr DWORD kSourceMaster = 0x08000000;
constexpr DWORD kSourceSheet = 0x10000000;

// The top of the stack; read it through TopValueContext. Pushes and pops are
// inline: every formula compiled, evaluated or stored makes several.
extern ValueContext* g_valueContextTop;

// The top of the stack (the bottom record once the engine has started; null
// before).
inline ValueContext* TopValueContext() { return g_valueContextTop; }

// Zeroes the record, links it above the current top (without making it the
// top) and sets the defaults: number format 14, text flags 2, unit 65,
// sheet and last sheet 65535.
void InitValueContext(ValueContext* record);
// Deletes the record's string block and releases its master store.
void FreeValueContext(ValueContext* record);
// Binds the cursor block: with a store the first cursor on it and the second
// on the document's sheet store; without, they stay unbound.
void BindValueContextSheets(ValueContext* record, ValueCursors* cursors, BlockRef* store);
void UnbindValueContextSheets(ValueContext* record);

namespace value_context_detail {

// InitValueContext's work, field by field: a whole-record clear costs more
// than the stores.
inline void Fill(ValueContext* record) {
    record->below = g_valueContextTop;
    record->cursors = nullptr;
    record->store = nullptr;
    record->masterStore = nullptr;
    record->undoLog = nullptr;
    record->sheet = kNoSheet;
    record->numberFormat = kDefaultNumberFormat;
    record->textFlags = kDefaultTextFlags;
    record->unit = kDefaultContextUnit;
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

// The push of a record with a cursor block, and the pop of a record that has
// cursors or resources to release.
void PushBound(ValueContext* record, ValueCursors* cursors, BlockRef* store, WORD sheet, UndoLog* undoLog);
ValueContext* PopReleasing();

}  // namespace value_context_detail

// Pushes a caller-owned record. A store of none and a sheet above 65534 are
// taken from the top record when there is one. Without a cursor block the
// record's cursors stay unbound; it still becomes the top, so that the
// paired pop removes it.
inline void PushValueContext(ValueContext* record, ValueCursors* cursors, BlockRef* store, WORD sheet,
                             UndoLog* undoLog) {
    if (cursors) {
        value_context_detail::PushBound(record, cursors, store, sheet, undoLog);
        return;
    }
    if (ValueContext* top = g_valueContextTop) {
        if (!store) store = top->store;
        if (sheet > 65534) sheet = top->sheet;
    }
    value_context_detail::Fill(record);
    record->store = store;
    record->sheet = sheet;
    record->lastSheet = sheet;
    record->undoLog = undoLog;
    g_valueContextTop = record;
}

// Releases the top record's cursors, master store and string block and makes
// the record below the top; the bottom record stays the top. Returns the top.
inline ValueContext* PopValueContext() {
    ValueContext* top = g_valueContextTop;
    if (!top) return nullptr;
    // A record that only an evaluation used holds nothing to release.
    if (top->cursors || top->stringBlock || top->masterStore || top->copyMemory || top->currentToken.tag != kTagEmpty)
        return value_context_detail::PopReleasing();
    if (top->below) g_valueContextTop = top->below;
    return g_valueContextTop;
}

// A cell of the top's sheet in work (65535 when the stack is empty).
void MakeCellRef(CellRef* out, const NameCellRef& cell);

// Sets the top's sheet in work; returns the previous one.
WORD SetCurrentSheetId(WORD sheet);
void SetLastSheetId(WORD sheet);

// The engine's start-up and shut-down of the stack: the bottom record is
// initialised and made the top; at the end its resources are freed.
void StartValueContextStack();
void StopValueContextStack();

// What the stack needs of the sheet subsystem's cursors. With nothing
// registered the cursors are left as they are.
struct ValueCursorServices {
    void (*Bind)(ValueCursors* cursors, BlockRef* store);  // store null: mark the cursors unbound
    void (*Release)(ValueCursors* cursors);                // release the bound ones
};
void RegisterValueCursorServices(const ValueCursorServices* services);
