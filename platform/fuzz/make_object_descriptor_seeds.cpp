// Writes object descriptors into a folder, made by our own writer: with
// both strings, with the type name only, and with neither.
#include <fstream>
#include <string>

#include "platform/com/data_object.h"
#include "platform/kernel/memory.h"

namespace {

void Write(const std::string& path, LPCOLESTR type, LPCOLESTR source) {
    OBJECTDESCRIPTOR d{};
    d.dwDrawAspect = DVASPECT_CONTENT;
    d.sizel = {2540, 2540};
    d.dwStatus = OLEMISC_CANLINKBYOLE1;
    const HGLOBAL h = MakeObjectDescriptor(d, type, source);
    if (!h) return;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(GlobalLock(h)), static_cast<std::streamsize>(GlobalSize(h)));
    GlobalUnlock(h);
    GlobalFree(h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Write(dir + "/both.bin", u"PLEXA 4 Drawing", u"C:\\DRAWINGS\\PLAN.PXD!Page-1");
    Write(dir + "/type.bin", u"PLEXA 4 Drawing", nullptr);
    Write(dir + "/bare.bin", nullptr, nullptr);
    return 0;
}
