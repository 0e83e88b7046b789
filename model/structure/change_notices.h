// Change notices: every change to a document is queued with a change code in
// the document's change list, a sorted array of ChangeRecords merged by key,
// and delivered later as one batch (in rounds) to the document's windows
// (message 2097), its OLE views and objects, the EventXFMod cells of the
// changed shapes and, as Automation events, to the event sinks.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;

constexpr WORD kChangeListType = 392;  // 260 is the documents' spare block
constexpr WORD kChangeMessage = 2097;   // the internal message windows get the list with
constexpr WORD kMaxChangeRecords = 1255;
constexpr DWORD kHoldBackLimit = 61440;  // list bytes delivered even while screen updating is off
constexpr int kMaxDeliveryRounds = 10;
constexpr WORD kMaxChangeAddresses = 8;
constexpr WORD kNoStore = 0xFFFF;

// Change codes.
constexpr WORD kChangeEverything = 2095;
constexpr WORD kChangeObjectName = 2096;
constexpr WORD kChangeSheetCreated = 2102;
constexpr WORD kChangeSectionBlock = 2103;
constexpr WORD kChangeRowsInserted = 2104;
constexpr WORD kChangeText = 2105;
constexpr WORD kChangeCell = 2106;
constexpr WORD kChangeSetf = 2107;
constexpr WORD kChangeRowsDeleted = 2108;
constexpr WORD kChangeSectionCreated = 2109;
constexpr WORD kChangeSheetDeleted = 2110;
constexpr WORD kChangeMasterAdded = 2112;
constexpr WORD kChangeSaved = 2115;
constexpr WORD kChangePage = 2118;
constexpr WORD kChangeSheetName = 2125;
constexpr WORD kChangeDocument = 2126;
constexpr WORD kChangeSectionOperation = 2130;

// Flag bits of a record.
constexpr WORD kChangeTransform = 1;     // transform row or Connections section
constexpr WORD kChangeForeignSize = 2;   // Width or Height of a foreign object

#pragma pack(push, 1)
struct ChangeAddress {
    WORD row;
    BYTE section;
    BYTE cell;
};
struct ChangeListHeader {
    WORD recordCount;
    DWORD overflow;
};
struct ChangeRecord {
    WORD flags;
    DWORD code;
    WORD storeType;
    WORD storeId;
    WORD sheetType;
    WORD sheetId;
    WORD addressCount;  // 0: the whole sheet
    DWORD bits;
    ChangeAddress addresses[kMaxChangeAddresses];
};
// The parameter of a queued Automation event: the code, the 22-byte
// reference (six header bytes, then the 16-byte ObjectRef) and the address.
struct EventObjectRef {
    DWORD document;
    WORD kind;
    WORD index;
    WORD subIndex;
    WORD shapeId;
    WORD clearFlag;
    WORD action;
};
struct ChangeEventBlock {
    WORD event;
    BYTE referenceHeader[6];
    EventObjectRef object;
    ChangeAddress address;
};
#pragma pack(pop)
static_assert(sizeof(ChangeAddress) == 4);
static_assert(sizeof(ChangeListHeader) == 6);
static_assert(sizeof(ChangeRecord) == 52);
static_assert(offsetof(ChangeRecord, code) == 2);
static_assert(offsetof(ChangeRecord, storeType) == 6);
static_assert(offsetof(ChangeRecord, sheetId) == 12);
static_assert(offsetof(ChangeRecord, addressCount) == 14);
static_assert(offsetof(ChangeRecord, bits) == 16);
static_assert(offsetof(ChangeRecord, addresses) == 20);
static_assert(sizeof(EventObjectRef) == 16);
static_assert(sizeof(ChangeEventBlock) == 28);
static_assert(offsetof(ChangeEventBlock, object) == 8);
static_assert(offsetof(ChangeEventBlock, address) == 24);

// Creates an empty change list under parent (the documents layer keeps one
// per document).
ErrorCode CreateChangeList(BlockRef* parent, BlockRef** out);
// Empties a change list: count 0, overflow 0, no records.
ErrorCode ResetChangeList(BlockRef* list);
int CompareChangeRecords(const ChangeRecord& a, const ChangeRecord& b);

// Queueing; all return 0.
ErrorCode NotifyChange(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, DWORD bits);
ErrorCode NotifyChangeAt(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, const ChangeAddress* address,
                         DWORD bits);
ErrorCode NotifyChangeAtAddress(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, BYTE section, WORD row,
                                BYTE cell, DWORD bits);
ErrorCode NotifyCellChange(WORD code, const SheetCursor* cursor, DWORD bits);
ErrorCode NotifyChangeNow(WORD code, BlockRef* store, WORD sheetType, WORD sheetId, DWORD bits);
ErrorCode NotifyCellChangeNow(WORD code, const SheetCursor* cursor, DWORD bits);

// Delivery.
ErrorCode FlushDocumentChanges(DocumentRecord* document, int checked, int* remaining);
void FlushAllChanges();
void FlushAllChangesChecked();
bool AreChangesPending();
void SetChangesPending(bool pending);

// Queues the Automation event a notice implies (called for every notice).
void FireChangeEvents(WORD code, BlockRef* store, WORD sheetId, const ChangeAddress* address);
// Queues an Automation event of a shape of a page or master store (the
// text-changed event 0x2080, for one).
void FireShapeEvent(WORD event, BlockRef* store, WORD sheetId);
