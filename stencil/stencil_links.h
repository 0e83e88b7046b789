// What the stencils give the layers below them through their tables: the
// merge's master matching and grid placement, the view creator of view type
// 2, the stand-alone stencil of menu-less mode and the commands.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;
struct MergeServices;
struct HandlerNode;

void FillStencilMergeServices(MergeServices* services);

// The stencil window of the document's master list (view type 2), placed in
// an MDI child frame or elsewhere; no window (0) without a frame.
ErrorCode CreateStencilViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                                  WORD sheetId, WORD subId, HWND* out);
// The icon editor on the document's master (view type 4, sheet type 30);
// no window (0) without a frame.
ErrorCode CreateIconEditorViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                                     WORD sheetId, WORD subId, HWND* out);
// The icon editor's module: its commands at start-up step 2009.
HandlerNode* CreateIconEditorModule(DWORD);

// The one stencil of menu-less mode keeps its vertical bar and no other,
// as a hosted one does.
void StencilStandsAlone(HWND view);

void RegisterStencilModule();
