// The drawing windows joined to the program: their module at position 2,
// the view creator of view type 1, and what the tables of the shell, the
// documents, the shape model, the geometry and the renderer ask of drawing
// views (here ViewWindowServices::CreateViewWindow, PageViewServices'
// ShowSheet and return pages, PaletteDocumentServices, PageDrawingServices'
// guide brushes and selection items, the window screen origin of page
// breaks, GeometryModelServices::ActionParent and
// SelectionCommandServices::HasEmptyTextSelection).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;
struct PageViewServices;
struct SelectionCommandServices;

// Registers the module's creator and the tables filled whole here.
void InstallDrawingWindowSeams();
// The control bars' questions about the active drawing view: its tool,
// zoom, preview, text editing, units and format state.
void JoinDrawingBarViews();
// After the renderer's and the geometry's own fills: the slots the drawing
// windows add to them.
void JoinDrawingWindowSlots();
// The slots of tables filled elsewhere.
void FillDrawingPageViews(PageViewServices* s);
void FillDrawingSelectionCommands(SelectionCommandServices* s);
// The view creator of the documents' windows.
ErrorCode CreateDrawingViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                                  WORD sheetId, WORD subId, HWND* out);
