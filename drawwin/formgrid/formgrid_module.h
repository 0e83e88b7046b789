// The Formgrid module (position 16 of the module table): it registers the
// display state's block types and the Formgrid command table, and holds
// Show Formgrid, which opens the window on what a drawing window selects.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct DocumentRecord;
struct HandlerNode;

constexpr int kModuleFormgrid = 16;
constexpr WORD kCmdShowFormgrid = 1088;
constexpr WORD kCmdSheetDebug = 1551;

HandlerNode* CreateFormgridModule(DWORD);
// The block types registered at step 2004, ended by 0xFFFF.
const TypeDescriptor* FormgridBlockTypes(DWORD* count);
// The module's 36 commands; a record without a handler is not registered.
const CommandTableRecord* FormgridCommandTable(int* count);

WORD ShowFormgridCommand(ActionContext* context, void* parameter);
// The sheet Show Formgrid shows for a selection: the primary shape, else
// the first shape met depth first that is not an opened group, else the
// selection's page sheet; false for no selection.
bool FormgridSheetOfSelection(BlockRef* selection, WORD* sheet);

// Opens the window of view type 3 (the view-window service's creator).
ErrorCode CreateFormgridViewWindow(DocumentRecord* document, bool placedElsewhere, WORD storeType, WORD storeId,
                                   WORD sheetId, HWND* out);
