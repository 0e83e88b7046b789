// The command handler table: each command id from 1000 to 1600 has a handler
// and a property record. Other id ranges map onto the command that serves
// them. Commands are issued through the entry points below, each of which
// begins and runs an action.
#pragma once

#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kFirstCommandId = 1000;
constexpr WORD kLastCommandId = 1600;
constexpr WORD kCommandCount = kLastCommandId - kFirstCommandId + 1;  // 601
constexpr WORD kCustomCommandBase = 0x2000;

constexpr WORD kCmdUndo = 1017;
constexpr WORD kCmdRedo = 1018;
constexpr WORD kCmdRepeat = 1019;

// Errors of the command layer.
constexpr WORD kErrUnknownCommand = 2200;
constexpr WORD kErrLevelTooHigh = 2209;
constexpr WORD kErrUnregisteredPhase = 2210;

using CommandHandler = WORD (*)(ActionContext* context, void* parameter);

struct CommandTableRecord {
    WORD id;
    CommandHandler handler;
};

struct CommandPropertyEntry {
    WORD id;
    const CommandProperties* properties;
};

// Every handler becomes DefaultCommandHandler, then the static property
// table sets the property records.
WORD InitCommandTable();
void RegisterCommandTable(const CommandTableRecord* records, int count);
// The previous handler; 0 (table unchanged) for an id outside 1000 to 1600.
// A null handler puts DefaultCommandHandler back.
CommandHandler SetCommandHandler(WORD id, CommandHandler handler);
// The handler the id runs (normalised); null outside the table.
CommandHandler GetCommandHandler(WORD id);
// Binds a property record to a command (for modules whose rows are data of their own).
void SetCommandPropertyRecord(WORD id, const CommandProperties* properties);
WORD FindFreeCommandId();
bool IsCommandRegistered(WORD id);
// An id of a custom menu or toolbar item: 0x2000 and up over a base command.
bool IsCustomCommandId(WORD id);
WORD NormalizeCommandId(WORD id);
WORD GetCommandProperties(WORD id, CommandProperties* out);
void CopyCommandProperties(CommandProperties* to, const CommandProperties* from);
const CommandPropertyEntry* GetPropertyTable(WORD* count);
extern const CommandProperties kDefaultCommandProperties;

WORD DefaultCommandHandler(ActionContext* context, void* parameter);
WORD CallCommandHandler(ActionContext* context, WORD id, WORD phase, void* parameter);
WORD SelectCurrentCommand(WORD id);

// The source of the innermost command whose handler (or the delivery of the
// notices after it) is running; kNoCommandRunning outside every handler.
constexpr WORD kNoCommandRunning = 0xFFFF;
WORD RunningCommandSource();

// Issuing entry points; each returns the error (0 also when the command is disabled).
WORD ExecuteMenuCommand(HWND window, WORD id);
WORD ExecuteToolbarCommand(WORD id, void* parameter);
WORD ExecuteViewCommand(WORD id);
WORD RunCommand(HWND window, WORD id, void* parameter);
// RunCommand for a caller that shows the failure itself, in its own words.
WORD RunCommandUnreported(HWND window, WORD id, void* parameter);
WORD RunCommandOnTarget(HWND window, ObjectHandle operand, WORD id, void* parameter);
WORD RunCommandWithText(DocumentRecord* document, WORD id, void* parameter);
// Runs the command on the window as a part of an action that is running:
// what it changes goes into that action's undo unit, and it makes no undo
// record of its own.
WORD RunCommandWithinUnit(WORD id, WORD source, DocumentRecord* document, HWND window, UndoUnit* unit,
                          void* parameter);

bool IsCommandAvailable(WORD id);
// Forgets the availability answers (the settings they rest on changed).
void ClearCommandAvailability();

// The parameter record of a custom item's argument text: the size (6) and
// the 32-bit handle of the text (see AddressToHandle32).
#pragma pack(push, 1)
struct TextParameterRecord {
    WORD size;
    DWORD text;
};
#pragma pack(pop)
static_assert(sizeof(TextParameterRecord) == 6);
