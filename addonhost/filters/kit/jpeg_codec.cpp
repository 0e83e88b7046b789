// JPEG through the system's JPEG library; its faults come back through a
// jump out of the library, never past the end of the bytes.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "addonhost/filters/kit/codecs.h"

namespace {

// The manager must stay the first member: the library hands back only a pointer to it, and OnError
// casts that pointer to reach the jump buffer.
struct Fault {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library's own error_exit ends the process, so this one jumps back into the reader or writer
// instead and never returns to the library.
void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<Fault*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

}  // namespace

int ReadJpeg(const BYTE* bytes, size_t size, KitImage* out) {
    jpeg_decompress_struct info = {};
    Fault fault;
    info.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = OnError;
    fault.manager.output_message = OnMessage;
    // Kept across the jump out of the library.
    volatile int result = kFilterOk;
    std::vector<BYTE>* rows = &out->rgb;
    // Errors raised after this point land here and give 5301, since result is still kFilterOk
    // then. The zeroed info lets the destroy call run even when creation itself failed.
    if (setjmp(fault.jump)) {
        jpeg_destroy_decompress(&info);
        return result ? result : kFilterUnrecognised;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return 5342;
    }
    // The output dimensions are settled by jpeg_start_decompress, so the rows are sized only after
    // it and before the first scan line is read.
    result = SizeKitImage(out, info.output_width, info.output_height);
    if (result) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    if (info.density_unit == 1 && info.X_density > 0) out->pixelsPerInch = info.X_density;
    // Unit 2 counts dots per centimetre: 118 gives (118 * 254 + 50) / 100 = 300. Other units carry
    // no absolute resolution and leave the image's value as it was.
    if (info.density_unit == 2 && info.X_density > 0) out->pixelsPerInch = (info.X_density * 254 + 50) / 100;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows->data() + static_cast<size_t>(info.output_scanline) * out->width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return kFilterOk;
}

int WriteJpeg(const KitImage& image, std::vector<BYTE>* out) {
    jpeg_compress_struct info = {};
    Fault fault;
    info.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = OnError;
    fault.manager.output_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates buffer with malloc, so it is released with free here as well as on the
    // normal path.
    if (setjmp(fault.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return kFilterWriteFailed;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set beforehand, and resets quality and density, so both are set
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.density_unit = 1;
    info.X_density = info.Y_density = static_cast<UINT16>(image.pixelsPerInch);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<BYTE*>(image.rgb.data()) + static_cast<size_t>(info.next_scanline) * image.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The memory destination stores the final buffer address and size only in
    // jpeg_finish_compress, so the copy has to follow it.
    out->assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return kFilterOk;
}
