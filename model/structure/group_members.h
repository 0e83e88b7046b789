// Group membership: pages and groups hold their member shapes as member rows
// (type 131: the member's sheet id and sheet type) of their Members section,
// in stacking order; a member's sheet record names its group as its parent.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrHiddenLayer = 1309;   // "Attempting to add a shape to a hidden layer."
constexpr ErrorCode kErrLockedLayer = 1310;   // "Attempting to change one or more locked layers."
constexpr ErrorCode kErrNoMembers = 2408;
constexpr ErrorCode kErrNotAMember = 2409;
constexpr WORD kUndoMemberMoved = 332;
constexpr WORD kUndoMemberRemoved = 333;
constexpr WORD kShapeAddedEvent = 0x8040;

ErrorCode AddGroupMember(SheetCursor* group, SheetCursor* member, WORD position, UndoLog* undoLog);
ErrorCode AddSheetToGroup(BlockRef* store, WORD group, WORD member, WORD position, UndoLog* undoLog);
// group may be null: the member's own parent.
ErrorCode RemoveGroupMember(SheetCursor* group, SheetCursor* member, UndoLog* undoLog);
ErrorCode RemoveFromParentGroup(BlockRef* store, WORD sheet, UndoLog* undoLog);
ErrorCode MoveMemberTo(SheetCursor* group, WORD member, WORD position, UndoLog* undoLog);
// Moves to the member row of the id: 2408 without a Members section, 1 when
// the id is not listed.
ErrorCode SeekGroupMember(SheetCursor* cursor, WORD member);
ErrorCode SeekMemberSheet(SheetCursor* cursor);
ErrorCode SeekNextSibling(SheetCursor* cursor);
WORD GetMemberSlot(BlockRef* store, WORD group, WORD member);
// Fires Automation's shape-added event for the sheet when the store's
// document has event sinks.
void FireShapeAdded(BlockRef* store, WORD sheet);

// Registers the replays of entries 332 and 333 (start-up).
void RegisterGroupMembers();
