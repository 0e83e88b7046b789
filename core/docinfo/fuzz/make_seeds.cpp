// Writes small valid inputs for the fuzz target into a folder: a property set
// with a text, a blob and two sections, and icon images of 16 and 32 pixels.
#include <cstdio>
#include <string>
#include <vector>

#include "core/docinfo/property_set.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

void Save(const std::string& path, const BYTE* b, size_t n) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b, 1, n, f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string dir = argv[1];
    const GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID b = {0x000D1024, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    CPropertySet set;
    set.InitNewPropertySet();
    const BYTE text[] = {30, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0};
    const BYTE blob[] = {65, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3};
    set.SetPropertyValue(a, 2, text);
    set.SetPropertyValue(a, 4, blob);
    set.SetPropertyValue(b, 1, blob);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(0, TRUE, &stream);
    set.WritePropertySet(stream);
    HGLOBAL h = 0;
    GetHGlobalFromStream(stream, &h);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    Save(dir + "/set", static_cast<BYTE*>(GlobalLock(h)), static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(h);
    stream->Release();
    std::vector<BYTE> icons = MakeIconImage({32, 16});
    Save(dir + "/icons", icons.data(), icons.size());
    return 0;
}
