/*
 * Keeps a command's own undo bytes as entries of one reserved kind in the action's undo unit.
 * Fixed-size records are found again by kind and exact size, blocks of varying size by kind alone,
 * so a command must not mix the two in one unit.
 */
#include "document/commands/command_records.h"

#include <algorithm>

#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

// No replay handler takes entries of this kind: the command reads them itself.
constexpr WORD kCommandRecordEntry = kLastUndoEntryKind;

}  // namespace

// Two records of equal size would be one entry, so a command that needs several must give them
// different sizes.
BYTE* CommandUndoRecord(ActionContext* context, WORD size, bool make) {
    UndoUnit* unit = context ? context->undoUnit : nullptr;
    if (!unit) return nullptr;
    for (UndoEntry& e : unit->entries)
        if (e.kind == kCommandRecordEntry && e.bytes.size() == size) return e.bytes.data();
    if (!make || AppendUndoEntry(unit, kCommandRecordEntry, size)) return nullptr;
    return unit->entries.back().bytes.data();
}

std::vector<BYTE>* CommandUndoBlock(ActionContext* context, bool make) {
    UndoUnit* unit = context ? context->undoUnit : nullptr;
    if (!unit) return nullptr;
    for (UndoEntry& e : unit->entries)
        if (e.kind == kCommandRecordEntry) return &e.bytes;
    if (!make || AppendUndoEntry(unit, kCommandRecordEntry, 4)) return nullptr;
    // The entry is made with four bytes, then emptied so that a new block starts at size zero.
    unit->entries.back().bytes.clear();
    return &unit->entries.back().bytes;
}

void ClearCommandUndoRecords(ActionContext* context) {
    if (!context || !context->undoUnit) return;
    for (UndoEntry& e : context->undoUnit->entries)
        if (e.kind == kCommandRecordEntry) std::fill(e.bytes.begin(), e.bytes.end(), BYTE(0));
}
