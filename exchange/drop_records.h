// The records of the drop commands as their callers hand them: Drop On Page
// (1246) takes the drawing windows' 158-byte DropParams, Drop On Text (1243)
// and the stencil's drop (1244) the 30-byte TextDropParams. A record comes
// from any caller (a window, Automation, an add-on), so it is read within
// the length the action layer holds for it, and its numbers checked.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "platform/types.h"

#pragma pack(push, 1)
// The drop command's own fields at the end of DropParams.
struct DropResultFields {
    DWORD iconPicture;
    WORD newId;      // the created shape, 0xFFFF none
    DWORD mergeFlag;
    WORD secondId;
};
struct TextDropParams {
    WORD length;  // 30
    DWORD dataObject;
    DWORD effect;  // 2 move, 4 link
    LONG x, y;
    WORD newId;
    DWORD mergeFlag;
    WORD secondId;
    DWORD iconPicture;
};
#pragma pack(pop)
static_assert(sizeof(DropResultFields) == sizeof(DropParams::result));
static_assert(offsetof(DropParams, result) == 146);
static_assert(sizeof(TextDropParams) == 30);
static_assert(offsetof(TextDropParams, x) == 10);
static_assert(offsetof(TextDropParams, newId) == 18);
static_assert(offsetof(TextDropParams, iconPicture) == 26);

// The record's copy when its length word and the bytes held both give its
// size and its drop point is finite; else 200 (the record does not fit).
ErrorCode ReadDropParams(const void* bytes, size_t held, DropParams* out);
ErrorCode ReadTextDropParams(const void* bytes, size_t held, TextDropParams* out);

DropResultFields DropResultsOf(const DropParams& p);
void SetDropResults(DropParams* p, const DropResultFields& r);
