// The shell icon handler on one file made from the input: with a first byte
// of 0 the rest is the whole file, else the rest is the information stream of
// a compound file. The handler loads it, names its icon and extracts it; the
// icon maker touches every byte it is handed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/component/class_factory.h"
#include "core/component/class_table.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/picture_services.h"
#include "ole/shell_icon_handler.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/storage.h"
#include "shell/help/class_object_exports.h"

namespace {

// Runs the shell icon handler through its COM path on a file written from the input. The entry
// point registers a substitute icon maker once, writes the file, gets the handler from its class
// factory, loads the file and extracts icons at two sizes. The substitute reads the header, colour
// and mask bytes it is handed, so a buffer that is too short shows up as a bad read. There are no
// result checks; only a fault in the handler counts.
volatile unsigned g_sink = 0;  // keeps the reads of every handed byte

HICON TouchingIcon(const BYTE* header, const BYTE* colour, const BYTE* mask, int size) {
    unsigned sum = 0;
    for (int i = 0; i < 40; ++i) sum += header[i];
    // Colour rows are padded to 32 bits and mask rows to 16. At size 32 with 4 bits per pixel, a
    // colour row is (128 + 31) / 32 * 4 = 16 bytes, 512 in all, and the mask is 4 * 32 = 128
    // bytes.
    const size_t row = (static_cast<size_t>(size) * header[14] + 31) / 32 * 4;
    for (size_t i = 0; i < row * size; ++i) sum += colour[i];
    for (size_t i = 0; i < static_cast<size_t>((size + 15) / 16 * 2 * size); ++i) sum += mask[i];
    g_sink = sum;
    return 1;
}
const PictureGdiServices kIcons = {nullptr, nullptr, nullptr, nullptr, TouchingIcon};
const ClassObjectServices kClassObjects = {nullptr, &GetRegisteredClassObject, nullptr, nullptr};

// Widens byte by byte, which is right only for ASCII; the path built below is ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    const std::u16string name = Wide(path);
    // Reads the first byte unchecked, so the caller must pass at least one. With exactly one, the
    // file or the stream is written empty.
    if (data[0] == 0) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        std::fwrite(data + 1, 1, size - 1, f);
        return std::fclose(f) == 0;
    }
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(reinterpret_cast<LPCOLESTR>(name.c_str()),
                                STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage)))
        return false;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->CreateStream(kDocInfoStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0,
                                        0, &stream))) {
        ULONG written = 0;
        stream->Write(data + 1, static_cast<ULONG>(size - 1), &written);
        stream->Release();
    }
    // The stream is released first, then the storage, which closes the exclusively opened file so
    // that the handler can open it by name.
    storage->Commit(0);
    storage->Release();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The services must be in place before the first class object is asked for; the static makes
    // this happen once per process.
    static const bool ready = [] {
        CoInitialize(nullptr);
        RegisterPictureGdiServices(&kIcons);
        RegisterClassObjectServices(&kClassObjects);
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    // The process id keeps parallel fuzzing processes from overwriting each other's file.
    static const std::string path = "/tmp/icon_handler_fuzz_" + std::to_string(getpid()) + ".pxd";
    if (!WriteInput(path, data, size)) return 0;

    IClassFactory* factory = nullptr;
    if (DllGetClassObject(CLSID_IconHandlerShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
        return 0;
    IPersistFile* file = nullptr;
    factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&file));
    factory->Release();
    if (!file) return 0;
    const std::u16string name = Wide(path);
    // The result is not looked at, so the icon calls below also run after a refused load.
    file->Load(reinterpret_cast<LPCOLESTR>(name.c_str()), 0);
    IExtractIconA* extract = nullptr;
    if (file->QueryInterface(IID_IExtractIconA, reinterpret_cast<void**>(&extract)) == S_OK) {
        char location[40];
        int index = 0;
        UINT flags = 0;
        extract->GetIconLocation(0, location, sizeof location, &index, &flags);
        HICON large = 0, small = 0;
        // The low word is the large icon's size and the high word the small one's: 32 and 16 here,
        // 48 and 16 next.
        extract->Extract(location, index, &large, &small, MAKELONG(32, 16));
        extract->Extract(location, index, &large, &small, MAKELONG(48, 16));
        extract->Release();
    }
    file->Release();
    std::remove(path.c_str());
    return 0;
}
