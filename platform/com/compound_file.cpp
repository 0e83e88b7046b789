// The compound-file layout: header, FAT and DIFAT sectors, the mini stream and
// its mini FAT, and the directory of 128-byte entries kept as one red-black
// tree of siblings per storage.
//
// Reading checks everything it takes from the bytes: every sector index is
// inside the file, every sector belongs to at most one chain (so a chain that
// loops or two chains that cross are refused, and the work done is bounded by
// the file's size), every stream's size fits its chain, every directory index
// is in range and every entry is reached at most once.
#include "platform/com/compound_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the records below are read in place");

namespace {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Sector numbers lie below this and the values above it are marks. numSectors_ is capped by it, so
// a mark met where a sector is expected fails the ordinary range check.
constexpr DWORD kMaxRegSect = 0xFFFFFFFA;
constexpr DWORD kDifSect = 0xFFFFFFFC;
constexpr DWORD kFatSect = 0xFFFFFFFD;
constexpr DWORD kEndOfChain = 0xFFFFFFFE;
constexpr DWORD kFreeSect = 0xFFFFFFFF;
constexpr DWORD kNoStream = 0xFFFFFFFF;
// A stream of 4095 bytes takes 64 mini sectors; one of 4096 takes 8 sectors of its own. Reader and
// writer must choose by the same limit, since an entry does not say which space its start sector
// counts in.
constexpr DWORD kMiniCutoff = 4096;
constexpr DWORD kMiniSectorSize = 64;
constexpr DWORD kSectorSize = 512;     // what we write
constexpr DWORD kHeaderDifatCount = 109;
constexpr size_t kDirEntrySize = 128;

// Directory entry types as stored.
[[maybe_unused]] constexpr BYTE kTypeUnused = 0;
constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

// Read and written as one block, so the fields have to fall where the format puts them without
// padding; 76 + 109 * 4 = 512 fills it exactly.
struct CfbHeader {
    BYTE signature[8];
    BYTE clsid[16];
    WORD minorVersion;
    WORD majorVersion;
    WORD byteOrder;
    WORD sectorShift;
    WORD miniSectorShift;
    BYTE reserved[6];
    DWORD numDirSectors;
    DWORD numFatSectors;
    DWORD firstDirSector;
    DWORD transactionSignature;
    DWORD miniStreamCutoff;
    DWORD firstMiniFatSector;
    DWORD numMiniFatSectors;
    DWORD firstDifatSector;
    DWORD numDifatSectors;
    DWORD difat[kHeaderDifatCount];
};
static_assert(sizeof(CfbHeader) == 512);
static_assert(offsetof(CfbHeader, minorVersion) == 24);
static_assert(offsetof(CfbHeader, numDirSectors) == 40);
static_assert(offsetof(CfbHeader, miniStreamCutoff) == 56);
static_assert(offsetof(CfbHeader, difat) == 76);

// One slot of the directory, found by its index. left and right link the entries of one storage,
// and child leads to the root of the sibling tree below a storage. The times start at 100, so
// FILETIME must not need 8-byte alignment.
struct CfbDirEntry {
    WORD name[32];
    WORD nameLength;  // bytes, with the terminating zero
    BYTE type;
    BYTE color;
    DWORD left;
    DWORD right;
    DWORD child;
    BYTE clsid[16];
    DWORD stateBits;
    FILETIME ctime;
    FILETIME mtime;
    DWORD startSector;
    DWORD sizeLow;
    DWORD sizeHigh;
};
static_assert(sizeof(CfbDirEntry) == kDirEntrySize);
static_assert(offsetof(CfbDirEntry, nameLength) == 64);
static_assert(offsetof(CfbDirEntry, type) == 66);
static_assert(offsetof(CfbDirEntry, left) == 68);
static_assert(offsetof(CfbDirEntry, clsid) == 80);
static_assert(offsetof(CfbDirEntry, stateBits) == 96);
static_assert(offsetof(CfbDirEntry, ctime) == 100);
static_assert(offsetof(CfbDirEntry, startSector) == 116);
static_assert(offsetof(CfbDirEntry, sizeLow) == 120);

DWORD Get32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
void Put32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// ---------------------------------------------------------------- reading

using Runs = std::vector<CfbLazyBytes::Run>;

// Joins a piece to the last run when it starts where that run ends: 512-byte sectors 3 and 4 lie
// at 2048 and 2560 and make one run of 1024 bytes, read in one call.
void AddRun(Runs* runs, uint64_t offset, uint64_t length) {
    if (!runs->empty() && runs->back().offset + runs->back().length == offset)
        runs->back().length += length;
    else
        runs->push_back({offset, length});
}

// Parse fills the fields in a fixed order, as later steps rest on earlier ones: the FAT for
// following chains, then the directory, the mini FAT and the mini stream, and the tree last. Good
// for one parse, since the claims in used_ and miniUsed_ are kept.
class Reader {
public:
    explicit Reader(CfbSourcePtr source) : source_(std::move(source)), length_(source_->Length()) {}
    HRESULT Parse(StgNodePtr* root);

private:
    // The header takes the first sector's place, so sector 0 is at 512 with 512-byte sectors and
    // at 4096 with 4096-byte ones.
    uint64_t SectorOffset(DWORD sector) const { return (static_cast<uint64_t>(sector) + 1) * sectorSize_; }
    // Reads whole sectors, in runs where they follow each other; a last
    // sector cut short by the file's end reads as zeros beyond it.
    HRESULT ReadSectors(const std::vector<DWORD>& sectors, BYTE* out) const;
    HRESULT ReadFat();
    // Follows a chain from start. wantSectors 0: to its end; otherwise exactly
    // that many sectors (the chain may go on). Each sector is claimed once.
    HRESULT Chain(DWORD start, size_t wantSectors, std::vector<DWORD>* out);
    // Where a stream's bytes lie, in the file or in the mini stream.
    HRESULT ChainRuns(DWORD start, size_t bytes, Runs* out);
    HRESULT MiniRuns(DWORD start, size_t bytes, Runs* out);
    HRESULT BuildTree(StgNodePtr* root);
    HRESULT LoadEntry(DWORD index, StgNode* node);
    static bool HasDuplicateNames(const StgNode& storage);

