#include "find/plain_text.h"

#include "textlayout/text_layout_blocks.h"

ErrorCode ConvertStoredToPlainText(const char* stored, DWORD length, DWORD, char* out, DWORD size, DWORD* outLength) {
    if (outLength) *outLength = 0;
    if (!stored || !out || !size) return 1;
    DWORD n = 0;
    for (DWORD i = 0; i < length && stored[i];) {
        const BYTE c = static_cast<BYTE>(stored[i]);
        if (c == kTextFieldEscape) {
            i += kTextFieldBytes;
            continue;
        }
        ++i;
        if (c == kTextSoftHyphen) continue;
        if (n + 1 >= size) {
            out[0] = 0;
            return 1;
        }
        out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
    if (outLength) *outLength = n;
    return 0;
}
