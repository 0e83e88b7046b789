// The style commands. Set Style (1322) gives the selected shapes up to three
// styles, or reports the styles the selection uses; Set Style by Name (1323)
// does the same for a style named in its record; Define Style (1320)
// changes, creates or deletes a style sheet. Shapes are visited from the
// primary item on, their sub-shapes with them; locked shapes are passed over
// and announced once.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"
#include "shell/commands/style_setting_record.h"

struct DocumentRecord;
struct UndoLog;

constexpr WORD kCmdDefineStyle = 1320;
constexpr WORD kCmdApplyStyleByName = 1323;
constexpr WORD kUndoStyleDefinition = 338;
constexpr ErrorCode kErrNoSuchStyle = 515;

// Flags of a style field: apply it, it has been applied (the record then
// describes the change), the shapes differ in it; low values: the style is
// the shape's own (1) or its master's (3).
constexpr WORD kStyleFieldMixed = 0x100, kStyleFieldApply = 0x200, kStyleFieldApplied = 0x400;
constexpr WORD kStyleStateOwn = 1, kStyleStateOfMaster = 3;
constexpr WORD kStyleOpChange = 0, kStyleOpCreate = 1, kStyleOpDelete = 2;
constexpr WORD kStyleNoStyle = 65535;

// Events fired for a style sheet.
constexpr DWORD kEventStyleChanged = 0x2004, kEventStyleDeleted = 0x4004, kEventStyleAdded = 0x8004;

#pragma pack(push, 1)
struct StyleIdField {
    WORD flags;
    WORD style;
};
struct StyleIncludeField {
    WORD flags;
    DWORD value;  // 1: the style has the part's formatting
};
// The record of 1320 (87 bytes).
struct StyleRecord {
    WORD size;  // 87
    WORD mode;  // kStyleOp*
    DWORD fromDialog;  // set while the Define Styles dialog commits: it propagates the change itself
    BYTE clearLocal;   // the option handed to the style setter
    DWORD changedParts;  // kind bits 1 line, 2 fill, 4 text of what changed; 0 after a failure
    WORD style;
    DWORD noSelection;
    DWORD committed;
    WORD nameFlags;
    char name[32];
    StyleIdField textBasedOn, lineBasedOn, fillBasedOn;
    StyleIncludeField includesLine, includesFill, includesText;
};
// The record of 1323 (41 bytes).
struct StyleNameRecord {
    WORD size;  // 41
    DWORD kinds;
    WORD flags;
    char name[32];
    BYTE option;
};
#pragma pack(pop)
static_assert(sizeof(StyleRecord) == 87 && offsetof(StyleRecord, nameFlags) == 23);
static_assert(sizeof(StyleNameRecord) == 41);

// What the style commands ask of later subsystems, filled at start-up.
struct StyleCommandServices {
    void (*FireStyleEvent)(DocumentRecord* document, WORD style, DWORD event);
    // The document's default styles for new shapes.
    void (*GetDefaultStyles)(DocumentRecord* document, WORD* text, WORD* line, WORD* fill);
    void (*SetDefaultStyles)(DocumentRecord* document, WORD text, WORD line, WORD fill);
    // True when the document forbids defining styles.
    bool (*IsStyleDefinitionLocked)(DocumentRecord* document);
};
void RegisterStyleCommandServices(const StyleCommandServices* services);

// Every id 65534 and every flags word 0; each kind of the mask takes the
// style with the apply flag (no flag for 65535).
StyleSettingRecord InitStyleSettingRecord(WORD style, DWORD kinds, BYTE option);
// The walk in query mode: the first shape's styles, mixed flags where a
// later shape differs. -1 for a null record.
ErrorCode QuerySelectionStyles(BlockRef* selection, StyleSettingRecord* record);
// The walk in apply mode; *warned: locked shapes were passed over.
ErrorCode ApplySelectionStyles(BlockRef* selection, StyleSettingRecord* record, UndoLog* undoLog, bool* warned);

// The record for a style of the document: its name, based-on styles (the
// text field mixed when the three differ) and includes; every field flagged
// constant. Style 65535 leaves the name empty and the includes on.
ErrorCode FillStyleDefinition(DocumentRecord* document, WORD style, StyleRecord* record);
// The style's sheet of type 74 by its name in the document; 65535 when none.
WORD FindStyleByName(DocumentRecord* document, const char* name);
// Applies the fields flagged for it to the style; the fields applied are
// flagged so and the kinds changed go to the result. With a log the change
// is recorded (entry 338); a failure restores the old values.
ErrorCode ApplyStyleDefinition(StyleRecord* record, DocumentRecord* document, UndoLog* undoLog);
ErrorCode CreateStyleFromDefinition(StyleRecord* record, DocumentRecord* document, UndoLog* undoLog);
ErrorCode DeleteStyleFromDefinition(StyleRecord* record, DocumentRecord* document, UndoLog* undoLog);

WORD OnSetStyleCommand(ActionContext* context, void* parameter);
WORD OnSetStyleByNameCommand(ActionContext* context, void* parameter);
WORD OnDefineStylesCommand(ActionContext* context, void* parameter);

// Registers 1320, 1322 and 1323 and the replay of entry 338 (start-up).
void RegisterStyleCommands();
