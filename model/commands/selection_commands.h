// Commands that change the selected shapes through their cells: the text
// format commands (character, paragraph, text block) and their read step,
// Update Alignment Box and Connect Shapes. Each walks the top-level items of
// the action's selection, passes over what locks or locked layers protect
// (one warning per command), writes with the action's undo unit and rolls it
// back on its first failure.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdConnectShapes = 1050;
constexpr WORD kCmdUpdateAlignmentBox = 1146;
constexpr WORD kCmdCharacterFormat = 1326;
constexpr WORD kCmdParagraphFormat = 1327;
constexpr WORD kCmdTextBlockFormat = 1329;
constexpr WORD kCmdToolbarCharacter1 = 1404;  // toolbar forms of the character format
constexpr WORD kCmdToolbarCharacter2 = 1405;
constexpr WORD kCmdToolbarCharacter3 = 1406;

// The shell's format commands: line (1355-1359 share it), fill and shadow
// (1379, 1385, 1399 share it), tabs, protection.
constexpr WORD kCmdLineFormat = 1324, kCmdFillFormat = 1325, kCmdTabsFormat = 1328, kCmdProtectionFormat = 1331;
constexpr WORD kLineBlockSize = 94, kFillBlockSize = 72, kProtectionBlockSize = 182;
constexpr WORD kCharacterBlockSize = 116;
constexpr WORD kParagraphBlockSize = 83;
constexpr WORD kTextBlockBlockSize = 72;
constexpr WORD kTabsBlockSize = 6 + 31 * 11;  // the count and ten stops
constexpr WORD kFormatBlockHeaderSize = 6;  // the size word and a 4-byte header
// Value entry flags.
constexpr BYTE kFormatMixed = 0x01;  // the shapes read differ
constexpr BYTE kFormatApply = 0x02;

#pragma pack(push, 1)
// One cell of a format: the unit of its value, where it is, and for a cell
// of bits the one bit it stands for.
struct FormatDescriptorEntry {
    BYTE tag;
    BYTE section;
    WORD row;
    BYTE cell;
    WORD mask;
};
struct FormatValueEntry {
    BYTE reserved;
    BYTE flags;
    BYTE tag;
    double value;
};
#pragma pack(pop)
static_assert(sizeof(FormatDescriptorEntry) == 7);
static_assert(sizeof(FormatValueEntry) == 11 && offsetof(FormatValueEntry, value) == 3);

struct FormatDescriptor {
    const FormatDescriptorEntry* entries;
    WORD count;
    WORD blockSize;
};
extern const FormatDescriptor kCharacterFormat;
extern const FormatDescriptor kParagraphFormat;
extern const FormatDescriptor kTextBlockFormat;
// The tab table of the Tabs row: applying its count gives the row the type
// that holds that many stops (none, two, ten) and the table 3 x count + 1
// entries.
extern const FormatDescriptor kTabsFormat;
extern const FormatDescriptor kLineFormat;
extern const FormatDescriptor kFillFormat;
extern const FormatDescriptor kProtectionFormat;

// What the commands need of the windows and the commands of other
// subsystems, filled in at start-up. With nothing registered a text window
// is taken to hold a text selection, and connecting two shapes, gluing a
// connector's end and bringing a group up to date from its members fail
// with 0xFFFF (rolled back).
struct SelectionCommandServices {
    // Whether the window shows an empty text selection.
    bool (*HasEmptyTextSelection)(HWND window);
    // Drops the built-in connector between two two-dimensional shapes (the
    // drop command with two whole-shape snap results).
    ErrorCode (*DropConnector)(ActionContext* context, WORD from, WORD to);
    // Glues the connector's nearer end to the shape.
    ErrorCode (*GlueEndToShape)(BlockRef* store, WORD connector, WORD shape, UndoLog* undoLog);
    // Brings a group up to date from its members; the cursor stands on it.
    ErrorCode (*UpdateGroupShape)(SheetCursor* group, UndoLog* undoLog);
};
void RegisterSelectionCommandServices(const SelectionCommandServices* services);

// The selection that is the action's operand; null when it has none.
BlockRef* ActionSelection(const ActionContext* context);

// A top-level item of the selection.
struct SelectionTopItem {
    WORD sheet;
    WORD sheetType;
    WORD kindCode;
    WORD lockBits;
    DWORD flags;
};
// The top-level items in selection order; with primaryFirst the walk starts
// at the primary item and wraps around to the ones before it.
std::vector<SelectionTopItem> SelectionTopItems(BlockRef* selection, bool primaryFirst);

// A text range selected in a shape (a sub-selection of kind 14) with the
// item of its shape; topLevel: that item lies directly under the selection.
struct SelectedTextRange {
    SelectionTopItem item;
    bool topLevel;
    WORD start;
    WORD end;
    BYTE flags;  // an edit's range: kRangeKeepsBlanks, kRangeKeepsParagraphEnd
};
// The text ranges of the selection, depth first in the order of the
// top-level items (from the primary one on with primaryFirst).
std::vector<SelectedTextRange> SelectionTextRanges(BlockRef* selection, bool primaryFirst);

// What the command bodies answer in phases 9 and 10, and their undo: the
// action's log rolled back to the mark on the selection's store.
void SetCommandEnabled(void* parameter, bool on);
void DescribeCommand(void* parameter, WORD size, DWORD set, DWORD clear = 0);
void RollBackSelectionAction(ActionContext* context, int mark);

// Calls the callback with a cursor on each top-level shape of the selection
// (not guides or foreign objects), stopping at the first error.
using SelectedShapeCallback = ErrorCode (*)(SheetCursor* cursor, void* argument);
ErrorCode ForEachSelectedShape(BlockRef* selection, SelectedShapeCallback callback, void* argument);

// Applies the value block (its entries with kFormatApply) to the selection,
// or reads the selection into it (the first shape's values, kFormatMixed
// where a later one differs). *skipped: protected shapes were passed over.
// 106 for a block shorter than the descriptor's size. When the selection
// holds text ranges only they are visited: the Char, Para and Tabs cells go
// to the run rows that cover each range (split at its ends when applying),
// the other cells to the range's shape.
ErrorCode ApplyFormatToSelection(BlockRef* selection, const FormatDescriptor& descriptor, BYTE* block, size_t length,
                                 bool reading, UndoLog* undoLog, bool* skipped);
// The common body of the format commands.
WORD RunSelectionCommand(ActionContext* context, void* parameter, const FormatDescriptor& descriptor);

// Two two-dimensional shapes, or one and a one-dimensional one, among at
// least two top-level items.
bool CanConnectSelection(BlockRef* selection);

WORD FormatCommand(ActionContext* context, void* parameter);           // 1326, 1327, 1329, 1404-1406
// 1324, 1325, 1328, 1331 and the commands sharing them: enabled in a
// drawing view or Formgrid window with what each applies to; phase 7 reads
// the selection into the record; protection is written without undo.
WORD ShapeFormatCommand(ActionContext* context, void* parameter);
WORD UpdateAlignmentBoxCommand(ActionContext* context, void* parameter);  // 1146
WORD ConnectShapesCommand(ActionContext* context, void* parameter);    // 1050
// Registers the commands above (start-up step 2009).
void RegisterSelectionCommands();
