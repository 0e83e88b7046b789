#include "document/file_layer.h"

#include "core/store/object_store.h"
#include "document/memory_image.h"

namespace {

// The file-store root's handlers join this table when file stores are built;
// until then the store answers for a root with nothing behind it.
const FileLayerOperations kFileLayer = {
    nullptr,                  // StepRootChild
    nullptr,                  // ResizeRootChild
    nullptr,                  // DeleteRootChild
    nullptr,                  // FreeRoot
    nullptr,                  // ReadStoredBlock
    CreateGlobalMemoryBlock,  // kinds 10 and 11
    nullptr,                  // NoteBlockOver64K
    nullptr,                  // NoteBlockUnder64K
};

}  // namespace

void InstallFileLayer() { SetFileLayerOperations(&kFileLayer); }
