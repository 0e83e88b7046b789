// The OLESTREAM through which an OLE 1 object's native data, kept in a
// one-piece block (type 12) under its shape, is read for its conversion.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/ole1_stream.h"

constexpr ErrorCode kErrNotStreamSource = 2204;

// A stream over the source block, positioned at 0; null on failure. The
// block's type must keep its bytes in plain or global memory.
ErrorCode CreateOle1Stream(BlockRef* source, OLESTREAM** out);
void FreeOle1Stream(OLESTREAM* stream);
