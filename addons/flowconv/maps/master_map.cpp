/*
 * Reduces a source shape's signature or names to a CRC key and finds the stencil and master names
 * stored under that key. Callers compute the key with CflMasterKey or AbcMasterKey and hand it to
 * Lookup. Lookup and EntryCount both go through LoadMasterMap first, so no separate loading call
 * is needed. LoadMasterMap takes the bytes from the handed string or from the module's resource,
 * and Parse copies the names into pairs_, so the resource can be released at once.
 */
#include "addons/flowconv/maps/master_map.h"

#include <zlib.h>

#include <cstring>

#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"

void MasterMapTable::Parse(const BYTE* bytes, size_t size) {
    // The table is the library's own, but it is still read within its size.
    size_t at = 0;
    while (at + 4 <= size) {
        // The top byte is widened to DWORD before the shift, so a key with its high bit set does
        // not pass through a signed int.
        const DWORD key = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
        at += 4;
        if (key == 0) break;
        const void* stencilEnd = std::memchr(bytes + at, 0, size - at);
        if (!stencilEnd) break;
        const size_t stencilLength = static_cast<const BYTE*>(stencilEnd) - (bytes + at);
        const size_t masterAt = at + stencilLength + 1;
        // The master would start at size when the stencil's ending zero is the last byte. Both
        // texts must be complete before pairs_ is touched, so a cut entry adds nothing and the
        // earlier ones stay.
        const void* masterEnd = masterAt < size ? std::memchr(bytes + masterAt, 0, size - masterAt) : nullptr;
        if (!masterEnd) break;
        const size_t masterLength = static_cast<const BYTE*>(masterEnd) - (bytes + masterAt);
        Pair& pair = pairs_[key];  // a later equal key replaces the earlier pair
        pair.stencil.assign(reinterpret_cast<const char*>(bytes + at), stencilLength);
        pair.master.assign(reinterpret_cast<const char*>(bytes + masterAt), masterLength);
        // An entry at offset 0 with "basic" and "or " has its stencil at 4, its master at 10 and
        // the next key at 14.
        at = masterAt + masterLength + 1;
    }
}

void MasterMapTable::LoadMasterMap() {
    if (loaded_) return;
    // Set before the search, so a missing resource is not looked for again at each lookup.
    loaded_ = true;
    if (handed_) {
        Parse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size());
        return;
    }
    if (resourceId_ == 0 || !pairs_.empty()) return;
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(resourceId_), RT_RCDATA);
    HGLOBAL data = found ? LoadResource(module_, found) : 0;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    if (bytes) Parse(bytes, SizeofResource(module_, found));
    if (data) FreeResource(data);
}

bool MasterMapTable::Lookup(DWORD key, std::string* stencilFile, std::string* master) {
    LoadMasterMap();
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        stencilFile->clear();
        master->clear();
        return false;
    }
    *stencilFile = it->second.stencil + ".pxs";
    *master = it->second.master;
    return true;
}

size_t MasterMapTable::EntryCount() {
    LoadMasterMap();
    return pairs_.size();
}

// An empty input gives 0, the value Parse takes as the end of a table, so such a key is never
// found.
DWORD MasterMapCrc(const void* bytes, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(bytes);
    while (size > 0) {
        // zlib takes its length as uInt, so a longer buffer is fed in pieces of 1 GB with the CRC
        // carried on.
        const uInt n = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, p, n);
        p += n;
        size -= n;
    }
    return static_cast<DWORD>(crc);
}

DWORD CflMasterKey(const std::vector<WORD>& signature) {
    std::string bytes;
    bytes.reserve(signature.size() * 2);
    for (WORD w : signature) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    return MasterMapCrc(bytes.data(), bytes.size());
}

DWORD AbcMasterKey(const char* a, const char* b) {
    // A null name counts as empty. Nothing separates the two names, so only their joined text
    // decides the key.
    std::string joined = std::string(a ? a : "") + (b ? b : "");
    if (!joined.empty()) CharUpperBuffA(joined.data(), static_cast<DWORD>(joined.size()));
    return MasterMapCrc(joined.data(), joined.size());
}
