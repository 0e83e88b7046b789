// Feeds one input to the bitmap file reader as a file and draws what it
// accepts into a small colour bitmap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/picture_drawing.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The process id in the name keeps fuzzers running side by side from overwriting one another's
    // input; within a process each input replaces the file of the one before.
    static const std::string host = "/tmp/plexa_bitmap_fuzz_" + std::to_string(getpid()) + ".bmp";
    static std::string path;
    if (path.empty()) HostPathToWin(host.c_str(), &path);
    if (FILE* f = std::fopen(host.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return 0;
    HGLOBAL dib = 0;
    const ErrorCode e = ReadDibFile(file, &dib);
    CloseHandle(file);
    if (e || !dib) return 0;
    static HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(dc, bm);
    // The clip reaches 2 units past the box on the left and cuts it on the other three sides: x
    // runs 0 to 50 against 2 to 60, y 10 to 40 against 2 to 60.
    PictureBox box{{{2, 60}, {60, 60}, {60, 2}, {2, 2}}};
    PictureBox clip{{{0, 40}, {50, 40}, {50, 10}, {0, 10}}};
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    DrawPackedDib(dc, p, GlobalSize(dib), clip, box, data[size / 2] & 1, data[size / 3] & 1);
    GlobalUnlock(dib);
    GlobalFree(dib);
    // The bitmap has to leave the device context before DeleteObject, which fails on a selected
    // bitmap and would leak one for each input.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return 0;
}
