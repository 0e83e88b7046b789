// Internal message ids (above 1024) by which the subsystems talk to windows
// and to the modules of the program.
#pragma once

#include "platform/types.h"

constexpr DWORD kMsgRunDeferredActions = 1900;  // to the frame; posted, at most one queued
constexpr DWORD kMsgRunIdleActions = 1901;      // to the frame; sent by the loop while idle work waits
constexpr DWORD kMsgDestroyChain = 1902;        // end record of every map; frees the chain

constexpr DWORD kMsgStartupAfterModules = 2001;
constexpr DWORD kMsgStartupRegister = 2004;
constexpr DWORD kMsgStartupStoreAndQueue = 2005;
constexpr DWORD kMsgStartupUnclaimed = 2006;
constexpr DWORD kMsgStartupFrame = 2007;
constexpr DWORD kMsgStartupFormats = 2008;
constexpr DWORD kMsgStartupCommandTables = 2009;
constexpr DWORD kMsgStartupTimer = 2010;
constexpr DWORD kMsgShutdownFirst = 2011;
constexpr DWORD kMsgShutdownUndoStack = 2012;
constexpr DWORD kMsgShutdownQueue = 2016;
constexpr DWORD kMsgLastInstance = 2017;
constexpr DWORD kMsgShutdownLast = 2018;

constexpr DWORD kMsgActiveViewChanged = 2042;  // to the application chain: {view u32, state u16}
constexpr DWORD kMsgControlCommit = 2045;      // a bar control commits: wParam its kind, lParam the control
constexpr DWORD kMsgSysColorChange = 2046;
// Drag feedback of a tracking (the drag record's messages).
constexpr DWORD kMsgDragFirst = 2050;
constexpr DWORD kMsgDragLast = 2061;
// Mouse gestures delivered to the window under the mouse.
constexpr DWORD kMsgTrackingFirst = 2070;
constexpr DWORD kMsgTrackingLast = 2090;
constexpr DWORD kMsgChangeNotices = 2097;       // a document's batch of change notices to its windows
constexpr DWORD kMsgChangeNoticesBegin = 2098;  // before a batch of change notices at a view
constexpr DWORD kMsgChangeNoticesEnd = 2099;    // after it: what is stale is recomputed
constexpr DWORD kMsgViewRepaint = 2100;
constexpr DWORD kMsgViewTitleChanged = 2115;
constexpr DWORD kMsgViewNameChanged = 2125;  // a page, master or shape was renamed (its change notice)
constexpr DWORD kMsgGetTargetRecord = 2150;   // parameter: the ten-word target record to fill
constexpr DWORD kMsgShowTargetRecord = 2151;  // restore the view of a recorded target
constexpr DWORD kMsgGetOperand = 2152;        // parameter: the operand field to fill
constexpr DWORD kMsgShowOperand = 2153;       // restore a recorded operand (selection)
constexpr DWORD kMsgRestoreOperandView = 2156;
constexpr DWORD kMsgPaletteClosed = 2176;
constexpr DWORD kMsgCloseButtonReleased = 2180;     // floating frame buttons: close,
constexpr DWORD kMsgCollapseButtonReleased = 2181;  // collapse
constexpr DWORD kMsgRestoreButtonReleased = 2182;   // and restore
constexpr DWORD kMsgBorderDragEnded = 2183;
constexpr DWORD kMsgEditingBegan = 2188;
constexpr DWORD kMsgHelpHitTest = 2195;       // the registered "PlexaHelpHitTestMsg"
constexpr DWORD kMsgDocumentSaving = 2202;
constexpr DWORD kMsgBorderHandleMoved = 2206;  // to the view in a border window: wParam the handle
constexpr DWORD kMsgWindowFirst = 2210;        // 2210 to 2220: between program windows
constexpr DWORD kMsgTipClosed = 2210;          // to a tip's owner: its tip window is gone
constexpr DWORD kMsgHandOverDragObject = 2211;  // to the frame: a drag's data object for another window
constexpr DWORD kMsgReleaseDragObject = 2213;   // to the frame: that object given back
constexpr DWORD kMsgSizeRequest = 2215;        // a floating frame's child: its size limits
constexpr DWORD kMsgBeforePlacing = 2216;      // a floating frame before and
constexpr DWORD kMsgAfterPlacing = 2217;       // after its default placement
constexpr DWORD kMsgFileQuery = 2218;          // between copies: is the file open here
constexpr DWORD kMsgGetWindowObject = 2219;    // lParam: IUnknown** for the record's object
constexpr DWORD kMsgForwardToParent = 2220;    // a view asks its frame (the border manager)
constexpr DWORD kMsgWindowLast = 2220;
constexpr DWORD kMsgLockedShapesWarning = 2222;
