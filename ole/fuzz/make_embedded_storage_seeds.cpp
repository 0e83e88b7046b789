// Writes valid inputs for the embedded storage's fuzz target: the streams
// of a version-1 storage with and without its item name, a format and user
// type with the convert flag, a whole compound file, and item names.
#include <cstdio>
#include <string>
#include <vector>

#include "ole/fuzz/embedded_storage_input.h"
#include "platform/com/format_etc.h"
#include "platform/user/messages/message_queue.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Save(const std::string& path, const Bytes& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

Bytes Counted(const std::string& s) {
    Bytes v(4);
    const uint32_t n = static_cast<uint32_t>(s.size());
    for (int i = 0; i < 4; ++i) v[i] = static_cast<uint8_t>(n >> (8 * i));
    v.insert(v.end(), s.begin(), s.end());
    return v;
}

Bytes StreamBytes(IStorage* storage, const char16_t* name) {
    IStream* s = nullptr;
    Bytes out;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return out;
    uint8_t b[512];
    ULONG got = 0;
    while (SUCCEEDED(s->Read(b, sizeof b, &got)) && got) out.insert(out.end(), b, b + got);
    s->Release();
    return out;
}

Bytes Name(const std::u16string& s) {
    Bytes out{2};
    for (char16_t c : s) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    using embedded_storage_input::Streams;
    const Bytes image = Counted(std::string(64, 'D'));
    const Bytes item = Counted(std::string("Drawing\\~Page-1\\Sheet.4\0", 24));
    const Bytes old = Counted(std::string("+Page 3|Sheet 0\0", 16));
    Save(dir + "/version1_item", Streams({nullptr, nullptr, &image, &item}));
    Save(dir + "/version1_old_item", Streams({nullptr, nullptr, &image, &old}));
    Save(dir + "/version1_no_item", Streams({nullptr, nullptr, &image, nullptr}));

    // A format, a user type and the convert flag, written by the layer.
    IStorage* storage = embedded_storage_input::NewStorage();
    if (!storage) return 1;
    WriteFmtUserTypeStg(storage, static_cast<WORD>(RegisterClipboardFormatA("PLEXA 4.0 Shapes")), u"PLEXA 4 Drawing");
    SetConvertStg(storage, TRUE);
    const Bytes compObj = StreamBytes(storage, u"\1CompObj"), ole = StreamBytes(storage, u"\1Ole");
    Save(dir + "/format_convert", Streams({&compObj, &ole, &image, &item}));
    // A drawing's stream beside its format (the image's bytes are the
    // document readers' own fuzz targets' matter).
    const Bytes drawing(image.begin() + 4, image.end());
    Save(dir + "/embedded_drawing", Streams({&compObj, nullptr, nullptr, nullptr, &drawing}));
    storage->Release();

    // The same as a whole compound file.
    ILockBytes* bytes = nullptr;
    IStorage* root = nullptr;
    if (SUCCEEDED(CreateILockBytesOnHGlobal(0, FALSE, &bytes)) &&
        SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root))) {
        WriteFmtUserTypeStg(root, CF_METAFILEPICT, u"PLEXA 4 Drawing");
        IStream* s = nullptr;
        if (SUCCEEDED(root->CreateStream(kVersion1NativeStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s))) {
            s->Write(image.data(), static_cast<ULONG>(image.size()), nullptr);
            s->Release();
        }
        root->Commit(0);
        root->Release();
        HGLOBAL h = 0;
        GetHGlobalFromILockBytes(bytes, &h);
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
        Bytes file{0};
        file.insert(file.end(), p, p + GlobalSize(h));
        GlobalUnlock(h);
        Save(dir + "/compound_file", file);
        bytes->Release();
        GlobalFree(h);
    }

    Save(dir + "/name_nested", Name(u"Drawing\\Page-1\\Outer\\~Inner\\Sheet.9"));
    Save(dir + "/name_stencil", Name(u"Stencil\\SELECTION"));
    Save(dir + "/name_old", Name(u"-Master 70000|x 1"));
    return 0;
}
