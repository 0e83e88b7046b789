// The registry file: plain text, one record a line.
//
//   PLEXAREG 1                        first line: the format and its version
//   K <time> "<path>"                 a key; <path> starts with the hive's name
//                                     and joins the key names with '\'
//   V <type> "<name>" "<data>"        a value of the key of the last K line
//
// <time> is the key's last write time, a FILETIME as 16 hex digits (high
// part first); <type> is the value type in decimal. Inside quotes a byte from
// 0x20 to 0x7E stands for itself, except '"' and '%'; every other byte is
// written %HH, so names and data of any bytes come back as they were. Every
// key is written, parents before children; a key line names its full path,
// and missing parents are made when it is read. A line that cannot be read
// (unknown record, bad escape, unknown hive, empty or over-long name, a key
// nested too deep) is skipped, and so are the value lines after a skipped key
// line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/registry/registry.h"
#include "platform/registry/registry_hive.h"

namespace {

constexpr const char* kHeader = "PLEXAREG 1";

void AppendQuoted(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    size_t plain = 0;  // a run of bytes that stand for themselves is copied at once
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '%') continue;
        out.append(bytes.data() + plain, i - plain);
        char esc[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        out.append(esc, 3);
        plain = i + 1;
    }
    out.append(bytes.data() + plain, bytes.size() - plain);
    out += '"';
}

void AppendHex32(std::string& out, DWORD v) {
    static const char kHex[] = "0123456789ABCDEF";
    char buf[8];
    for (int i = 7; i >= 0; --i, v >>= 4) buf[i] = kHex[v & 15];
    out.append(buf, 8);
}

// path holds the key's full path; it is extended for the subkeys and given back as it was.
void AppendKey(std::string& out, const RegKeyNode& key, std::string& path) {
    if (key.isVolatile) return;
    out += "K ";
    AppendHex32(out, key.lastWrite.dwHighDateTime);
    AppendHex32(out, key.lastWrite.dwLowDateTime);
    out += ' ';
    AppendQuoted(out, path);
    out += '\n';
    for (const RegValue& v : key.values) {
        out += "V ";
        out += std::to_string(v.type);
        out += ' ';
        AppendQuoted(out, v.name);
        out += ' ';
        AppendQuoted(out, v.data);
        out += '\n';
    }
    size_t length = path.size();
    for (const auto& [folded, sub] : key.subkeys) {
        path += '\\';
        path += sub->name;
        AppendKey(out, *sub, path);
        path.resize(length);
    }
}

// A cursor over one line.
struct LineReader {
    std::string_view s;
    size_t pos = 0;

    bool Literal(char c) {
        if (pos >= s.size() || s[pos] != c) return false;
        ++pos;
        return true;
    }
    bool AtEnd() const { return pos == s.size(); }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    bool HexNumber(int digits, uint64_t* out) {
        if (s.size() - pos < static_cast<size_t>(digits)) return false;
        uint64_t v = 0;
        for (int i = 0; i < digits; ++i) {
            int h = Hex(s[pos + i]);
            if (h < 0) return false;
            v = (v << 4) | static_cast<uint64_t>(h);
        }
        pos += static_cast<size_t>(digits);
        *out = v;
        return true;
    }
    bool Decimal(DWORD* out) {
        uint64_t v = 0;
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 10) {
            v = v * 10 + static_cast<uint64_t>(s[pos] - '0');
            ++pos;
        }
        if (pos == start || v > 0xFFFFFFFFu) return false;
        *out = static_cast<DWORD>(v);
        return true;
    }
    bool Quoted(std::string* out) {
        if (!Literal('"')) return false;
        out->clear();
        while (pos < s.size()) {
            char c = s[pos++];
            if (c == '"') return true;
            if (c == '%') {
                if (s.size() - pos < 2) return false;
                int hi = Hex(s[pos]), lo = Hex(s[pos + 1]);
                if (hi < 0 || lo < 0) return false;
                out->push_back(static_cast<char>((hi << 4) | lo));
                pos += 2;
            } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                return false;
            } else {
                out->push_back(c);
            }
        }
        return false;
    }
};

// The key named by a K line, made with its parents; null when the line is damaged.
RegKeyNode* ReadKeyLine(LineReader& r, RegHives& hives) {
    uint64_t time = 0;
    std::string path;
    if (!r.Literal(' ') || !r.HexNumber(16, &time) || !r.Literal(' ') || !r.Quoted(&path) || !r.AtEnd())
        return nullptr;
    std::vector<std::string_view> names;
    std::string_view rest = path;
    while (true) {
        size_t slash = rest.find('\\');
        std::string_view name = rest.substr(0, slash);
        if (name.empty() || name.size() > kRegMaxKeyName || name.find('\0') != std::string_view::npos)
            return nullptr;
        names.push_back(name);
        if (names.size() > kRegMaxKeyDepth + 1) return nullptr;  // the hive, then the keys
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    RegKeyNode* key = nullptr;
    std::string hive = FoldRegName(names[0]);
    for (int i = 0; i < kRegHiveCount; ++i)
        if (hive == kRegHiveNames[i]) key = hives.hive[i].get();
    if (!key) return nullptr;
    for (size_t i = 1; i < names.size(); ++i) key = AddRegSubkey(*key, names[i]).get();
    key->lastWrite = FILETIME{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    return key;
}

bool ReadValueLine(LineReader& r, RegKeyNode& key) {
    RegValue v;
    if (!r.Literal(' ') || !r.Decimal(&v.type) || !r.Literal(' ') || !r.Quoted(&v.name) || !r.Literal(' ') ||
        !r.Quoted(&v.data) || !r.AtEnd())
        return false;
    if (v.name.size() > kRegMaxValueName || v.name.find('\0') != std::string::npos) return false;
    if (RegValue* old = FindRegValue(key, v.name)) {
        old->type = v.type;
        old->data = std::move(v.data);
    } else {
        key.values.push_back(std::move(v));
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

RegHives LoadRegHives(const std::string& path, bool* readable) {
    RegHives hives = MakeEmptyRegHives();
    *readable = true;
    std::ifstream in(path, std::ios::binary);
    struct stat info;
    if (in && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *readable = false;  // a folder or a device is no registry file
        return hives;
    }
    if (!in) {
        struct stat st;
        *readable = stat(path.c_str(), &st) != 0 && errno == ENOENT;
        return hives;
    }
    std::string line;
    RegKeyNode* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        LineReader r{line};
        if (r.Literal('K')) {
            current = ReadKeyLine(r, hives);
        } else if (r.Literal('V')) {
            if (current) ReadValueLine(r, *current);
        }
        // The header and anything else are not records.
    }
    return hives;
}

bool SaveRegHives(const std::string& path, const RegHives& hives, bool sync) {
    std::string text = kHeader;
    text += '\n';
    for (int i = 0; i < kRegHiveCount; ++i) {
        std::string path = kRegHiveNames[i];
        AppendKey(text, *hives.hive[i], path);
    }

    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);  // created exclusively, mode 0600
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text);
    if (ok && sync) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
