/*
 * Gives sheets a stored 16-byte id and masters a composed one, and finds objects by such an id.
 * Comparing and both searches go through GetObjectGuid, so a master is matched by its computed
 * bytes and a sheet by the block it holds. Comparison does not create an id, so a search passes
 * over sheets without one and leaves them as they are. The two removals differ only in whether
 * they mark the sheet changed.
 */
#include "document/documents/object_guid.h"

#include <cstring>
#include <vector>

#include "core/component/hresult_map.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/com/guid.h"

namespace {

constexpr SHORT kLine = 12600;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kGroupType = 71;
constexpr BYTE kMasterIdTail[8] = {0x8E, 0x40, 0x00, 0x60, 0x8C, 0xF3, 0x05, 0xB2};

bool IsSheet(const BlockRef* ref) { return ref && ref->type >= 70 && ref->type <= 78; }

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The master's id: Data1 its u32 at 10, Data2 its u16 at 14, Data3 0.
bool MasterGuid(const BlockRef* master, BYTE out[16]) {
    // The last byte read is at offset 15, so 16 bytes are enough; a shorter block gives no id and
    // leaves out untouched.
    if (!master->address || master->size < 16) return false;
    std::memcpy(out, master->address + 10, 4);
    std::memcpy(out + 4, master->address + 14, 2);
    out[6] = out[7] = 0;
    std::memcpy(out + 8, kMasterIdTail, 8);
    return true;
}

// The sheet's id block (opened), or null with 1.
WORD OpenIdBlock(BlockRef* sheet, BlockRef** out) { return OpenBlockByType(sheet, out, kObjectGuidType, 0); }

}  // namespace

ErrorCode CreateObjectGuid(BlockRef* sheet, BYTE out[16]) {
    if (!sheet) return Fail(kErrNullRef, __LINE__);
    // A master and a block that is no sheet get the same code as a sheet with an id, so the caller
    // cannot tell these cases apart.
    if (sheet->type == kMasterType || !IsSheet(sheet)) return kErrIdExists;
    BlockRef* block = nullptr;
    if (OpenIdBlock(sheet, &block) == 0) {
        Release(block);
        return kErrIdExists;
    }
    GUID g;
    HRESULT hr = CoCreateGuid(&g);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    ErrorCode err = CreateBlock(sheet, &block, kObjectGuidType, kNoId, kNoIndex);
    if (err) return err;
    err = ResizeBlock(block, 16);
    if (!err) {
        std::memcpy(block->address, &g, 16);
        if (out) std::memcpy(out, &g, 16);
    } else {
        // A block that could not be sized is deleted again, so that the sheet does not keep an id
        // block without an id in it.
        DeleteBlock(block);
    }
    Release(block);
    return err;
}

ErrorCode GetObjectGuid(BlockRef* ref, bool create, BYTE out[16]) {
    std::memset(out, 0, 16);
    if (!ref) return kErrNoObjectId;
    if (ref->type == kMasterType) return MasterGuid(ref, out) ? 0 : kErrNoObjectId;
    if (!IsSheet(ref)) return kErrNoObjectId;
    BlockRef* block = nullptr;
    WORD err = OpenIdBlock(ref, &block);
    if (err == 0) {
        if (block->size >= 16) std::memcpy(out, block->address, 16);
        Release(block);
        return 0;
    }
    // Only 1, no id block, may lead on to creation; another error goes back to the caller, so a
    // failed open does not add a second block.
    if (err != 1) return err;
    if (!create) return kErrNoObjectId;
    err = CreateObjectGuid(ref, out);
    if (err) return err;
    MarkObjectDirty(ref);
    return 0;
}

ErrorCode RemoveSheetGuid(BlockRef* sheet) {
    if (!IsSheet(sheet)) return 0;
    BlockRef* block = nullptr;
    if (OpenIdBlock(sheet, &block)) return 0;
    ErrorCode err = DeleteBlock(block);
    Release(block);
    return err;
}

ErrorCode DeleteObjectGuid(BlockRef* sheet) {
    if (!IsSheet(sheet)) return 0;
    BlockRef* block = nullptr;
    if (OpenIdBlock(sheet, &block)) return 0;
    ErrorCode err = DeleteBlock(block);
    Release(block);
    if (!err) MarkObjectDirty(sheet);
    return err;
}

bool GuidEquals(BlockRef* ref, const BYTE guid[16]) {
    BYTE id[16];
    return GetObjectGuid(ref, false, id) == 0 && std::memcmp(id, guid, 16) == 0;
}

ErrorCode FindObjectByGuid(BlockRef* top, const BYTE guid[16], WORD* id) {
    if (!id) return Fail(kErrNullPointer, __LINE__);
    *id = kNoId;
    BlockRef* cursor = nullptr;
    WORD mode = kWalkFirstChild;
    for (;;) {
        WORD err = WalkBlockTree(top, &cursor, mode);
        if (err == 1) return 0;
        if (err) {
            WalkBlockTree(top, &cursor, kWalkRelease);
            return err;
        }
        if (GuidEquals(cursor, guid)) {
            *id = cursor->id;
            WalkBlockTree(top, &cursor, kWalkRelease);
            return 0;
        }
        const TypeDescriptor* d = GetTypeDescriptor(cursor->type);
        // Only the two container kinds are entered; from a type of another kind, or without a
        // descriptor, the walk goes to the next block.
        mode = d && (d->storageKind == kKindContainer || d->storageKind == kKindOrderedContainer) ? kWalkFirstChild
                                                                                                 : kWalkNext;
    }
}

ErrorCode FindShapeByGuid(BlockRef* store, WORD sheetId, bool recursive, const BYTE guid[16], WORD* id) {
    if (!id) return Fail(kErrNullPointer, __LINE__);
    *id = kNoId;
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->OpenSheet || !s->GetMemberIds) return Fail(kErrNoSuchOperation, __LINE__);
    BlockRef* sheet = nullptr;
    ErrorCode err = s->OpenSheet(store, sheetId, &sheet);
    if (err) return err;
    const bool self = recursive && GuidEquals(sheet, guid);
    Release(sheet);
    if (self) {
        *id = sheetId;
        return 0;
    }
    DWORD count = 0;
    err = s->GetMemberIds(store, sheetId, nullptr, 0, &count);
    if (err || !count) return err;
    std::vector<WORD> members(count);
    err = s->GetMemberIds(store, sheetId, members.data(), count, &count);
    // The second call writes count again, so the loop also stops at the size the vector was given.
    for (DWORD i = 0; !err && i < count && i < members.size(); ++i) {
        BlockRef* m = nullptr;
        err = s->OpenSheet(store, members[i], &m);
        if (err) break;
        const bool group = m->type == kGroupType;
        // In a recursive search a group is not compared here, because the nested call tests its
        // own sheet first.
        const bool match = !(recursive && group) && GuidEquals(m, guid);
        Release(m);
        if (match) {
            *id = members[i];
            return 0;
        }
        if (recursive && group) {
            err = FindShapeByGuid(store, members[i], true, guid, id);
            // The nested call sets id to kNoId at its start, so a group without a match leaves it
            // so and the loop goes on to the next member.
            if (!err && *id != kNoId) return 0;
        }
    }
    return err;
}
