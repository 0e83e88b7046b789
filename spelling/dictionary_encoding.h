// Words move between code page 1252 (the program's) and the encoding a
// dictionary declares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DictionaryEncoding {
public:
    DictionaryEncoding() = default;
    DictionaryEncoding(const DictionaryEncoding&) = delete;
    DictionaryEncoding& operator=(const DictionaryEncoding&) = delete;
    ~DictionaryEncoding();

    // False when the encoding is not known here.
    bool Open(const char* dictionaryEncoding);
    // Whether the text is the same in the dictionary's encoding (ASCII in an
    // encoding that keeps it), so that it needs no conversion.
    bool KeepsAsItIs(std::string_view text) const;
    // Nothing when a character has no form on the other side.
    std::optional<std::string> ToDictionary(const std::string& text) const;
    std::optional<std::string> FromDictionary(const std::string& text) const;

private:
    void* to_ = reinterpret_cast<void*>(-1);
    // The encoding keeps ASCII as it is (every dictionary encoding but a
    // wide one): a word of ASCII letters passes without a conversion.
    bool asciiKept_ = false;
    void* from_ = reinterpret_cast<void*>(-1);
};

// The lower-case form of a 1252 text.
std::string LowerCase1252(const std::string& text);
