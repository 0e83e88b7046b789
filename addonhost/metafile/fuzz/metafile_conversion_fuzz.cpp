// Feeds one input as a placeable metafile file to the conversion into
// shapes: its records played one by one through the metafile enumeration
// into descriptions of shapes, under the header's bounds as the picture's
// window or, for some inputs, a mapping mode of the header's reserved word
// with the bounds as the picture's extents. Every shape described must be
// made of finite numbers and hold a bitmap that its record held whole. The
// shapes (at most a few hundred) are then written into a group on a page of
// a test store, and the group is deleted again with them: the page must be
// left as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "addonhost/metafile/metafile_conversion.h"
#include "core/base/errors.h"
#include "formula/recalc/fuzz/fuzz_engine.h"
#include "model/services/sheet_model_start.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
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

constexpr size_t kMostShapesWritten = 300;

struct World {
    BlockRef* store = nullptr;
    WORD page = 0;
};

World& TheWorld() {
    static World w = [] {
        World w;
        formula_fuzz::FuzzEngine();
        RegisterSheetModel();
        CreateBlock(nullptr, &w.store, formula_fuzz::kStoreType, kNoId, kNoIndex);
        SheetCursor c;
        InitSheetCursor(&c, w.store, 0);
        CreateSheet(&c, kSheetPage, nullptr);
        w.page = c.sheet;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return w;
    }();
    return w;
}

size_t PageMembers(SheetCursor* c, WORD page) {
    size_t n = 0;
    if (SeekSheetCell(c, page, kSectionMembers, kNoRow, kNoCell) == 0) n = CountRows(c);
    ClearErrorTrace();
    return n;
}

// The shapes written into a fresh group on the page, then the group deleted.
void WriteAndTakeBack(const MetafileConverter& converter) {
    World& w = TheWorld();
    SheetCursor c;
    InitSheetCursor(&c, w.store, 0);
    const size_t before = PageMembers(&c, w.page);
    if (CreateSheet(&c, kSheetGroup, nullptr) == 0) {
        const WORD group = c.sheet;
        SetXFormCells(&c, group, 4, 4, 2, 1, 0.5, 0.5, 0);
        if (AddSheetToGroup(w.store, w.page, group, kAtEnd, nullptr) == 0) {
            WriteConvertedShapes(&c, group, converter);
            UnlockCursorLevels(&c, 15);
            Check(DeleteShape(w.store, group, nullptr) == 0);
        } else {
            DeleteShape(w.store, group, nullptr);
        }
    }
    Check(PageMembers(&c, w.page) == before);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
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
    if (e == 0 && converter.shapes.size() <= kMostShapesWritten) WriteAndTakeBack(converter);
    return 0;
}
