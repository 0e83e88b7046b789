// Compound files as bytes: the layout written (golden header of an empty
// file, sibling trees that are valid red-black trees), damaged files refused
// with a storage error, and a bounded random-mutation run in which every
// mutated file opens or is refused, never crashes or hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/fuzz/storage_input.h"
#include "platform/kernel/memory.h"

namespace {

constexpr DWORD kCreateRW = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Ends a sector chain in the FAT, and stands as the start sector where there is no chain.
constexpr DWORD kEnd = 0xFFFFFFFE;
// Marks a free FAT entry and, in the directory, an absent sibling or child link.
constexpr DWORD kFree = 0xFFFFFFFF;

// Copies instead of casting because an offset need not be aligned. Nothing checks the range, so
// the caller must leave four bytes after at.
DWORD Get32(const std::vector<BYTE>& b, size_t at) {
    DWORD v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(&b[at], &v, 4); }
WORD Get16(const std::vector<BYTE>& b, size_t at) {
    WORD v = 0;
    std::memcpy(&v, &b[at], 2);
    return v;
}
void Put16(std::vector<BYTE>& b, size_t at, WORD v) { std::memcpy(&b[at], &v, 2); }

// Byte i is i * 13 + seed modulo 256: Pattern(100, 2) starts 2, 15, 28. Different seeds make
// streams differ, so that data read from the wrong one does not match.
std::vector<BYTE> Pattern(size_t n, unsigned seed) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 13 + seed);
    return v;
}

// Builds a compound file in memory with the given streams in the root.
using Builder = std::function<void(IStorage*)>;
std::vector<BYTE> BuildImage(const Builder& build) {
    ILockBytes* lb = nullptr;
    // The zero handle makes the object allocate its own memory, and TRUE frees that memory with
    // the last release. The bytes must therefore be copied out before lb is released.
    EXPECT_EQ(S_OK, CreateILockBytesOnHGlobal(0, TRUE, &lb));
    IStorage* root = nullptr;
    EXPECT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreateRW, 0, &root));
    build(root);
    // The root is closed before the bytes are taken, so the image is that of a finished file.
    root->Release();
    std::vector<BYTE> out = storage_input::BytesOf(lb);
    lb->Release();
    return out;
}

// A failed ASSERT leaves only this function, and the caller goes on. Empty data skips the write
// but still creates the stream, with length zero.
void Put(IStorage* stg, const char16_t* name, const std::vector<BYTE>& data) {
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, stg->CreateStream(name, kCreateRW, 0, 0, &s));
    if (!data.empty()) {
        ASSERT_EQ(S_OK, s->Write(data.data(), static_cast<ULONG>(data.size()), nullptr));
    }
    s->Release();
}

// Opens bytes as a compound file; on success reads all of it, as the fuzz
// target does: every element listed must open and read as listed.
HRESULT OpenBytes(const std::vector<BYTE>& bytes) {
    ILockBytes* lb = storage_input::LockBytesOn(bytes.data(), bytes.size());
    // This code is outside the storage facility, so the mutation test reports it as a failure and
    // does not count it as a refusal.
    if (!lb) return E_OUTOFMEMORY;
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root);
    if (SUCCEEDED(hr)) {
        storage_input::Digest seen;
        // A failed walk fails the test but does not change the return value, which tells only
        // whether the file opened.
        EXPECT_TRUE(storage_input::Walk(root, "", 0, &seen));
        root->Release();
    }
    lb->Release();
    return hr;
}

