#include "ui/text_fitting.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/text.h"
#include "platform/kernel/codepage.h"

namespace {

constexpr char kEllipsis[] = "...";
constexpr int kEllipsisLength = 3;
constexpr long long kBitmapLimit = 1048576;

int TextWidth(HDC dc, const char* text, int length) {
    SIZE size{};
    return GetTextExtentPoint32A(dc, text, length, &size) ? size.cx : 0;
}

// The length of the text's characters that end before `end`, never leaving
// half a double-byte character.
int WholeCharactersBefore(const char* text, int end) {
    int at = 0;
    while (at < end) {
        const int step = IsDBCSLeadByte(static_cast<BYTE>(text[at])) && text[at + 1] ? 2 : 1;
        if (at + step > end) break;
        at += step;
    }
    return at;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int FitTextWithEllipsis(char* text, int width, HDC dc) {
    const int length = static_cast<int>(std::strlen(text));
    if (TextWidth(dc, text, length) <= width) return length;
    if (length <= kEllipsisLength) {
        text[0] = 0;
        return 0;
    }
    // The longest whole-character start that fits with the ellipsis after
    // it; the text never grows, so it stays within the caller's buffer.
    int keep = WholeCharactersBefore(text, length - kEllipsisLength);
    for (; keep > 0; keep = WholeCharactersBefore(text, keep - 1)) {
        const std::string trial = std::string(text, static_cast<size_t>(keep)) + kEllipsis;
        if (TextWidth(dc, trial.c_str(), static_cast<int>(trial.size())) <= width) break;
    }
    std::memcpy(text + keep, kEllipsis, kEllipsisLength + 1);
    return keep + kEllipsisLength;
}

int FitPathWithEllipsis(char* path, int width, HDC dc) {
    const std::string original = path;
    const int length = static_cast<int>(original.size());
    if (TextWidth(dc, path, length) <= width) return length;
    // After "X:\" the folders go one by one, one "...\" standing for them;
    // the path never grows, so it stays within the caller's buffer.
    const size_t head = (length >= 3 && original[1] == ':' && original[2] == '\\') ? 3 : 0;
    std::string best = original;
    for (size_t slash = original.find('\\', head); slash != std::string::npos;
         slash = original.find('\\', slash + 1)) {
        std::string candidate = original.substr(0, head) + "...\\" + original.substr(slash + 1);
        if (candidate.size() > original.size()) continue;
        best = candidate;
        if (TextWidth(dc, best.c_str(), static_cast<int>(best.size())) <= width) break;
    }
    std::memcpy(path, best.c_str(), best.size() + 1);
    return static_cast<int>(best.size());
}

void DecodeHexText(const char* text, char* buffer, int size) {
    if (size <= 0) return;
    buffer[0] = 0;
    if (!text || std::strlen(text) < 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return;
    int n = 0;
    for (const char* p = text + 2; n < size - 1; p += 2) {
        const int high = HexDigit(p[0]), low = high < 0 ? -1 : HexDigit(p[1]);
        if (high < 0 || low < 0) break;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == 0) break;
        buffer[n++] = byte;
    }
    buffer[WholeCharactersBefore(buffer, n)] = 0;
}

SHORT ParseShortNumber(const char* text) {
    char first[16] = {};
    if (text) std::strncpy(first, text, 15);
    return static_cast<SHORT>(std::atoi(first));
}

bool FitsBitmapLimit(int width, int height) {
    HDC screen = GetDC(0);
    const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen) ReleaseDC(0, screen);
    return static_cast<long long>(width) * height * bits < kBitmapLimit;
}

bool IsAreaUnderLimit(int a, int b) { return static_cast<long long>(a) * b < kBitmapLimit; }
