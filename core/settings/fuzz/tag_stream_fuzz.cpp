// Feeds one input as the stream of tag 1 of a binary settings file held in
// memory: loads the tag, walks and changes its records and flushes it back.
#include <cstring>

#include "core/settings/binary_settings.h"
#include "core/store/object_store.h"
#include "platform/com/storage.h"

// Several results go unchecked, so whatever state an input leads to is carried on into the later
// calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lambda runs once, on the first input; later inputs reuse the trace and store it set up.
    static bool started = [] {
        CreateErrorTrace();
        StartObjectStore();
        return true;
    }();
    (void)started;
    constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ILockBytes* bytes = nullptr;
    // TRUE ties the memory to the byte array, so the last release frees both.
    if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &bytes))) return 0;
    IStorage* storage = nullptr;
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, kMode | STGM_CREATE, 0, &storage))) {
        IStream* stream = nullptr;
        if (SUCCEEDED(storage->CreateStream(u"PLXPCTAG 1", kMode | STGM_CREATE, 0, 0, &stream))) {
            ULONG written = 0;
            stream->Write(data, static_cast<ULONG>(size), &written);
            // The stream is open exclusively and must be closed before LoadTag can open it again.
            stream->Release();
        }
        CreateSettingsStore();
        AttachSettingsStorage(storage, kMode);
        AddRefSettingsFile(kMode, false);
        if (LoadTag(1, false) == 0) {
            WORD length = 0, id = 0;
            // The length test guards empty records, where d[length - 1] would lie before the data.
            for (BYTE* d = FirstTaggedRecord(1, &length, &id); d; d = NextTaggedRecord(1, &length, &id))
                if (length) d[length - 1] ^= 1;
            FindTaggedRecord(1, 2, &length);
            BYTE* added = nullptr;
            if (AddTaggedRecord(1, 3, &added, &id) == 0) std::memcpy(added, "abc", 3);
            // After a successful add the new record is current, and this cuts it from 3 bytes to
            // 1.
            ResizeGlobalRecord(1, 1, &added);
            FlushTaggedRecords();
        }
        ReleaseSettingsFile();
        CloseTaggedRecords();
        storage->Release();
    }
    bytes->Release();
    return 0;
}
