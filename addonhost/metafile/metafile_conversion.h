// A metafile picture shape turned into a group of ordinary shapes: a group
// in the picture's place, upright on the page, holding first a frame the
// size of the picture in its line and fill, then one shape per drawing
// record of the metafile in record order. The records are played one at a
// time under a progress dialog whose Cancel (13) leaves no group behind.
#pragma once

#include <cstddef>

#include "addonhost/metafile/conversion_records.h"
#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;

constexpr UINT kStrConvertCaption = 5117;  // "Convert To Group"
constexpr UINT kStrRecordOfRecords = 5118; // "Record %d of %d"
constexpr ErrorCode kErrNoMetafileHandle = 2;
constexpr ErrorCode kErrMissingString = 2913;

// The cursor is bound to the picture's store. On success *group is the new
// group, not yet a member of anything: the caller puts it in the picture's
// place and deletes the picture.
ErrorCode ConvertMetafileToGroup(ActionContext* action, SheetCursor* cursor, WORD picture, WORD* group);

// The shapes converted from the bits of a metafile (without a placeable
// header) into the group of the store, the frame first; the shapes the
// records describe are what `converter` collected. For the tests and the
// fuzz target, which bring their own document.
ErrorCode WriteConvertedShapes(SheetCursor* cursor, WORD group, const MetafileConverter& converter);
// Plays the bits through the converter, record by record as the metafile
// enumeration hands them (no progress dialog).
ErrorCode PlayMetafileBits(const BYTE* bits, size_t size, MetafileConverter* converter);
