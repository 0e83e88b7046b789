// Paste Format: a captured formatting (style, line, fill, character,
// paragraph, tabs, text block) applied to the selection through the
// formatting commands.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdPasteFormat = 1423;
constexpr WORD kPasteFormatSize = 821;
constexpr WORD kStyleApplySize = 19;

#pragma pack(push, 1)
// The head of the record; the seven parts follow it, each beginning with its size.
struct PasteFormatHead {
    WORD size;
    DWORD hasStyle, hasCharacter, hasFill, hasLine;
};
#pragma pack(pop)
static_assert(sizeof(PasteFormatHead) == 18);

WORD PasteFormatCommand(ActionContext* context, void* parameter);
