// A document of masters written by a build tool: each master one shape made
// as the drawing tools make them (in the document's default styles,
// outlines in the shape's Width and Height), named, with its prompt and
// bounds, its icon drawn from its shape and its cell of the grid, saved with
// the program's own save; its stamps are fixed, so that two builds write the
// same bytes.
#include "tools/common/master_document.h"

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "core/settings/settings_table.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/documents/document_block_types.h"
#include "document/documents/masters.h"
#include "document/file_header.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "model/shapes/box_geometry.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "render/document_colours.h"
#include "render/drawing_model_services.h"
#include "render/render_cache.h"
#include "render/render_links.h"
#include "render/render_start.h"
#include "sheet/sheet_cursor.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/icons/master_icons.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr WORD kMasterPage = 0;  // the master's page sheet

void AddMasterShape(BlockRef* master, const BuiltMaster& m) {
    SheetCursor c;
    InitSheetCursor(&c, master, 0);
    if (m.outline == kOutlineLine) {
        AddLine(&c, kMasterPage, 0, 0, m.width, 0);
    } else {
        ToolCheck(CreateShape(&c, kMasterPage, m.width / 2, m.height / 2, m.width, m.height, nullptr), m.name);
        ErrorCode e = 0;
        if (m.outline == kOutlinePolygon)
            e = AddPolygonGeometry(&c, m.points.begin(), static_cast<WORD>(m.points.size()), nullptr);
        else
            e = AddBoxGeometry(&c, m.outline == kOutlineRectangle ? kBoxRectangle : kBoxEllipse, nullptr);
        ToolCheck(e, std::string("outline of ") + m.name);
    }
    ReleaseSheetCursor(&c);
}

// The program's settings at their defaults, as a new user has them (the
// grid of a stencil among them); the renderer, with its caches' types, that
// draws the icons.
void StartIconDrawing() {
    static bool started = false;
    if (started) return;
    started = true;
    for (const SettingRecord& r : SettingsTable) {
        char text[256] = {};
        if (LoadResString(0, r.defaultText, text, sizeof text) > 0) ToolCheck(StoreSettingText(r, text), text);
    }
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    ToolCheck(RegisterBlockTypes(types, static_cast<WORD>(n)), "render cache types");
    RegisterRenderer();
    InstallRenderLinks();
    InstallDocumentColours();
    InstallDrawingModelServices();
}

}  // namespace

void WriteMasterDocument(const std::string& path, int fileKind, const char* stampName,
                         const std::vector<BuiltMaster>& masters) {
    StartIconDrawing();
    // A new master's settings as a new user has them: name centred, icon of
    // the normal size, instances kept up to date with their master.
    rsvd_appcb.NewMasterAlign = 2;
    rsvd_appcb.NewMasterIconSize = 1;
    rsvd_appcb.NewMasterAutoUpdate = 1;
    BlockRef* root = nullptr;
    ToolCheck(NewDocumentRoot(nullptr, fileKind, &root), std::string("new document for ") + stampName);
    SetToolDocument(root);
    BlockRef* list = nullptr;
    ToolCheck(OpenBlockById(root, &list, kMasterListEntryId, 0), "master list");
    for (const BuiltMaster& m : masters) {
        BlockRef* master = nullptr;
        ToolCheck(CreateNewMaster(list, &master), std::string("master ") + m.name);
        AddMasterShape(master, m);
        ToolCheck(StoreSheetName(list, master->id, m.name, nullptr), std::string("name of ") + m.name);
        ToolCheck(SetMasterPrompt(master, m.prompt), std::string("prompt of ") + m.name);
        ToolCheck(UpdateMasterBounds(master, false), std::string("bounds of ") + m.name);
        // Its icon drawn from its shape, as Update Icon draws it.
        ToolCheck(UpdateMasterIcon(master), std::string("icon of ") + m.name);
        StampBuiltMaster(master, stampName, m.name);
        ReleaseBlock(&master, nullptr, 0);
    }
    // Each master in its own cell of the grid, in list order, as a stencil
    // window arranges them.
    ToolCheck(PlaceAllMasters(list, nullptr, nullptr, nullptr), "grid of the masters");
    ReleaseBlock(&list, nullptr, 0);
    ToolCheck(SetSaveVersion(root->root, kFileVersion4), "save version");
    ToolCheck(WriteDocumentFile(nullptr, path.c_str(), root->root, kSaveAs, false), "save " + path);
    SetToolDocument(nullptr);
    CloseFileRoot(&root);
}
