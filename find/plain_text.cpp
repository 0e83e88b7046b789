/*
 * Strips layout-only bytes from stored text in one pass, giving the whole result or an empty
 * string.
 */
#include "find/plain_text.h"

#include "textlayout/text_layout_blocks.h"

ErrorCode ConvertStoredToPlainText(const char* stored, DWORD length, DWORD, char* out, DWORD size, DWORD* outLength) {
    if (outLength) *outLength = 0;
    if (!stored || !out || !size) return 1;
    DWORD n = 0;
    for (DWORD i = 0; i < length;) {
        const BYTE b = static_cast<BYTE>(stored[i]);
        if (b == 0) break;  // the end of the text
        if (b == kTextFieldEscape || b == kTextSoftHyphen) {
            // Skipped by length, so a zero byte inside a field does not end the text.
            i += b == kTextFieldEscape ? kTextFieldBytes : 1;
            continue;
        }
        if (n + 1 >= size) {
            out[0] = 0;
            return 1;
        }
        out[n++] = stored[i++];
    }
    out[n] = 0;
    if (outLength) *outLength = n;
    return 0;
}
