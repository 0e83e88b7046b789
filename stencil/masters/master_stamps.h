// The identity stamps of masters, by which masters of different documents
// are matched, and the record of a master block.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/documents/master_record.h"

// The fixed part of a master block; null for anything that is not a master
// of this build's size.
MasterRecord* MasterRecordOf(BlockRef* master);

// Stamp id = the master's own id, stamp time = the tick count, strictly
// greater than the last stamp time given in this process, so that masters
// stamped in one batch never share a stamp.
ErrorCode StampMaster(BlockRef* master);

// The master of the list equal to the source master: by name first when
// asked, else (or when no name matches) by equal stamp id and stamp time.
// 0 with *id, 1 when none matches.
ErrorCode FindMatchingMaster(BlockRef* masters, BlockRef* sourceMaster, bool byNameFirst, WORD* id);
