/*
 * Translates single characters between a code page and UTF-16 through the system's iconv. Decoding
 * and encoding answer ASCII directly, then take one lock that covers both the cached iconv
 * descriptors and the cached single-byte tables. A single-byte page is expanded once into a decode
 * table and a sorted reverse list, so later lookups in it need no iconv call; a double-byte page
 * goes through iconv for each non-ASCII character. The conversion and table helpers do not lock,
 * so they must be entered with the lock held.
 */
#include "platform/kernel/codepage_iconv.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kSingleBytePages[] = {874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258,
                                     850, 852,  855,  857,  860,  861,  862,  863,  864, 865, 866, 869};
constexpr UINT kDoubleBytePages[] = {936, 949, 950};
// U+FFFF is a Unicode noncharacter, so it can mark an empty slot without hiding a real mapping.
constexpr WCHAR kUndefined = 0xFFFF;

// Held around the static maps below and around use of an iconv_t, whose conversion state two
// threads must not share at once.
std::mutex g_lock;

std::string IconvName(UINT page) { return "CP" + std::to_string(page); }

// Converts bytes of one page to UTF-16 (or back) in one call, state reset
// before and flushed after; false when iconv refuses any of it.
bool Convert(const char* to, const char* from, const char* in, size_t inSize, char* out, size_t* outSize) {
    // Opened once per direction and closed when the process ends.
    struct Converters : std::map<std::pair<std::string, std::string>, iconv_t> {
        ~Converters() {
            for (auto& [key, cd] : *this)
                if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    };
    static Converters converters;
    auto key = std::make_pair(std::string(to), std::string(from));
    auto it = converters.find(key);
    if (it == converters.end()) {
        iconv_t cd = iconv_open(to, from);
        // A failed open is stored as well, so a pair of encodings that iconv lacks is tried once
        // and refused from the map afterwards.
        it = converters.emplace(key, cd).first;
    }
    iconv_t cd = it->second;
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // An earlier refused conversion can leave the descriptor in the middle of a sequence; this
    // puts it back to its initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t left = inSize, room = *outSize;
    char* dst = out;
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return false;
    if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) return false;
    *outSize = static_cast<size_t>(dst - out);
    return true;
}

struct SingleBytePage {
    std::array<WCHAR, 128> high{};  // 0x80-0xFF, kUndefined where the page has nothing
    std::vector<std::pair<WCHAR, BYTE>> reverse;
};

const SingleBytePage* SingleBytePageOf(UINT page) {
    static std::map<UINT, SingleBytePage> pages;
    auto it = pages.find(page);
    if (it != pages.end()) return &it->second;
    SingleBytePage p;
    std::string name = IconvName(page);
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in = static_cast<char>(b);
        char16_t out[4];
        size_t size = sizeof out;
        WCHAR ch = kUndefined;
        // UTF-16LE writes no byte order mark, so a size of 2 means exactly one UTF-16 unit.
        if (Convert("UTF-16LE", name.c_str(), &in, 1, reinterpret_cast<char*>(out), &size) && size == 2) ch = out[0];
        p.high[static_cast<size_t>(b - 0x80)] = ch;
        if (ch != kUndefined) p.reverse.emplace_back(ch, static_cast<BYTE>(b));
    }
    // Pairs sort by character and then by byte, as the binary search in IconvEncodeChar requires.
    std::sort(p.reverse.begin(), p.reverse.end());
    // Map nodes do not move, so the returned pointer stays valid when other pages are added.
    return &pages.emplace(page, std::move(p)).first->second;
}

}  // namespace

bool IsIconvDoubleBytePage(UINT page) {
    return std::find(std::begin(kDoubleBytePages), std::end(kDoubleBytePages), page) != std::end(kDoubleBytePages);
}

bool IsIconvPage(UINT page) {
    return IsIconvDoubleBytePage(page) ||
           std::find(std::begin(kSingleBytePages), std::end(kSingleBytePages), page) != std::end(kSingleBytePages);
}

bool IsIconvLeadByte(UINT page, BYTE c) { return IsIconvDoubleBytePage(page) && c >= 0x81 && c <= 0xFE; }

bool IconvDecodeChar(UINT page, const BYTE* s, size_t n, size_t* used, WCHAR* out) {
    *used = 1;
    *out = 0xFFFD;
    if (n == 0) return false;
    if (s[0] < 0x80) {
        *out = s[0];
        return true;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    if (!IsIconvDoubleBytePage(page)) {
        const SingleBytePage* p = SingleBytePageOf(page);
        WCHAR ch = p->high[s[0] - 0x80];
        if (ch == kUndefined) return false;
        *out = ch;
        return true;
    }
    if (!IsIconvLeadByte(page, s[0])) {
        // 0x80 and 0xFF stand alone; nothing else does.
        return false;
    }
    if (n < 2) return false;
    char16_t wide[4];
    size_t size = sizeof wide;
    // Both bytes are handed over together. If iconv reads them as two characters, the size is 4
    // and the pair is refused.
    if (!Convert("UTF-16LE", IconvName(page).c_str(), reinterpret_cast<const char*>(s), 2, reinterpret_cast<char*>(wide),
                 &size) ||
        size != 2)
        return false;
    *used = 2;
    *out = wide[0];
    return true;
}

int IconvEncodeChar(UINT page, WCHAR ch, BYTE out[2]) {
    if (ch < 0x80) {
        out[0] = static_cast<BYTE>(ch);
        return 1;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    if (!IsIconvDoubleBytePage(page)) {
        const SingleBytePage* p = SingleBytePageOf(page);
        // Stored bytes start at 0x80, so a pair with byte 0 sorts before the entries of ch, and
        // the lowest byte wins if several share it.
        auto it = std::lower_bound(p->reverse.begin(), p->reverse.end(), std::make_pair(ch, BYTE{0}));
        if (it == p->reverse.end() || it->first != ch) return 0;
        out[0] = it->second;
        return 1;
    }
    char16_t in = ch;
    char bytes[8];
    size_t size = sizeof bytes;
    // The caller's buffer holds two bytes, so a longer result counts as no form in the page.
    if (!Convert(IconvName(page).c_str(), "UTF-16LE", reinterpret_cast<const char*>(&in), 2, bytes, &size) || size == 0 ||
        size > 2)
        return 0;
    std::memcpy(out, bytes, size);
    return static_cast<int>(size);
}
