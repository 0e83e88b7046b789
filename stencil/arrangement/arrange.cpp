/*
 * Reorders a master list by where its masters stand on the grid, then has PlaceAllMasters lay them
 * out afresh. One record per readable master is collected before anything moves, because placing
 * can overwrite the grid positions that the sort and a later undo need. The undo pass exchanges
 * the recorded state with the current one, so running it again on the same records redoes the
 * arrangement.
 */
#include "stencil/arrangement/arrange.h"

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "model/structure/change_notices.h"
#include "stencil/masters/master_stamps.h"

namespace {

// The cast to SHORT keeps the sign: a low word of 0xFFFF is -1 and sorts left of 0.
SHORT X(const ArrangeRecord& r) { return SHORT(r.gridPosition & 0xFFFF); }
SHORT Y(const ArrangeRecord& r) { return SHORT(r.gridPosition >> 16); }

// Rows first, within half a cell height; then x within 1.
bool Later(const ArrangeRecord& a, const ArrangeRecord& b, int tolerance) {
    // This relation is not transitive: with tolerance 10, heights 0 and 8 tie, 8 and 16 tie, but
    // 16 is later than 0. std::sort needs a consistent order, so it must not be given this
    // function.
    if (Y(a) - tolerance > Y(b)) return true;
    if (Y(a) + tolerance < Y(b)) return false;
    return X(b) < X(a) - 1;
}

}  // namespace

ErrorCode ArrangeMasters(BlockRef* masterList, const StencilGridWindow* window, std::vector<ArrangeRecord>* undo,
                         bool flush) {
    const int n = CountMasters(masterList);
    if (n <= 0) return 0;
    std::vector<ArrangeRecord> own;
    std::vector<ArrangeRecord>& records = undo ? *undo : own;
    records.clear();
    for (int i = 0; i < n; ++i) {
        BlockRef* m = nullptr;
        if (OpenMasterAt(masterList, i, &m)) continue;
        const MasterRecord* r = MasterRecordOf(m);
        if (r) records.push_back({0, WORD(i), m->id, DWORD(r->gridX) | DWORD(r->gridY) << 16});
        ReleaseBlock(&m, nullptr, 0);
    }
    const int tolerance = CellHeightUnits(GetStencilViewMode(masterList)) / 2;
    for (size_t i = 1; i < records.size(); ++i) {
        ArrangeRecord key = records[i];
        size_t j = i;
        // Shifting stops at the first record that is not later, so masters that tie keep their
        // list order.
        for (; j > 0 && Later(records[j - 1], key, tolerance); --j) records[j] = records[j - 1];
        records[j] = key;
    }
    ErrorCode err = 0;
    for (size_t i = 0; !err && i < records.size(); ++i) {
        records[i].newPosition = WORD(i);
        BlockRef* m = nullptr;
        // Looked up by id, since list indexes shift as masters move.
        if (OpenBlockById(masterList, &m, records[i].masterId, 0) == 0) {
            err = SetBlockPosition(m, WORD(i));
            ReleaseBlock(&m, nullptr, 0);
        }
    }
    if (!err) err = PlaceAllMasters(masterList, window, nullptr, nullptr);
    NotifyChange(kNoticeMastersArranged, masterList, kMasterListType, 0xFFFF, 0);
    if (flush) FlushAllChanges();
    return err;
}

ErrorCode UndoArrangeMasters(BlockRef* masterList, std::vector<ArrangeRecord>* undo) {
    if (!masterList || !undo) return kErrNullRef;
    ErrorCode err = 0;
    for (ArrangeRecord& rec : *undo) {
        BlockRef* m = nullptr;
        if (OpenBlockById(masterList, &m, rec.masterId, 0)) {
            // A master that does not open is passed over and its record is not turned round.
            ClearErrorTrace();
            continue;
        }
        MasterRecord* r = MasterRecordOf(m);
        if (!err) err = SetBlockPosition(m, rec.oldPosition);
        if (r) {
            const DWORD before = DWORD(r->gridX) | DWORD(r->gridY) << 16;
            r->gridX = WORD(rec.gridPosition & 0xFFFF);
            r->gridY = WORD(rec.gridPosition >> 16);
            // The outgoing position goes into the record, which lets the next run reverse this
            // one.
            rec.gridPosition = before;
        }
        std::swap(rec.newPosition, rec.oldPosition);
        ReleaseBlock(&m, nullptr, 0);
    }
    NotifyChange(kNoticeMastersReordered, masterList, kMasterListType, 0xFFFF, 0);
    return err;
}