    CfbSourcePtr source_;
    uint64_t length_;
    CfbHeader header_{};
    size_t sectorSize_ = 0;
    DWORD numSectors_ = 0;
    std::vector<DWORD> fat_;
    std::vector<bool> used_;
    std::vector<CfbDirEntry> dir_;
    std::vector<DWORD> miniStreamSectors_;
    uint64_t miniStreamSize_ = 0;
    std::vector<DWORD> miniFat_;
    std::vector<bool> miniUsed_;
};

HRESULT Reader::ReadSectors(const std::vector<DWORD>& sectors, BYTE* out) const {
    Runs runs;
    for (DWORD s : sectors) AddRun(&runs, SectorOffset(s), sectorSize_);
    for (const auto& r : runs) {
        HRESULT hr = source_->Read(r.offset, out, static_cast<size_t>(r.length));
        if (FAILED(hr)) return hr;
        out += r.length;
    }
    return S_OK;
}

// Gathers the FAT's sector numbers, the first 109 from the header and the rest from the linked
// DIFAT sectors, then reads those sectors into one table.
HRESULT Reader::ReadFat() {
    const DWORD numFat = header_.numFatSectors;
    if (numFat == 0 || numFat > numSectors_) return STG_E_DOCFILECORRUPT;
    std::vector<DWORD> fatSectors;
    fatSectors.reserve(numFat);
    for (DWORD i = 0; i < kHeaderDifatCount && fatSectors.size() < numFat; ++i)
        fatSectors.push_back(header_.difat[i]);
    // The last entry of a DIFAT sector links to the next one, which leaves 127 of 128 in a
    // 512-byte sector.
    const size_t perDifat = sectorSize_ / 4 - 1;
    DWORD difat = header_.firstDifatSector;
    std::vector<BYTE> buf(sectorSize_);
    while (fatSectors.size() < numFat) {
        if (difat >= numSectors_ || used_[difat]) return STG_E_DOCFILECORRUPT;
        used_[difat] = true;
        HRESULT hr = source_->Read(SectorOffset(difat), buf.data(), sectorSize_);
        if (FAILED(hr)) return hr;
        for (size_t i = 0; i < perDifat && fatSectors.size() < numFat; ++i) fatSectors.push_back(Get32(&buf[i * 4]));
        difat = Get32(&buf[perDifat * 4]);
    }
    // The FAT's own sectors are claimed too, so a chain that runs into the table is refused.
    for (DWORD s : fatSectors) {
        if (s >= numSectors_ || used_[s]) return STG_E_DOCFILECORRUPT;
        used_[s] = true;
    }
    fat_.resize(fatSectors.size() * (sectorSize_ / 4));
    return ReadSectors(fatSectors, reinterpret_cast<BYTE*>(fat_.data()));
}

HRESULT Reader::Chain(DWORD start, size_t wantSectors, std::vector<DWORD>* out) {
    out->clear();
    DWORD s = start;
    // A counted chain stops after its last needed sector and what follows is not looked at. One
    // that ends too early yields kEndOfChain, which the range check below refuses.
    while (wantSectors == 0 ? s != kEndOfChain : out->size() < wantSectors) {
        // The FAT may cover fewer sectors than the file holds, so both limits are needed.
        if (s >= numSectors_ || s >= fat_.size() || used_[s]) return STG_E_DOCFILECORRUPT;
        used_[s] = true;
        out->push_back(s);
        s = fat_[s];
    }
    return S_OK;
}

HRESULT Reader::ChainRuns(DWORD start, size_t bytes, Runs* out) {
    out->clear();
    if (bytes == 0) return S_OK;
    // 5000 bytes need 10 sectors of 512; the last piece is 5000 - 9 * 512 = 392 bytes.
    size_t want = (bytes + sectorSize_ - 1) / sectorSize_;
    if (want > numSectors_) return STG_E_DOCFILECORRUPT;
    std::vector<DWORD> sectors;
    HRESULT hr = Chain(start, want, &sectors);
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < sectors.size(); ++i)
        AddRun(out, SectorOffset(sectors[i]), std::min(sectorSize_, bytes - i * sectorSize_));
    return S_OK;
}

