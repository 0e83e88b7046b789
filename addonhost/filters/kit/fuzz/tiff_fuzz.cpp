// Feeds one input to the filter kit's tiff reader, as an import filter reads a file.
#include <cstddef>
#include <cstdint>

#include "addonhost/filters/kit/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KitImage image;
    if (ReadTiff(data, size, &image) == kFilterOk &&
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
        __builtin_trap();
    return 0;
}
