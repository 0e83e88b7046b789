/*
 * Packs file names and a drop point into one global memory block, reads them back, and posts the
 * block to a window that accepts files. CreateDropHandle writes the layout that Names checks
 * before either query reads it. The queries lock the block only while they run; DragFinish frees
 * it, and DropFilesOnWindow calls that itself when it cannot post.
 */
#include "platform/user/input/drop_files.h"

#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {

// The block: this header, then the names, each ending in a NUL, and one NUL
// more after the last.
struct DropHeader {
    DWORD namesOffset;
    POINT point;
    BOOL nonClient;
    BOOL wide;
};

// The names of a locked drop and where they end; null for a drop that is
// not one.
const char* Names(const BYTE* block, SIZE_T size, const char** end) {
    if (!block || size < sizeof(DropHeader)) return nullptr;
    DropHeader h;
    std::memcpy(&h, block, sizeof h);
    // Wide names are refused, and the list must start past the header and inside the block.
    if (h.wide || h.namesOffset < sizeof h || h.namesOffset >= size) return nullptr;
    *end = reinterpret_cast<const char*>(block) + size;
    return reinterpret_cast<const char*>(block) + h.namesOffset;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const LONG style = GetWindowLongA(hwnd, GWL_EXSTYLE);
    SetWindowLongA(hwnd, GWL_EXSTYLE, accept ? (style | LONG(WS_EX_ACCEPTFILES)) : (style & ~LONG(WS_EX_ACCEPTFILES)));
}

// Walks the names from the first. With a.txt and b.txt, file 0xFFFFFFFF returns 2, file 1 with a
// null buffer returns 5, and with a buffer of 4 it copies b.t and returns 3. An index past the
// last returns 0.
UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size) {
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(drop));
    const char* end = nullptr;
    const char* name = Names(block, block ? GlobalSize(drop) : 0, &end);
    UINT result = 0;
    for (UINT i = 0; name && name < end && *name; ++i) {
        const size_t length = strnlen(name, size_t(end - name));
        if (name + length >= end) break;  // a name without its NUL: the drop ends before it
        if (file != 0xFFFFFFFF && i == file) {
            if (!buffer) {
                result = UINT(length);
            } else if (size > 0) {
                const size_t n = length < size - 1 ? length : size - 1;
                std::memcpy(buffer, name, n);
                buffer[n] = 0;
                result = UINT(n);
            }
            break;
        }
        if (file == 0xFFFFFFFF) result = i + 1;
        name += length + 1;
    }
    if (block) GlobalUnlock(drop);
    return result;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(drop));
    const char* end = nullptr;
    BOOL inClient = FALSE;
    if (point && Names(block, block ? GlobalSize(drop) : 0, &end)) {
        DropHeader h;
        std::memcpy(&h, block, sizeof h);
        *point = h.point;
        // FALSE with a filled point means a drop outside the client area; for a bad block the
        // point stays untouched.
        inClient = h.nonClient ? FALSE : TRUE;
    }
    if (block) GlobalUnlock(drop);
    return inClient;
}

void DragFinish(HDROP drop) {
    if (drop) GlobalFree(drop);
}

HDROP CreateDropHandle(POINT point, const char* const* files, UINT count) {
    if (!files || count == 0) return 0;
    std::string names;
    for (UINT i = 0; i < count; ++i) {
        // An empty name would read as the end of the list and hide the names after it.
        if (!files[i] || !*files[i]) continue;
        names += files[i];
        names += '\0';
    }
    if (names.empty()) return 0;
    // The closing NUL: the names a and b take 5 bytes, a NUL after each and this one.
    names += '\0';
    HDROP drop = GlobalAlloc(GHND, sizeof(DropHeader) + names.size());
    BYTE* block = drop ? static_cast<BYTE*>(GlobalLock(drop)) : nullptr;
    if (!block) {
        if (drop) GlobalFree(drop);
        return 0;
    }
    const DropHeader h{DWORD(sizeof h), point, FALSE, FALSE};
    std::memcpy(block, &h, sizeof h);
    std::memcpy(block + sizeof h, names.data(), names.size());
    GlobalUnlock(drop);
    return drop;
}

BOOL DropFilesOnWindow(HWND hwnd, HDROP drop) {
    if (!IsWindow(hwnd) || !(GetWindowLongA(hwnd, GWL_EXSTYLE) & LONG(WS_EX_ACCEPTFILES)) ||
        !PostMessageA(hwnd, WM_DROPFILES, WPARAM(drop), 0)) {
        // The caller gives up the drop either way: it is freed here on failure, and left to the
        // receiving window to finish once posted.
        DragFinish(drop);
        return FALSE;
    }
    return TRUE;
}