HRESULT Reader::MiniRuns(DWORD start, size_t bytes, Runs* out) {
    out->clear();
    if (bytes == 0) return S_OK;
    size_t want = (bytes + kMiniSectorSize - 1) / kMiniSectorSize;
    // Both limits count: a mini sector needs an entry in the mini FAT and a whole 64 bytes in the
    // mini stream. The second keeps the lookup in miniStreamSectors_ below in range.
    const size_t miniCount = std::min<uint64_t>(miniFat_.size(), miniStreamSize_ / kMiniSectorSize);
    if (want > miniCount) return STG_E_DOCFILECORRUPT;
    DWORD s = start;
    for (size_t i = 0; i < want; ++i) {
        if (s >= miniCount || miniUsed_[s]) return STG_E_DOCFILECORRUPT;
        miniUsed_[s] = true;
        const uint64_t at = static_cast<uint64_t>(s) * kMiniSectorSize;  // inside the mini stream's sectors
        // For mini sector 10, at is 640: with 512-byte sectors that is 128 bytes into the mini
        // stream's second sector. A mini sector lies within one sector, as 64 divides the sector
        // size.
        const uint64_t offset = SectorOffset(miniStreamSectors_[at / sectorSize_]) + at % sectorSize_;
        AddRun(out, offset, std::min<size_t>(kMiniSectorSize, bytes - i * kMiniSectorSize));
        s = miniFat_[s];
    }
    return S_OK;
}

HRESULT Reader::LoadEntry(DWORD index, StgNode* node) {
    const CfbDirEntry& e = dir_[index];
    node->name.clear();
    if (index == 0) {
        node->name = u"Root Entry";  // whatever the writer called it
    } else {
        // 64 bytes are 31 characters and the zero; a length of 2 is a lone zero and is refused as
        // an empty name below.
        if (e.nameLength < 2 || e.nameLength > 64 || (e.nameLength & 1)) return STG_E_DOCFILECORRUPT;
        for (size_t i = 0; i < e.nameLength / 2u && e.name[i] != 0; ++i) node->name.push_back(e.name[i]);
        if (node->name.empty() || node->name.size() > 31) return STG_E_DOCFILECORRUPT;
    }
    std::memcpy(&node->clsid, e.clsid, sizeof(CLSID));
    node->stateBits = e.stateBits;
    node->ctime = e.ctime;
    node->mtime = e.mtime;
    if (e.type == kTypeStream) {
        node->type = STGTY_STREAM;
        // Version 3 files keep only the low 32 bits; some writers leave garbage above.
        uint64_t size = header_.majorVersion == 3 ? e.sizeLow : (static_cast<uint64_t>(e.sizeHigh) << 32 | e.sizeLow);
        // Bounds the size before it is narrowed to size_t and used to count sectors.
        if (size > length_) return STG_E_DOCFILECORRUPT;
        if (size == 0) {
            node->data = std::make_shared<std::vector<BYTE>>();
            return S_OK;
        }
        auto lazy = std::make_shared<CfbLazyBytes>();
        HRESULT hr = size < kMiniCutoff ? MiniRuns(e.startSector, static_cast<size_t>(size), &lazy->runs)
                                        : ChainRuns(e.startSector, static_cast<size_t>(size), &lazy->runs);
        if (FAILED(hr)) return hr;
        // The bytes stay in the source until they are asked for; holding it here keeps it alive
        // until Load has copied them.
        lazy->size = size;
        lazy->source = source_;
        source_->Adopt(lazy);
        node->lazy = std::move(lazy);
    } else {
        node->type = STGTY_STORAGE;
    }
    return S_OK;
}

// Sorting with CfbCompareNames brings equal names side by side, so comparing neighbours is enough
// and a large storage is not compared pair by pair. Pointers are sorted, which leaves the
// children's order alone.
bool Reader::HasDuplicateNames(const StgNode& storage) {
    std::vector<const std::u16string*> names;
    names.reserve(storage.children.size());
    for (const auto& c : storage.children) names.push_back(&c->name);
    std::sort(names.begin(), names.end(),
              [](const std::u16string* a, const std::u16string* b) { return CfbCompareNames(*a, *b) < 0; });
    for (size_t i = 1; i < names.size(); ++i)
        if (CfbNamesEqual(*names[i - 1], *names[i])) return true;
    return false;
}

