/*
 * Stamps masters with an id and a time, and finds in a list the master that equals another by name
 * or stamp. Stamping and matching both reach the record through MasterRecordOf, which gives null
 * for other blocks. The last time handed out is one variable for the whole process.
 */
#include "stencil/masters/master_stamps.h"

#include <cstring>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/kernel/system.h"

namespace {

DWORD g_lastStamp = 0;

constexpr DWORD kNameBytes = 33;

}  // namespace

MasterRecord* MasterRecordOf(BlockRef* master) {
    if (!master || master->type != kMasterType || !master->address || master->size < kMasterRecordBytes) return nullptr;
    return reinterpret_cast<MasterRecord*>(master->address);
}

ErrorCode StampMaster(BlockRef* master) {
    MasterRecord* r = MasterRecordOf(master);
    if (!r) return ReportError(kErrNullRef, nullptr, 0);
    DWORD now = GetTickCount();
    // Several stamps within one tick count on from the last: after 5000 at tick 5000 come 5001 and
    // 5002.
    if (now <= g_lastStamp) now = g_lastStamp + 1;
    g_lastStamp = now;
    r->stampTime = now;
    r->stampId = master->id;
    return 0;
}

// One pass serves both ways of matching. A name match returns at once; the first stamp match is
// just remembered, since a name match may still follow. Without a wanted name the first stamp
// match ends the loop.
ErrorCode FindMatchingMaster(BlockRef* masters, BlockRef* sourceMaster, bool byNameFirst, WORD* id) {
    const MasterRecord* source = MasterRecordOf(sourceMaster);
    if (!masters || !source || !id) return 1;
    char wanted[kNameBytes] = {};
    if (byNameFirst && GetMasterDisplayName(sourceMaster, wanted, sizeof wanted) != 0) wanted[0] = 0;
    WORD stampMatch = 0xFFFF;
    BlockRef* m = nullptr;
    for (WORD e = OpenBlockStep(masters, &m, 0, kStepFirst); e == 0; e = StepBlockRef(m, kStepNext)) {
        const MasterRecord* r = MasterRecordOf(m);
        if (!r) continue;
        if (wanted[0]) {
            char name[kNameBytes] = {};
            // A master found by name counts only when it asks to be matched by name.
            if (r->matchByName && GetMasterDisplayName(m, name, sizeof name) == 0 && std::strcmp(name, wanted) == 0) {
                *id = m->id;
                ReleaseBlock(&m, nullptr, 0);
                return 0;
            }
        }
        // A master never stamped is known for no other.
        if (stampMatch == 0xFFFF && source->stampTime != 0 && r->stampId == source->stampId &&
            r->stampTime == source->stampTime) {
            stampMatch = m->id;
            if (!wanted[0]) break;
        }
    }
    // The break above leaves the block open.
    if (m) ReleaseBlock(&m, nullptr, 0);
    ClearErrorTrace();
    if (stampMatch == 0xFFFF) return 1;
    *id = stampMatch;
    return 0;
}
