// Deferred actions of the formula functions that act on the user interface:
// their effect happens after the recalculation that evaluated them. Each
// runs its command with the active window as command and operand window;
// a disabled command does nothing.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shell/documents/open_file_request.h"
#include "shell/shell_services.h"

constexpr WORD kCmdOpenGroupWindow = 1029;
constexpr WORD kCmdOpenSheetWindow = 1088;
constexpr WORD kCmdOpenTextWindow = 1203;
constexpr WORD kCmdShowHelp = 1429;
constexpr WORD kCmdGoToPage = 1344;
constexpr WORD kMaxQueuedPath = 264;  // of a path queued for the open command
using OpenFileParameterRecord = FileCommandParams;

#pragma pack(push, 1)
// Command 1203: open the text window.
struct TextWindowParameterRecord {
    WORD size;  // 4
    WORD value;
};
// Command 1344: go to a page.
struct PageParameterRecord {
    WORD size;       // 72
    WORD one;        // 1
    WORD objectKind; // 21, a page
    WORD pageIndex;
    DWORD flag;
    BYTE rest[60];
};

// The shape an action works on: the document record's handle, the kind of
// the store (3 a page, 2 a master, 1 a style; 0 unknown), the store's index
// within its document and the sheet.
struct ObjectTarget {
    DWORD document;
    WORD kind;
    WORD index;
    WORD sheet;
};
constexpr int kMaxVerbText = 80;  // 79 characters and the NUL
// DOOLEVERB: the target, then the verb from byte 10.
struct VerbTarget {
    ObjectTarget target;
    char verb[kMaxVerbText];
};
// Command 1029 with a verb: the size 90, the verb text from byte 10.
struct VerbParameterRecord {
    WORD size;  // 90
    BYTE unused[8];
    char verb[kMaxVerbText];
};
// The reference that names an object to Automation and the add-ons.
struct ObjectRef {
    DWORD document;
    WORD kind;
    WORD index;
    WORD subIndex;  // 0xFFFF none
    WORD shapeId;
    DWORD reserved;  // 0
};
// RUNADDON: the name and argument texts (0 none), then the 22-byte
// reference (six cleared bytes, then the ObjectRef).
struct AddonRunRecord {
    DWORD name;
    DWORD arguments;
    BYTE referenceHeader[6];
    ObjectRef object;
};
constexpr int kMaxHelpText = 80;  // 79 characters and the NUL
constexpr int kMaxHelpFile = 268;
constexpr int kMaxHelpTopic = 64;
// Command 1429: the help file from byte 2, the topic from byte 270.
struct HelpParameterRecord {
    WORD size;  // 334
    char file[kMaxHelpFile];
    char topic[kMaxHelpTopic];
};
#pragma pack(pop)
static_assert(sizeof(ObjectTarget) == 10);
static_assert(offsetof(ObjectTarget, kind) == 4);
static_assert(offsetof(ObjectTarget, sheet) == 8);
static_assert(sizeof(VerbTarget) == 90);
static_assert(offsetof(VerbTarget, verb) == 10);
static_assert(sizeof(VerbParameterRecord) == 90);
static_assert(offsetof(VerbParameterRecord, verb) == 10);
static_assert(sizeof(ObjectRef) == 16);
static_assert(sizeof(AddonRunRecord) == 30);
static_assert(offsetof(AddonRunRecord, object) == 14);
static_assert(sizeof(HelpParameterRecord) == 334);
static_assert(offsetof(HelpParameterRecord, topic) == 270);
static_assert(sizeof(TextWindowParameterRecord) == 4);
static_assert(sizeof(PageParameterRecord) == 72);
static_assert(offsetof(PageParameterRecord, pageIndex) == 6);
static_assert(offsetof(PageParameterRecord, flag) == 8);

// What the deferred actions ask of later subsystems. With nothing registered
// no target resolves to a shape and no add-on is installed: the action does
// nothing.
struct FormulaActionServices {
    // The object the target's sheet is in (its page or master) and a
    // selection holding the target's shape, both released with
    // ReleaseTargetShape; non-zero when the target names no shape.
    WORD (*SelectTargetShape)(const ObjectTarget* target, ObjectHandle* object, ObjectHandle* selection);
    void (*ReleaseTargetShape)(ObjectHandle object, ObjectHandle selection);
    // The switches that name the reference's target to an add-on ("/doc=1
    // /page=2 /shape=5"); non-zero when they cannot be built.
    WORD (*BuildAddonCommandLine)(const ObjectRef* object, char* buffer, int size);
    // Whether an add-on of that name is installed in the add-on folders.
    bool (*IsAddonInstalled)(const char* name);
    // Runs the installed add-on of that name with the switches and, when not
    // null, the argument text as one further argument.
    WORD (*RunAddonByName)(const char* name, const char* switches, const char* argumentText);
};
void RegisterFormulaActionServices(const FormulaActionServices* services);
const FormulaActionServices* FormulaActions();

// Set by the shell while a document window is handed to the OLE
// integration; the window and page actions of formulas do nothing then.
void SetApplicationModeFlag(WORD value);
WORD ApplicationModeFlag();

// OPENTEXTWIN: 2 queued bytes, the value.
WORD QueueOpenTextWindow(WORD value);
// GOTOPAGE and OPENPAGE: 6 queued bytes, the page index and the flag.
WORD QueueGoToPage(WORD pageIndex, DWORD flag);
// DOCMD: 2 queued bytes, the command id; runs without a parameter record.
WORD QueueDoCommand(WORD id);
// OPENGROUPWIN, OPENSHEETWIN: 10 queued bytes, the target; command 1029 or
// 1088 runs on a selection of the target's shape.
WORD QueueOpenTargetWindow(const ObjectTarget& target, WORD command);
// DOOLEVERB: 90 queued bytes, the target and the verb; command 1029 runs on
// the shape, with the verb operand unless the verb is empty.
WORD QueueOleVerb(const VerbTarget& verb);
// RUNADDON, RUNADDONWARGS: 30 queued bytes; the two texts are deleted once
// the action ran.
WORD QueueRunAddon(const AddonRunRecord& record);
// HELP: 80 queued bytes, "file!topic" or a file alone. The file's name must
// be found in a folder of the HelpPath setting, else nothing opens.
WORD QueueShowHelp(const char* text);
// OPENFILE: 4 queued bytes, the text block that holds the path (deleted
// once the action ran). A failure shows string 4090 with the path and the
// prepared text of the error.
WORD QueueOpenFile(DWORD pathTextBlock);