// Just enough of the layout to find things in the test images.
struct Layout {
    // A reference, not a copy: the vector must outlive the Layout, and edits to it change what the
    // methods below find.
    const std::vector<BYTE>& b;
    // Sector 0 follows the 512-byte header, so sector 0 is at 512 and sector 1 at 1024.
    size_t Sector(DWORD s) const { return (static_cast<size_t>(s) + 1) * 512; }
    // A FAT sector holds 128 entries, and the header lists the FAT sectors from offset 76. Entry
    // 130 is thus in the second one listed, 8 bytes in.
    size_t FatEntry(DWORD s) const { return Sector(Get32(b, 76 + 4 * (s / 128))) + 4 * (s % 128); }
    DWORD Next(DWORD s) const { return Get32(b, FatEntry(s)); }
    // Four entries of 128 bytes fill a sector, so the FAT chain is followed once for every four.
    // Index 6 is in the second directory sector, at byte 256.
    size_t DirEntry(DWORD index) const {
        DWORD s = Get32(b, 48);
        for (DWORD i = 0; i < index / 4; ++i) s = Next(s);
        return Sector(s) + 128 * (index % 4);
    }
    // Looks only in the first mini FAT sector, so m must be below 128.
    size_t MiniFatEntry(DWORD m) const { return Sector(Get32(b, 60)) + 4 * m; }
    // Scans the directory by index without regard to which storage an entry belongs to. A name
    // used in two storages would give the first, so the test images keep the names they look up
    // unique.
    DWORD FindEntry(const std::u16string& name) const {
        for (DWORD i = 0; i < 64; ++i) {
            size_t at = DirEntry(i);
            if (b[at + 66] == 0) continue;
            std::u16string n;
            for (size_t c = 0; c < 32 && Get16(b, at + 2 * c); ++c) n.push_back(Get16(b, at + 2 * c));
            if (n == name) return i;
        }
        ADD_FAILURE() << "no entry";
        return 0;
    }
};

std::vector<BYTE> SampleImage() {
    return BuildImage([](IStorage* root) {
        // Streams of 4096 bytes or more get sectors of their own and shorter ones share the mini
        // stream. Big and Inner against Small and Tiny thus give the image both kinds of chain.
        Put(root, u"Big", Pattern(10000, 1));
        Put(root, u"Small", Pattern(100, 2));
        IStorage* sub = nullptr;
        ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreateRW, 0, 0, &sub));
        Put(sub, u"Inner", Pattern(5000, 3));
        Put(sub, u"Tiny", Pattern(70, 4));
        sub->Release();
    });
}

TEST(StorageLayout, EmptyFileHeaderAndDirectory) {
    std::vector<BYTE> b = BuildImage([](IStorage*) {});
    // The header, one FAT sector and one directory sector.
    ASSERT_EQ(3u * 512, b.size());
    const BYTE sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_EQ(0, std::memcmp(b.data(), sig, 8));
    EXPECT_EQ(0x003E, Get16(b, 24));  // minor version
    EXPECT_EQ(3, Get16(b, 26));       // major version
    EXPECT_EQ(0xFFFE, Get16(b, 28));  // byte order
    EXPECT_EQ(9, Get16(b, 30));       // 512-byte sectors
    EXPECT_EQ(6, Get16(b, 32));       // 64-byte mini sectors
    EXPECT_EQ(0u, Get32(b, 40));      // directory sectors (0 in version 3)
    EXPECT_EQ(1u, Get32(b, 44));      // FAT sectors
    EXPECT_EQ(1u, Get32(b, 48));      // first directory sector
    EXPECT_EQ(4096u, Get32(b, 56));   // mini stream cutoff
    EXPECT_EQ(kEnd, Get32(b, 60));    // no mini FAT
    EXPECT_EQ(0u, Get32(b, 64));
    EXPECT_EQ(kEnd, Get32(b, 68));  // no DIFAT sectors
    EXPECT_EQ(0u, Get32(b, 72));
    EXPECT_EQ(0u, Get32(b, 76));  // the FAT is sector 0
    // The header has room for 109 FAT sector numbers: 76 + 4 * 109 = 512, its very end.
    for (size_t i = 1; i < 109; ++i) EXPECT_EQ(kFree, Get32(b, 76 + 4 * i));
    // FAT: itself, the directory's one sector, then free.
    EXPECT_EQ(0xFFFFFFFDu, Get32(b, 512));
    EXPECT_EQ(kEnd, Get32(b, 516));
    EXPECT_EQ(kFree, Get32(b, 520));
    // Root entry.
    const size_t root = 1024;
    const char16_t* name = u"Root Entry";
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(name[i], Get16(b, root + 2 * i));
    // The length is in bytes and includes the terminator: (10 + 1) * 2.
    EXPECT_EQ(22, Get16(b, root + 64));
    EXPECT_EQ(5, b[root + 66]);  // root type
    EXPECT_EQ(1, b[root + 67]);  // black
    // The left sibling, right sibling and child links. The start sector and size further down
    // belong to the mini stream, which an empty file lacks.
    EXPECT_EQ(kFree, Get32(b, root + 68));
    EXPECT_EQ(kFree, Get32(b, root + 72));
    EXPECT_EQ(kFree, Get32(b, root + 76));
    EXPECT_EQ(kEnd, Get32(b, root + 116));
    EXPECT_EQ(0u, Get32(b, root + 120));
    // Unused entries: type 0, no siblings.
    for (size_t e = 1; e < 4; ++e) {
        EXPECT_EQ(0, b[root + 128 * e + 66]);
        EXPECT_EQ(kFree, Get32(b, root + 128 * e + 68));
    }
    EXPECT_EQ(S_OK, OpenBytes(b));
}

