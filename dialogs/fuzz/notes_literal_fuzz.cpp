// Feeds one input as a Fields row's formula text to the reader of its first
// string literal, and as a Notes field name to the formula that reads it:
// a name without NUL must come back whole from its own formula.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/fields/notes_links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string literal;
    if (FirstStringLiteral(text, &literal) && literal.size() >= text.size()) std::abort();
    const std::string name = text.substr(0, text.find('\0'));
    if (!FirstStringLiteral(NotesFieldFormula(name), &literal) || literal != name) std::abort();
    return 0;
}
