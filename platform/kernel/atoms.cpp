/*
 * Keeps a process-wide table that gives each distinct name a 16-bit number and counts its
 * references. Names pass first through IsStringName, which settles integer atoms without touching
 * the table; string names are then folded and looked up under the table's mutex. A string atom is
 * its slot index plus MAXINTATOM, so byName leads from name to slot and entries from atom back to
 * name. The last delete frees the slot, so the same number may later stand for another name.
 */
#include "platform/kernel/atoms.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/last_error.h"

namespace {

// 0x10000 - 0xC000 = 0x4000, so 16384 slots, for atoms 0xC000 to 0xFFFF.
constexpr size_t kStringAtoms = 0x10000 - MAXINTATOM;

// Lower case in code page 1252.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // The accented capitals lie 32 below their small letters; 0xD7 among them is the
    // multiplication sign and has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    // Four more capitals lie outside that block: S and Z with caron, the OE ligature, and Y with
    // diaeresis.
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

std::string Folded(const char* s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return r;
}

struct AtomEntry {
    std::string name;  // as first added
    DWORD refs = 0;    // 0: slot free
};

struct AtomTable {
    std::mutex mutex;
    std::vector<AtomEntry> entries;  // index = atom - MAXINTATOM
    std::vector<WORD> freeSlots;
    std::unordered_map<std::string, WORD> byName;  // folded name -> index
};

AtomTable& Atoms() {
    static AtomTable* t = new AtomTable;  // lives to process exit
    return *t;
}

enum class NameKind { Integer, String, Invalid };

// Sorts a name into an integer atom (MAKEINTATOM or "#digits"), a string
// atom, or a name that can be neither.
NameKind Classify(LPCSTR name, ATOM* integer) {
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(name);
    // A value below 0x10000 is a MAKEINTATOM number, not an address, so it must be sorted out
    // before name is read. Null lands here too and is invalid.
    if (v < 0x10000) {
        *integer = static_cast<ATOM>(v);
        return v != 0 && v < MAXINTATOM ? NameKind::Integer : NameKind::Invalid;
    }
    if (name[0] == '#' && name[1]) {
        unsigned long n = 0;
        const char* p = name + 1;
        // n stops growing once it reaches 0x10000, so a long run of digits cannot wrap round to a
        // legal number.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (n < 0x10000) n = n * 10 + static_cast<unsigned long>(*p - '0');
        // "#123" gives 123 and "#49152" is invalid, but "#12a" has more after its digits and goes
        // on as a string name.
        if (!*p) {
            *integer = static_cast<ATOM>(n);
            return n != 0 && n < MAXINTATOM ? NameKind::Integer : NameKind::Invalid;
        }
    }
    size_t len = std::strlen(name);
    return len == 0 || len > static_cast<size_t>(kMaxAtomNameLength) ? NameKind::Invalid : NameKind::String;
}

// True for a string atom's name; otherwise *result is what the call returns:
// the integer atom, or 0 (ERROR_INVALID_PARAMETER) for a name that is neither.
bool IsStringName(LPCSTR name, ATOM* result) {
    switch (Classify(name, result)) {
        case NameKind::Integer: return false;
        case NameKind::Invalid:
            SetLastError(ERROR_INVALID_PARAMETER);
            *result = 0;
            return false;
        case NameKind::String: break;
    }
    return true;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) {
    ATOM integer = 0;
    if (!IsStringName(name, &integer)) return integer;
    AtomTable& t = Atoms();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::string key = Folded(name);
    auto it = t.byName.find(key);
    if (it != t.byName.end()) {
        ++t.entries[it->second].refs;
        return static_cast<ATOM>(MAXINTATOM + it->second);
    }
    WORD index;
    // Freed slots are used first, so entries grows only when each of its slots is taken.
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else if (t.entries.size() < kStringAtoms) {
        index = static_cast<WORD>(t.entries.size());
        t.entries.emplace_back();
    } else {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.entries[index].name = name;
    t.entries[index].refs = 1;
    t.byName.emplace(std::move(key), index);
    return static_cast<ATOM>(MAXINTATOM + index);
}

ATOM GlobalFindAtomA(LPCSTR name) {
    ATOM integer = 0;
    if (!IsStringName(name, &integer)) return integer;
    AtomTable& t = Atoms();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byName.find(Folded(name));
    if (it == t.byName.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return static_cast<ATOM>(MAXINTATOM + it->second);
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string name;
    if (atom < MAXINTATOM) {
        char text[8];
        std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(atom));
        name = text;
    } else {
        AtomTable& t = Atoms();
        std::lock_guard<std::mutex> lock(t.mutex);
        size_t index = atom - MAXINTATOM;
        // A freed slot stays in entries with refs 0, so the range test alone would accept a
        // deleted atom.
        if (index >= t.entries.size() || t.entries[index].refs == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        name = t.entries[index].name;
    }
    // One place is kept for the NUL: "Hello" into a buffer of 4 gives "Hel" and returns 3.
    size_t n = name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return atom;
    }
    if (atom < MAXINTATOM) return 0;
    AtomTable& t = Atoms();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t index = atom - MAXINTATOM;
    if (index >= t.entries.size() || t.entries[index].refs == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    AtomEntry& e = t.entries[index];
    if (--e.refs == 0) {
        // The map is keyed by the folded name, so the key is made again here, before clear()
        // empties the name.
        t.byName.erase(Folded(e.name.c_str()));
        e.name.clear();
        t.freeSlots.push_back(static_cast<WORD>(index));
    }
    return 0;
}
