// Unique ids of shapes, pages and masters: a 16-byte GUID kept in a child
// block (type 66) of a sheet, made on demand; a master's id is made from
// the master's own fields.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

constexpr ErrorCode kErrNoObjectId = 1;
constexpr ErrorCode kErrIdExists = 0xFFFF;  // -1: the sheet has an id already

// Clears out; copies a sheet's id (creating one when create is set and it
// has none, which marks its owner changed) or composes a master's; 1 for
// anything else or a sheet without id.
ErrorCode GetObjectGuid(BlockRef* ref, bool create, BYTE out[16]);
ErrorCode CreateObjectGuid(BlockRef* sheet, BYTE out[16]);
ErrorCode DeleteObjectGuid(BlockRef* sheet);
ErrorCode RemoveSheetGuid(BlockRef* sheet);
bool GuidEquals(BlockRef* ref, const BYTE guid[16]);
// The entry id of the first object under top (depth first) with the id; 0xFFFF none.
ErrorCode FindObjectByGuid(BlockRef* top, const BYTE guid[16], WORD* id);
// Searches a sheet's members (groups inside too when recursive, which also
// tries the sheet itself first) for the id; 0xFFFF none.
ErrorCode FindShapeByGuid(BlockRef* store, WORD sheetId, bool recursive, const BYTE guid[16], WORD* id);
