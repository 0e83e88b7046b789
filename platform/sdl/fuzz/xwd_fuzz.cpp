// Feeds one input to the reader of xwd pictures (as the screen tests get
// them from xwd) and reads every pixel of what it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sdl/tests/xwd_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XwdImage image;
    if (!ParseXwd(std::string_view(reinterpret_cast<const char*>(data), size), &image)) return 0;
    uint32_t sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) sum += image.At(x, y);
    return sum == 0xFFFFFFFFu ? 0 : 0;
}
