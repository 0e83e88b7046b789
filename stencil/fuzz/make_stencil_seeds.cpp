// Writes small stencil files for the stencil fuzz target: masters of every
// icon size with packed icons, in versions 2 and 4.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/documents/master_record.h"
#include "document/file_record.h"
#include "document/fuzz/store_seed.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"
#include "stencil/bench/bench_stencil.h"
#include "stencil/fuzz/stencil_fuzz_setup.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"

namespace {

// Takes the pointer by value, so the caller's variable keeps its old value and must not be used
// after the call.
void Release(BlockRef* r) { ReleaseBlock(&r, nullptr, 0); }

// Adds one master with a packed icon. If the master's block can't be created nothing is added; if
// only the icon's block fails, the master stays in the list without an icon.
void AddMaster(BlockRef* list, WORD iconSize, BYTE colour) {
    BlockRef* m = nullptr;
    if (CreateBlock(list, &m, kMasterType, kNoId, 0xFFFE)) return;
    auto* r = reinterpret_cast<MasterRecord*>(m->address);
    InitMasterRecord(r, 2, iconSize, 1);
    r->shapeKind = iconSize == 1 ? 5 : 2;
    const WORD w = IsWideIcon(iconSize) ? 64 : 32, h = IsTallIcon(iconSize) ? 64 : 32;
    // One byte per pixel after the header: a 32 x 32 icon takes the header plus 1024 bytes, a 64 x
    // 64 one the header plus 4096.
    std::vector<BYTE> rec(kIconHeaderBytes + DWORD(w) * h, colour);
    IconHeader hd{kIconEditing, h, w, 0, WORD(w * h), {}};
    std::memcpy(rec.data(), &hd, sizeof hd);
    // Width times four bytes are the first four rows in memory, 128 bytes at width 32, so the
    // image to be packed has a transparent band beside the solid colour.
    for (DWORD i = 0; i < DWORD(w) * 4; ++i) rec[kIconHeaderBytes + i] = kIconTransparent;
    BlockRef* icon = nullptr;
    if (CreateBlock(m, &icon, kIconCopyType, kMasterIconChild, kNoIndex) == 0) {
        ConvertIconImage(icon, kIconPacked, rec.data(), DWORD(rec.size()));
        Release(icon);
    }
    Release(m);
}

void WriteSeed(const std::string& dir, const char* name, DWORD version) {
    std::string path = StencilFuzzFolder() + "/" + name;
    BlockRef* store = nullptr;
    if (CreateFileStore(nullptr, path.c_str(), &store)) return;
    SetSaveVersion(store, version);
    BlockRef* doc = nullptr;
    CreateBlock(store, &doc, kDocumentRootType, kNoId, kNoIndex);
    BlockRef* list = nullptr;
    CreateBlock(doc, &list, kMasterListType, 8, kNoIndex);
    std::memset(list->address, 0, 4);
    const WORD sizes[] = {1, 2, 3, 4, 1, 0, 9};
    // Seven sizes give the colours 0 to 6; the modulo starts to matter only with more than sixteen
    // entries.
    for (BYTE i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) AddMaster(list, sizes[i], BYTE(i % 16));
    // The references to list and document are given back before the store is handed over for
    // writing.
    Release(list);
    Release(doc);
    WriteStoreSeed(store, path, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    WriteSeed(argv[1], "stencil_v4.pxs", kFileVersion4);
    WriteSeed(argv[1], "stencil_v2.pxs", kFileVersion2);
    // The benchmark's stencil of 200 masters made through the shape model.
    StartBenchStencilEngine();
    WriteBenchStencil(std::string(argv[1]) + "/bench_200.pxs", 200, 1000, 1300);
    return 0;
}
