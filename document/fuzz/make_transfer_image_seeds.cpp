// Writes memory images of a little container with and without the transfer
// header and stamp, in versions 2 and 4.
#include <cstdio>
#include <string>

#include "document/file_header.h"
#include "document/fuzz/transfer_image.h"
#include "document/memory_image.h"
#include "platform/kernel/memory.h"

namespace {

// A failed save writes no file. The handle from a successful save belongs to this function, which
// frees it even when the file cannot be opened.
void Write(const std::string& path, BlockRef* ref, DWORD version) {
    HGLOBAL h = 0;
    if (SaveBlockToMemory(ref, &h, version)) return;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(GlobalLock(h), 1, GlobalSize(h), f);
        GlobalUnlock(h);
        std::fclose(f);
    }
    GlobalFree(h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    BlockRef* parent = TransferFuzzRoot();
    BlockRef* c = nullptr;
    if (CreateBlock(parent, &c, 21, kNoId, kNoIndex)) return 1;
    BlockRef* bytes = AddSeedBlock(c, 411, 24);
    if (bytes) ReleaseBlock(&bytes, nullptr, 0);
    // Must come before the transfer blocks are added: the same container is saved three times, and
    // only this first image lacks the header and stamp.
    Write(dir + "/plain_v4.bin", c, kFileVersion4);
    const TransferStamp stamp{1, 4000};
    WriteTransferBlocks(c, {kSlotShapes, kContentPage, 2, 1, 7}, &stamp);
    Write(dir + "/header_v4.bin", c, kFileVersion4);
    // Differs from the image above only in the version asked for.
    Write(dir + "/header_v2.bin", c, kFileVersion2);
    ReleaseBlock(&c, nullptr, 0);
    return 0;
}