// Checks one sibling tree: names in order, black root, no red node with a
// red child, the same number of black nodes on every path. Returns the black
// height, or -1.
int CheckSiblings(const Layout& l, DWORD index, const std::u16string* lo, const std::u16string* hi, bool parentRed,
                  std::vector<std::u16string>& names, int* count) {
    // An absent link ends a path and counts as one black node, so a valid tree never returns less
    // than 1.
    if (index == kFree) return 1;
    // Sibling links that form a loop would otherwise recurse without end. The limit is well above
    // the largest tree tested.
    if (++*count > 1000) return -1;
    size_t at = l.DirEntry(index);
    std::u16string name;
    for (size_t c = 0; c < 32 && Get16(l.b, at + 2 * c); ++c) name.push_back(Get16(l.b, at + 2 * c));
    // Directory order puts shorter names first and compares letters without case only among equal
    // lengths: "n919" comes after "N838", and both come after "N0". Folding a to z is enough for
    // the names made here.
    auto less = [](const std::u16string& a, const std::u16string& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        for (size_t i = 0; i < a.size(); ++i) {
            char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
            char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
            if (x != y) return x < y;
        }
        return false;
    };
    // The limits come from all ancestors, not just the parent, so a name misplaced deep in a
    // subtree is found too. The comparison is strict, so a duplicate also fails.
    if ((lo && !less(*lo, name)) || (hi && !less(name, *hi))) return -1;
    bool red = l.b[at + 67] == 0;
    if (red && parentRed) return -1;
    names.push_back(name);
    // Each side inherits one limit and takes this name as the other. The name is a local that
    // stays alive during both calls.
    int left = CheckSiblings(l, Get32(l.b, at + 68), lo, &name, red, names, count);
    int right = CheckSiblings(l, Get32(l.b, at + 72), &name, hi, red, names, count);
    if (left < 0 || right < 0 || left != right) return -1;
    // Only black nodes add to the height. A black node with two red leaves gets 1 from each side
    // and returns 2.
    return left + (red ? 0 : 1);
}

