#include "setup/support/expanded_values.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/locale.h"
#include "platform/kernel/profile.h"

namespace {

// The keys whose values are being expanded, further out in this expansion.
std::vector<std::string> g_inProgress;

struct Expansion {
    const char* file;
    const char* section;
};

void ExpandInto(const Expansion& ctx, const char*& p, char stop, TextBuffer* out);

// The text of a name or key up to its closing character, itself expanded.
std::string ExpandName(const Expansion& ctx, const char*& p, char stop) {
    char name[64];
    TextBuffer buffer;
    TextBufferInit(&buffer, name, sizeof name);
    ExpandInto(ctx, p, stop, &buffer);
    if (*p == stop) ++p;
    return std::string(name, std::min(buffer.length, sizeof name - 1));
}

void ExpandInto(const Expansion& ctx, const char*& p, char stop, TextBuffer* out) {
    while (*p && *p != stop) {
        if (*p != '$') {
            // A double-byte character goes whole.
            const char* next = CharNextA(p);
            while (p < next && *p) TextBufferPutChar(out, *p++);
            continue;
        }
        ++p;
        const char c = *p;
        if (!c) return;  // a "$" that ends the value is dropped
        ++p;
        if (c == '$') {
            TextBufferPutChar(out, '$');
        } else if (c == 'n') {
            TextBufferPutChar(out, '\n');
        } else if (c == '%') {
            const std::string name = ExpandName(ctx, p, '%');
            const char* value = std::getenv(name.c_str());
            if (!value || !TextBufferAppend(out, value)) TextBufferAppend(out, ("$%" + name + "%").c_str());
        } else if (c == '(') {
            const std::string key = ExpandName(ctx, p, ')');
            char value[256];
            if (ReadExpandedValue(ctx.file, ctx.section, key.c_str(), value, sizeof value))
                TextBufferAppend(out, value);
            else
                TextBufferAppend(out, ("$(" + key + ")").c_str());
        }
        // "$" and any other character: nothing.
    }
}

}  // namespace

bool TextBufferInit(TextBuffer* buffer, char* characters, size_t capacity) {
    if (!buffer || !characters || capacity == 0) return false;
    std::memset(characters, 0, capacity);
    buffer->characters = characters;
    buffer->capacity = capacity;
    buffer->length = 0;
    return true;
}

bool TextBufferPutChar(TextBuffer* buffer, char c) {
    if (!buffer || c == '\0' || buffer->length >= buffer->capacity) return false;
    buffer->characters[buffer->length++] = c;
    return true;
}

bool TextBufferAppend(TextBuffer* buffer, const char* text) {
    if (!buffer || !text) return false;
    const size_t n = std::strlen(text);
    if (buffer->length + n >= buffer->capacity) return false;
    std::memcpy(buffer->characters + buffer->length, text, n);
    buffer->length += n;
    return true;
}

bool TextBufferIsValid(const TextBuffer* buffer) { return buffer && buffer->length < buffer->capacity; }

int ReadExpandedValue(const char* iniFile, const char* section, const char* key, char* out, size_t size) {
    if (!iniFile || !section || !key || !out) return 0;
    TextBuffer buffer;
    if (!TextBufferInit(&buffer, out, size)) return 0;
    for (const std::string& k : g_inProgress)
        if (lstrcmpiA(k.c_str(), key) == 0) return 0;
    char value[256];
    const DWORD n = GetPrivateProfileStringA(section, key, "", value, sizeof value, iniFile);
    if (n == 0 || n >= 254) return 0;
    g_inProgress.emplace_back(key);
    const Expansion ctx{iniFile, section};
    const char* p = value;
    ExpandInto(ctx, p, '\0', &buffer);
    g_inProgress.pop_back();
    return TextBufferIsValid(&buffer) ? 1 : 0;
}

int ForEachExpandedKey(const char* iniFile, const char* section, ExpandedKeyCallback callback, void* user) {
    if (!callback) return 0;
    std::vector<char> keys(32000, '\0');
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), iniFile);
    if (n >= 31998) return 0;
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        char value[512];
        if (!ReadExpandedValue(iniFile, section, k, value, sizeof value)) continue;
        if (const int r = callback(k, value, user)) return r;
    }
    return 0;
}

unsigned ReadSectionNames(char* out, unsigned size, const char* iniFile) {
    return GetPrivateProfileSectionNamesA(out, size, iniFile);
}
