// The action framework: every command runs as an action. An issuer begins the
// action (fills the context from the command's properties and the windows
// involved), asks whether it is enabled (phase 9) and runs it (phase 1),
// with an undo record and the wait cursor when the properties ask for them.
// Recorded actions stay on the undo stack, on which Undo (phase 2), Redo
// (phase 3) and Repeat work.
#pragma once

#include "platform/types.h"
#include "shell/actions/action_context.h"

// Errors of the action layer.
constexpr WORD kErrBadRecord = 200;          // a parameter or result record does not fit
constexpr WORD kErrNoTargetDocument = 2211;  // the target's document is missing or another
constexpr WORD kErrOperandNotSelection = 2214;
constexpr WORD kErrUndoStackState = 2219;
constexpr WORD kErrReplayBusy = 2220;
constexpr WORD kErrCannotRepeat = 2221;
constexpr WORD kErrNothingToUndo = 2222;

constexpr WORD kNoTargetType = 413;
constexpr WORD kDefaultMaxUndo = 10;

WORD BeginAction(WORD id, WORD source, ObjectHandle operand, const DWORD* targetRecord, DocumentRecord* document,
                 HWND operandWindow, HWND commandWindow, void* customCommand, CommandProperties* properties,
                 ActionContext* context);
WORD GetActionProperties(WORD id, ActionContext* context, CommandProperties* properties);
bool HasActionContext(const CommandProperties* properties, const ActionContext* context);
bool IsActionEnabled(const CommandProperties* properties, ActionContext* context, HMENU menu, WORD position);
// parameter: caller memory whose first u16 is its size, or null.
WORD RunAction(WORD phase, const CommandProperties* properties, ActionContext* context, void* parameter,
               ActionBlock* result);
WORD RunActionPhase7(const CommandProperties* properties, ActionContext* context, void* parameter,
                     ActionBlock* operand);

WORD CloseUndoUnit();
WORD UndoOrRedo(WORD phase, WORD mode);
WORD CanUndoOrRedo(WORD phase, ActionContext* context);
void EndUndoReplay(ActionContext* context);
WORD ReplayUndoUnit(const ActionContext* current, CommandProperties* properties, ActionContext* context,
                    bool copyParameters);

WORD CreateUndoStack();
void DestroyUndoStack();

// Releases the blocks and the custom command object a begun context holds
// when it is not run (a disabled command).
void EndAction(ActionContext* context);

// State of the undo stack and of running actions.
DWORD UndoRecordCount();      // records on the stack, redo records included
DWORD UndoRedoCount();        // how many of them are undone
WORD ActionNestingDepth();
bool IsReplayBusy();
void SetMaxUndo(WORD count);  // the setting MaxUndo
WORD GetMaxUndo();
// Set by the window layer when a program window is destroyed.
void NoteProgramWindowClosed();
// The next-command id (SelectCurrentCommand sets it).
void SetNextCommandId(WORD id);
// Record i of the stack, oldest first (for menu texts and tests): its command id.
WORD UndoRecordCommandId(DWORD index);