// Walks storages and siblings with stacks of its own, so a sibling tree that degenerates into a
// long list does not use up the call stack.
HRESULT Reader::BuildTree(StgNodePtr* rootOut) {
    const DWORD count = static_cast<DWORD>(dir_.size());
    // Shared by all storages, so an entry cannot turn up in two of them either.
    std::vector<bool> seen(count, false);
    auto root = std::make_shared<StgNode>();
    HRESULT hr = LoadEntry(0, root.get());
    if (FAILED(hr)) return hr;
    root->type = STGTY_STORAGE;
    seen[0] = true;

    // Storages whose sibling trees are still to be read, with their depth.
    struct Pending {
        StgNode* node;
        DWORD child;
        int depth;
    };
    std::vector<Pending> work{{root.get(), dir_[0].child, 0}};
    std::vector<DWORD> stack;
    while (!work.empty()) {
        // Copied out, since work grows in the loop below and may move its elements. The node
        // pointer stays good, as the parent's children own the node.
        Pending p = work.back();
        work.pop_back();
        if (p.child == kNoStream) continue;
        // The limit also bounds the recursion of AddChildren and CfbCloneTree over a tree read
        // here.
        if (p.depth >= kStgMaxDepth) return STG_E_DOCFILECORRUPT;
        // In-order walk of the sibling tree, with every index checked and reached once.
        stack.clear();
        DWORD cur = p.child;
        while (cur != kNoStream || !stack.empty()) {
            // Goes down the left links and stacks the entries; each is then taken off, loaded, and
            // followed by the tree at its right. The names' order is not relied on, which is why
            // duplicates are looked for by sorting.
            while (cur != kNoStream) {
                if (cur >= count || seen[cur]) return STG_E_DOCFILECORRUPT;
                seen[cur] = true;
                stack.push_back(cur);
                cur = dir_[cur].left;
            }
            DWORD index = stack.back();
            stack.pop_back();
            const CfbDirEntry& e = dir_[index];
            if (e.type != kTypeStorage && e.type != kTypeStream) return STG_E_DOCFILECORRUPT;
            auto node = std::make_shared<StgNode>();
            hr = LoadEntry(index, node.get());
            if (FAILED(hr)) return hr;
            p.node->children.push_back(node);
            if (e.type == kTypeStorage) work.push_back({node.get(), e.child, p.depth + 1});
            cur = e.right;
        }
        if (HasDuplicateNames(*p.node)) return STG_E_DOCFILECORRUPT;
    }
    *rootOut = std::move(root);
    return S_OK;
}

