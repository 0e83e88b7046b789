/*
 * Fills object references in packed request records and translates Automation kinds to store block
 * types and back. Both directions search one shared table. Lookups from a block type answer false
 * when nothing matches, those from a kind a status code.
 */
#include "automation/road/request_records.h"

#include <cstring>

namespace {

struct KindRow {
    WORD kind, sheet, container;
};
// Columns are kind, sheet type, container type: sheet type 21 and container type 39 both give kind
// 3.
constexpr KindRow kKinds[] = {{kContainerDocument, 26, 20}, {kContainerMaster, 30, 29}, {kContainerPage, 21, 39}};

bool Uses0xFFFF(WORD kind) { return kind == kContainerNone || kind == kContainerMaster || kind == kContainerPage; }
}  // namespace

void InitObjectRef(BYTE* record, DWORD document, WORD kind, WORD index) {
    PutRecordDword(record + kRefDocument, document);
    PutRecordWord(record + kRefKind, kind);
    PutRecordWord(record + kRefIndex, index);
    PutRecordWord(record + kRefSubIndex, 0);
    PutRecordWord(record + kRefShape, 0);
}

void InitShapeObjectRef(BYTE* record, DWORD document, WORD kind, WORD index, WORD shapeId) {
    // Must come first: it writes 0 to the sub-index and shape, which are then replaced. The record
    // needs 22 bytes, as kRefAction is a word at 20.
    InitObjectRef(record, document, kind, index);
    PutRecordWord(record + kRefSubIndex, 0xFFFF);
    PutRecordWord(record + kRefShape, shapeId);
    PutRecordWord(record + kRefClear, 0);
    PutRecordWord(record + kRefAction, 0);
}

// Kind 3 with index 0 gives 0xFFFF; kind 1 keeps its 0.
WORD NormalizeObjectIndex(WORD kind, WORD index) { return index == 0 && Uses0xFFFF(kind) ? 0xFFFF : index; }
WORD DenormalizeObjectIndex(WORD kind, WORD index) { return index == 0xFFFF && Uses0xFFFF(kind) ? 0 : index; }

bool KindFromBlockType(WORD sheetType, WORD* kind) {
    *kind = 0;
    for (const KindRow& r : kKinds)
        if (r.sheet == sheetType) return (*kind = r.kind), true;
    return false;
}
// Kind 0 has no row and fails, leaving the output untouched.
WORD BlockTypeFromKind(WORD kind, WORD* sheetType) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return (*sheetType = r.sheet), 0;
    return kErrReqContainer;
}
bool KindFromContainerType(WORD containerType, WORD* kind) {
    *kind = 0;
    for (const KindRow& r : kKinds)
        if (r.container == containerType) return (*kind = r.kind), true;
    return false;
}
WORD ContainerTypeFromKind(WORD kind, WORD* containerType) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return (*containerType = r.container), 0;
    return kErrReqContainer;
}

bool ShapeTypeFromBlockType(WORD shapeType, WORD* value) {
    static constexpr WORD kShapes[][2] = {{70, 1}, {71, 2}, {72, 3}, {78, 4}, {77, 5}, {74, 6}};
    *value = 0;
    for (const auto& s : kShapes)
        if (s[0] == shapeType) return (*value = s[1]), true;
    return false;
}
