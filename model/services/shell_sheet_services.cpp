#include "model/services/shell_sheet_services.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"
#include "model/structure/change_notices.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/shell_services.h"

namespace {

constexpr SHORT kLine = 7900;  // trace lines of this file: kLine + n

BlockRef* RefOf(ObjectHandle object) { return static_cast<BlockRef*>(Handle32ToAddress(object)); }

// The store an object is or lies in: a sheet's parent, else the object.
BlockRef* StoreOf(BlockRef* ref) {
    return ref && IsSheetBlockType(ref->type) && ref->parent ? ref->parent : ref;
}

WORD OpenObjectCursor(ObjectHandle object, void** cursor) {
    *cursor = nullptr;
    BlockRef* store = StoreOf(RefOf(object));
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + 1);
    auto* c = new (std::nothrow) SheetCursor;
    if (!c) return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
    InitSheetCursor(c, store, 0);
    *cursor = c;
    return 0;
}

void ReleaseObjectCursor(void* cursor) {
    auto* c = static_cast<SheetCursor*>(cursor);
    if (!c) return;
    ReleaseSheetCursor(c);
    delete c;
}

WORD SeekObjectSheet(void* cursor, ObjectHandle object) {
    BlockRef* ref = RefOf(object);
    if (!cursor || !ref) return ReportError(kErrNullRef, nullptr, kLine + 3);
    return IsSheetBlockType(ref->type) ? SeekSheet(static_cast<SheetCursor*>(cursor), ref->id) : 0;
}

bool IsSelectionBlock(ObjectHandle operand) {
    BlockRef* ref = RefOf(operand);
    return ref && ref->type == kSelectionType;
}

WORD CopySelection(ObjectHandle operand, ObjectHandle* copy) { return CopySelectionHandle(operand, copy); }

const SheetServices kShellSheets = {OpenObjectCursor, ReleaseObjectCursor, SeekObjectSheet, IsSelectionBlock,
                                    CopySelection,    DeleteSelectionCopy, AreChangesPending,
                                    FlushAllChangesChecked};

}  // namespace

ErrorCode CopySelectionHandle(ObjectHandle selection, ObjectHandle* copy) {
    *copy = 0;
    BlockRef* made = nullptr;
    if (ErrorCode e = CopySelectionTree(RefOf(selection), &made)) return e;
    *copy = AddressToHandle32(made);
    if (!*copy) {
        DeleteSelection(&made);
        return ReportError(kErrOutOfMemory, nullptr, kLine + 4);
    }
    return 0;
}

void DeleteSelectionCopy(ObjectHandle copy) {
    BlockRef* ref = RefOf(copy);
    if (!ref) return;
    ReleaseHandle32(copy);
    DeleteSelection(&ref);
}

ErrorCode CopySelectionItems(BlockRef* source, BlockRef* target) {
    if (!SelectionHeaderOf(source) || !SelectionHeaderOf(target)) return ReportError(kErrNotASelection, nullptr, kLine + 5);
    // The header's counters (not its owner words), then every item with what lies under it.
    std::memcpy(target->address + offsetof(SelectionHeader, primary), source->address + offsetof(SelectionHeader, primary),
                kSelectionHeaderSize - offsetof(SelectionHeader, primary));
    ErrorCode e = 0;
    BlockRef* child = nullptr;
    for (WORD step = OpenBlockStep(source, &child, 0, kStepFirst); step == 0 && !e; step = StepBlockRef(child, kStepNext)) {
        BlockRef* made = nullptr;
        e = CopyBlock(target, &made, child, child->id, kAtEnd, nullptr);
        if (made) ReleaseBlock(&made, nullptr, 0);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return e ? ReportError(e, nullptr, kLine + 7) : 0;
}

ErrorCode CopySelectionTree(BlockRef* source, BlockRef** out) {
    *out = nullptr;
    const SelectionHeader* h = SelectionHeaderOf(source);
    if (!h) return ReportError(kErrNotASelection, nullptr, kLine + 5);
    BlockRef* copy = nullptr;
    if (ErrorCode e = CreateSelection(nullptr, &copy, SelectionStore(source), h->pageSheet))
        return ReportError(e, nullptr, kLine + 6);
    if (ErrorCode e = CopySelectionItems(source, copy)) {
        DeleteSelection(&copy);
        return e;
    }
    *out = copy;
    return 0;
}

void InstallShellSheetServices() { RegisterSheetServices(&kShellSheets); }
