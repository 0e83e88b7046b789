// The master icon editor: a document window (kind 6) showing one master's
// icon eight times enlarged as a grid of cells, painted with four tools
// (pencil, bucket, lasso, selection net) and a colour per mouse button. A
// floating selection is lifted, moved, copied with the other button, cut,
// copied and pasted through the private clipboard format; each finished
// gesture is written into the master's icon by Change Icon (1272), so that
// it can be undone.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/documents/doc_windows.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "stencil/icons/icon_editor_pixels.h"

struct DocumentRecord;
struct HandlerNode;
struct MessageRecord;
struct ActionContext;

constexpr WORD kNoticeMasterIconResized = 2123;
constexpr UINT_PTR kIconAntsTimer = 1;
constexpr UINT kIconAntsInterval = 100;

enum IconEditorTool : DWORD { kToolPencil = 0, kToolBucket = 1, kToolLasso = 2, kToolNet = 3, kToolMove = 4 };

constexpr WORD kCmdIconFirstColour = 1143;
constexpr WORD kCmdIconSecondColour = 1144;
constexpr WORD kCmdIconTool = 1145;
constexpr WORD kCmdIconCut = 1153;
constexpr WORD kCmdIconCopy = 1157;
constexpr WORD kCmdIconPaste = 1161;
constexpr WORD kCmdIconClear = 1165;
constexpr WORD kCmdIconDuplicate = 1169;
constexpr WORD kCmdIconSelectAll = 1173;
constexpr WORD kCmdChangeIcon = 1272;
constexpr WORD kCmdIconScroll = 1273;
constexpr int kIconScrollLine = 30;

struct StencilScrollRecord;

// The gesture between a press and its release.
struct IconGesture {
    bool active = false;
    bool secondary = false;
    POINT press{};
    POINT last{};
    POINT delta{};
    BYTE colour = 0;
    bool outlined = false;  // the net has drawn an outline
};

struct IconEditorRecord {
    DocWindowRecord doc;  // first: the window's object is its document window part
    BlockRef* master = nullptr;
    WORD childId = 1;
    IconLayers layers;
    UINT clipFormat = 0;
    DWORD tool = kToolPencil;
    DWORD savedTool = kToolPencil;
    SHORT antsPhase = 0;
    std::vector<POINT> lasso;
    RECT grid{};
    HBITMAP imageBitmap = 0;
    HBITMAP floatingBitmap = 0;
    DWORD ownChange = 0;
    POINT viewport{};
    RECT content{};
    WORD firstColour = 0;
    WORD secondColour = 15;
    IconGesture gesture;
    HWND window = 0;
};

IconEditorRecord* GetIconEditor(HWND window);
// The record of a window made elsewhere (tests): the master's icon loaded
// into its layers; null when the block is no master with an icon.
IconEditorRecord* AttachIconEditorRecord(HWND window, BlockRef* master);
void DetachIconEditorRecord(HWND window);

// View kind 4 on a master: the MDI child of kind 6 in the document.
ErrorCode CreateIconEditorWindow(DocumentRecord* document, BlockRef* master, WORD childId, HWND* out);
// The selection dropped into the image, the ants stopped, all redrawn.
void DeselectIconEditor(HWND window);

// The colour value of a toolbar control (302-317 the standard colours, any
// other id transparent) and the tool of one (86-89; else none, -1).
BYTE IconColourOfControl(WORD control);
int IconToolOfControl(WORD control);
// The bar states of the icon toolbar: 300 and 301 the button colours
// (swapped with the mouse buttons), 86-89 checked for the current tool.
WORD IconBarState(HWND window, WORD control);
// The same for the bars' refresh: the four tool bits (86-89) and the colours
// shown by 300 and 301.
void IconEditorBarState(HWND window, WORD* tools, WORD* first, WORD* second);

// The finished gesture written into the master's icon by Change Icon.
ErrorCode CommitIconEdit(IconEditorRecord* editor);

// The bars' ranges from the content and the client size: range 0 to the
// content's extent past the view, page the client's extent.
void UpdateIconEditorBars(HWND window);
// Scrolls by the scroll record: codes 0 and 1 a line of 30 pixels, 2 and 3
// three quarters of the client, 4 and 5 the thumb, 6 and 7 the ends; the
// pixels scrolled out; 8 posts 2200.
ErrorCode ScrollIconEditor(HWND window, StencilScrollRecord* record);

WORD ChangeIconCommand(ActionContext* context, void* parameter);
WORD IconScrollCommand(ActionContext* context, void* parameter);
WORD IconEditCommand(ActionContext* context, void* parameter);
WORD IconToolCommand(ActionContext* context, void* parameter);
// Registers the editor's command table (start-up step 2009).
void RegisterIconEditorCommands();

WORD IconEditorMessage(HandlerNode* node, MessageRecord* record, void* parameter);
HandlerNode* CreateIconEditorHandlerNode();
