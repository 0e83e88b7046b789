// The setup information file: [group] sections of file lines, each a quoted
// key followed by fields after commas (field n follows the n-th comma):
// 1 the file name, 5 its date, 11 the name at the destination, 15 the size
// in bytes, 16 the destination class, 19 the version. Blank lines, lines
// that begin with ';' and lines without a key are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int INF_FIELD_NAME = 1;
constexpr int INF_FIELD_DATE = 5;
constexpr int INF_FIELD_DEST_NAME = 11;
constexpr int INF_FIELD_SIZE = 15;
constexpr int INF_FIELD_CLASS = 16;
constexpr int INF_FIELD_VERSION = 19;

struct InfLine {
    std::string key;
    std::vector<std::string> fields;  // fields[0] is the key; then one per comma
};

struct InfSection {
    std::string name;
    std::vector<InfLine> lines;
};

struct InfFile {
    std::vector<InfSection> sections;
};

// Reads the text; false (and nothing kept) for damaged text: a zero byte.
bool ParseInf(const char* data, size_t size, InfFile* out);
// The text that reads back as the same sections, lines and fields.
std::string InfText(const InfFile& inf);

// The first section of that name (without regard to case), or null.
const InfSection* FindInfSection(const InfFile& inf, const std::string& name);
// The first line of the section with that key (exact), or null.
const InfLine* FindInfLine(const InfSection& section, const std::string& key);
// The field's text; empty when the line or field is missing.
std::string InfLineField(const InfLine& line, int field);

// The toolkit's open information file.
bool FOpenInf(const char* path);
void CloseInf();
const InfFile& CurrentInf();
// The open file's line of the key in the section (and the section), or null.
const InfLine* FindCurrentInfLine(const std::string& section, const std::string& key, const InfSection** found);
// Copies the field of the key's line into out; the length copied, or -1 when
// the section, key or field is missing. A text longer than the buffer is cut.
int CbGetInfSectionKeyField(const char* section, const char* key, int field, char* out, size_t size);
std::string GetInfSectionKeyField(const std::string& section, const std::string& key, int field);
bool InfHasSection(const std::string& section);
// The symbol becomes the list of the section's keys in order; false when the
// section is missing (the symbol is then an empty list).
bool FSetSymbolToListOfInfKeys(const std::string& symbol, const std::string& section);
