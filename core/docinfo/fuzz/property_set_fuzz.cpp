// Feeds one input to the property-set reader (then reads, changes and writes
// the set it made) and to the icon image reader at each size.
#include <cstring>

#include "core/docinfo/pictures.h"
#include "core/docinfo/property_set.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

const GUID kFormat = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};

HICON FakeCreateIcon(const BYTE* header, const BYTE* colour, const BYTE* mask, int size) {
    // Touch every byte the reader handed over.
    volatile BYTE sum = 0;
    DWORD colours = 0;
    std::memcpy(&colours, header + 32, 4);
    for (int i = 0; i < 40; ++i) sum += header[i];
    // Rows of colour bits are padded to 4 bytes: 16 pixels at 1 bit take 4 bytes, 32 pixels at 4
    // bits take 16.
    size_t row = (static_cast<size_t>(size) * header[14] + 31) / 32 * 4;
    for (size_t i = 0; i < row * size; ++i) sum += colour[i];
    // Mask rows are padded to 2 bytes, so size 16 reads 32 bytes and size 32 reads 128.
    for (size_t i = 0; i < static_cast<size_t>((size + 15) / 16 * 2 * size); ++i) sum += mask[i];
    return 1;
}

const PictureGdiServices kGdi = {nullptr, nullptr, nullptr, nullptr, FakeCreateIcon};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterPictureGdiServices(&kGdi);
    // A movable block of 0 bytes would be a discarded one that cannot be locked, so empty input
    // still gets one byte.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return 0;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    IStream* stream = nullptr;
    if (SUCCEEDED(CreateStreamOnHGlobal(h, TRUE, &stream))) {
        ULARGE_INTEGER s{};
        s.QuadPart = size;
        // The memory block may be larger than asked for; this makes the stream end exactly where
        // the input does.
        stream->SetSize(s);
        CPropertySet set;
        if (SUCCEEDED(set.ReadPropertySet(stream))) {
            for (DWORD sec = 0; sec < set.SectionCount(); ++sec) {
                const BYTE* bytes = set.SectionBytes(sec);
                DWORD count = 0;
                std::memcpy(&count, bytes + 4, 4);
                // The count comes from the input, so the loop is capped at 64 to keep a run short.
                // Entries are 8 bytes each, start at byte 8 and begin with the id.
                for (DWORD p = 0; p < count && p < 64; ++p) {
                    DWORD id = 0;
                    std::memcpy(&id, bytes + 8 + 8 * p, 4);
                    (void)set.GetPropertyValue(kFormat, id);
                }
            }
            // Type 30, length 6 and then "abcde" with its NUL. Setting two ids and removing one
            // exercises growth and removal before the write.
            const BYTE text[] = {30, 0, 0, 0, 6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0};
            set.SetPropertyValue(kFormat, 2, text);
            set.SetPropertyValue(kFormat, 3, text);
            set.RemoveProperty(kFormat, 2);
            set.WritePropertySet(stream);
        }
        stream->Release();
    }
    for (int iconSize : {0, 16, 32}) {
        IconImageParts parts;
        if (FindIconInImage(data, size, iconSize, &parts)) FakeCreateIcon(parts.header.data(), parts.colourBits,
                                                                          parts.mask.data(), parts.size);
    }
    return 0;
}
