// The benchmark's stencil: masters of two to five boxes each, made through
// the shape model, their icons rendered from the shapes, named, placed in
// the grid of a window of the given size and saved to a file. The stencil
// fuzz target's seed maker writes the same file.
#pragma once

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/file_header.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"
#include "drawwin/bench/bench_view.h"
#include "drawwin/view/drawing_module.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "render/render_cache.h"
#include "render/render_pages.h"
#include "render/render_start.h"
#include "sheet/render_cache_list.h"
#include "sheet/sheet_cursor.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/master_icons.h"
#include "stencil/tests/grid_defaults.h"
#include "tools/common/tool_engine.h"

// The engine, the application store the renderer keeps its caches in, the
// renderer and the stencil settings.
inline void StartBenchStencilEngine() {
    // As the drawing window's benchmarks start theirs; those bring the
    // benchmark library along, which the fuzz seed maker goes without.
    constexpr WORD kApplicationStoreType = 279;
    StartToolEngine();
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    RegisterBlockTypes(kApplicationStore, 1);
    BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex), "application store");
    SetApplicationStoreRoot(application);
    RegisterDocumentSheetServices(ModelDocumentSheetServices());
    drawwin_bench::RegisterDrawingViewServices();
    SetStencilSettingDefaults();
    rsvd_appcb.StencilIconsAsButtons = 0;
}

inline void WriteBenchStencil(const std::string& path, int masters, int width, int height) {
    auto release = [](BlockRef*& r) {
        if (r) ReleaseBlock(&r, nullptr, 0);
        r = nullptr;
    };
    BlockRef* store = nullptr;
    ToolCheck(CreateFileStore(nullptr, path.c_str(), &store), "store");
    SetSaveVersion(store, kFileVersion4);
    BlockRef *root = nullptr, *list = nullptr;
    ToolCheck(CreateBlock(store, &root, kDocumentRootType, kNoId, kNoIndex), "root");
    ToolCheck(CreateBlock(root, &list, kMasterListType, 8, kNoIndex), "master list");
    std::memset(list->address, 0, 4);
    for (int i = 0; i < masters; ++i) {
        BlockRef* master = nullptr;
        ToolCheck(CreateBlock(list, &master, kMasterType, kNoId, 0xFFFE), "master");
        InitMasterRecord(reinterpret_cast<MasterRecord*>(master->address), 2, kIconNormal, 1);
        ToolCheck(CreateNewPageSheet(master), "master page");
        SheetCursor c;
        InitSheetCursor(&c, master, 0);
        const int shapes = 2 + i % 4;
        for (int s = 0; s < shapes; ++s)
            ToolCheck(CreateShape(&c, 0, 0.3 * s, 0.2 * (s % 2), 0.5, 0.3 + 0.1 * s, nullptr), "shape");
        ReleaseSheetCursor(&c);
        const std::string name = "Master " + std::to_string(i + 1);
        StoreSheetName(list, master->id, name.c_str(), nullptr);
        ToolCheck(UpdateMasterIcon(master), "icon");
        release(master);
    }
    // The stored grid of a window of the size.
    StencilLayout layout;
    StencilGridWindow grid{0, &layout, false, 0, {0, 0, width - 16, height}, {0, 0, width, height}};
    ToolCheck(PlaceAllMasters(list, &grid, nullptr, nullptr), "grid");
    release(list);
    release(root);
    ClearErrorTrace();
    ToolCheck(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), "save");
    release(store);
}
