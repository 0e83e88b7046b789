/*
 * Keeps the selected masters in the order they were added; adding refuses one already there.
 * Lookups compare object kind and master id, and a null selection gives false.
 */
#include "stencil/masters/master_selection.h"

#include <algorithm>

#include "document/documents/document_block_types.h"

namespace {

auto Find(const MasterSelection* s, WORD id) {
    return std::find_if(s->items.begin(), s->items.end(),
                        [id](const MasterSelectionItem& i) { return i.objectKind == kMasterType && i.masterId == id; });
}

}  // namespace

bool IsMasterSelected(const MasterSelection* s, WORD masterId) { return s && Find(s, masterId) != s->items.end(); }

bool AddMasterToSelection(MasterSelection* s, WORD masterId, DWORD singleShape) {
    // A second add also leaves the singleShape flag of the existing item as it was.
    if (!s || IsMasterSelected(s, masterId)) return false;
    s->items.push_back({kMasterType, masterId, singleShape, 0xFFFF});
    return true;
}

bool RemoveMasterFromSelection(MasterSelection* s, WORD masterId) {
    if (!s) return false;
    auto it = Find(s, masterId);
    if (it == s->items.end()) return false;
    s->items.erase(it);
    return true;
}
