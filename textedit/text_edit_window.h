// The in-place text edit of a drawing view: a borderless child window of
// the view (kind 11) over the shape's text block, which turns keys and
// characters into the text commands. At most one edit is open per view;
// the view record holds its window and the edited shape's id.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/actions/formula_actions.h"  // kCmdOpenTextWindow
#include "textedit/text_edit_state.h"

struct DrawingViewRecord;
struct HandlerNode;
struct MessageRecord;
struct SheetCursor;

constexpr ErrorCode kErrNoEditWindow = 8303;
constexpr ErrorCode kErrNoEditState = 8304;
constexpr UINT kMsgTextEditBegun = 2188;
constexpr WORD kCmdEditText = 1214;
constexpr WORD kCmdClearShapes = 1023;
constexpr WORD kCmdPreviousZoom = 1495;

// Zoom modes of EndTextEdit.
constexpr int kEndKeepZoomFlag = 2;  // the caller goes on zooming
constexpr int kEndZoomBack = 1;      // back to the zoom before editing

// TxtWidth and TxtHeight of the shape, else its Width and Height.
ErrorCode GetTextBlockSize(SheetCursor* cursor, double* width, double* height);
// The text block's rectangle centred on the shape's box, in the page's coordinates.
ErrorCode ComputeTextEditRect(BlockRef* store, WORD pageSheet, WORD shape, PageRect* out);

ErrorCode EditSelectedShapeText(DrawingViewRecord* view, const POINT* point);
// Zooms to 100 % for editing small text (below TextAutoZoomFontSize points
// as shown), about the click when there is one; forced: whatever the size.
void AutoZoomForTextEdit(DrawingViewRecord* view, const POINT* point, bool force);
void SetEditZoomFlag(DrawingViewRecord* view, DWORD flag);
ErrorCode BeginTextEdit(DrawingViewRecord* view, WORD shape, WORD sheetType, const POINT* point, bool forceZoom);
// Ends the edit of the window (nothing when null); returns null for the
// caller's handle.
HWND EndTextEdit(HWND editWindow, bool keepEmptyShape, int zoomMode);
ErrorCode PlaceTextEditWindow(DrawingViewRecord* view, bool resetBox);
// The state of an edit window, or of the edit open in a view window; null without one.
TextEditState* TextEditOfWindow(HWND editWindow);
TextEditState* TextEditOfView(HWND viewWindow);

// Edit Text (1214): opens the selected shape's text, or ends the edit when
// one is open; Open Text Window (1203, the record {4, shape id}) opens the
// text of the shape named.
#pragma pack(push, 1)
struct OpenTextRecord {
    WORD size;  // 4
    WORD shape;
};
#pragma pack(pop)
static_assert(sizeof(OpenTextRecord) == 4);
ErrorCode EditShapeTextById(DrawingViewRecord* view, WORD shape);
WORD EditTextCommand(ActionContext* context, void* parameter);
WORD OpenTextWindowCommand(ActionContext* context, void* parameter);
// The body of the view's Clear (1162) while text is edited in it: the
// replace-text command with the single delete code; its other phases are
// the replace-text command's.
WORD ClearEditedText(ActionContext* context, void* parameter);
void JoinTextEditCommands();

// For search: the drawing view of the document showing the page or master
// edits the shape's text (an edit of another shape ends first) with the
// bytes start to end selected; when that cannot be, the view's selection
// is emptied, which ends the edit. EndTextSpanShow ends that edit.
struct DocumentRecord;
ErrorCode ShowTextSpanInView(DocumentRecord* document, WORD page, WORD shape, WORD sheetType, WORD start, WORD end);
ErrorCode EndTextSpanShow(DocumentRecord* document, WORD page, WORD shape);

// The drawing view's handlers while no text is edited (WM_CHAR) and for
// notice 2105 of the text commands.
WORD ViewCharStartsTextEdit(HandlerNode* node, MessageRecord* record, void* parameter);
WORD ViewTextChangedNotice(HandlerNode* node, MessageRecord* record, void* parameter);
