// An OLE 1 object kept in a shape's one-piece block, converted through the
// block's stream into a new storage: the stream never reads past the block,
// a refused object leaves the storage empty, and a converted one opens and
// reads as a compound file.
#include <cstdlib>
#include <cstring>

#include "ole/container/fuzz/fuzz_drawing.h"
#include "ole/container/ole1_stream_adapter.h"
#include "platform/com/ole1_stream.h"
#include "platform/fuzz/storage_input.h"
#include "platform/registry/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace container_fuzz;
    // The class goes into a registry of the fuzz process's own folder.
    static const bool registered =
        setenv("PLEXA_WINDIR", FuzzFolder().c_str(), 1) == 0 &&
        RegSetValueA(HKEY_CLASSES_ROOT, "TestSketch\\CLSID", REG_SZ, "{00030031-0000-0000-C000-000000000046}", 0) ==
        ERROR_SUCCESS;
    (void)registered;
    ClearShapeData();
    BlockRef* block = PutOnePiece(data, size);
    OLESTREAM* stream = nullptr;
    if (block && CreateOle1Stream(block, &stream) == 0) {
        ILockBytes* bytes = nullptr;
        IStorage* stg = nullptr;
        if (SUCCEEDED(CreateILockBytesOnHGlobal(0, TRUE, &bytes)) &&
            SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, storage_input::kCreate, 0, &stg))) {
            const HRESULT hr = OleConvertOLESTREAMToIStorage(stream, stg, nullptr);
            storage_input::Digest d;
            if (!storage_input::Walk(stg, "", 0, &d)) FuzzFault();
            if (FAILED(hr) && !d.empty()) {
                FuzzCheckFailed("a refused object leaves the storage empty");
                FuzzFault();
            }
            if (SUCCEEDED(hr) && SUCCEEDED(stg->Commit(STGC_DEFAULT))) {
                stg->Release();
                stg = nullptr;
                if (!storage_input::RunOn(bytes).held) FuzzFault();
            }
        }
        if (stg) stg->Release();
        if (bytes) bytes->Release();
        FreeOle1Stream(stream);
    }
    if (block) ReleaseBlock(&block, nullptr, 0);
    ClearShapeData();
    return 0;
}
