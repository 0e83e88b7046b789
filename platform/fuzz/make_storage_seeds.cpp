// Writes small valid compound files into a folder, made by our own writer:
// empty, small and large streams, nested storages, a directory of several
// sectors; and one file of 4096-byte sectors laid out by hand, which the
// writer does not make.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/fuzz/storage_input.h"

namespace {

using Bytes = std::vector<BYTE>;
using storage_input::kCreate;

void Save(const std::string& path, const Bytes& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

// Leaves the stream out when it cannot be created. A size of 0 still makes the stream but writes
// nothing to it.
void PutBytes(IStorage* stg, const OLECHAR* name, size_t size) {
    IStream* s = nullptr;
    if (FAILED(stg->CreateStream(name, kCreate, 0, 0, &s))) return;
    Bytes data(size);
    // Each byte is cut to its low 8 bits. The step of 7 is odd, so the pattern repeats only after
    // 256 bytes, and adding the size makes streams of different sizes start differently: 100 bytes
    // begin 100, 107, 114.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 7 + size);
    if (size) s->Write(data.data(), static_cast<ULONG>(size), nullptr);
    s->Release();
}

// Gives null on failure, as sub starts out null. Otherwise the caller owns the reference and must
// release it.
IStorage* Sub(IStorage* stg, const OLECHAR* name) {
    IStorage* sub = nullptr;
    stg->CreateStorage(name, kCreate, 0, 0, &sub);
    return sub;
}

Bytes Build(const std::function<void(IStorage*)>& fill) {
    ILockBytes* lb = nullptr;
    Bytes out;
    if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &lb))) return out;
    IStorage* root = nullptr;
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root))) {
        fill(root);
        // The root is released before the bytes are taken, so that anything written on its release
        // is in them. The lock bytes outlive it through the reference held here. When either
        // creation fails, the result is empty.
        root->Release();
        out = storage_input::BytesOf(lb);
    }
    lb->Release();
    return out;
}

// Copies in the host's byte order, which must be little-endian to suit the format. The vector must
// already reach past the last byte written, as nothing here grows it.
void Put32(Bytes& b, size_t at, DWORD v) {
    std::memcpy(&b[at], &v, 4);
}
void Put16(Bytes& b, size_t at, WORD v) {
    std::memcpy(&b[at], &v, 2);
}

// A version-4 file: header sector, the FAT in sector 0, the directory in
// sector 1 with the root and one storage.
Bytes Version4() {
    constexpr size_t kSector = 4096;
    // The header fills a whole sector, so sector n starts at (n + 1) * 4096: the FAT at 4096 and
    // the directory at 8192.
    Bytes b(3 * kSector, 0);
    const BYTE sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(b.data(), sig, 8);
    Put16(b, 24, 0x003E);
    Put16(b, 26, 4);
    Put16(b, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 1 << 12 is kSector, and 1 << 6 gives mini sectors
    // of 64 bytes.
    Put16(b, 30, 12);
    Put16(b, 32, 6);
    Put32(b, 40, 1);           // directory sectors
    Put32(b, 44, 1);           // FAT sectors
    Put32(b, 48, 1);           // first directory sector
    Put32(b, 56, 4096);        // mini stream cutoff
    Put32(b, 60, 0xFFFFFFFE);  // no mini FAT
    Put32(b, 68, 0xFFFFFFFE);  // no DIFAT
    // The first of the header's 109 FAT locations names sector 0; the other 108 are marked unused,
    // since a zero there would name sector 0 again.
    Put32(b, 76, 0);
    for (size_t i = 1; i < 109; ++i) Put32(b, 76 + 4 * i, 0xFFFFFFFF);
    const size_t fat = kSector;
    for (size_t i = 0; i < kSector / 4; ++i) Put32(b, fat + 4 * i, 0xFFFFFFFF);
    // Sector 0 is marked as the FAT itself, and sector 1 as the end of the directory's chain.
    Put32(b, fat, 0xFFFFFFFD);
    Put32(b, fat + 4, 0xFFFFFFFE);
    auto entry = [&](size_t index, const char16_t* name, BYTE type, DWORD child) {
        size_t at = 2 * kSector + 128 * index;
        size_t n = 0;
        for (; name[n]; ++n) Put16(b, at + 2 * n, name[n]);
        // The length is in bytes and counts the ending NUL, which the zeroed buffer supplies:
        // "Sub" gives 2 * (3 + 1) = 8.
        Put16(b, at + 64, static_cast<WORD>(2 * (n + 1)));
        b[at + 66] = type;
        b[at + 67] = 1;  // black
        Put32(b, at + 68, 0xFFFFFFFF);
        Put32(b, at + 72, 0xFFFFFFFF);
        Put32(b, at + 76, child);
        Put32(b, at + 116, type == 5 ? 0xFFFFFFFE : 0);
    };
    entry(0, u"Root Entry", 5, 1);
    entry(1, u"Sub", 1, 0xFFFFFFFF);
    // The sector holds 4096 / 128 = 32 entries. The 30 spare ones need "none" in their links,
    // because 0 would point at the root.
    for (size_t i = 2; i < kSector / 128; ++i) {
        Put32(b, 2 * kSector + 128 * i + 68, 0xFFFFFFFF);
        Put32(b, 2 * kSector + 128 * i + 72, 0xFFFFFFFF);
        Put32(b, 2 * kSector + 128 * i + 76, 0xFFFFFFFF);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Save(dir + "/empty.cfb", Build([](IStorage*) {}));
    Save(dir + "/streams.cfb", Build([](IStorage* root) {
             PutBytes(root, u"Empty", 0);
             PutBytes(root, u"Small", 100);
             // Above the 4096-byte cutoff, so it is kept in ordinary sectors, while the 100 bytes
             // of Small go to the mini stream.
             PutBytes(root, u"Large", 4500);
         }));
    Save(dir + "/nested.cfb", Build([](IStorage* root) {
             PutBytes(root, u"Top", 70);
             if (IStorage* a = Sub(root, u"A")) {
                 PutBytes(a, u"Inner", 200);
                 if (IStorage* b = Sub(a, u"B")) {
                     PutBytes(b, u"Leaf", 1);
                     b->Release();
                 }
                 a->Release();
             }
             if (IStorage* c = Sub(root, u"C")) c->Release();
         }));
    Save(dir + "/many.cfb", Build([](IStorage* root) {
             // With the root this makes 21 entries of 128 bytes, more than five 512-byte sectors
             // hold. Sizes run from 0 to 570, so the first stream is empty.
             for (int i = 0; i < 20; ++i) {
                 std::u16string name = u"Stream " + std::u16string(1, static_cast<char16_t>(u'A' + i));
                 PutBytes(root, name.c_str(), static_cast<size_t>(i) * 30);
             }
         }));
    Save(dir + "/version4.cfb", Version4());
    return 0;
}