TEST(StorageLayout, SiblingTreesAreRedBlackTreesInNameOrder) {
    for (int count : {1, 2, 3, 5, 7, 8, 100, 300}) {
        std::vector<BYTE> b = BuildImage([count](IStorage* root) {
            for (int i = 0; i < count; ++i) {
                // 7919 shares no factor with 1000, so the numbers are distinct for any count up to
                // 1000 while arriving out of order: 0, 919, 838. The changing case of the first
                // letter tests that order ignores it.
                std::string n = (i % 2 ? "n" : "N") + std::to_string(i * 7919 % 1000);
                Put(root, std::u16string(n.begin(), n.end()).c_str(), {});
            }
        });
        Layout l{b};
        // Entry 0 is the root storage, and its child link leads to the top of the sibling tree.
        DWORD top = Get32(b, l.DirEntry(0) + 76);
        // CheckSiblings is started with parentRed false and would accept a red top node, so its
        // colour is checked here.
        ASSERT_EQ(1, b[l.DirEntry(top) + 67]) << count << ": root of the tree is black";
        std::vector<std::u16string> names;
        int seen = 0;
        EXPECT_GT(CheckSiblings(l, top, nullptr, nullptr, false, names, &seen), 0) << count;
        EXPECT_EQ(static_cast<size_t>(count), names.size());
    }
}

