// Instances of masters: a copy of a master's sheet tree, made through a copy
// filter that keeps only structure and values, whose sheets read everything
// else through to the master. The instance root carries the instance record
// (block type 40): the master's size when it was dropped and the map from
// the master's sheet ids to the instance's.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct SheetRecord;
struct TypeCallbackRecord;
struct UndoLog;

constexpr ErrorCode kErrMasterEmpty = 313;  // "The master is empty. Nothing will be created."
constexpr WORD kUndoInstanceMapCleared = 345;
constexpr WORD kNoMapEntry = 0xFFFF;

#pragma pack(push, 1)
// The fixed part of the instance record; the map's u16 elements follow.
struct InstanceRecordHeader {
    WORD root;
    double originX;
    double originY;
    double refWidth;   // the master's Width when dropped
    double refHeight;  // the master's Height when dropped
};
#pragma pack(pop)
static_assert(sizeof(InstanceRecordHeader) == 34);
static_assert(offsetof(InstanceRecordHeader, originX) == 2);
static_assert(offsetof(InstanceRecordHeader, refWidth) == 18);
static_assert(offsetof(InstanceRecordHeader, refHeight) == 26);

// Word lists (the instance map): element `index`; the index itself without
// a list or for index 0; 0xFFFF past the end.
WORD GetWordElement(BlockRef* list, WORD index);
// Grows the list to index + 1 elements (new ones 0xFFFF) and sets the
// element; 2301 without a list or for index 0xFFFF.
ErrorCode SetWordListEntry(BlockRef* list, WORD index, WORD value);
// 2301 without a list or past its end.
ErrorCode ClearWordListEntry(BlockRef* list, WORD index);
// The instance sheet of a master sheet: id 0 the instance root, else the
// map's element.
WORD MapMasterSheetId(BlockRef* record, WORD masterSheet);
// The store-level lookup the formula engine uses: the map of the instance
// root in the store.
WORD MapSheetOfInstance(BlockRef* store, WORD instanceRoot, WORD masterSheet);

// The type table of the copy of a master's sheets into an instance.
const TypeCallbackRecord* InstanceCopyFilter();

// Creates the record under the cursor's sheet (its id, origin 0, size 1 x 1).
ErrorCode CreateInstanceRecord(SheetCursor* cursor);
// Writes the cursor's sheet's Width and Height (read with inheritance) into
// the record.
ErrorCode StoreInstanceSize(SheetCursor* cursor, BlockRef* record);
// The record's fixed part; false when the block is too short.
bool ReadInstanceHeader(BlockRef* record, InstanceRecordHeader* out);
bool WriteInstanceHeader(BlockRef* record, const InstanceRecordHeader& header);
// Sets the map entry of the master sheet to 0xFFFF in the record of the
// instance sheet's root (undo 345); the cursor's position is kept.
ErrorCode ClearInstanceMapEntry(SheetCursor* cursor, WORD instanceSheet, WORD masterSheet, UndoLog* undoLog);

// Copies the master's tree (source on sheet 0 of a master's store) into the
// page or group the destination stands on, at the member position; with
// localize every new sheet is detached from the master. On success the
// destination stands on the new root; on failure nothing is left.
ErrorCode InstantiateMaster(SheetCursor* source, SheetCursor* destination, WORD position, bool localize,
                            UndoLog* undoLog);
// Copies one master sheet into the instance group the group cursor stands
// on (at the member position, parent the instance parent), enters it in the
// instance map, and leaves the group cursor on the copy.
ErrorCode CopyMemberSheet(SheetCursor* masterSheet, SheetCursor* group, WORD position, WORD parent,
                          UndoLog* undoLog);
// A group sheet with transform defaults and a copy of the source's Members
// section.
ErrorCode CreateInstanceGroup(BlockRef* store, WORD* outSheet, SheetCursor* source, UndoLog* undoLog);
// Replaces the destination's section of the block type by a copy of the
// source's (a source without one is no error).
ErrorCode ReplaceSectionWithCopy(BlockRef* sourceSheet, BlockRef* destinationSheet, WORD sectionType);
// Detaches every sheet of the tree from its master, members first.
ErrorCode LocalizeSheetTree(SheetCursor* cursor, WORD sheet, UndoLog* undoLog);
// Makes every User and Prop section of the store follow its master again.
ErrorCode ClearUserPropLocalFlags(BlockRef* store, UndoLog* undoLog);

// The record of the sheet the cursor stands on, to write; null for none.
SheetRecord* WritableSheetRecord(SheetCursor* cursor);
// The cell's value as a number, read with inheritance.
ErrorCode ReadCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double* out);

// Registers the replay of entry 345 (start-up).
void RegisterMasterInstances();
