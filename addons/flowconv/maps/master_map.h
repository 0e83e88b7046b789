// The master maps: for a 32-bit key computed from a source shape, the
// stencil file and the master that stand for it. The maps are RCDATA
// resources of the converter library (136 for ABC FlowCharter charts, 137
// for CorelFLOW diagrams), packed entries of a little-endian key and two
// NUL-terminated texts (stencil base name, master name); a zero key ends a
// table. A map reads its table once, at the first lookup of a run.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

constexpr WORD kAbcMasterMapResource = 136;
constexpr WORD kCflMasterMapResource = 137;

class MasterMapTable {
public:
    // The table of that RCDATA id in the module (id 0: no table).
    MasterMapTable(HMODULE module, WORD resourceId) : module_(module), resourceId_(resourceId) {}
    // A table in the resource's format handed in as bytes.
    explicit MasterMapTable(std::string tableBytes) : bytes_(std::move(tableBytes)), handed_(true) {}

    // Fills the map once, while it is still empty; a missing resource leaves
    // it empty. Always succeeds.
    void LoadMasterMap();
    // The stencil file (base name and ".pxs") and the master's name of the
    // key; both empty and false when the key is not in the table.
    bool Lookup(DWORD key, std::string* stencilFile, std::string* master);
    size_t EntryCount();

private:
    struct Pair {
        std::string stencil, master;
    };
    void Parse(const BYTE* bytes, size_t size);

    HMODULE module_ = 0;
    WORD resourceId_ = 0;
    std::string bytes_;
    bool handed_ = false;
    bool loaded_ = false;
    std::unordered_map<DWORD, Pair> pairs_;
};

// The reflected CRC-32 of ISO 3309 (zlib's crc32) of the bytes.
DWORD MasterMapCrc(const void* bytes, size_t size);
// The CorelFLOW key: the CRC of the signature's 16-bit words, low byte first.
DWORD CflMasterKey(const std::vector<WORD>& signature);
// The ABC key: the CRC of A and then B, both upper-cased in the ANSI code page.
DWORD AbcMasterKey(const char* a, const char* b);
