#include "document/commands/documents_module.h"

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/commands/close_commands.h"
#include "document/commands/document_settings.h"
#include "document/commands/mail_command.h"
#include "document/commands/page_editing.h"
#include "document/commands/page_navigation.h"
#include "document/commands/save_commands.h"
#include "document/document_table.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/file_layer.h"
#include "document/open/open_commands.h"
#include "document/open/open_links.h"
#include "formula/recalc/recalc_loop.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/model_frame_setters.h"
#include "model/commands/create_by_registered_object.h"
#include "model/commands/geometry_row_commands.h"
#include "model/services/shell_sheet_services.h"
#include "model/shapes/shape_info.h"
#include "shell/documents/document_open.h"
#include "shell/shell_services.h"

namespace {

constexpr WORD kApplicationStoreType = 279;

DocumentOpenServices MakeShellOpens() {
    DocumentOpenServices s{};
    FillShellOpens(&s);
    return s;
}
const DocumentOpenServices kShellOpens = MakeShellOpens();

// The commands' switch of recalculation.
bool RecalcIsOff() { return IsRecalcOff() != 0; }
void RecalcSetOff(bool off) { SetRecalcOff(off ? 1 : 0); }
RecalcServices g_commandRecalc = {RecalcIsOff, RecalcSetOff, nullptr, nullptr, nullptr};

// The shape information records name pages and masters through the documents.
const ShapeInfoServices kShapeInfo = {GetObjectName, ForEachDocumentSheet, nullptr, WriteListString};
// The geometry row commands refit the frame through the geometry code.
const GeometryRowCommandServices kGeometryRowCommands = {UpdateShapeBounds, ArcRowFromBulge};
// The freehand shape command's path object builds through the geometry code.
const RegisteredShapeServices kRegisteredShapes = {BuildShapeFromPathObject};

// The application's own store: render caches, font caches and the other
// blocks that belong to no document. A container without a parent (type
// 279), so that it holds any number of blocks at once: a window's render
// caches beside the copies of change lists and the other passing blocks.
ErrorCode MakeApplicationStore() {
    if (GetApplicationStoreRoot()) return 0;
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    if (ErrorCode e = RegisterBlockTypes(kApplicationStore, 1); e && e != kErrTypeRegisteredTwice) return e;
    BlockRef* application = nullptr;
    if (ErrorCode e = CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex)) return e;
    SetApplicationStoreRoot(application);
    return 0;
}

}  // namespace

void JoinFocusSuppressionLift(void (*lift)()) { g_commandRecalc.LiftFocusSuppression = lift; }
void JoinScreenUpdating(bool (*isOff)(), void (*set)(bool on)) {
    g_commandRecalc.IsScreenUpdatingOff = isOff;
    g_commandRecalc.SetScreenUpdating = set;
}

ErrorCode InstallDocumentsModule() {
    if (ErrorCode e = DocumentModuleStartupStep(2004); e && e != kErrTypeRegisteredTwice) return e;
    InstallFileLayer();
    if (ErrorCode e = MakeApplicationStore()) return e;
    InstallDocumentServices();
    InstallShellSheetServices();
    RegisterRecalcServices(&g_commandRecalc);
    RegisterDocumentOpenServices(&kShellOpens);
    RegisterGeometryRowWriters(ShapeModelRowWriters());
    RegisterFrameCellSetters(ShapeModelFrameSetters());
    RegisterShapeInfoServices(&kShapeInfo);
    RegisterGeometryRowCommandServices(&kGeometryRowCommands);
    RegisterRegisteredShapeServices(&kRegisteredShapes);
    return 0;
}

ErrorCode InstallDocumentsCommands() {
    if (ErrorCode e = DocumentModuleStartupStep(2009)) return e;
    RegisterOpenCommands();
    RegisterCloseCommands();
    RegisterMailCommand();
    RegisterSaveCommands();
    RegisterDocumentSettingsCommands();
    RegisterPageNavigationCommands();
    RegisterPageEditingCommands();
    return 0;
}
