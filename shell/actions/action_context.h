// The record of one run of a command, the command's properties and the small
// blocks (parameter and result records) that a recorded action keeps.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/types.h"
#include "shell/shell_services.h"

struct UndoUnit;

// Who issued a command.
enum CommandSource : WORD {
    kSourceInternal = 0,    // deferred formula actions
    kSourceMenu = 1,        // menu item or accelerator
    kSourceToolbar = 2,
    kSourceAutomation = 3,  // Automation or add-on request
    kSourceProgram = 4,     // issued by program code
    kSourceView = 5,        // keys and tools inside a window
    kSourceRepeat = 6,
};

// Phases of a handler call.
constexpr WORD kPhaseDo = 1;
constexpr WORD kPhaseUndo = 2;
constexpr WORD kPhaseRedo = 3;
constexpr WORD kPhaseRelease = 5;      // an undo record is dropped
constexpr WORD kPhaseReleaseRedo = 6;  // a redo record is dropped
constexpr WORD kPhaseOperand = 7;      // run with an explicit operand
constexpr WORD kPhaseEnable = 9;       // answer the enabled state
constexpr WORD kPhaseDescribe = 10;    // amend the property record
constexpr WORD kPhaseEditOnly = 8;     // a dialog edits the record it is given, applying nothing

// A block the action layer keeps for a command: a parameter record (type 10)
// or a result record (type 279) with its children.
struct ActionBlock {
    WORD type = 0;
    std::vector<BYTE> data;
    std::vector<std::unique_ptr<ActionBlock>> children;
};
constexpr WORD kParameterBlockType = 10;
constexpr WORD kResultBlockType = 279;
std::unique_ptr<ActionBlock> CopyActionBlock(const ActionBlock& source);

struct ActionContext {
    WORD commandId;
    WORD phase;
    WORD source;
    HWND frameWindow;
    UndoUnit* undoUnit;              // recorded runs only
    ActionBlock* parameterRecord;    // recorded runs
    ActionBlock* resultRecord;       // also the explicit operand of phase 7
    DocumentRecord* document;
    HWND operandWindow;
    HWND commandWindow;
    void* windowObject;              // of the command window
    DWORD targetRecord[10];          // word 0: the object the command works on
    ObjectHandle operand;            // for example a selection
    void* customCommand;             // custom menu or toolbar item, one reference held
    DWORD resultFlags;               // bit 0: nothing was done
    WORD nextCommand;                // the format dialog an edit-only run moves to, 0 none
};
constexpr DWORD kResultNothingDone = 1;

// Context levels: what a command needs.
constexpr WORD kLevelNone = 0;
constexpr WORD kLevelDocument = 1;
constexpr WORD kLevelWindow = 2;
constexpr WORD kLevelTarget = 3;
constexpr WORD kLevelOperand = 4;

// Property flags.
constexpr DWORD kPropRecorded = 1;
constexpr DWORD kPropNoUndo = 2;
constexpr DWORD kPropRepeatable = 8;
constexpr DWORD kPropResultRecord = 16;
constexpr DWORD kPropCopyResult = 32;
constexpr DWORD kPropWaitCursor = 64;

// Parameter sizes: 0 none, 0xFFFF any size of at least 2.
constexpr WORD kParamNone = 0;
constexpr WORD kParamAnySize = 0xFFFF;

#pragma pack(push, 2)
struct CommandProperties {
    WORD level;
    WORD parameterSize;
    WORD reserved[5];
    DWORD flags;
};
#pragma pack(pop)
static_assert(sizeof(CommandProperties) == 18);
static_assert(offsetof(CommandProperties, flags) == 14);

// The state record of phase 9.
struct PhaseStateRecord {
    HMENU menu;
    WORD position;
    WORD state;
};
static_assert(sizeof(PhaseStateRecord) == 8);
constexpr WORD kStateChecked = 0x0001;
constexpr WORD kStateEnabled = 0x0002;
constexpr WORD kStateMenuSet = 0x8000;

// Window kinds: stencil windows, Formgrid windows, the icon editor (where a
// level-4 command needs no operand) and drawing views.
constexpr WORD kWindowKindStencil = 4;
constexpr WORD kWindowKindFormgrid = 5;
constexpr WORD kWindowKindIconEditor = 6;
constexpr WORD kWindowKindDrawingView = 7;
