// The kind operation table: for each of the sixteen store operations, the
// handler of each storage kind.
#include <cstring>

#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 24000;

DWORD CountNone(BlockRef*) { return 0; }
WORD CountChildrenNone(BlockRef*, WORD, DWORD*, DWORD*, DWORD*) { return STORE_FAIL(kErrNoSuchOperation); }
WORD ResizeNone(BlockRef* child, DWORD) { return FailAndReset(child, kErrNoSuchOperation, kLine + __LINE__); }
WORD CreateNone(BlockRef* ref, WORD, WORD, WORD) { return FailAndReset(ref, kErrNoSuchOperation, kLine + __LINE__); }
WORD NewChild(BlockRef* parent, BlockRef** out, BYTE access) { return NewBlockRef(parent, out, access); }
WORD NewChildNone(BlockRef*, BlockRef** out, BYTE) {
    if (out) *out = nullptr;
    return 1;
}
WORD StepNone(BlockRef* child, WORD) {
    ResetBlockRef(child);
    return 1;
}
WORD SeekIdNone(BlockRef* child, WORD, WORD) { return FailAndReset(child, kErrNoSeekById, kLine + __LINE__); }
WORD SeekIndexNone(BlockRef* child, WORD, WORD) { return FailAndReset(child, kErrNoSeekByIndex, kLine + __LINE__); }
WORD SeekTypeNone(BlockRef* child, WORD, WORD) { return FailAndReset(child, kErrNoSeekByType, kLine + __LINE__); }
WORD CommitNone(BlockRef*) { return 0; }
void UnbindPlain(BlockRef* child) {
    child->address = nullptr;
    child->size = 0;
}
void ReservedNone(BlockRef*) {}
WORD DeleteNone(BlockRef* child) { return FailAndReset(child, kErrNoSuchOperation, kLine + __LINE__); }
WORD FreeOwn(BlockRef* block) { return FreeRefMemory(block); }
WORD MoveNone(BlockRef*, WORD) { return STORE_FAIL(kErrNoSuchOperation); }
WORD MoveUnreported(BlockRef*, WORD) { return kErrNoSuchOperation; }
WORD CopyNone(BlockRef*, BlockRef*, const TypeCallbackRecord*, const TypeCallbackRecord*) {
    return STORE_FAIL(kErrNoSuchOperation);
}

// File roots: the file layer's handlers when it is there.
WORD FileRootResize(BlockRef* child, DWORD size) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->ResizeRootChild) return f->ResizeRootChild(child, size);
    return FailAndReset(child, kErrNoSuchOperation, kLine + __LINE__);
}
WORD FileRootStep(BlockRef* child, WORD mode) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->StepRootChild) return f->StepRootChild(child, mode);
    ResetBlockRef(child);
    return 1;
}
WORD FileRootDelete(BlockRef* child) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->DeleteRootChild) return f->DeleteRootChild(child);
    return FailAndReset(child, kErrNoSuchOperation, kLine + __LINE__);
}
WORD FileRootFree(BlockRef* block) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->FreeRoot) return f->FreeRoot(block);
    return FreeRefMemory(block);
}

}  // namespace

WORD GlobalBlockCreate(BlockRef* ref, WORD type, WORD id, WORD index) {
    const FileLayerOperations* f = CurrentFileLayer();
    if (f && f->CreateFileLayerBlock) return f->CreateFileLayerBlock(ref, type, id, index);
    return ArrayCreate(ref, type, id, index);
}

// Kinds:                0 plain        1 file root      2 offset list      3 container         4 ordered           5              6              7 packed list       8 array        9 array        10             11
const KindOperationTable StoreKindOperations = {
    {CountNone, CountNone, OffsetCountElements, ContainerCountElements, ContainerCountElements, CountNone, CountNone,
     PackedCountElements, ArrayCountElements, ArrayCountElements, CountNone, CountNone},
    {CountChildrenNone, CountChildrenNone, OffsetCountChildren, ContainerCountChildren, ContainerCountChildren,
     CountChildrenNone, CountChildrenNone, PackedCountChildren, CountChildrenNone, CountChildrenNone,
     CountChildrenNone, CountChildrenNone},
    {ResizeNone, FileRootResize, OffsetResizeChild, ContainerResizeChild, ContainerResizeChild, ResizeNone, ResizeNone,
     PackedResizeChild, ResizeNone, ResizeNone, ResizeNone, ResizeNone},
    {CreateNone, ArrayCreate, OffsetCreate, ContainerCreate, ContainerCreate, CreateNone, CreateNone, PackedCreate,
     ArrayCreate, ArrayCreate, GlobalBlockCreate, GlobalBlockCreate},
    {NewChild, NewChild, NewChild, NewChild, NewChild, NewChild, NewChildNone, NewChild, NewChildNone, NewChildNone,
     NewChildNone, NewChildNone},
    {StepNone, FileRootStep, OffsetStep, ContainerStep, ContainerStep, StepNone, StepNone, PackedStep, StepNone,
     StepNone, StepNone, StepNone},
    {SeekIdNone, SeekIdNone, SeekIdNone, ContainerSeekById, ContainerSeekById, SeekIdNone, SeekIdNone,
     PackedSeekByIndex, SeekIdNone, SeekIdNone, SeekIdNone, SeekIdNone},
    {SeekIndexNone, SeekIndexNone, OffsetSeekByIndex, SeekIndexNone, ContainerSeekByIndex, SeekIndexNone,
     SeekIndexNone, PackedSeekByIndex, SeekIndexNone, SeekIndexNone, SeekIndexNone, SeekIndexNone},
    {SeekTypeNone, SeekTypeNone, OffsetSeekByType, ContainerSeekByType, ContainerSeekByType, SeekTypeNone,
     SeekTypeNone, PackedSeekByType, SeekTypeNone, SeekTypeNone, SeekTypeNone, SeekTypeNone},
    {CommitNone, CommitNone, OffsetCommit, ContainerCommit, ContainerCommit, CommitNone, CommitNone, PackedCommit,
     CommitNone, CommitNone, CommitNone, CommitNone},
    {UnbindPlain, ContainerUnbind, UnbindPlain, ContainerUnbind, ContainerUnbind, UnbindPlain, UnbindPlain,
     UnbindPlain, UnbindPlain, UnbindPlain, UnbindPlain, UnbindPlain},
    {ReservedNone, ReservedNone, ReservedNone, ReservedNone, ReservedNone, ReservedNone, ReservedNone, ReservedNone,
     ReservedNone, ReservedNone, ReservedNone, ReservedNone},
    {DeleteNone, FileRootDelete, OffsetDeleteChild, ContainerDeleteChild, ContainerDeleteChild, DeleteNone,
     DeleteNone, PackedDeleteChild, DeleteNone, DeleteNone, DeleteNone, DeleteNone},
    {FreeOwn, FileRootFree, FreeOwn, ContainerFreeBlock, ContainerFreeBlock, FreeOwn, FreeOwn, FreeOwn, FreeOwn,
     FreeOwn, FreeOwn, FreeOwn},
    {MoveNone, MoveNone, MoveUnreported, MoveNone, ContainerMoveChild, MoveNone, MoveNone, PackedMoveChild, MoveNone,
     MoveNone, MoveNone, MoveNone},
    {PlainCopy, CopyNone, ListCopy, ContainerCopy, ContainerCopy, PlainCopy, PlainCopy, ListCopy, PlainCopy,
     PlainCopy, PlainCopy, PlainCopy},
};
