#include "platform/kernel/strings.h"

#include <cstdint>
#include <cstring>

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR lstrcpyA(LPSTR dest, LPCSTR src) {
    if (!dest) return nullptr;
    if (!src) src = "";
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int max) {
    if (!dest || max <= 0) return dest;
    int i = 0;
    if (src)
        for (; i < max - 1 && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
    return dest;
}

LPSTR lstrcatA(LPSTR dest, LPCSTR src) {
    if (!dest) return nullptr;
    if (!src) return dest;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    uint64_t ap = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
    uint64_t ac = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    uint64_t q = ap / ac;
    if ((ap % ac) * 2 >= ac) ++q;  // half away from zero
    bool negative = (p < 0) != (c < 0);
    if (negative ? q > 0x80000000ull : q > 0x7FFFFFFFull) return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(q)) : static_cast<int>(q);
}

namespace {

// Bounded output: keeps room for the NUL.
struct Out {
    char* p;
    int n = 0;
    bool Put(char c) {
        if (n >= kWsprintfMax - 1) return false;
        p[n++] = c;
        return true;
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) Put(c);
    }
};

struct Spec {
    bool left = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
};

int ParseNumber(const char*& f) {
    int v = 0;
    while (*f >= '0' && *f <= '9') {
        if (v < 100000) v = v * 10 + (*f - '0');
        ++f;
    }
    return v;
}

void PutPadded(Out& out, const Spec& s, const char* prefix, const char* body, int bodyLen, int zeros) {
    int len = static_cast<int>(std::strlen(prefix)) + zeros + bodyLen;
    int pad = s.width > len ? s.width - len : 0;
    if (!s.left && !s.zero) out.Repeat(' ', pad);
    for (const char* q = prefix; *q; ++q) out.Put(*q);
    if (!s.left && s.zero) out.Repeat('0', pad);
    out.Repeat('0', zeros);
    for (int i = 0; i < bodyLen; ++i) out.Put(body[i]);
    if (s.left) out.Repeat(' ', pad);
}

void PutNumber(Out& out, Spec s, uint32_t magnitude, bool negative, int base, bool upper) {
    char digits[16];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    if (s.precision == 0 && n == 1 && digits[0] == '0') n = 0;  // %.0d of 0 prints nothing
    char body[16];
    for (int i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
    const char* prefix = negative ? "-" : "";
    if (s.alt && base == 16 && n > 0 && !(n == 1 && body[0] == '0')) prefix = upper ? "0X" : "0x";
    int zeros = s.precision > n ? s.precision - n : 0;
    if (s.precision >= 0) s.zero = false;
    PutPadded(out, s, prefix, body, n, zeros);
}

}  // namespace

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer) return 0;
    Out out{buffer};
    const char* f = format ? format : "";
    while (*f) {
        if (*f != '%') {
            out.Put(*f++);
            continue;
        }
        ++f;
        if (*f == '%') {
            out.Put(*f++);
            continue;
        }
        Spec s;
        for (;; ++f) {
            if (*f == '-') s.left = true;
            else if (*f == '#') s.alt = true;
            else if (*f == '0') s.zero = true;
            else break;
        }
        s.width = ParseNumber(f);
        if (*f == '.') {
            ++f;
            s.precision = ParseNumber(f);
        }
        bool isShort = false;
        if (*f == 'l') ++f;
        else if (*f == 'h') {
            isShort = true;
            ++f;
        }
        char type = *f;
        if (!type) break;
        ++f;
        switch (type) {
            case 'd':
            case 'i': {
                int32_t v = va_arg(args, int32_t);
                if (isShort) v = static_cast<int16_t>(v);
                uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                PutNumber(out, s, mag, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                uint32_t v = va_arg(args, uint32_t);
                if (isShort) v = static_cast<uint16_t>(v);
                PutNumber(out, s, v, false, type == 'u' ? 10 : 16, type == 'X');
                break;
            }
            case 'c':
            case 'C': {
                int v = va_arg(args, int);
                char c = static_cast<char>(type == 'C' && (v & 0xFFFF) > 0xFF ? '?' : v);
                s.zero = false;
                PutPadded(out, s, "", &c, 1, 0);
                break;
            }
            case 's': {
                const char* str = va_arg(args, const char*);
                if (!str) str = "(null)";
                int len = 0;
                while (str[len] && (s.precision < 0 || len < s.precision)) ++len;
                s.zero = false;
                PutPadded(out, s, "", str, len, 0);
                break;
            }
            case 'S': {
                const WCHAR* w = va_arg(args, const WCHAR*);
                char narrow[kWsprintfMax];
                int len = 0;
                if (!w) {
                    std::strcpy(narrow, "(null)");
                    len = 6;
                } else {
                    while (w[len] && len < kWsprintfMax - 1 && (s.precision < 0 || len < s.precision)) {
                        narrow[len] = static_cast<char>(w[len] > 0xFF ? '?' : w[len]);
                        ++len;
                    }
                }
                s.zero = false;
                PutPadded(out, s, "", narrow, len, 0);
                break;
            }
            default:
                out.Put(type);
                break;
        }
    }
    buffer[out.n] = '\0';
    return out.n;
}

int wsprintfA(LPSTR out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(out, format, args);
    va_end(args);
    return n;
}
