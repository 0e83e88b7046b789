// Writes valid inputs for the icon handler's fuzz target: information
// streams with an icon of 16 and 32 pixels, with a damaged icon and without
// one, and a whole compound file holding the first.
#include <cstdio>
#include <string>
#include <vector>

#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/property_set.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

// The mode byte goes ahead of the content: main gives 1 for an information stream on its own and 0
// for a whole compound file.
void Save(const std::string& path, BYTE mode, const BYTE* b, size_t n) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputc(mode, f);
        std::fwrite(b, 1, n, f);
        std::fclose(f);
    }
}

// Writes a property set into a stream over global memory and copies out what was written. An empty
// icon adds no property at all, which is how the seed without an icon is made.
std::vector<BYTE> InformationStream(const std::vector<BYTE>& icon) {
    CPropertySet set;
    set.InitNewPropertySet();
    if (!icon.empty()) {
        // The value starts with 65 as four bytes, then the icon's length as four bytes, low byte
        // first, then the icon. For 40 bytes that is 65 0 0 0, 40 0 0 0 and the 40 bytes.
        std::vector<BYTE> blob = {65, 0, 0, 0};
        const DWORD n = static_cast<DWORD>(icon.size());
        for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(n >> (8 * i)));
        blob.insert(blob.end(), icon.begin(), icon.end());
        set.SetPropertyValue(FMTID_PlexaInformation, kDocInfoIcon, blob.data());
    }
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, so the last Release frees it; the bytes have to be
    // copied out before that.
    CreateStreamOnHGlobal(0, TRUE, &stream);
    set.WritePropertySet(stream);
    HGLOBAL h = 0;
    GetHGlobalFromStream(stream, &h);
    STATSTG stat{};
    // The length is asked of the stream, since the global block under it may be larger than what
    // was written.
    stream->Stat(&stat, STATFLAG_NONAME);
    const BYTE* bytes = static_cast<BYTE*>(GlobalLock(h));
    std::vector<BYTE> out(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(h);
    stream->Release();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::vector<BYTE> icon = InformationStream(MakeIconImage({16, 32}));
    Save(dir + "/icon", 1, icon.data(), icon.size());
    std::vector<BYTE> damaged = MakeIconImage({16});
    // The cut comes before the property is built, so the length in front says 40 as well: the
    // property set stays well formed and only the image inside it is short.
    damaged.resize(40);
    const std::vector<BYTE> cut = InformationStream(damaged);
    Save(dir + "/damaged_icon", 1, cut.data(), cut.size());
    const std::vector<BYTE> none = InformationStream({});
    Save(dir + "/no_icon", 1, none.data(), none.size());

    // The whole file: a compound file made on disk, then read back.
    const std::string file = dir + "/.drawing.tmp";
    const std::u16string name(file.begin(), file.end());
    IStorage* storage = nullptr;
    if (SUCCEEDED(StgCreateDocfile(reinterpret_cast<LPCOLESTR>(name.c_str()),
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage))) {
        IStream* stream = nullptr;
        if (SUCCEEDED(storage->CreateStream(kDocInfoStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream))) {
            ULONG written = 0;
            stream->Write(icon.data(), static_cast<ULONG>(icon.size()), &written);
            stream->Release();
        }
        storage->Commit(0);
        // The storage was opened for exclusive use, so it is let go before the file is read back
        // by its path.
        storage->Release();
        std::vector<BYTE> bytes;
        if (FILE* f = std::fopen(file.c_str(), "rb")) {
            for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<BYTE>(c));
            std::fclose(f);
        }
        // The compound file is only a step on the way; removing it leaves just the seeds in the
        // directory.
        std::remove(file.c_str());
        Save(dir + "/whole_file", 0, bytes.data(), bytes.size());
    }
    return 0;
}