HRESULT Reader::Parse(StgNodePtr* root) {
    // This code marks bytes that are no compound file, too short or with another signature; damage
    // found later gets STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT.
    if (length_ < sizeof(CfbHeader)) return STG_E_FILEALREADYEXISTS;
    HRESULT hr = source_->Read(0, reinterpret_cast<BYTE*>(&header_), sizeof header_);
    if (FAILED(hr)) return hr;
    if (std::memcmp(header_.signature, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;
    const CfbHeader& h = header_;
    if (h.byteOrder != 0xFFFE || h.miniSectorShift != 6 || h.miniStreamCutoff != kMiniCutoff)
        return STG_E_INVALIDHEADER;
    if (!((h.majorVersion == 3 && h.sectorShift == 9) || (h.majorVersion == 4 && h.sectorShift == 12)))
        return STG_E_INVALIDHEADER;
    sectorSize_ = size_t{1} << h.sectorShift;
    if (length_ < sectorSize_) return STG_E_DOCFILECORRUPT;
    // Rounds up, so a cut-off last sector counts: 1300 bytes give (788 + 511) / 512 = 2 sectors,
    // the second with 276 bytes in the file.
    uint64_t sectors = (length_ - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    numSectors_ = static_cast<DWORD>(std::min<uint64_t>(sectors, kMaxRegSect));
    used_.assign(numSectors_, false);

    hr = ReadFat();
    if (FAILED(hr)) return hr;

    // Directory.
    std::vector<DWORD> dirSectors;
    hr = Chain(h.firstDirSector, 0, &dirSectors);
    if (FAILED(hr)) return hr;
    if (dirSectors.empty()) return STG_E_DOCFILECORRUPT;
    dir_.resize(dirSectors.size() * (sectorSize_ / kDirEntrySize));
    hr = ReadSectors(dirSectors, reinterpret_cast<BYTE*>(dir_.data()));
    if (FAILED(hr)) return hr;
    if (dir_[0].type != kTypeRoot) return STG_E_DOCFILECORRUPT;

    // Mini FAT and mini stream (the root entry's data).
    if (h.firstMiniFatSector != kEndOfChain) {
        std::vector<DWORD> miniFatSectors;
        hr = Chain(h.firstMiniFatSector, 0, &miniFatSectors);
        if (FAILED(hr)) return hr;
        miniFat_.resize(miniFatSectors.size() * (sectorSize_ / 4));
        hr = ReadSectors(miniFatSectors, reinterpret_cast<BYTE*>(miniFat_.data()));
        if (FAILED(hr)) return hr;
    }
    const CfbDirEntry& rootEntry = dir_[0];
    uint64_t miniSize = h.majorVersion == 3 ? rootEntry.sizeLow
                                            : (static_cast<uint64_t>(rootEntry.sizeHigh) << 32 | rootEntry.sizeLow);
    if (miniSize > length_) return STG_E_DOCFILECORRUPT;
    if (miniSize) {
        const size_t want = static_cast<size_t>((miniSize + sectorSize_ - 1) / sectorSize_);
        if (want > numSectors_) return STG_E_DOCFILECORRUPT;
        hr = Chain(rootEntry.startSector, want, &miniStreamSectors_);
        if (FAILED(hr)) return hr;
    }
    miniStreamSize_ = miniSize;
    miniUsed_.assign(static_cast<size_t>(miniSize / kMiniSectorSize), false);

    return BuildTree(root);
}

// ---------------------------------------------------------------- writing

struct OutEntry {
    // Borrowed from the tree being written, which must stay unchanged and alive until the image is
    // built.
    const StgNode* node;
    std::shared_ptr<std::vector<BYTE>> bytes;  // a stream's
    DWORD left = kNoStream, right = kNoStream, child = kNoStream;
    BYTE color = kBlack;
    DWORD start = kEndOfChain;
    DWORD size = 0;
};

// Builds a balanced sibling tree over sorted[lo, hi) and returns its root.
// Nodes on the deepest level are red when that level is not full, all
// others black: every path from the root then passes the same number of
// black nodes and no red node has a red child.
DWORD BuildSiblings(std::vector<OutEntry>& entries, const std::vector<DWORD>& sorted, size_t lo, size_t hi, int depth,
                    int redDepth) {
    if (lo >= hi) return kNoStream;
    size_t mid = lo + (hi - lo) / 2;
    DWORD index = sorted[mid];
    // With four names the middle is 2, its left child is 1, and 0 below that is alone on depth 2
    // and red.
    entries[index].color = depth == redDepth ? kRed : kBlack;
    entries[index].left = BuildSiblings(entries, sorted, lo, mid, depth + 1, redDepth);
    entries[index].right = BuildSiblings(entries, sorted, mid + 1, hi, depth + 1, redDepth);
    return index;
}

// Puts a storage's children next to each other at the end of the list, links them, then does the
// same for each child storage. The list may move as it grows, so entries are held by index and not
// by reference.
void AddChildren(std::vector<OutEntry>& entries, DWORD parent) {
    const StgNode* node = entries[parent].node;
    if (node->children.empty()) return;
    std::vector<const StgNode*> kids;
    for (const auto& c : node->children) kids.push_back(c.get());
    // Readers search the sibling tree by name order, so it has to be built from names sorted by
    // CfbCompareNames.
    std::sort(kids.begin(), kids.end(),
              [](const StgNode* a, const StgNode* b) { return CfbCompareNames(a->name, b->name) < 0; });
    std::vector<DWORD> sorted;
    for (const StgNode* k : kids) {
        sorted.push_back(static_cast<DWORD>(entries.size()));
        OutEntry e;
        e.node = k;
        entries.push_back(e);
    }
    const size_t n = sorted.size();
    int deepest = std::bit_width(n) - 1;  // depth of the last level of a balanced tree
    // Full means n is one less than a power of two: for 3, 4 & 3 is 0 and a redDepth of -1 makes
    // all nodes black; for 4, 5 & 4 is not 0 and depth 2 is red.
    bool full = ((n + 1) & n) == 0;
    entries[parent].child = BuildSiblings(entries, sorted, 0, n, 0, full ? -1 : deepest);
    for (DWORD index : sorted)
        if (entries[index].node->type == STGTY_STORAGE) AddChildren(entries, index);
}

size_t SectorsFor(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit; }

}  // namespace

// The reference is given back by Detach or the destructor, whichever comes first.
CfbSource::CfbSource(ILockBytes* lockBytes, uint64_t length) : lockBytes_(lockBytes), length_(length) {
    lockBytes_->AddRef();
}

// The bytes are borrowed, not copied: they must last until Detach or until nothing reads from the
// source.
CfbSource::CfbSource(const BYTE* bytes, size_t length) : bytes_(bytes), length_(length) {}

CfbSource::~CfbSource() {
    if (lockBytes_) lockBytes_->Release();
}

HRESULT CfbSource::Read(uint64_t offset, BYTE* out, size_t count) const {
    if (detached_) return STG_E_READFAULT;
    // Bytes past the end read as zeros: with a length of 1300, 512 bytes from 1024 give 276 real
    // ones and 236 zeros.
    size_t have = offset < length_ ? static_cast<size_t>(std::min<uint64_t>(count, length_ - offset)) : 0;
    size_t done = 0;
    if (bytes_) {
        if (have) std::memcpy(out, bytes_ + offset, have);
        done = have;
    }
    while (lockBytes_ && done < have) {
        ULONG want = static_cast<ULONG>(std::min<size_t>(have - done, 1u << 30));
        ULONG got = 0;
        ULARGE_INTEGER at;
        at.QuadPart = offset + done;
        HRESULT hr = lockBytes_->ReadAt(at, out + done, want, &got);
        if (FAILED(hr)) return hr;
        // An empty read ends the loop, which would otherwise not finish; the rest is filled with
        // zeros.
        if (got == 0) break;
        done += got;
    }
    if (done < count) std::memset(out + done, 0, count - done);
    return S_OK;
}

// Loads the contents still waiting on the source and then lets go of the bytes, after which Read
// fails. A Load that succeeds drops its reference to this source, so the caller must hold one of
// its own during the call.
HRESULT CfbSource::Detach() {
    if (detached_) return S_OK;
    // Contents that nobody holds any more have expired and are skipped; those already loaded
    // return at once, so a repeated call goes on where the last one failed.
    for (const auto& weak : pending_) {
        if (auto lazy = weak.lock()) {
            HRESULT hr = lazy->Load();
            if (FAILED(hr)) return hr;  // the array is kept for another try
        }
    }
    pending_.clear();
    detached_ = true;
    if (lockBytes_) lockBytes_->Release();
    lockBytes_ = nullptr;
    bytes_ = nullptr;
    return S_OK;
}

// Fills a buffer aside and sets bytes once the last run is read. After a failure, source and runs
// are as before and Load can be called again.
HRESULT CfbLazyBytes::Load() {
    if (bytes) return S_OK;
    if (!source) return STG_E_READFAULT;
    auto out = std::make_shared<std::vector<BYTE>>();
    out->resize(static_cast<size_t>(size));
    BYTE* at = out->data();
    for (const Run& r : runs) {
        HRESULT hr = source->Read(r.offset, at, static_cast<size_t>(r.length));
        if (FAILED(hr)) return hr;
        at += r.length;
    }
    bytes = std::move(out);
    source.reset();
    runs = {};
    return S_OK;
}

// Detaches before it returns, so the streams are copied out and the caller may drop its bytes. On
// failure *root is not touched.
HRESULT CfbParse(const BYTE* bytes, size_t length, StgNodePtr* root) {
    if (!bytes && length) return STG_E_INVALIDPOINTER;
    auto source = std::make_shared<CfbSource>(bytes, length);
    StgNodePtr tree;
    HRESULT hr = Reader(source).Parse(&tree);
    if (SUCCEEDED(hr)) hr = source->Detach();
    if (SUCCEEDED(hr)) *root = std::move(tree);
    return hr;
}

HRESULT CfbOpenLockBytes(ILockBytes* lockBytes, StgNodePtr* root, CfbSourcePtr* sourceOut) {
    STATSTG st{};
    HRESULT hr = lockBytes->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    uint64_t size = st.cbSize.QuadPart;
    if (size > (uint64_t{1} << 40)) return STG_E_DOCFILECORRUPT;  // past what 32-bit sector numbers reach
    // Stream contents stay unread here. The source holds lockBytes until it is detached or nothing
    // refers to it any more.
    auto source = std::make_shared<CfbSource>(lockBytes, size);
    hr = Reader(source).Parse(root);
    if (FAILED(hr)) return hr;
    *sourceOut = std::move(source);
    return S_OK;
}

// Works out the sizes of all parts first, then lays them out one after another: header, FAT,
// DIFAT, directory, mini FAT, mini stream and the larger streams. Nothing is written to *image
// until the sector count is known to fit.
HRESULT CfbBuildImage(const StgNode& root, std::vector<BYTE>* image) {
    std::vector<OutEntry> entries;
    OutEntry rootEntry;
    rootEntry.node = &root;
    entries.push_back(rootEntry);
    AddChildren(entries, 0);

    // Small streams go to the mini stream, the rest get sectors of their own.
    size_t miniSectors = 0;
    size_t bigSectors = 0;
    for (OutEntry& e : entries) {
        if (e.node->type != STGTY_STREAM) continue;
        HRESULT hr = CfbStreamBytes(*e.node, &e.bytes);
        if (FAILED(hr)) return hr;
        size_t size = e.bytes->size();
        if (size > 0xFFFFFFFFu) return STG_E_MEDIUMFULL;
        e.size = static_cast<DWORD>(size);
        if (size == 0) continue;
        if (size < kMiniCutoff)
            miniSectors += SectorsFor(size, kMiniSectorSize);
        else
            bigSectors += SectorsFor(size, kSectorSize);
    }
    const size_t miniStreamBytes = miniSectors * kMiniSectorSize;
    const size_t dirSectors = SectorsFor(entries.size() * kDirEntrySize, kSectorSize);
    const size_t miniFatSectors = SectorsFor(miniSectors * 4, kSectorSize);
    const size_t miniStreamSectors = SectorsFor(miniStreamBytes, kSectorSize);
    const size_t dataSectors = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;

    // The FAT covers itself and the DIFAT sectors too: grow both until they fit.
    const size_t perFat = kSectorSize / 4;
    const size_t perDifat = perFat - 1;
    // With 128 data sectors, one FAT sector makes 129, which needs two; two make 130, which two
    // still cover. The counts do not shrink, so the loop settles.
    size_t numFat = 1, numDifat = 0;
    for (;;) {
        size_t total = dataSectors + numFat + numDifat;
        size_t needFat = SectorsFor(total, perFat);
        size_t needDifat = needFat > kHeaderDifatCount ? SectorsFor(needFat - kHeaderDifatCount, perDifat) : 0;
        if (needFat <= numFat && needDifat <= numDifat) break;
        numFat = std::max(numFat, needFat);
        numDifat = std::max(numDifat, needDifat);
    }
    const size_t totalSectors = numFat + numDifat + dataSectors;
    if (totalSectors > kMaxRegSect) return STG_E_MEDIUMFULL;

    std::vector<DWORD> fat(numFat * perFat, kFreeSect);
    DWORD next = 0;
    // Hands out consecutive sectors and chains them: three from sector 5 store 6, 7 and the end
    // mark. Because the runs are unbroken, the copies below can go by offset alone.
    auto allocate = [&](size_t count) -> DWORD {
        if (count == 0) return kEndOfChain;
        DWORD first = next;
        for (size_t i = 0; i < count; ++i, ++next) fat[next] = (i + 1 == count) ? kEndOfChain : next + 1;
        return first;
    };
    const DWORD firstFat = next;
    // FAT and DIFAT sectors carry marks and not chains; they are found by way of the header.
    for (size_t i = 0; i < numFat; ++i) fat[next++] = kFatSect;
    const DWORD firstDifat = next;
    for (size_t i = 0; i < numDifat; ++i) fat[next++] = kDifSect;
    const DWORD firstDir = allocate(dirSectors);
    const DWORD firstMiniFat = allocate(miniFatSectors);
    const DWORD miniStreamStart = allocate(miniStreamSectors);

    // The extra sector is the header. Zeros fill the unused ends of sectors, and the image must
    // not be resized after this, as out points into it.
    image->assign((totalSectors + 1) * kSectorSize, 0);
    BYTE* out = image->data();
    auto sectorAt = [&](DWORD s) { return out + (static_cast<size_t>(s) + 1) * kSectorSize; };

    // Stream data: mini streams packed into the mini stream, others in runs of sectors.
    std::vector<DWORD> miniFat(miniFatSectors * perFat, kFreeSect);
    DWORD nextMini = 0;
    for (OutEntry& e : entries) {
        // Takes the same entries by the same limit as the counting above, so the mini sectors and
        // sectors handed out match those reserved.
        if (e.node->type != STGTY_STREAM || e.size == 0) continue;
        const BYTE* src = e.bytes->data();
        if (e.size < kMiniCutoff) {
            size_t count = SectorsFor(e.size, kMiniSectorSize);
            e.start = nextMini;
            for (size_t i = 0; i < count; ++i, ++nextMini) {
                miniFat[nextMini] = (i + 1 == count) ? kEndOfChain : nextMini + 1;
                size_t at = static_cast<size_t>(nextMini) * kMiniSectorSize;
                size_t sector = miniStreamStart + at / kSectorSize;
                size_t n = std::min<size_t>(kMiniSectorSize, e.size - i * kMiniSectorSize);
                std::memcpy(sectorAt(static_cast<DWORD>(sector)) + at % kSectorSize, src + i * kMiniSectorSize, n);
            }
        } else {
            e.start = allocate(SectorsFor(e.size, kSectorSize));
            std::memcpy(sectorAt(e.start), src, e.size);  // the run is contiguous
        }
    }
    // The root entry's start and size describe the mini stream, which is where a reader looks for
    // it.
    entries[0].start = miniStreamBytes ? miniStreamStart : kEndOfChain;
    entries[0].size = static_cast<DWORD>(miniStreamBytes);

    // Directory.
    for (size_t i = 0; i < dirSectors * (kSectorSize / kDirEntrySize); ++i) {
        CfbDirEntry d{};
        // Set for the empty slots that fill the last directory sector as well; a link of 0 would
        // name the root.
        d.left = d.right = d.child = kNoStream;
        if (i < entries.size()) {
            const OutEntry& e = entries[i];
            const StgNode* n = e.node;
            const std::u16string name = i == 0 ? std::u16string(u"Root Entry") : n->name;
            for (size_t c = 0; c < name.size() && c < 31; ++c) d.name[c] = name[c];
            // Counts bytes with the zero: "Page" gives (4 + 1) * 2 = 10. A longer name is cut to
            // 31 characters.
            d.nameLength = static_cast<WORD>((std::min<size_t>(name.size(), 31) + 1) * 2);
            d.type = i == 0 ? kTypeRoot : (n->type == STGTY_STREAM ? kTypeStream : kTypeStorage);
            d.color = e.color;
            d.left = e.left;
            d.right = e.right;
            d.child = e.child;
            if (n->type != STGTY_STREAM) {
                std::memcpy(d.clsid, &n->clsid, sizeof(CLSID));
                d.ctime = n->ctime;
                d.mtime = n->mtime;
            }
            d.stateBits = n->stateBits;
            d.startSector = (n->type == STGTY_STREAM || i == 0) ? e.start : 0;
            d.sizeLow = e.size;
        }
        size_t at = i * kDirEntrySize;
        std::memcpy(sectorAt(static_cast<DWORD>(firstDir + at / kSectorSize)) + at % kSectorSize, &d, sizeof d);
    }

    // Mini FAT, FAT, DIFAT.
    for (size_t i = 0; i < miniFatSectors; ++i)
        std::memcpy(sectorAt(static_cast<DWORD>(firstMiniFat + i)), &miniFat[i * perFat], kSectorSize);
    for (size_t i = 0; i < numFat; ++i)
        std::memcpy(sectorAt(static_cast<DWORD>(firstFat + i)), &fat[i * perFat], kSectorSize);

    // The values written here are ones Parse accepts: version 3 goes with shift 9, and the mini
    // shift and cutoff are fixed.
    CfbHeader h{};
    std::memcpy(h.signature, kSignature, 8);
    h.minorVersion = 0x003E;
    h.majorVersion = 3;
    h.byteOrder = 0xFFFE;
    h.sectorShift = 9;
    h.miniSectorShift = 6;
    h.numFatSectors = static_cast<DWORD>(numFat);
    h.firstDirSector = firstDir;
    h.miniStreamCutoff = kMiniCutoff;
    h.firstMiniFatSector = miniFatSectors ? firstMiniFat : kEndOfChain;
    h.numMiniFatSectors = static_cast<DWORD>(miniFatSectors);
    h.firstDifatSector = numDifat ? firstDifat : kEndOfChain;
    h.numDifatSectors = static_cast<DWORD>(numDifat);
    for (size_t i = 0; i < kHeaderDifatCount; ++i)
        h.difat[i] = i < numFat ? static_cast<DWORD>(firstFat + i) : kFreeSect;
    for (size_t d = 0; d < numDifat; ++d) {
        BYTE* p = sectorAt(static_cast<DWORD>(firstDifat + d));
        for (size_t i = 0; i < perDifat; ++i) {
            // The second DIFAT sector starts with FAT sector 109 + 127 = 236.
            size_t fatIndex = kHeaderDifatCount + d * perDifat + i;
            Put32(p + i * 4, fatIndex < numFat ? static_cast<DWORD>(firstFat + fatIndex) : kFreeSect);
        }
        Put32(p + perDifat * 4, d + 1 < numDifat ? static_cast<DWORD>(firstDifat + d + 1) : kEndOfChain);
    }
    std::memcpy(out, &h, sizeof h);
    return S_OK;
}

HRESULT CfbWriteLockBytes(ILockBytes* lockBytes, const std::vector<BYTE>& image) {
    ULARGE_INTEGER size;
    size.QuadPart = image.size();
    // The size is set first, so whatever an earlier, longer content had beyond the image is cut
    // off.
    HRESULT hr = lockBytes->SetSize(size);
    if (FAILED(hr)) return hr;
    size_t done = 0;
    while (done < image.size()) {
        ULONG want = static_cast<ULONG>(std::min<size_t>(image.size() - done, 1u << 30));
        ULONG wrote = 0;
        ULARGE_INTEGER at;
        at.QuadPart = done;
        hr = lockBytes->WriteAt(at, image.data() + done, want, &wrote);
        if (FAILED(hr)) return hr;
        if (wrote == 0) return STG_E_WRITEFAULT;
        done += wrote;
    }
    return lockBytes->Flush();
}

StgNodePtr CfbNewRoot() { return CfbNewNode(u"Root Entry", STGTY_STORAGE); }

StgNodePtr CfbNewNode(const std::u16string& name, DWORD type) {
    auto node = std::make_shared<StgNode>();
    node->name = name;
    node->type = type;
    if (type == STGTY_STREAM) node->data = std::make_shared<std::vector<BYTE>>();
    return node;
}

// Copies the nodes but shares the streams' bytes, loaded or still waiting, so a clone is cheap;
// CfbWritableData makes a private copy before a change.
StgNodePtr CfbCloneTree(const StgNode& node) {
    auto copy = std::make_shared<StgNode>();
    copy->name = node.name;
    copy->type = node.type;
    copy->clsid = node.clsid;
    copy->stateBits = node.stateBits;
    copy->ctime = node.ctime;
    copy->mtime = node.mtime;
    copy->data = node.data;
    copy->lazy = node.lazy;
    copy->children.reserve(node.children.size());
    for (const auto& c : node.children) copy->children.push_back(CfbCloneTree(*c));
    return copy;
}

uint64_t CfbStreamSize(const StgNode& node) {
    return node.data ? node.data->size() : node.lazy ? node.lazy->size : 0;
}

// Hands out the shared buffer itself, so the caller must not change it; after a failed load *out
// is left alone.
HRESULT CfbStreamBytes(const StgNode& node, std::shared_ptr<std::vector<BYTE>>* out) {
    if (node.data) {
        *out = node.data;
        return S_OK;
    }
    if (!node.lazy) {
        *out = std::make_shared<std::vector<BYTE>>();
        return S_OK;
    }
    HRESULT hr = node.lazy->Load();
    if (FAILED(hr)) return hr;
    *out = node.lazy->bytes;
    return S_OK;
}

HRESULT CfbLoadStream(StgNode& node) {
    if (node.data) return S_OK;
    HRESULT hr = CfbStreamBytes(node, &node.data);
    if (SUCCEEDED(hr)) node.lazy.reset();  // copies still holding it share the bytes
    return hr;
}

// Copies the buffer when another holder shares it, so that a write shows in this node alone. A
// clone taken later shares the buffer again: ask for it anew before writing instead of keeping the
// reference.
std::vector<BYTE>& CfbWritableData(StgNode& node) {
    if (!node.data) CfbLoadStream(node);  // opened streams are read already
    if (!node.data)
        node.data = std::make_shared<std::vector<BYTE>>();
    else if (node.data.use_count() > 1)
        node.data = std::make_shared<std::vector<BYTE>>(*node.data);
    return *node.data;
}
