/*
 * Turns the text of an information file into sections of lines and fields, writes such a structure
 * back as text, and answers look-ups on one open file held for the whole program. A successful
 * open replaces that file and empties the look-up index; a failed one leaves both as they were.
 * The index maps section addresses to key positions and is filled section by section as keys are
 * asked for. Look-ups hand out pointers into the open file, so they hold only until the next
 * successful open or a close.
 */
#include "setup/toolkit/inf_reader.h"

#include <cstring>
#include <unordered_map>

#include "platform/kernel/files.h"
#include "platform/kernel/locale.h"
#include "setup/toolkit/symbols.h"

namespace {

InfFile g_inf;
// The open file's lines by section and key, made when first asked.
std::unordered_map<const InfSection*, std::unordered_map<std::string, size_t>> g_index;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// A quoted text from just after its opening quote: "" stands for one quote;
// a missing closing quote ends it at the end of the line.
std::string ReadQuoted(const std::string& line, size_t& at) {
    // The text a""b", after the opening quote gives a"b and leaves at just past the closing quote,
    // on the comma.
    std::string out;
    while (at < line.size()) {
        const char c = line[at++];
        if (c != '"') {
            out += c;
        } else if (at < line.size() && line[at] == '"') {
            out += '"';
            ++at;
        } else {
            break;
        }
    }
    return out;
}

// The fields after the key, from the first comma on.
void ReadFields(const std::string& line, size_t at, std::vector<std::string>& fields) {
    while (at < line.size() && line[at] != ',') ++at;  // text between the key and the comma is passed over
    // Each comma outside quotes makes one field, so a last comma with nothing after it still adds
    // an empty one, and field numbers stay equal to comma counts.
    while (at < line.size() && line[at] == ',') {
        ++at;
        while (at < line.size() && IsBlank(line[at])) ++at;
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            // Commas inside the quotes are taken by ReadQuoted; whatever stands between the
            // closing quote and the next comma is dropped.
            field = ReadQuoted(line, at);
            while (at < line.size() && line[at] != ',') ++at;
        } else {
            const size_t end = line.find(',', at);
            field = Trim(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end;
        }
        fields.push_back(std::move(field));
    }
}

bool NeedsQuotes(const std::string& field) {
    // An empty field is written as nothing between its commas, which reads back as empty.
    if (field.empty()) return false;
    return field.find_first_of(",\"") != std::string::npos || IsBlank(field.front()) || IsBlank(field.back());
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace

bool ParseInf(const char* data, size_t size, InfFile* out) {
    if (!out || (!data && size)) return false;
    if (size && std::memchr(data, '\0', size)) return false;
    // Built aside and moved out at the end, so a refused text leaves the caller's structure
    // untouched.
    InfFile inf;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        const std::string raw(data + at, end - at);
        // A whole run of line-end characters is passed, so \r\n, \n and a lone \r all end a line
        // and blank lines vanish here.
        at = end;
        while (at < size && (data[at] == '\n' || data[at] == '\r')) ++at;
        size_t p = 0;
        while (p < raw.size() && IsBlank(raw[p])) ++p;
        if (p == raw.size() || raw[p] == ';') continue;
        if (raw[p] == '[') {
            const size_t close = raw.find(']', p + 1);
            InfSection section;
            // A closed name keeps its blanks, so "[ a ]" is named " a "; without the bracket the
            // rest of the line is the name, trimmed.
            section.name = close == std::string::npos ? Trim(raw.substr(p + 1)) : raw.substr(p + 1, close - p - 1);
            inf.sections.push_back(std::move(section));
            continue;
        }
        if (raw[p] != '"' || inf.sections.empty()) continue;
        ++p;
        InfLine line;
        line.key = ReadQuoted(raw, p);
        line.fields.push_back(line.key);
        ReadFields(raw, p, line.fields);
        inf.sections.back().lines.push_back(std::move(line));
    }
    *out = std::move(inf);
    return true;
}

std::string InfText(const InfFile& inf) {
    std::string out;
    for (const InfSection& s : inf.sections) {
        out += "[" + s.name + "]\r\n";
        for (const InfLine& l : s.lines) {
            out += Quoted(l.key);
            for (size_t i = 1; i < l.fields.size(); ++i) {
                out += i == 1 ? ", " : ",";
                out += NeedsQuotes(l.fields[i]) ? Quoted(l.fields[i]) : l.fields[i];
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

const InfSection* FindInfSection(const InfFile& inf, const std::string& name) {
    for (const InfSection& s : inf.sections)
        if (lstrcmpiA(s.name.c_str(), name.c_str()) == 0) return &s;
    return nullptr;
}

const InfLine* FindInfLine(const InfSection& section, const std::string& key) {
    for (const InfLine& l : section.lines)
        if (l.key == key) return &l;
    return nullptr;
}

std::string InfLineField(const InfLine& line, int field) {
    return field >= 0 && static_cast<size_t>(field) < line.fields.size() ? line.fields[field] : std::string();
}

bool FOpenInf(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::string text;
    char buffer[65536];
    DWORD read = 0;
    // A read of 0 bytes with ok true is the end of the file; a failed read ends the loop with ok
    // false, and the text so far is not used.
    bool ok = true;
    while ((ok = ReadFile(h, buffer, sizeof buffer, &read, nullptr)) && read > 0) text.append(buffer, read);
    CloseHandle(h);
    InfFile inf;
    if (!ok || !ParseInf(text.data(), text.size(), &inf)) return false;
    g_inf = std::move(inf);
    // The index holds addresses of the old file's sections, so it must go whenever g_inf changes;
    // a new section could sit at a reused address and be given the wrong lines.
    g_index.clear();
    return true;
}

void CloseInf() {
    g_inf = {};
    g_index.clear();
}

const InfLine* FindCurrentInfLine(const std::string& section, const std::string& key, const InfSection** found) {
    const InfSection* s = FindInfSection(g_inf, section);
    if (found) *found = s;
    if (!s) return nullptr;
    auto it = g_index.find(s);
    if (it == g_index.end()) {
        std::unordered_map<std::string, size_t> keys;
        for (size_t i = s->lines.size(); i-- > 0;) keys[s->lines[i].key] = i;  // the first line of a key wins
        it = g_index.emplace(s, std::move(keys)).first;
    }
    auto line = it->second.find(key);
    return line == it->second.end() ? nullptr : &s->lines[line->second];
}

const InfFile& CurrentInf() { return g_inf; }

std::string GetInfSectionKeyField(const std::string& section, const std::string& key, int field) {
    const InfLine* l = FindCurrentInfLine(section, key, nullptr);
    return l ? InfLineField(*l, field) : std::string();
}

int CbGetInfSectionKeyField(const char* section, const char* key, int field, char* out, size_t size) {
    if (!section || !key || !out || size == 0) return -1;
    const InfLine* l = FindCurrentInfLine(section, key, nullptr);
    // A field that is present but empty returns 0, which tells it from a missing one at -1.
    if (!l || field < 0 || static_cast<size_t>(field) >= l->fields.size()) return -1;
    const std::string& text = l->fields[field];
    // "setupmain" into a buffer of 5 gives n = 4: "setu" and the ending zero.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

bool InfHasSection(const std::string& section) { return FindInfSection(g_inf, section) != nullptr; }

bool FSetSymbolToListOfInfKeys(const std::string& symbol, const std::string& section) {
    std::vector<std::string> keys;
    const InfSection* s = FindInfSection(g_inf, section);
    if (s)
        for (const InfLine& l : s->lines) keys.push_back(l.key);
    // Set even when the section is missing, so an earlier list under that name does not live on.
    // Repeated keys are kept as often as they occur.
    SetSymbolList(symbol, std::move(keys));
    return s != nullptr;
}
