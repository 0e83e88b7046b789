// Opens each input as a stencil file: lays its masters out and paints every
// cell in every view mode, hit-tests and bounds the grid, and decodes every
// master's icon into each form.
#include <cstdio>
#include <string>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/store/file_store.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "stencil/fuzz/stencil_fuzz_setup.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"

namespace {

// Clears the caller's pointer as well and accepts null, so the loops can reuse one variable and
// the clean-up can run whichever open failed.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

void PaintEveryMode(BlockRef* list) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a 1 x 1 monochrome bitmap, and a
    // bitmap compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 160, 160);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Declared outside the mode loop, so the masters selected in mode 0 are still selected, and
    // are added again, in later modes.
    MasterSelection selection;
    for (WORD mode = 0; mode <= kViewNamesOnly; ++mode) {
        StencilLayout layout;
        if (PrepareStencilLayout(&layout, mode, 0, dc) == 0) {
            PlaceAllMasters(list, nullptr, &layout, nullptr);
            BlockRef* m = nullptr;
            // The first index that can't be opened ends the loop; the error this leaves behind is
            // cleared at the end of each mode. Odd indices are selected, so both selected and
            // plain cells get painted.
            for (int i = 0; OpenMasterAt(list, i, &m) == 0; ++i) {
                if (i % 2) AddMasterToSelection(&selection, m->id, 0);
                DrawMasterCell(&layout, m, &selection, true, true);
                Release(m);
            }
            RECT bounds;
            ComputeContentBounds(&layout, list, &bounds);
            WORD hit;
            HitTestMasters(&layout, list, 20, 20, &hit);
        }
        ReleaseStencilLayout(&layout);
        ClearErrorTrace();
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

void DecodeIcons(BlockRef* list) {
    BlockRef* scratch = nullptr;
    if (CreateBlock(nullptr, &scratch, kIconCopyType, kNoId, kNoIndex)) return;
    BlockRef* m = nullptr;
    for (int i = 0; OpenMasterAt(list, i, &m) == 0; ++i) {
        BlockRef* icon = nullptr;
        // Each form that decodes is then converted again with the scratch block as both source and
        // target: form 0 goes on to 1, 1 to 2, and 2 wraps to 0. A master without an icon skips
        // this and leaves icon null.
        if (OpenBlockById(m, &icon, kMasterIconChild, 0) == 0)
            for (WORD form = 0; form <= kIconEditing; ++form)
                if (ConvertIconImage(scratch, form, icon) == 0) ConvertIconImage(scratch, (form + 1) % 3, scratch);
        Release(icon);
        Release(m);
        ClearErrorTrace();
    }
    Release(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = StencilFuzzFolder() + "/input.pxs";
    ClearErrorTrace();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    BlockRef* store = nullptr;
    if (OpenFileAsStore(nullptr, path.c_str(), &store, 0) == 0) {
        BlockRef *root = nullptr, *list = nullptr;
        // The checks run left to right and stop at the first failure, so a damaged file leaves
        // root or list null, which Release accepts.
        if (LoadAllStoreBlocks(store) == 0 && OpenBlockStep(store, &root, 0, kStepFirst) == 0 &&
            OpenBlockByType(root, &list, kMasterListType, 0) == 0) {
            PaintEveryMode(list);
            DecodeIcons(list);
        }
        Release(list);
        Release(root);
        // The store is released before its file is removed below, and after the blocks opened from
        // it.
        Release(store);
    }
    ClearErrorTrace();
    std::remove(path.c_str());
    return 0;
}
