/*
 * Converts words between CP1252 and a dictionary's encoding through two iconv descriptors, one per
 * direction, held until the object is destroyed. Open has to come first: it sets both descriptors
 * and tests whether ASCII passes through unchanged, which lets the conversion methods return pure
 * ASCII text without calling iconv. LowerCase1252 uses neither and works on the 1252 bytes by
 * arithmetic.
 */
#include "spelling/dictionary_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// Dictionaries name some code pages their own way.
std::string IconvName(const char* name) {
    std::string n = name ? name : "";
    if (n.empty()) return "ISO-8859-1";  // a dictionary without SET
    if (n.rfind("microsoft-cp", 0) == 0) return "CP" + n.substr(12);
    return n;
}

std::optional<std::string> Convert(void* cd, const std::string& text) {
    if (cd == kNone) return std::nullopt;
    // Returns the descriptor to its initial state, since it is reused and an earlier call may have
    // stopped partway through a text.
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(static_cast<iconv_t>(cd), &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
            // E2BIG means only that the output is full: iconv has already advanced in and inLeft
            // past what it converted, so the loop resumes there with twice the room. Other errors,
            // such as an invalid sequence, give nothing.
            if (errno != E2BIG) return std::nullopt;
            size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            // resize may move the buffer, so o is rebuilt from the count of bytes used.
            o = out.data() + used;
            outLeft = out.size() - used;
        }
    }
    out.resize(out.size() - outLeft);
    return out;
}
}  // namespace

DictionaryEncoding::~DictionaryEncoding() {
    if (to_ != kNone) iconv_close(static_cast<iconv_t>(to_));
    if (from_ != kNone) iconv_close(static_cast<iconv_t>(from_));
}

bool DictionaryEncoding::Open(const char* dictionaryEncoding) {
    std::string name = IconvName(dictionaryEncoding);
    to_ = iconv_open(name.c_str(), "CP1252");
    from_ = iconv_open("CP1252", name.c_str());
    if (to_ == kNone || from_ == kNone) return false;
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    const std::optional<std::string> there = Convert(to_, ascii);
    const std::optional<std::string> back = Convert(from_, ascii);
    // Both directions must return all 127 characters unchanged; in UTF-16 each would take two
    // bytes, so the shortcut stays off.
    asciiKept_ = there && back && *there == ascii && *back == ascii;
    return true;
}

namespace {
bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

bool DictionaryEncoding::KeepsAsItIs(std::string_view text) const { return asciiKept_ && IsAscii(text); }

std::optional<std::string> DictionaryEncoding::ToDictionary(const std::string& text) const {
    if (KeepsAsItIs(text)) return text;
    return Convert(to_, text);
}

std::optional<std::string> DictionaryEncoding::FromDictionary(const std::string& text) const {
    if (asciiKept_ && IsAscii(text)) return text;
    return Convert(from_, text);
}

std::string LowerCase1252(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // 0xC9 becomes 0xE9, while 0xD7, the multiplication sign, has no lower case. The letters
        // below 0xA0 follow other offsets: 0x8A goes to 0x9A, and 0x9F to 0xFF.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<unsigned char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E) c = static_cast<unsigned char>(c + 0x10);
        else if (c == 0x9F) c = 0xFF;
        ch = static_cast<char>(c);
    }
    return out;
}
