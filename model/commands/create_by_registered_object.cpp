/*
 * Makes a path object through the class registry, hands it the path bytes of the record and stores
 * the resulting shape's id back in that record. The building itself is done by the registered
 * service table, which must be in place before a do or redo. Undo and a failed build both roll the
 * action's undo unit back on the geometry command's store.
 */
#include "model/commands/create_by_registered_object.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/component/class_table.h"
#include "core/component/class_catalogue.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/commands/geometry_row_commands.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28450;
// The path class and its interface.
constexpr CLSID kPathClass = FrameworkGuid(0x000D0000);
constexpr IID kPathInterface = FrameworkGuid(0x000D0001);

const RegisteredShapeServices* g_services = nullptr;

void SetShapeId(void* parameter, WORD id) {
    std::memcpy(static_cast<BYTE*>(parameter) + offsetof(AddShapeParams, shape), &id, sizeof id);
}

}  // namespace

void RegisterRegisteredShapeServices(const RegisteredShapeServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(RegisteredShapeServices, g_services);

WORD CreateByRegisteredObjectCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = kParamAnySize;
        return 0;
    case kPhaseUndo: RollBackGeometryCommand(GeometryCommandStore(context), context->undoUnit); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        if (!parameter) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
        const size_t length = ActionRecordLength(context, parameter);
        // The length comes from the action, not from the record's own size word. This test must
        // precede the subtraction below, which would wrap for a shorter record; exactly 118 bytes
        // give an empty path.
        if (length < kRegisteredShapePathOffset) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        AddShapeParams header{};
        // Copies just the first 118 bytes; whatever the structure holds beyond them stays zero.
        std::memcpy(&header, parameter, kRegisteredShapePathOffset);
        const BYTE* path = static_cast<const BYTE*>(parameter) + kRegisteredShapePathOffset;
        const DWORD pathLength = static_cast<DWORD>(length - kRegisteredShapePathOffset);
        WORD shape = kNewShapeId;
        IUnknown* object = nullptr;
        ErrorCode e = 0;
        if (FAILED(CreateRegisteredObject(kPathClass, nullptr, kPathInterface, reinterpret_cast<void**>(&object))) ||
            !object)
            e = kErrClassNotRegistered;
        else if (!g_services || !g_services->BuildShapeFromObject)
            e = kErrClassNotRegistered;
        else
            e = g_services->BuildShapeFromObject(object, context, path, pathLength, &header.begin, &header.end, &shape);
        // The object may exist even when the builder is missing, so it is released here for
        // success and failure alike.
        if (object) object->Release();
        if (e) {
            // What the object made goes with the command's entries; a shape
            // the record names is never deleted on its word.
            RollBackGeometryCommand(GeometryCommandStore(context), context->undoUnit);
            // Drops an id the builder may have set before it failed, since the rollback has undone
            // its work.
            shape = kNewShapeId;
        }
        SetShapeId(parameter, shape);
        return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
    }
    default: return 0;
    }
}
