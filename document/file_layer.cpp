/*
 * Connects the object store to the file store through one constant table of handlers.
 */
#include "document/file_layer.h"

#include "core/store/object_store.h"
#include "document/memory_image.h"
#include "document/store/file_store.h"

namespace {

// The entries are matched by position, so their order must follow the members of
// FileLayerOperations.
const FileLayerOperations kFileLayer = {
    FileStoreStepChild,       // StepRootChild
    FileStoreResizeChild,     // ResizeRootChild
    FileStoreDeleteChild,     // DeleteRootChild
    FileStoreFreeRoot,        // FreeRoot
    FileStoreReadBlock,       // ReadStoredBlock
    CreateGlobalMemoryBlock,  // kinds 10 and 11
    FileStoreNoteOver64K,     // NoteBlockOver64K
    FileStoreNoteUnder64K,    // NoteBlockUnder64K
};

}  // namespace

void InstallFileLayer() { SetFileLayerOperations(&kFileLayer); }
