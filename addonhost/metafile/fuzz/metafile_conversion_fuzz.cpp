// Feeds one input as a placeable metafile file to the conversion into
// shapes: its records played one by one through the metafile enumeration
// into descriptions of shapes, under the header's bounds as the picture's
// window or, for some inputs, a mapping mode of the header's reserved word
// with the bounds as the picture's extents. Every shape described must be
// made of finite numbers and hold a bitmap that its record held whole.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "addonhost/metafile/metafile_conversion.h"
#include "core/base/errors.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckShape(const ConversionShape& s) {
    for (const ConversionSection& section : s.sections)
        for (const ConversionRow& r : section.rows)
            for (double v : {r.x, r.y, r.a, r.b, r.ratio}) Check(std::isfinite(v));
    for (double v : {s.line.weight, s.rounding, s.chars.size, s.refX, s.refY, s.angle, s.pinX, s.pinY, s.width,
                     s.height, s.imageOffsetX, s.imageOffsetY, s.imageWidth, s.imageHeight})
        Check(std::isfinite(v));
    if (s.kind == ConversionShape::kPicture) {
        DibView view;
        Check(DibFromPacked(s.dib.data(), s.dib.size(), 0, &view));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    PlaceableMetafileHeader h;
    if (!ReadPlaceableHeader(data, size, &h)) return 0;
    ConversionHost host;
    for (int i = 0; i < 8; ++i) host.colours.push_back({BYTE(i * 36), BYTE(255 - i * 30), BYTE(i * 17), 0});
    host.lineScale = (h.reserved & 0x100) ? 0.1 : 1;
    PictureMapping picture;
    picture.width = h.unitsPerInch ? double(h.right - h.left) / h.unitsPerInch : 1;
    picture.height = h.unitsPerInch ? double(h.bottom - h.top) / h.unitsPerInch : 1;
    if (h.reserved & 1) {
        picture.mode = static_cast<SHORT>((h.reserved >> 1) & 15);
        picture.extentX = h.right;
        picture.extentY = h.bottom;
    } else {
        picture.placeable = true;
        picture.left = h.left, picture.top = h.top, picture.right = h.right, picture.bottom = h.bottom;
    }
    MetafileConverter converter(host, picture);
    const ErrorCode e = PlayMetafileBits(data + sizeof h, size - sizeof h, &converter);
    Check(e == 0 || e == kErrDamagedMetafile);
    for (const ConversionShape& s : converter.shapes) CheckShape(s);
    ClearErrorTrace();
    return 0;
}
