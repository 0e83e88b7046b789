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

constexpr DWORD kMsgSysColorChange = 2046;
constexpr DWORD kMsgGetTargetRecord = 2150;   // parameter: the ten-word target record to fill
constexpr DWORD kMsgShowTargetRecord = 2151;  // restore the view of a recorded target
constexpr DWORD kMsgGetOperand = 2152;        // parameter: the operand field to fill
constexpr DWORD kMsgShowOperand = 2153;       // restore a recorded operand (selection)
constexpr DWORD kMsgRestoreOperandView = 2156;
constexpr DWORD kMsgHelpHitTest = 2195;       // the registered "PlexaHelpHitTestMsg"
constexpr DWORD kMsgDocumentSaving = 2202;
constexpr DWORD kMsgLockedShapesWarning = 2222;
