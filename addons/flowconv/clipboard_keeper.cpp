/*
 * Copies the clipboard's contents into byte vectors and later builds new global memory blocks from
 * them, so no clipboard handle is held between the two steps. Save walks the formats in the
 * clipboard's own order and Restore sets them in that order, which keeps their preference. The
 * saved_ flag pairs the calls: Restore clears it, and a new Save can follow.
 */
#include "addons/flowconv/clipboard_keeper.h"

#include <cstring>

#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/input/clipboard.h"

namespace {
constexpr UINT kBitmap = 2, kMetafilePicture = 3, kPalette = 9, kEnhMetafile = 14;

HGLOBAL GlobalFrom(const BYTE* bytes, size_t size) {
    // At least one byte is asked for, because a movable block of size zero cannot be locked.
    HGLOBAL h = GlobalAlloc(GHND, size ? size : 1);
    if (!h) return 0;
    if (void* p = GlobalLock(h)) {
        if (size) std::memcpy(p, bytes, size);
        GlobalUnlock(h);
        return h;
    }
    GlobalFree(h);
    return 0;
}
}  // namespace

ClipboardKeeper::~ClipboardKeeper() = default;

void ClipboardKeeper::Save(HWND owner) {
    if (saved_) return;
    saved_ = true;
    if (!OpenClipboard(owner)) return;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (format == kBitmap || format == kPalette || format == kEnhMetafile) continue;
        HANDLE data = GetClipboardData(format);
        if (!data) continue;
        const SIZE_T size = GlobalSize(data);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(data));
        if (!p) continue;
        Kept k{format, std::vector<BYTE>(p, p + size)};
        GlobalUnlock(data);
        // The record holds only a metafile handle, which dies with the clipboard's contents, so
        // the metafile's bits are appended after the record.
        if (format == kMetafilePicture) {
            if (k.bytes.size() < sizeof(METAFILEPICT)) continue;
            METAFILEPICT pict;
            std::memcpy(&pict, k.bytes.data(), sizeof pict);
            const UINT bits = GetMetaFileBitsEx(pict.hMF, 0, nullptr);
            if (!bits) continue;
            k.bytes.resize(sizeof pict + bits);
            GetMetaFileBitsEx(pict.hMF, bits, k.bytes.data() + sizeof pict);
        }
        kept_.push_back(std::move(k));
    }
    CloseClipboard();
}

void ClipboardKeeper::Restore(HWND owner) {
    if (!saved_) return;
    saved_ = false;
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    for (const Kept& k : kept_) {
        if (k.format == kMetafilePicture) {
            METAFILEPICT pict;
            std::memcpy(&pict, k.bytes.data(), sizeof pict);
            pict.hMF = SetMetaFileBitsEx(static_cast<UINT>(k.bytes.size() - sizeof pict), k.bytes.data() + sizeof pict);
            if (!pict.hMF) continue;
            HGLOBAL h = GlobalFrom(reinterpret_cast<const BYTE*>(&pict), sizeof pict);
            // On success the system owns the block and the metafile inside it. On failure both are
            // still ours, and freeing the block alone would leak the metafile.
            if (!h || !SetClipboardData(k.format, h)) {
                DeleteMetaFile(pict.hMF);
                if (h) GlobalFree(h);
            }
            continue;
        }
        HGLOBAL h = GlobalFrom(k.bytes.data(), k.bytes.size());
        if (h && !SetClipboardData(k.format, h)) GlobalFree(h);
    }
    CloseClipboard();
    kept_.clear();
}
