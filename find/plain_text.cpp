#include "find/plain_text.h"

#include <cstring>

#include "textlayout/text_layout_blocks.h"

namespace {

// A byte that ends the text or is not kept as it is.
bool IsSpecial(char c) {
    const BYTE b = static_cast<BYTE>(c);
    return b == 0 || b == kTextFieldEscape || b == kTextSoftHyphen;
}

}  // namespace

ErrorCode ConvertStoredToPlainText(const char* stored, DWORD length, DWORD, char* out, DWORD size, DWORD* outLength) {
    if (outLength) *outLength = 0;
    if (!stored || !out || !size) return 1;
    DWORD n = 0;
    for (DWORD i = 0; i < length;) {
        // A run of kept bytes goes over at once.
        DWORD j = i;
        while (j < length && !IsSpecial(stored[j])) ++j;
        if (j > i) {
            if (n + (j - i) >= size) {
                out[0] = 0;
                return 1;
            }
            std::memcpy(out + n, stored + i, j - i);
            n += j - i;
            i = j;
        }
        if (i >= length || !stored[i]) break;
        i += static_cast<BYTE>(stored[i]) == kTextFieldEscape ? kTextFieldBytes : 1;
    }
    out[n] = 0;
    if (outLength) *outLength = n;
    return 0;
}
