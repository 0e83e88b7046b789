/*
 * Builds the store blocks of a new master step by step under the master list and deletes the
 * master again if a step fails. CreateMasterBlock sets the order: record, stamp, page sheet, icon,
 * texts and, last, the bounds computed from what is there. References opened on the way are
 * released in the function that opened them; a finished master is handed to the caller still open,
 * and the caller has to release it.
 */
#include "stencil/masters/master_blocks.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/documents/masters.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"

namespace {

// Reported positions are this base plus __LINE__, so they can be told from those of
// master_commands.cpp, which start at 8600.
constexpr SHORT kLine = 8200;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// Takes the reference itself and sets it to null, so a second call does nothing and error paths
// may call it whether or not the block was opened.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

ErrorCode MakeEmptyText(BlockRef* master, WORD id) {
    BlockRef* text = nullptr;
    ErrorCode err = CreateBlock(master, &text, kMasterTextType, id, kNoIndex);
    // The one element written is the terminating zero, so an empty text still holds one element.
    // On failure the block is left to the caller, which deletes the whole master.
    if (!err && WriteElements(text, "", 0, 1) != 0) err = 1;
    Release(text);
    return err;
}

}  // namespace

ErrorCode MakeMasterIcon(BlockRef* master, WORD id) {
    if (!master) return Fail(kErrNullRef, __LINE__);
    BlockRef* icon = nullptr;
    ErrorCode err = CreateBlock(master, &icon, kIconCopyType, id, kNoIndex);
    if (err) return Fail(err, __LINE__);
    const DWORD pixels = ScaleBySizeMode(kIconEditing, kNewIconSide, kNewIconSide);
    // The whole buffer is filled with the icon colour and the header is then copied over its
    // front, which leaves 32 * 32 = 1024 pixel bytes of that colour behind it.
    std::vector<BYTE> scratch(kIconHeaderBytes + pixels, kNewIconColour);
    const IconHeader header{kIconEditing, kNewIconSide, kNewIconSide, 0, static_cast<WORD>(pixels), {}};
    std::memcpy(scratch.data(), &header, sizeof header);
    err = ConvertIconImage(icon, kIconPacked, scratch.data(), static_cast<DWORD>(scratch.size()));
    // A failed conversion must not leave an icon block without a valid image under the master. The
    // reference is released in either case.
    if (err) DeleteBlock(icon);
    Release(icon);
    return err;
}

ErrorCode UpdateMasterBounds(BlockRef* master, bool onlyWhenMissing) {
    if (!MasterRecordOf(master)) return Fail(kErrNullRef, __LINE__);
    BlockRef* bounds = nullptr;
    bool created = false;
    if (OpenBlockByType(master, &bounds, kMasterBoundsType, 0) != 0) {
        Release(bounds);
        ErrorCode err = CreateBlock(master, &bounds, kMasterBoundsType, kNoId, kNoIndex);
        if (err) return Fail(err, __LINE__);
        created = true;
    }
    // A master without a bounds record is a normal case, so the error left by the failed open is
    // dropped here.
    ClearErrorTrace();
    ErrorCode err = 0;
    // A record shorter than MasterBoundsRecord counts as missing and is computed again even when
    // onlyWhenMissing is true.
    if (created || !onlyWhenMissing || CountBlockElements(bounds) < sizeof(MasterBoundsRecord)) {
        MasterRect shapes, drawn;
        MasterPoint begin, end;
        ComputeMasterBounds(master, &shapes, &drawn, &begin, &end, nullptr);
        ClearErrorTrace();  // the defaults stand for a master without shapes
        MasterBoundsRecord record{};  // packed: its fields are copied as bytes
        BYTE* at = reinterpret_cast<BYTE*>(&record);
        std::memcpy(at + offsetof(MasterBoundsRecord, shapes), &shapes, sizeof shapes);
        std::memcpy(at + offsetof(MasterBoundsRecord, drawn), &drawn, sizeof drawn);
        std::memcpy(at + offsetof(MasterBoundsRecord, begin), &begin, sizeof begin);
        std::memcpy(at + offsetof(MasterBoundsRecord, end), &end, sizeof end);
        if (SetElementCount(bounds, sizeof record) != 0 || WriteElements(bounds, &record, 0, sizeof record) != 0)
            err = Fail(1, __LINE__);
    }
    Release(bounds);
    return err;
}

ErrorCode CreateMasterBlock(BlockRef* masterList, WORD position, BlockRef** out) {
    *out = nullptr;
    if (!masterList || masterList->type != kMasterListType) return Fail(kErrNullRef, __LINE__);
    BlockRef* master = nullptr;
    ErrorCode err = CreateBlock(masterList, &master, kMasterType, kNoId, position);
    if (err) return Fail(err, __LINE__);
    InitNewMasterRecord(MasterRecordOf(master));
    err = StampMaster(master);
    const DocumentSheetServices* sheets = DocumentSheets();
    // The page sheet is made through a table of services that may be absent. Then
    // kErrNoSuchOperation is the result, and the master is deleted below like after any other
    // failed step.
    if (!err) err = sheets && sheets->CreatePageSheet ? sheets->CreatePageSheet(master) : Fail(kErrNoSuchOperation, __LINE__);
    if (!err) err = MakeMasterIcon(master, kMasterIconChild);
    if (!err && (MakeEmptyText(master, kMasterPromptBlock) || MakeEmptyText(master, kMasterTextId3))) err = 1;
    if (!err && UpdateMasterBounds(master, true)) err = 1;
    // All steps after the creation share this exit, so the new master is either complete or gone,
    // and *out stays null on failure.
    if (err) {
        DeleteBlock(master);
        Release(master);
        return Fail(err, __LINE__);
    }
    *out = master;
    return 0;
}

ErrorCode CreateNewMaster(BlockRef* masterList, BlockRef** out) { return CreateMasterBlock(masterList, kAppendMaster, out); }

ErrorCode RecreateMastersBlock(BlockRef* documentRoot) {
    if (!documentRoot) return Fail(kErrNullRef, __LINE__);
    BlockRef* list = nullptr;
    // The old list goes first, so that the entry id is free when the new list is created under it.
    // That no list was there is no error, and its trace is cleared.
    if (OpenBlockById(documentRoot, &list, kMasterListEntryId, 0) == 0) DeleteBlock(list);
    Release(list);
    ClearErrorTrace();
    ErrorCode err = CreateBlock(documentRoot, &list, kMasterListType, kMasterListEntryId, kNoIndex);
    if (!err) std::memset(list->address, 0, 4);
    Release(list);
    return err ? Fail(err, __LINE__) : 0;
}