TEST(StorageDamage, DamagedFilesAreRefused) {
    const std::vector<BYTE> good = SampleImage();
    ASSERT_EQ(S_OK, OpenBytes(good));
    // Refers to the intact image, which no case changes, so offsets stay correct whatever the
    // damage does to the copy.
    const Layout g{good};
    const DWORD big = g.FindEntry(u"Big");
    const DWORD small = g.FindEntry(u"Small");
    const DWORD inner = g.FindEntry(u"Inner");
    // For Big this is a sector number, looked up in the FAT. For Small it is a mini sector number,
    // looked up in the mini FAT. Big takes 20 sectors, and the chain cases count on them being
    // consecutive when they edit entries bigStart + 2 and bigStart + 5.
    const DWORD bigStart = Get32(good, g.DirEntry(big) + 116);
    const DWORD smallStart = Get32(good, g.DirEntry(small) + 116);

    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        HRESULT expected;
    };
    // The expected codes fall into three groups: bytes not recognised as a compound file, a
    // recognised header with a field value that is not accepted, and counts, chains or directory
    // entries that contradict each other or the file size.
    const Case cases[] = {
        {"signature", [](auto& b) { b[3] = 0; }, STG_E_FILEALREADYEXISTS},
        {"shorter than a header", [](auto& b) { b.resize(300); }, STG_E_FILEALREADYEXISTS},
        {"empty", [](auto& b) { b.clear(); }, STG_E_FILEALREADYEXISTS},
        {"byte order", [](auto& b) { Put16(b, 28, 0xFFFF); }, STG_E_INVALIDHEADER},
        {"sector shift", [](auto& b) { Put16(b, 30, 10); }, STG_E_INVALIDHEADER},
        {"major version", [](auto& b) { Put16(b, 26, 7); }, STG_E_INVALIDHEADER},
        {"mini stream cutoff", [](auto& b) { Put32(b, 56, 8192); }, STG_E_INVALIDHEADER},
        {"FAT sector count", [](auto& b) { Put32(b, 44, 0xFFFFFFFF); }, STG_E_DOCFILECORRUPT},
        {"no FAT sectors", [](auto& b) { Put32(b, 44, 0); }, STG_E_DOCFILECORRUPT},
        {"FAT sector past the end", [](auto& b) { Put32(b, 76, 0x7FFFFFF0); }, STG_E_DOCFILECORRUPT},
        {"FAT sector twice", [](auto& b) { Put32(b, 44, 2), Put32(b, 80, Get32(b, 76)); }, STG_E_DOCFILECORRUPT},
        {"directory past the end", [](auto& b) { Put32(b, 48, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
        {"directory chain loops", [g](auto& b) { Put32(b, g.FatEntry(Get32(b, 48)), Get32(b, 48)); },
         STG_E_DOCFILECORRUPT},
        {"stream chain loops", [=](auto& b) { Put32(b, g.FatEntry(bigStart + 5), bigStart); }, STG_E_DOCFILECORRUPT},
        {"stream chain past the end", [=](auto& b) { Put32(b, g.FatEntry(bigStart + 2), 0x00FFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"stream chain ends early", [=](auto& b) { Put32(b, g.FatEntry(bigStart + 2), kEnd); },
         STG_E_DOCFILECORRUPT},
        {"stream chain through a free sector", [=](auto& b) { Put32(b, g.FatEntry(bigStart + 2), kFree); },
         STG_E_DOCFILECORRUPT},
        {"stream size past its chain", [=](auto& b) { Put32(b, g.DirEntry(big) + 120, 40000); },
         STG_E_DOCFILECORRUPT},
        {"stream size past the file", [=](auto& b) { Put32(b, g.DirEntry(big) + 120, 0x7FFFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"two streams share sectors", [=](auto& b) { Put32(b, g.DirEntry(inner) + 116, bigStart); },
         STG_E_DOCFILECORRUPT},
        {"mini chain loops", [=](auto& b) { Put32(b, g.MiniFatEntry(smallStart), smallStart); },
         STG_E_DOCFILECORRUPT},
        {"mini sector past the mini stream", [=](auto& b) { Put32(b, g.DirEntry(small) + 116, 5000); },
         STG_E_DOCFILECORRUPT},
        {"mini stream size past its chain", [=](auto& b) { Put32(b, g.DirEntry(0) + 120, 1 << 20); },
         STG_E_DOCFILECORRUPT},
        {"root entry not a root", [=](auto& b) { b[g.DirEntry(0) + 66] = 1; }, STG_E_DOCFILECORRUPT},
        {"child index out of range", [=](auto& b) { Put32(b, g.DirEntry(0) + 76, 5000); }, STG_E_DOCFILECORRUPT},
        {"sibling points to itself", [=](auto& b) { Put32(b, g.DirEntry(small) + 68, small); },
         STG_E_DOCFILECORRUPT},
        {"sibling points to the root", [=](auto& b) { Put32(b, g.DirEntry(small) + 72, 0); }, STG_E_DOCFILECORRUPT},
        {"entry in two trees", [=](auto& b) { Put32(b, g.DirEntry(inner) + 68, big); }, STG_E_DOCFILECORRUPT},
        {"unused entry in the tree", [=](auto& b) { b[g.DirEntry(small) + 66] = 0; }, STG_E_DOCFILECORRUPT},
        {"unknown entry type", [=](auto& b) { b[g.DirEntry(small) + 66] = 7; }, STG_E_DOCFILECORRUPT},
        {"odd name length", [=](auto& b) { Put16(b, g.DirEntry(small) + 64, 11); }, STG_E_DOCFILECORRUPT},
        {"name length past the field", [=](auto& b) { Put16(b, g.DirEntry(small) + 64, 66); }, STG_E_DOCFILECORRUPT},
        {"empty name", [=](auto& b) { Put16(b, g.DirEntry(small), 0); }, STG_E_DOCFILECORRUPT},
        {"two elements of one name",
         [=](auto& b) {
             // Names compare without case, so "BIG" collides with "Big" in the same storage. The
             // length must be set to match, (3 + 1) * 2 = 8 bytes, or the entry would be refused
             // for its length and not for the duplicate.
             const char16_t* n = u"BIG";
             for (int i = 0; i < 4; ++i) Put16(b, g.DirEntry(small) + 2 * i, i < 3 ? n[i] : 0);
             Put16(b, g.DirEntry(small) + 64, 8);
         },
         STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one damage never hides behind another.
        std::vector<BYTE> bad = good;
        c.damage(bad);
        EXPECT_EQ(c.expected, OpenBytes(bad)) << c.what;
    }
}

TEST(StorageDamage, StgOpenStorageRefusesADamagedFile) {
    std::vector<BYTE> bad = SampleImage();
    Layout l{bad};
    Put32(bad, l.FatEntry(Get32(bad, 48)), Get32(bad, 48));  // the directory chain loops
    const std::string path = std::string(getenv("TMPDIR")) + "/damaged.stg";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bad.data(), 1, bad.size(), f);
    fclose(f);
    IStorage* root = nullptr;
    // Widening byte by byte gives the right name only for an ASCII path.
    std::u16string wide(path.begin(), path.end());
    EXPECT_EQ(STG_E_DOCFILECORRUPT, StgOpenStorage(wide.c_str(), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(nullptr, root);
    // The refused open leaves no share lock behind.
    EXPECT_EQ(STG_E_DOCFILECORRUPT, StgOpenStorage(wide.c_str(), nullptr, kRead, nullptr, 0, &root));
}

// A few hundred mutations of a valid file: each must open (and then read
// through) or be refused with a storage error.
TEST(StorageDamage, RandomMutationsOpenOrAreRefused) {
    // Covers streams above and below the cutoff, one without data, and storages two levels deep,
    // so that edits can hit each kind of structure.
    const std::vector<BYTE> good = BuildImage([](IStorage* root) {
        Put(root, u"Big", Pattern(9000, 1));
        Put(root, u"Small", Pattern(300, 2));
        Put(root, u"Zero", {});
        IStorage* sub = nullptr;
        ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreateRW, 0, 0, &sub));
        Put(sub, u"Inner", Pattern(4500, 3));
        Put(sub, u"Tiny", Pattern(1, 4));
        IStorage* deep = nullptr;
        ASSERT_EQ(S_OK, sub->CreateStorage(u"Deep", kCreateRW, 0, 0, &deep));
        Put(deep, u"Leaf", Pattern(200, 5));
        deep->Release();
        sub->Release();
    });
    const Layout l{good};
    const size_t fatAt = l.Sector(Get32(good, 76));
    const size_t dirAt = l.DirEntry(0);
    // The seed is fixed and the standard defines this generator exactly, so a failure can be
    // repeated from the iteration number it prints.
    std::mt19937 rng(20240611);
    int opened = 0, refused = 0;
    for (int iter = 0; iter < 400; ++iter) {
        std::vector<BYTE> b = good;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Aim most edits where the structure lives: header, FAT, directory.
            size_t region = rng() % 4;
            size_t at = region == 0   ? rng() % 512
                        : region == 1 ? fatAt + rng() % 512
                        : region == 2 ? dirAt + rng() % (128 * 8)
                                      : rng() % b.size();
            // Leaves room for a four-byte write. The cases that write one round the offset down to
            // a multiple of 4, such as 517 to 516, so that they replace a whole field.
            at = std::min(at, b.size() - 4);
            // The edits range from a single bit to a whole random field. Numbers below 64 can name
            // real sectors or entries, so they get past plain range checks and reach those for
            // loops and shared sectors.
            switch (rng() % 4) {
                case 0: b[at] ^= static_cast<BYTE>(1u << (rng() % 8)); break;
                case 1: b[at] = static_cast<BYTE>(rng()); break;
                case 2: Put32(b, at & ~size_t{3}, static_cast<DWORD>(rng() % 64)); break;  // small indexes
                default: Put32(b, at & ~size_t{3}, static_cast<DWORD>(rng())); break;
            }
        }
        // About one file in 16 is also cut, to any length from 0 to one byte short. This comes
        // after the edits, whose offsets were chosen for the full length.
        if (rng() % 16 == 0) b.resize(rng() % b.size());
        HRESULT hr = OpenBytes(b);
        if (SUCCEEDED(hr)) {
            ++opened;
        } else {
            ++refused;
            EXPECT_EQ(FACILITY_STORAGE, HRESULT_FACILITY(hr)) << std::hex << hr << " at iteration " << iter;
        }
    }
    // A run in which every file opened, or none did, would have exercised only one of the two
    // outcomes.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
