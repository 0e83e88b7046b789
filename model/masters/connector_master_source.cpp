/*
 * Answers what kind of master a connector drop would use, from either the current master selection
 * or a fixed connector kind. The first two queries let the connector kind decide first, while
 * UsesWalkingGlue gives a single-shape selection priority and caches the looked-up master in the
 * source.
 */
#include "model/masters/connector_master_source.h"

#include "model/services/shape_services.h"

namespace {

CurrentMasterSelection CurrentSelection() {
    // A missing service or callback gives an empty selection, which the queries treat as nothing
    // selected.
    const ShapeEditingServices* s = ShapeEditing();
    return s && s->GetCurrentMasterSelection ? s->GetCurrentMasterSelection() : CurrentMasterSelection{0, 0};
}

}  // namespace

void InitConnectorMasterSource(ConnectorMasterSource* source, BlockRef* documentObject, WORD connectorKind) {
    *source = ConnectorMasterSource{documentObject, connectorKind, nullptr, 0xFFFF, 0};
}

DWORD HasMasterToDrop(const ConnectorMasterSource* source) {
    if (source->connectorKind != kNoConnectorMaster) return 1;
    const CurrentMasterSelection current = CurrentSelection();
    return current.window && current.kindWord ? 1 : 0;
}

DWORD HasSingleShapeMaster(const ConnectorMasterSource* source) {
    if (source->connectorKind != kNoConnectorMaster) return 1;
    const CurrentMasterSelection current = CurrentSelection();
    return current.window && (current.kindWord & kMasterSingleShape) ? 1 : 0;
}

DWORD UsesWalkingGlue(ConnectorMasterSource* source) {
    const CurrentMasterSelection current = CurrentSelection();
    // A single-shape selection settles the answer even when it is 0; any other selection falls
    // through to the connector kind.
    if (current.window && (current.kindWord & kMasterSingleShape)) return (current.kindWord & kMasterWalkingGlue) ? 1 : 0;
    if (source->connectorKind == kNoConnectorMaster) return 0;
    // A non-null document marks the lookup as done, so later calls use the stored kind word.
    if (!source->masterDocument) {
        const ShapeEditingServices* s = ShapeEditing();
        DocumentRecord* document = s && s->DocumentOfObject ? s->DocumentOfObject(source->documentObject) : nullptr;
        if (!document || !s->GetConnectorMaster ||
            s->GetConnectorMaster(document, source->connectorKind, &source->masterDocument, &source->masterId,
                                  &source->masterKindWord) != 0) {
            source->masterDocument = nullptr;  // looked for again next time
            return 0;
        }
    }
    return (source->masterKindWord & kMasterWalkingGlue) ? 1 : 0;
}
