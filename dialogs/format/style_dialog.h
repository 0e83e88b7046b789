// The Style dialog (1063): the text, line and fill styles applied to the
// selected shapes through 1322's ApplyStyleRecord, with or without their
// local formatting.
#pragma once

#include "platform/types.h"
#include "shell/commands/style_setting_record.h"

struct ActionContext;

constexpr WORD kStyleLayout = 1063, kRenameStyleLayout = 1321;
constexpr WORD kStyleOfMaster = 65535, kStyleUnchanged = 65534, kMasterFormatItem = 65532;

#pragma pack(push, 1)
struct StylePart {
    WORD flags;
    WORD style;
};
struct ApplyStyleRecord {
    WORD size;  // 19
    DWORD reserved;
    StylePart line, fill, text;
    BYTE clearLocal;  // 1: the shapes lose their local formatting of the parts applied
};
#pragma pack(pop)
static_assert(sizeof(ApplyStyleRecord) == 19);

// Rename Style: the name (32 bytes, at most 31 characters) is the data;
// OK takes the typed text, refusing an empty one.
INT_PTR RenameStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RunRenameStyleDialog(HWND owner, char name[32]);
INT_PTR StyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1063: the dialog in phases 1 (not on a replay) and 8, 1322 otherwise.
WORD StyleDialogCommand(ActionContext* context, void* parameter);
