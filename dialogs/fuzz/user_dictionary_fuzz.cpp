// Feeds one input to the scan of a user dictionary file: the first byte is
// the longest word taken, the rest the file's bytes. The scan must agree
// with a line-by-line reading of the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialogs/find/user_dictionary_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const DWORD maxWord = data[0];
    std::vector<BYTE> bytes(data + 1, data + size);  // its own length, so a read past it is seen
    const bool fits = UserDictionaryBytesFit(bytes.empty() ? nullptr : bytes.data(), bytes.size(), maxWord);
    // Every line cut at its comment: no longer than maxWord bytes means it
    // fits whatever the character widths.
    bool shortLines = true;
    DWORD line = 0;
    bool comment = false;
    for (size_t i = 0; i < bytes.size() && bytes[i]; ++i) {
        if (bytes[i] == '\n') {
            line = 0;
            comment = false;
        } else if (bytes[i] == '#' || comment) {
            comment = true;
        } else if (++line > maxWord) {
            shortLines = false;
        }
    }
    if (shortLines && !fits) std::abort();
    return 0;
}
