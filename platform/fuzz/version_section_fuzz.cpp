// Feeds one file image to the finder of its version section: what it finds
// lies inside the image and is as long as its root node says.
#include <cstring>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/version_section.h"

namespace {
struct Image {
    const uint8_t* data;
    size_t size;
};
bool ReadAt(void* context, uint64_t offset, void* buffer, size_t size) {
    const Image& image = *static_cast<Image*>(context);
    if (offset > image.size || size > image.size - offset) return false;
    std::memcpy(buffer, image.data + offset, size);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image{data, size};
    std::vector<BYTE> out;
    if (!FindVersionSection(ReadAt, &image, size, out)) {
        if (!out.empty()) FuzzFault();
        return 0;
    }
    if (out.size() < 4 || out.size() > size || static_cast<size_t>(out[0] | (out[1] << 8)) != out.size()) FuzzFault();
    return 0;
}
